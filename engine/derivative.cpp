// SPDX-License-Identifier: MIT
#include "derivative.h"
#include "enginelimits.h"

#include "simplifier.h"

#include <QCoreApplication>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace Zorvan {

using Ast::Kind;
using Ast::Node;
using Ast::NodePtr;
using Ast::Op;

namespace {

const int MaxDepth = Limits::DerivativeDepth;
// A derivative is built with its repeated parts shared; written out as a tree (which printing
// and simplifying do) it may still be far larger. Above these sizes it is refused.
const qint64 MaxBuiltNodes = 4000000;
const qint64 MaxWrittenSize = 2000000;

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

// The size of a tree written out, counting a shared subtree once per use; saturates just above
// `limit`. One pass over the shared nodes, without recursion.
qint64 writtenSize(const NodePtr& root, qint64 limit)
{
    std::unordered_map<const Node*, qint64> sizes;
    std::vector<std::pair<const Node*, bool>> work{{root.get(), false}};
    while (!work.empty()) {
        const Node* node = work.back().first;
        const bool expanded = work.back().second;
        if (sizes.count(node)) {
            work.pop_back();
            continue;
        }
        if (!expanded) {
            work.back().second = true;
            for (const NodePtr& child : node->children) {
                if (!sizes.count(child.get()))
                    work.emplace_back(child.get(), false);
            }
            continue;
        }
        qint64 size = 1;
        for (const NodePtr& child : node->children)
            size = std::min(limit + 1, size + sizes.at(child.get()));
        sizes.emplace(node, size);
        work.pop_back();
    }
    return sizes.at(root.get());
}

// Derives by one variable. Every node is derived once (a subtree met again shares its
// derivative), whether a node depends on the variable is found once per node, and chains
// `a - b + c - ...` are derived from their first link up, so that the work and the depth of
// recursion follow the size and the nesting of the formula, not its length.
class Deriver
{
public:
    Deriver(const QString& var) : m_var(var), m_startNodes(Ast::nodesBuilt()) {}

    NodePtr derive(const NodePtr& n);
    Diagnostic error() const { return m_error; }

private:
    // An error about the node being derived.
    NodePtr fail(const QString& message)
    {
        return fail(Ast::diagnostic(message, m_at));
    }
    NodePtr fail(const Diagnostic& error)
    {
        if (m_error.message.isEmpty())
            m_error = error;
        return nullptr;
    }
    NodePtr tooLarge()
    {
        return fail(QCoreApplication::tr("The derivative is too large (more than %1 nodes)").arg(MaxWrittenSize));
    }
    bool overBudget(qint64 more = 0) const
    {
        return Ast::nodesBuilt() - m_startNodes + more > MaxBuiltNodes;
    }
    bool dependsOn(const NodePtr& node);
    NodePtr deriveNode(const NodePtr& n);
    NodePtr deriveChildren(const NodePtr& n);
    NodePtr deriveApply(const NodePtr& n);
    NodePtr deriveTimes(const NodePtr& n);
    NodePtr derivePower(const NodePtr& power, const NodePtr& base, const NodePtr& exponent);
    NodePtr deriveExtremum(const NodePtr& n);
    NodePtr outerDerivative(Op o, const QVector<NodePtr>& args);

