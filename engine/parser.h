#ifndef ZORVAN_PARSER_H
#define ZORVAN_PARSER_H

#include "ast.h"
#include "zorvanexport.h"

#include <QString>
#include <QStringList>

namespace Zorvan {

struct ParseResult
{
    Ast::NodePtr tree;   // null when there are errors
    QStringList errors;
    QStringList comments;
};

// Formulas longer than this many characters are refused; deeper nesting than MaxNesting too.
constexpr int MaxFormulaLength = 1000000;
constexpr int MaxNesting = 1200;

ZORVAN_EXPORT ParseResult parse(const QString& text);

// True for the words that cannot name a variable: keywords, constants and built-in functions.
ZORVAN_EXPORT bool isReservedWord(const QString& word);
bool isKeyword(const QString& word);
// The constant a word names (pi, π, e, true, false, inf, nan), or Op::None.
Ast::Op constantByName(const QString& word);

} // namespace Zorvan

#endif
