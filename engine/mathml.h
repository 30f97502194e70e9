// SPDX-License-Identifier: MIT
#ifndef ZORVAN_MATHML_H
#define ZORVAN_MATHML_H

#include "ast.h"
#include "parser.h"
#include "zorvaninternal.h"

#include <QString>

namespace Zorvan {

// Carries formulas between syntax trees and MathML text, with reading reported through the same
// ParseResult that parse() returns.
ZORVAN_INTERNAL_EXPORT QString toMathML(const Ast::Node* node);
ZORVAN_INTERNAL_EXPORT ParseResult parseMathML(const QString& mathml);

} // namespace Zorvan

#endif