    QString m_var;
    Diagnostic m_error;
    const Node* m_at = nullptr;
    int m_depth = 0;
    qint64 m_startNodes;
    // Keyed by node; the trees derived are kept alive, so that no key is reused.
    std::unordered_map<const Node*, bool> m_depends;
    std::unordered_map<const Node*, NodePtr> m_derived;
    std::vector<NodePtr> m_kept;
};

// True when `var` occurs free in `node`: a lambda that binds it, or the body of a sum or
// product that runs over it, hides it.
bool Deriver::dependsOn(const NodePtr& root)
{
    const auto known = m_depends.find(root.get());
    if (known != m_depends.end())
        return known->second;
    m_kept.push_back(root);
    std::vector<std::pair<const Node*, bool>> work{{root.get(), false}};
    while (!work.empty()) {
        const Node* node = work.back().first;
        const bool expanded = work.back().second;
        if (m_depends.count(node)) {
            work.pop_back();
            continue;
        }
        if (node->kind == Kind::Name || (node->kind == Kind::Lambda && node->bvars.contains(m_var))) {
            m_depends.emplace(node, node->kind == Kind::Name && node->name == m_var);
            work.pop_back();
            continue;
        }
        const bool bindsVar = (node->kind == Kind::Sum || node->kind == Kind::Product) && node->name == m_var;
        const int from = bindsVar ? 1 : 0;
        if (!expanded) {
            work.back().second = true;
            for (int i = from; i < node->children.size(); ++i) {
                if (!m_depends.count(node->children[i].get()))
                    work.emplace_back(node->children[i].get(), false);
            }
            continue;
        }
        bool depends = false;
        for (int i = from; i < node->children.size() && !depends; ++i)
            depends = m_depends.at(node->children[i].get());
        m_depends.emplace(node, depends);
        work.pop_back();
    }
    return m_depends.at(root.get());
}

NodePtr Deriver::derive(const NodePtr& n)
{
    if (!n)
        return fail(QCoreApplication::tr("There is no formula to derive"));
    const auto known = m_derived.find(n.get());
    if (known != m_derived.end())
        return known->second;
    if (!m_error.message.isEmpty())
        return nullptr;
    if (overBudget())
        return tooLarge();
    if (m_depth >= MaxDepth)
        return fail(QCoreApplication::tr("The formula is too deeply nested to derive"));
    // The links below this one first, each from the one below it: no recursion along a chain.
    if (Ast::isChainLink(n.get()) && Ast::isChainLink(n->children.first().get())
        && !m_derived.count(n->children.first().get())) {
        std::vector<NodePtr> spine;
        for (NodePtr link = n->children.first(); Ast::isChainLink(link.get()) && !m_derived.count(link.get());
             link = link->children.first())
            spine.push_back(link);
        for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
            if (!derive(*it))
                return nullptr;
        }
    }
    ++m_depth;
    const Node* outer = m_at;
    m_at = n.get();
    NodePtr result = deriveNode(n);
    m_at = outer;
    --m_depth;
    if (!result)
        return nullptr;
    m_kept.push_back(n);
    m_derived.emplace(n.get(), result);
    return result;
}

