#include "ast.h"

#include <cmath>
#include <cstring>

namespace Zorvan {
namespace Ast {

NodePtr number(double value, Cn::ValueFormat format)
{
    auto n = std::make_shared<Node>();
    n->kind = Kind::Number;
    n->value = value;
    n->format = format;
    return n;
}

// A constant node also carries its value and format, so that readers need not look them up.
NodePtr constant(Op op)
{
    auto n = std::make_shared<Node>();
    n->kind = Kind::Constant;
    n->op = op;
    if (const Language::Constant* c = constantEntry(op)) {
        n->value = c->value;
        n->format = c->format;
    }
    return n;
}

NodePtr variable(const QString& name)
{
    auto n = std::make_shared<Node>();
    n->kind = Kind::Name;
    n->name = name;
    return n;
}

NodePtr apply(Op op, QVector<NodePtr> children)
{
    auto n = std::make_shared<Node>();
    n->kind = Kind::Apply;
    n->op = op;
    n->children = std::move(children);
    return n;
}

NodePtr call(const QString& name, QVector<NodePtr> children)
{
    auto n = std::make_shared<Node>();
    n->kind = Kind::Call;
    n->name = name;
    n->children = std::move(children);
    return n;
}

NodePtr lambda(const QStringList& bvars, NodePtr body)
{
    auto n = std::make_shared<Node>();
    n->kind = Kind::Lambda;
    n->bvars = bvars;
    n->children.append(std::move(body));
    return n;
}

NodePtr vector(QVector<NodePtr> components)
{
    auto n = std::make_shared<Node>();
    n->kind = Kind::Vector;
    n->children = std::move(components);
    return n;
}

// Structural equality, ignoring columns. Numbers are equal when value and format are; NaN equals
// NaN. Two null trees are equal.
bool equal(const Node* a, const Node* b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    if (a->kind != b->kind || a->op != b->op || a->name != b->name || a->bvars != b->bvars
        || a->children.size() != b->children.size())
        return false;
    if (a->kind == Kind::Number) {
        if (a->format != b->format)
            return false;
        if (!(a->value == b->value || (std::isnan(a->value) && std::isnan(b->value))))
            return false;
    }
    for (int i = 0; i < a->children.size(); ++i) {
        if (!equal(a->children[i].get(), b->children[i].get()))
            return false;
    }
    return true;
}

} // namespace Ast
} // namespace Zorvan
