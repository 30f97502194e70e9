// SPDX-License-Identifier: MIT
#ifndef ZORVAN_EXPRESSION_P_H
#define ZORVAN_EXPRESSION_P_H

#include "ast.h"
#include "expression.h"

#include <QSharedData>
#include <QStringList>

#include <memory>
#include <vector>

namespace Zorvan {

// Derives from the head that expression.h reads inline, which must stay its only base.
class ExpressionPrivate : public Detail::ExpressionHead
{
public:
    ExpressionPrivate() = default;
    // A copy shares the tree: a number the analyzer updates in place must stop being updated.
    ExpressionPrivate(const ExpressionPrivate& other)
        : Detail::ExpressionHead(other), tree(other.tree), diagnostics(other.diagnostics),
          comments(other.comments), elements(other.elements)
    {
        if (other.isNumber)
            other.treeHandedOut.storeRelaxed(1);
    }
    ExpressionPrivate& operator=(const ExpressionPrivate&) = delete;

    std::shared_ptr<const Ast::Node> tree;
    Diagnostics diagnostics;
    QStringList comments;
    // The components of a vector the analyzer updates in place, as number expressions that
    // share the tree's component nodes: elementAt returns them without allocating. Empty for
    // every other expression.
    std::vector<Expression> elements;
};

} // namespace Zorvan

#endif
