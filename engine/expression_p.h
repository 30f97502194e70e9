#ifndef ZORVAN_EXPRESSION_P_H
#define ZORVAN_EXPRESSION_P_H

#include "ast.h"
#include "expression.h"

#include <QSharedData>
#include <QStringList>

#include <memory>

namespace Zorvan {

// Derives from the head that expression.h reads inline, which must stay its only base.
class ExpressionPrivate : public Detail::ExpressionHead
{
public:
    std::shared_ptr<const Ast::Node> tree;
    QStringList errors;
    QStringList comments;
};

} // namespace Zorvan

#endif
