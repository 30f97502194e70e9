#include "ast.h"

#include <cmath>
#include <cstring>

namespace Zorvan {
namespace Ast {

namespace {

// The first entry of an operator is its canonical name; aliases follow it.
const Builtin builtins[] = {
    {"sin", Op::Sin, 1},     {"cos", Op::Cos, 1},       {"tan", Op::Tan, 1},
    {"cot", Op::Cot, 1},     {"sec", Op::Sec, 1},       {"csc", Op::Csc, 1},
    {"asin", Op::Asin, 1},   {"arcsin", Op::Asin, 1},   {"acos", Op::Acos, 1},
    {"arccos", Op::Acos, 1}, {"atan", Op::Atan, 1},     {"arctan", Op::Atan, 1},
    {"sinh", Op::Sinh, 1},   {"cosh", Op::Cosh, 1},     {"tanh", Op::Tanh, 1},
    {"asinh", Op::Asinh, 1}, {"acosh", Op::Acosh, 1},   {"atanh", Op::Atanh, 1},
    {"exp", Op::Exp, 1},     {"ln", Op::Ln, 1},         {"log", Op::Log, 1},
    {"sqrt", Op::Sqrt, 1},   {"root", Op::Root, 2},     {"abs", Op::Abs, 1},
    {"sign", Op::Sign, 1},   {"floor", Op::Floor, 1},   {"ceil", Op::Ceil, 1},
    {"round", Op::Round, 1}, {"min", Op::Min, -1},      {"max", Op::Max, -1},
    {"mod", Op::Mod, 2},     {"factorial", Op::FactorialFn, 1},
};

struct ConstantEntry
{
    Op op;
    const char* name;
    double value;
    Cn::ValueFormat format;
};

const ConstantEntry constants[] = {
    {Op::Pi, "pi", M_PI, Cn::Real},
    {Op::E, "e", M_E, Cn::Real},
    {Op::True, "true", 1., Cn::Boolean},
    {Op::False, "false", 0., Cn::Boolean},
    {Op::Inf, "inf", HUGE_VAL, Cn::Real},
    {Op::NaN, "nan", NAN, Cn::Real},
};

} // namespace

// The built-in function called `name`, or null when there is none.
const Builtin* builtinByName(const QString& name)
{
    for (const Builtin& b : builtins) {
        if (name == QLatin1String(b.name))
            return &b;
    }
    return nullptr;
}

// The canonical entry of a built-in function operator; null for operators and constants.
const Builtin* builtinByOp(Op op)
{
    for (const Builtin& b : builtins) {
        if (b.op == op)
            return &b;
    }
    return nullptr;
}

// The printed name of a constant operator, or null when `op` is no constant.
const char* constantName(Op op)
{
    for (const ConstantEntry& c : constants) {
        if (c.op == op)
            return c.name;
    }
    return nullptr;
}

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
    for (const ConstantEntry& c : constants) {
        if (c.op == op) {
            n->value = c.value;
            n->format = c.format;
        }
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
