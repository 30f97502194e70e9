// SPDX-License-Identifier: MIT
#ifndef ZORVAN_SIMPLIFIER_H
#define ZORVAN_SIMPLIFIER_H

#include "ast.h"
#include "zorvaninternal.h"

namespace Zorvan {

// Hands the simplified tree back as its result; the caller's pointer, taken const, keeps its node.
ZORVAN_INTERNAL_EXPORT Ast::NodePtr simplify(const Ast::NodePtr& node);

} // namespace Zorvan

#endif
