// SPDX-License-Identifier: MIT
#ifndef ZORVAN_FORMULASCANNER_H
#define ZORVAN_FORMULASCANNER_H

#include <QString>
#include <QVector>

namespace Zorvan {
namespace FormulaScanner {

// A piece of formula text as the editor colours it: a token of the engine's lexer, read in its
// tolerant mode, so that a half-typed formula is coloured too and what is coloured is what the
// parser reads.
struct Lexeme
{
    enum Kind : unsigned char {
        Number,
        Name,
        Operator,  // an operator or a separator: `+`, `and`, `->`, `:=`, `..`, `;`, `?`
        Open,      // `(` or `{`
        Close,     // `)` or `}`
        Comma,
        Colon,     // `:` alone, the start of the bounds of sum, product and diff
        Comment,   // `// text //`, or an unterminated one up to the end
        Tag,       // a MathML tag, `<ci>` or `</apply>` or `<plus/>`
        Error      // a character the language does not know
    };
    Kind kind;
    int position;
    int length;
    int match = -1; // brackets: the index of the matching bracket, -1 when unmatched
};

// Cuts plain formula text into lexemes, in order, and pairs its brackets.
QVector<Lexeme> scanExpression(const QString& text);
// Cuts MathML text into tags and the lexemes of the text between them.
QVector<Lexeme> scanMathML(const QString& text);

} // namespace FormulaScanner
} // namespace Zorvan

#endif
