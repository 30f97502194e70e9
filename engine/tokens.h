// SPDX-License-Identifier: MIT
#ifndef ZORVAN_TOKENS_H
#define ZORVAN_TOKENS_H

#include <Zorvan/zorvanexport.h>

#include <QString>
#include <QVector>

namespace Zorvan {

/// What a token of formula text is. Operators, symbols and words alike (`+`, `<=`, `and`), are
/// Operator tokens.
enum class TokenKind : unsigned char {
    End,        //!< the end of the text
    Error,      //!< a character the language does not know
    Number,     //!< a number: `2`, `1.5e3`
    Name,       //!< a name of a variable, function or constant
    Operator,   //!< an operator, as a symbol or a word
    Assign,     //!< `:=`
    Arrow,      //!< `->`
    LParen,     //!< `(`
    RParen,     //!< `)`
    LBrace,     //!< `{`
    RBrace,     //!< `}`
    Comma,      //!< `,`
    Semicolon,  //!< `;`
    Question,   //!< `?`
    Colon,      //!< `:`
    DotDot,     //!< `..`
    Comment,    //!< a comment, delimiters included
    Bar,        //!< `|`, around an absolute value
    Superscript //!< a run of superscript digits, `²` or `⁻¹`: a power
};

/// A token as the engine's lexer reads it: its kind and the UTF-16 units it covers. An Error
/// token (a character the language does not know) and a Comment token left open at the end of
/// the text carry the message the parser would report for them.
struct TokenSpan
{
    TokenKind kind = TokenKind::End; //!< what the token is
    int position = 0;                //!< the first UTF-16 unit of the token
    int length = 0;                  //!< the number of UTF-16 units it covers
    QString message;                 //!< the error for an Error or open Comment token; else empty
};

/// Every token of `text` in order, comments included and without a closing End token. The scan
/// goes on after an error, so that an editor colours exactly what the parser reads. Any thread
/// may call it.
ZORVAN_EXPORT QVector<TokenSpan> tokenize(const QString& text);

} // namespace Zorvan

#endif
