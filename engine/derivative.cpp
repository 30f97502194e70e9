#include "derivative.h"

#include "simplifier.h"

#include <QCoreApplication>

#include <vector>

namespace Zorvan {

using Ast::Kind;
using Ast::Node;
using Ast::NodePtr;
using Ast::Op;

namespace {

const int MaxDepth = 2000;

QString tr(const char* text)
{
    return QCoreApplication::translate("QCoreApplication", text);
}

// True when `var` occurs free in `node`: a lambda that binds it, or the body of a sum or
// product that runs over it, hides it.
bool dependsOn(const NodePtr& node, const QString& var)
{
    std::vector<const Node*> work{node.get()};
    while (!work.empty()) {
        const Node* current = work.back();
        work.pop_back();
        if (current->kind == Kind::Name && current->name == var)
            return true;
        if (current->kind == Kind::Lambda && current->bvars.contains(var))
            continue;
        const bool bindsVar = (current->kind == Kind::Sum || current->kind == Kind::Product)
            && current->name == var;
        for (int i = bindsVar ? 1 : 0; i < current->children.size(); ++i)
            work.push_back(current->children[i].get());
    }
    return false;
}

NodePtr integer(double value)
{
    return Ast::number(value, Cn::Integer);
}

bool isZero(const NodePtr& node)
{
    return node->kind == Kind::Number && node->value == 0.;
}

NodePtr op(Op o, QVector<NodePtr> children)
{
    return Ast::apply(o, std::move(children));
}

NodePtr times(const NodePtr& a, const NodePtr& b) { return op(Op::Times, {a, b}); }
NodePtr divide(const NodePtr& a, const NodePtr& b) { return op(Op::Divide, {a, b}); }
NodePtr minus(const NodePtr& a, const NodePtr& b) { return op(Op::Minus, {a, b}); }
NodePtr plus(const NodePtr& a, const NodePtr& b) { return op(Op::Plus, {a, b}); }
NodePtr negate(const NodePtr& a) { return op(Op::Negate, {a}); }
NodePtr square(const NodePtr& a) { return op(Op::Power, {a, integer(2.)}); }
NodePtr fn(Op o, const NodePtr& a) { return op(o, {a}); }

NodePtr node(Kind kind, QVector<NodePtr> children)
{
    auto n = std::make_shared<Node>();
    n->kind = kind;
    n->children = std::move(children);
    return n;
}

NodePtr withChildren(const NodePtr& original, QVector<NodePtr> children)
{
    auto copy = std::make_shared<Node>(*original);
    copy->children = std::move(children);
    return copy;
}

class Deriver
{
public:
    Deriver(const QString& var) : m_var(var) {}

    NodePtr derive(const NodePtr& n);
    QString error() const { return m_error; }

private:
    NodePtr fail(const QString& message)
    {
        if (m_error.isEmpty())
            m_error = message;
        return nullptr;
    }
    NodePtr deriveNode(const NodePtr& n);
    NodePtr deriveChildren(const NodePtr& n);
    NodePtr deriveApply(const NodePtr& n);
    NodePtr deriveTimes(const NodePtr& n);
    NodePtr derivePower(const NodePtr& base, const NodePtr& exponent);
    NodePtr deriveExtremum(Op o, const QVector<NodePtr>& args);
    NodePtr outerDerivative(Op o, const QVector<NodePtr>& args);