NodePtr Deriver::deriveNode(const NodePtr& n)
{
    if (n->kind == Kind::Lambda || n->kind == Kind::Vector || n->kind == Kind::Piecewise)
        return deriveChildren(n);
    if (!dependsOn(n))
        return integer(0.);
    switch (n->kind) {
    case Kind::Name:
        return integer(1.);
    case Kind::Apply:
        return deriveApply(n);
    case Kind::Call:
        return fail(QCoreApplication::tr("Cannot derive the user function '%1': only built-in functions have a derivative")
                        .arg(n->name));
    case Kind::Declaration:
        return n->children.isEmpty() ? fail(QCoreApplication::tr("There is no formula to derive")) : derive(n->children[0]);
    case Kind::Sum: {
        if (n->children.size() != 3)
            return fail(QCoreApplication::tr("There is no formula to derive"));
        if (dependsOn(n->children[1]) || dependsOn(n->children[2]))
            return fail(QCoreApplication::tr("Cannot derive a sum whose bounds depend on '%1'").arg(m_var));
        NodePtr body = derive(n->children[0]);
        return body ? withChildren(n, {body, n->children[1], n->children[2]}) : nullptr;
    }
    case Kind::Product:
        return fail(QCoreApplication::tr("Cannot derive a product over a range"));
    case Kind::Diff: {
        if (n->children.isEmpty())
            return fail(QCoreApplication::tr("There is no formula to derive"));
        Deriver inner(n->name);
        NodePtr first = inner.derive(simplify(n->children[0]));
        if (!first)
            return fail(inner.error());
        return derive(simplify(first));
    }
    default:
        return fail(QCoreApplication::tr("Cannot derive this formula"));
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
                return fail(QCoreApplication::tr("Cannot derive this formula"));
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
    // Each dependent factor gives a term that repeats all the others.
    qint64 dependent = 0;
    for (const NodePtr& child : n->children)
        dependent += dependsOn(child) ? 1 : 0;
    if (dependent * n->children.size() > MaxWrittenSize || overBudget(dependent * n->children.size()))
        return tooLarge();
    QVector<NodePtr> terms;
    for (int i = 0; i < n->children.size(); ++i) {
        if (!dependsOn(n->children[i]))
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
NodePtr Deriver::derivePower(const NodePtr& power, const NodePtr& f, const NodePtr& g)
{
    NodePtr dg = dependsOn(g) ? derive(g) : integer(0.);
    if (!dg)
        return nullptr;
    if (isZero(dg)) {
        NodePtr df = derive(f);
        return df ? times(df, times(g, op(Op::Power, {f, minus(g, integer(1.))}))) : nullptr;
    }
    NodePtr df = dependsOn(f) ? derive(f) : integer(0.);
    if (!df)
        return nullptr;
    if (isZero(df)) {
        if (isZero(f))
            return integer(0.);
        if (f->kind == Kind::Constant && f->op == Op::E)
            return times(dg, power);
        return times(dg, times(power, fn(Op::Ln, f)));
    }
    return times(power, plus(times(dg, fn(Op::Ln, f)), divide(times(g, df), f)));
}

// min and max take the derivative of the first argument that equals their value: one branch
// per argument, each comparing with the extremum itself, which is shared.
NodePtr Deriver::deriveExtremum(const NodePtr& n)
{
    const QVector<NodePtr>& args = n->children;
    if (args.size() == 1)
        return derive(args.first());
    QVector<NodePtr> pieces;
    for (int i = 0; i < args.size(); ++i) {
        NodePtr d = derive(args[i]);
        if (!d)
            return nullptr;
        if (i + 1 == args.size())
            pieces.append(node(Kind::Otherwise, {d}));
        else
            pieces.append(node(Kind::Piece, {op(Op::Eq, {args[i], n}), d}));
    }
    return node(Kind::Piecewise, pieces);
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
            return fail(QCoreApplication::tr("Cannot derive this formula"));
        if (dependsOn(args[1]))
            return fail(QCoreApplication::tr("Cannot derive root(x, n) when n depends on '%1'").arg(m_var));
        return divide(op(Op::Root, args), times(args[1], u));
    case Op::Factorial: case Op::FactorialFn:
        return fail(QCoreApplication::tr("The factorial has no derivative"));
    default:
        return fail(QCoreApplication::tr("Cannot derive a comparison or a logical operation"));
    }
}

NodePtr Deriver::deriveApply(const NodePtr& n)
{
    const QVector<NodePtr>& c = n->children;
    if (c.isEmpty())
        return fail(QCoreApplication::tr("Cannot derive this formula"));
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
            return fail(QCoreApplication::tr("Cannot derive this formula"));
        if (n->op == Op::Power)
            return derivePower(n, c[0], c[1]);
        NodePtr da = derive(c[0]);
        NodePtr db = da ? derive(c[1]) : nullptr;
        if (!db)
            return nullptr;
        if (n->op == Op::Minus)
            return minus(da, db);
        if (n->op == Op::Mod)
            return minus(da, times(db, fn(Op::Floor, divide(c[0], c[1]))));
        if (!dependsOn(c[1]))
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
        return deriveExtremum(n);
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
Ast::NodePtr derive(const Ast::NodePtr& body, const QString& var, Diagnostic* error)
{
    Deriver deriver(var);
    NodePtr result = deriver.derive(simplify(body));
    Diagnostic diagnostic = result ? Diagnostic() : deriver.error();
    if (result && writtenSize(result, MaxWrittenSize) > MaxWrittenSize) {
        diagnostic = Diagnostic(QCoreApplication::tr("The derivative is too large (more than %1 nodes)").arg(MaxWrittenSize));
        result = nullptr;
    }
    if (error)
        *error = diagnostic;
    return result ? simplify(result) : nullptr;
}

Ast::NodePtr derive(const Ast::NodePtr& body, const QString& var, QString* error)
{
    Diagnostic diagnostic;
    NodePtr result = derive(body, var, &diagnostic);
    if (error)
        *error = diagnostic.message;
    return result;
}

} // namespace Zorvan
