#ifndef ZORVAN_EXPRESSION_P_H
#define ZORVAN_EXPRESSION_P_H

#include "ast.h"
#include "expression.h"

#include <QSharedData>
#include <QStringList>

#include <memory>

namespace Zorvan {

class ExpressionPrivate : public QSharedData
{
public:
    std::shared_ptr<const Ast::Node> tree;
    QStringList errors;
    QStringList comments;
};

} // namespace Zorvan

#endif
