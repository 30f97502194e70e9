// SPDX-License-Identifier: MIT
#ifndef ZORVAN_PARSER_H
#define ZORVAN_PARSER_H

#include "ast.h"
#include "enginelimits.h"
#include "diagnostic.h"
#include "zorvaninternal.h"

#include <QString>
#include <QStringList>

namespace Zorvan {

struct ParseResult
{
    Ast::NodePtr tree;   // null when there are errors
    QStringList errors;  // the messages of `diagnostics`
    Diagnostics diagnostics;
    QStringList comments;

    void add(const Diagnostic& d)
    {
        diagnostics.append(d);
        errors.append(d.message);
    }
};

// Formulas longer than this many characters are refused; deeper nesting than MaxNesting too.
constexpr int MaxFormulaLength = 1000000;
constexpr int MaxNesting = Limits::TextNesting;

ZORVAN_INTERNAL_EXPORT ParseResult parse(const QString& text);

// Empty when `given` arguments suit the built-in function, else the error to report.
QString argumentCountError(const QString& name, const Language::Function& function, int given);

} // namespace Zorvan

#endif
