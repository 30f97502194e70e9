#ifndef ZORVAN_LEXER_H
#define ZORVAN_LEXER_H

#include "ast.h"

#include "zorvanexport.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace Zorvan {

// Operators, symbols and words alike, are Operator tokens; which operators they spell is
// looked up in the language table once, by the lexer.
enum class TokenKind : unsigned char {
    End, Error, Number, Name, Operator,
    Assign, Arrow, LParen, RParen, LBrace, RBrace,
    Comma, Semicolon, Question, Colon, DotDot
};

struct Token
{
    TokenKind kind = TokenKind::End;
    int position = 0;   // 0-based index of the first UTF-16 unit
    int column = 0;     // 1-based column in code points, as messages give it
    int length = 0;
    double value = 0.;  // numbers
    bool integer = false; // numbers written with digits only
    QString text;       // names, and the message of an error token
    Ast::Op infix = Ast::Op::None;  // Operator tokens: the infix or postfix operator spelled so
    Ast::Op prefix = Ast::Op::None; // and the prefix one (`-` is both)
};

struct LexResult
{
    QVector<Token> tokens; // always ends with an End or an Error token
    QStringList comments;  // trimmed, in order
};

LexResult lex(const QString& text);

// How a piece of statement text ends: brackets left open, a comment left open, or a last token
// that asks for more (an operator, a comma, `and`...).
struct TextEnd
{
    int depth = 0;
    bool commentOpen = false;
    bool trailingOperator = false;
    bool hasContent = false; // any token outside comments
    // Where a scan that reached the end of the text stopped, and the word it was in, so that
    // text appended later is scanned from there.
    int scanned = 0;
    QString word;
};

// Where the first statement of `text` from index `from` ends: the index of the ';' or line end
// that closes it, or -1 when the text ends first. `state` receives the state at that point (or
// at the end). With `resume`, the scan goes on from the state of a scan of the same text that
// reached its end before more was appended, so that a long statement is scanned once.
int statementEnd(const QString& text, TextEnd* state, bool resume = false, int from = 0);

// The characters that statementEnd() has scanned on the calling thread so far: the work counter
// by which tests bound the cost of reading streams.
ZORVAN_EXPORT qint64 charactersScanned();

} // namespace Zorvan

#endif
