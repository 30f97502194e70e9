// SPDX-License-Identifier: MIT
#ifndef ZORVAN_EXPRESSIONTREE_H
#define ZORVAN_EXPRESSIONTREE_H

#include "ast.h"
#include "expression.h"
#include "zorvaninternal.h"

#include <memory>

namespace Zorvan {

// The engine's own access to the tree of an expression, which the installed interface keeps
// to itself: the passes build trees and read them, hosts see expressions only.
struct ZORVAN_INTERNAL_EXPORT ExpressionTrees
{
    // An expression of a tree the engine built; a null tree gives an empty expression.
    static Expression make(std::shared_ptr<const Ast::Node> tree);
    // The tree; null for an empty expression. A number that the analyzer updates in place is
    // marked, so that the tree stays as the caller got it.
    static const std::shared_ptr<const Ast::Node>& of(const Expression& expression);
    // The tree for the expression's own reading, which leaves numbers unmarked.
    static const std::shared_ptr<const Ast::Node>& own(const Expression& expression);
};

inline Expression fromTree(std::shared_ptr<const Ast::Node> tree)
{
    return ExpressionTrees::make(std::move(tree));
}

inline const std::shared_ptr<const Ast::Node>& treeOf(const Expression& expression)
{
    return ExpressionTrees::of(expression);
}

} // namespace Zorvan

#endif
