// SPDX-License-Identifier: MIT
#ifndef ZORVAN_LEXER_H
#define ZORVAN_LEXER_H

#include "ast.h"
#include "tokens.h"

#include "zorvaninternal.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace Zorvan {

struct Token
{
    TokenKind kind = TokenKind::End;
    int position = 0;   // 0-based index of the first UTF-16 unit
    int column = 0;     // 1-based column in code points, as messages give it
    int length = 0;
    double value = 0.;  // numbers and superscripts
    bool integer = false; // numbers written with digits only
    QString text;       // names, and the message of an error token or of a comment left open
    Ast::Op infix = Ast::Op::None;  // Operator tokens: the infix or postfix operator spelled so
    Ast::Op prefix = Ast::Op::None; // and the prefix one (`-` is both)
};

struct LexResult
{
    QVector<Token> tokens; // ends with an End token, or in strict mode with the first Error one
    QStringList comments;  // trimmed, in order
};

// Strict: the scan stops at the first error, whose token ends the list, and comments are
// collected apart. Tolerant: the scan goes on after an error and comments are tokens too.
enum class LexMode : unsigned char { Strict, Tolerant };

LexResult lex(const QString& text, LexMode mode = LexMode::Strict);

// How a piece of statement text ends: brackets left open, a comment left open, or a last token
// that asks for more (an operator, a comma, `and`...).
struct TextEnd
{
    int depth = 0;
    int bars = 0;            // absolute-value bars opened and not yet closed
    bool commentOpen = false;
    bool trailingOperator = false;
    bool hasContent = false; // any token outside comments
    // Where a scan that reached the end of the text goes on when text is appended: the start
    // of its last token, which more text could lengthen, with the state before that token.
    int scanned = 0;
    int depthBefore = 0;
    int barsBefore = 0;
    bool trailingBefore = false;
    bool contentBefore = false;
};

// Where the first statement of `text` from index `from` ends: the index of the ';' or line end
// that closes it, or -1 when the text ends first. `state` receives the state at that point (or
// at the end). With `resume`, the scan goes on from the state of a scan of the same text that
// reached its end before more was appended, so that a long statement is scanned once.
int statementEnd(const QString& text, TextEnd* state, bool resume = false, int from = 0);

// The characters that statementEnd() has scanned on the calling thread so far: the work counter
// by which tests bound the cost of reading streams.
ZORVAN_INTERNAL_EXPORT qint64 charactersScanned();

} // namespace Zorvan

#endif
