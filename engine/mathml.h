// SPDX-License-Identifier: MIT
#ifndef ZORVAN_MATHML_H
#define ZORVAN_MATHML_H

#include "ast.h"
#include "parser.h"
#include "zorvanexport.h"

#include <QString>

namespace Zorvan {

ZORVAN_EXPORT QString toMathML(const Ast::Node* node);
ZORVAN_EXPORT ParseResult parseMathML(const QString& mathml);

} // namespace Zorvan

#endif
