#ifndef ZORVAN_TOKENS_H
#define ZORVAN_TOKENS_H

#include <Zorvan/zorvanexport.h>

#include <QString>
#include <QVector>

namespace Zorvan {

// What a token of formula text is. Operators, symbols and words alike (`+`, `<=`, `and`), are
// Operator tokens.
enum class TokenKind : unsigned char {
    End, Error, Number, Name, Operator,
    Assign, Arrow, LParen, RParen, LBrace, RBrace,
    Comma, Semicolon, Question, Colon, DotDot,
    Comment,
    Bar,        // `|`, around an absolute value
    Superscript // a run of superscript digits, `²` or `⁻¹`: a power
};

// A token as the engine's lexer reads it: its kind and the UTF-16 units it covers. An Error
// token (a character the language does not know) and a Comment token left open at the end of
// the text carry the message the parser would report for them.
struct TokenSpan
{
    TokenKind kind = TokenKind::End;
    int position = 0;
    int length = 0;
    QString message;
};

// Every token of `text` in order, comments included and without a closing End token. The scan
// goes on after an error, so that an editor colours exactly what the parser reads.
ZORVAN_EXPORT QVector<TokenSpan> tokenize(const QString& text);

} // namespace Zorvan

#endif