    QString m_var;
    QString m_error;
    int m_depth = 0;
};

NodePtr Deriver::derive(const NodePtr& n)
{
    if (!n)
        return fail(tr("There is no formula to derive"));
    if (m_depth >= MaxDepth)
        return fail(tr("The formula is too deeply nested to derive"));
    ++m_depth;
    NodePtr result = deriveNode(n);
    --m_depth;
    return result;
}

NodePtr Deriver::deriveNode(const NodePtr& n)
{
    if (n->kind == Kind::Lambda || n->kind == Kind::Vector || n->kind == Kind::Piecewise)
        return deriveChildren(n);
    if (!dependsOn(n, m_var))
        return integer(0.);
    switch (n->kind) {
    case Kind::Name:
        return integer(1.);
    case Kind::Apply:
        return deriveApply(n);
    case Kind::Call:
        return fail(tr("Cannot derive the user function '%1': only built-in functions have a derivative")
                        .arg(n->name));
    case Kind::Declaration:
        return n->children.isEmpty() ? fail(tr("There is no formula to derive")) : derive(n->children[0]);
    case Kind::Sum: {
        if (n->children.size() != 3)
            return fail(tr("There is no formula to derive"));
        if (dependsOn(n->children[1], m_var) || dependsOn(n->children[2], m_var))
            return fail(tr("Cannot derive a sum whose bounds depend on '%1'").arg(m_var));
        NodePtr body = derive(n->children[0]);
        return body ? withChildren(n, {body, n->children[1], n->children[2]}) : nullptr;
    }
    case Kind::Product:
        return fail(tr("Cannot derive a product over a range"));
    case Kind::Diff: {
        if (n->children.isEmpty())
            return fail(tr("There is no formula to derive"));
        Deriver inner(n->name);
        NodePtr first = inner.derive(simplify(n->children[0]));
        if (!first)
            return fail(inner.error());
        return derive(simplify(first));
    }
    default:
        return fail(tr("Cannot derive this formula"));
    }
}

// Lambdas (body), vectors (each component) and piecewise values (each branch, conditions kept).
NodePtr Deriver::deriveChildren(const NodePtr& n)
{
    QVector<NodePtr> children;
    for (const NodePtr& child : n->children) {
        NodePtr derived;
        if (n->kind == Kind::Piecewise) {
            const bool piece = child->kind == Kind::Piece && child->children.size() == 2;
            const bool otherwise = child->kind == Kind::Otherwise && child->children.size() == 1;
            if (!piece && !otherwise)
                return fail(tr("Cannot derive this formula"));
            NodePtr value = derive(child->children.last());
            if (value)
                derived = piece ? node(Kind::Piece, {child->children[0], value}) : node(Kind::Otherwise, {value});
        } else {
            derived = derive(child);
        }
        if (!derived)
            return nullptr;
        children.append(derived);
    }
    return withChildren(n, children);
}

NodePtr Deriver::deriveTimes(const NodePtr& n)
{
    QVector<NodePtr> terms;
    for (int i = 0; i < n->children.size(); ++i) {
        if (!dependsOn(n->children[i], m_var))
            continue;
        NodePtr d = derive(n->children[i]);
        if (!d)
            return nullptr;
        QVector<NodePtr> factors = n->children;
        factors[i] = d;
        terms.append(op(Op::Times, factors));
    }
    return terms.size() == 1 ? terms.first() : op(Op::Plus, terms);
}

// (f^g)' = f^g * (g' ln f + g f'/f), with the shorter forms for a constant base or exponent.
// A part whose derivative vanishes is treated as constant, so that ln of a zero or negative
// base does not turn a derivative that exists into NaN.
NodePtr Deriver::derivePower(const NodePtr& f, const NodePtr& g)
{
    const NodePtr power = op(Op::Power, {f, g});
    NodePtr dg = dependsOn(g, m_var) ? derive(g) : integer(0.);
    if (!dg)
        return nullptr;
    dg = simplify(dg);
    if (isZero(dg)) {
        NodePtr df = derive(f);
        return df ? times(df, times(g, op(Op::Power, {f, minus(g, integer(1.))}))) : nullptr;
    }
    NodePtr df = dependsOn(f, m_var) ? derive(f) : integer(0.);
    if (!df)
        return nullptr;
    df = simplify(df);
    if (isZero(df)) {
        if (isZero(f))
            return integer(0.);
        if (f->kind == Kind::Constant && f->op == Op::E)
            return times(dg, power);
        return times(dg, times(power, fn(Op::Ln, f)));
    }
    return times(power, plus(times(dg, fn(Op::Ln, f)), divide(times(g, df), f)));
}

// min and max become a piecewise choice between the first argument and the extremum of the rest.
NodePtr Deriver::deriveExtremum(Op o, const QVector<NodePtr>& args)
{
    if (args.size() == 1)
        return derive(args.first());
    const NodePtr rest = args.size() == 2 ? args[1] : op(o, args.mid(1));
    NodePtr first = derive(args[0]);
    NodePtr other = first ? derive(rest) : nullptr;
    if (!other)
        return nullptr;
    const NodePtr condition = op(o == Op::Min ? Op::Leq : Op::Geq, {args[0], rest});
    return node(Kind::Piecewise, {node(Kind::Piece, {condition, first}), node(Kind::Otherwise, {other})});
}

// The derivative of a one-argument built-in at its argument, to be multiplied by the inner one.
NodePtr Deriver::outerDerivative(Op o, const QVector<NodePtr>& args)
{
    const NodePtr& u = args[0];
    const NodePtr one = integer(1.);
    switch (o) {
    case Op::Sin: return fn(Op::Cos, u);
    case Op::Cos: return negate(fn(Op::Sin, u));
    case Op::Tan: return divide(one, square(fn(Op::Cos, u)));
    case Op::Cot: return negate(divide(one, square(fn(Op::Sin, u))));
    case Op::Sec: return times(fn(Op::Sec, u), fn(Op::Tan, u));
    case Op::Csc: return negate(times(fn(Op::Csc, u), fn(Op::Cot, u)));
    case Op::Asin: return divide(one, fn(Op::Sqrt, minus(one, square(u))));
    case Op::Acos: return negate(divide(one, fn(Op::Sqrt, minus(one, square(u)))));
    case Op::Atan: return divide(one, plus(one, square(u)));
    case Op::Sinh: return fn(Op::Cosh, u);
    case Op::Cosh: return fn(Op::Sinh, u);
    case Op::Tanh: return divide(one, square(fn(Op::Cosh, u)));
    case Op::Asinh: return divide(one, fn(Op::Sqrt, plus(square(u), one)));
    case Op::Acosh: return divide(one, fn(Op::Sqrt, minus(square(u), one)));
    case Op::Atanh: return divide(one, minus(one, square(u)));
    case Op::Exp: return fn(Op::Exp, u);
    case Op::Ln: return divide(one, u);
    case Op::Log: return divide(one, times(u, fn(Op::Ln, integer(10.))));
    case Op::Sqrt: return divide(one, times(integer(2.), fn(Op::Sqrt, u)));
    case Op::Abs: return fn(Op::Sign, u);
    case Op::Sign: case Op::Floor: case Op::Ceil: case Op::Round:
        return integer(0.);
    case Op::Root:
        if (args.size() != 2)
            return fail(tr("Cannot derive this formula"));
        if (dependsOn(args[1], m_var))
            return fail(tr("Cannot derive root(x, n) when n depends on '%1'").arg(m_var));
        return divide(op(Op::Root, args), times(args[1], u));
    case Op::Factorial: case Op::FactorialFn:
        return fail(tr("The factorial has no derivative"));
    default:
        return fail(tr("Cannot derive a comparison or a logical operation"));
    }
}

NodePtr Deriver::deriveApply(const NodePtr& n)
{
    const QVector<NodePtr>& c = n->children;
    if (c.isEmpty())
        return fail(tr("Cannot derive this formula"));
    switch (n->op) {
    case Op::Plus: {
        QVector<NodePtr> terms;
        for (const NodePtr& child : c) {
            NodePtr d = derive(child);
            if (!d)
                return nullptr;
            terms.append(d);
        }
        return op(Op::Plus, terms);
    }
    case Op::Minus:
    case Op::Divide:
    case Op::Power:
    case Op::Mod: {
        if (c.size() != 2)
            return fail(tr("Cannot derive this formula"));
        if (n->op == Op::Power)
            return derivePower(c[0], c[1]);
        NodePtr da = derive(c[0]);
        NodePtr db = da ? derive(c[1]) : nullptr;
        if (!db)
            return nullptr;
        if (n->op == Op::Minus)
            return minus(da, db);
        if (n->op == Op::Mod)
            return minus(da, times(db, fn(Op::Floor, divide(c[0], c[1]))));
        if (!dependsOn(c[1], m_var))
            return divide(da, c[1]);
        return divide(minus(times(da, c[1]), times(c[0], db)), square(c[1]));
    }
    case Op::Negate: {
        NodePtr d = derive(c[0]);
        return d ? negate(d) : nullptr;
    }
    case Op::Times:
        return deriveTimes(n);
    case Op::Min:
    case Op::Max:
        return deriveExtremum(n->op, c);
    default:
        break;
    }
    NodePtr outer = outerDerivative(n->op, c);
    if (!outer)
        return nullptr;
    NodePtr inner = derive(c[0]);
    return inner ? times(inner, outer) : nullptr;
}

} // namespace

// Returns the simplified derivative of `body` by `var`, or null with a message in *error. Lambdas,
// vectors and piecewise values are derived part by part (conditions are kept); floor, ceil, round
// and sign count as constant, abs' is sign. User functions are not expanded here: a call that
// depends on `var` is an error, so callers that want it derived substitute the definition first.
Ast::NodePtr derive(const Ast::NodePtr& body, const QString& var, QString* error)
{
    Deriver deriver(var);
    NodePtr result = deriver.derive(simplify(body));
    if (error)
        *error = result ? QString() : deriver.error();
    return result ? simplify(result) : nullptr;
}

} // namespace Zorvan
