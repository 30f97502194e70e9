// SPDX-License-Identifier: MIT
#ifndef ZORVAN_PRINTER_H
#define ZORVAN_PRINTER_H

#include "ast.h"
#include "zorvaninternal.h"

#include <QString>

namespace Zorvan {

ZORVAN_INTERNAL_EXPORT QString print(const Ast::Node* node);
inline QString print(const Ast::NodePtr& node) { return print(node.get()); }

// A number in the shortest text that reads back to the same value and format.
ZORVAN_INTERNAL_EXPORT QString printNumber(double value, Cn::ValueFormat format);

} // namespace Zorvan

#endif
