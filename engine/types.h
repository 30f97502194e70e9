// SPDX-License-Identifier: MIT
#ifndef ZORVAN_TYPES_H
#define ZORVAN_TYPES_H

#include "ast.h"
#include "expressiontype.h"

#include <QStringList>

namespace Zorvan {

class Variables;

namespace Types {

// The type of `node` with the names of `variables` known. Free names are real values; lambda
// parameters are real. Problems are appended to `errors` in plain words and give Error.
ExpressionType infer(const Ast::Node* node, const Variables* variables, Diagnostics* errors);

// The steps the type pass has taken on the calling thread so far (a node typed, a scope entry
// looked at): the work counter by which tests bound its cost.
ZORVAN_INTERNAL_EXPORT qint64 stepsTaken();

} // namespace Types
} // namespace Zorvan

#endif
