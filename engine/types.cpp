// SPDX-License-Identifier: MIT
#include "types.h"
#include "enginelimits.h"
#include "expressiontree.h"

#include "variables.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QVector>

#include <vector>

namespace Zorvan {
namespace Types {

using Ast::Kind;
using Ast::Node;
using Ast::Op;

namespace {

// Works out the type of an expression tree without evaluating it. infer builds one Inference,
// whose type method dispatches on the kind of node and calls helpers that recurse back into type
// for the children. Names resolve first against a stack of bound variables, then against the
// stored variables, whose types are cached for that one inference. Failure travels upward as the
// Error type while its message goes to the optional diagnostics list. Any marks a type not yet
// known because a name refers to itself, and the checks let it pass until a definite type turns
// up.
const int MaxDepth = Limits::EvaluationDepth;
// Counts nodes typed and scope lookups on the current thread. It is not reset between inferences,
// so the cost of one is the difference of two readings.
thread_local qint64 steps = 0;

// How an operator or built-in function is written, for messages.
QString opName(Op op)
{
    if (const Language::Function* f = Ast::functionEntry(op))
        return QString::fromUtf8(f->name);
    if (const Language::Operator* o = Ast::operatorEntry(op))
        return QString::fromUtf8(o->spelling);
    return QStringLiteral("?");
}

class Inference
{
public:
    Inference(const Variables* variables, Diagnostics* errors)
        : m_variables(variables), m_errors(errors) {}

    ExpressionType type(const Node* node);

private:
    // An error about `at`; inside a stored value, about the name in this text that led there.
    ExpressionType fail(const Node* at, const QString& message)
    {
        // The list may be null, in which case a failure is still seen through the returned Error
        // type. Returning that type lets callers write the report and the exit as one statement.
        if (m_errors) {
            // Messages are compared by text alone, so the same complaint about two different nodes
            // is listed once, at the place found first.
            for (const Diagnostic& d : *m_errors) {
                if (d.message == message)
                    return ExpressionType(ExpressionType::Error);
            }
            m_errors->append(Ast::diagnostic(message, m_site ? m_site : at));
        }
        return ExpressionType(ExpressionType::Error);
    }
    // Finds the innermost visible binding of a name, or null. The pointer leads into m_scope, so
    // it must be used or copied before the next push or pop.
    const ExpressionType* bound(const QString& name) const
    {
        ++steps;
        const auto positions = m_positions.constFind(name);
        if (positions == m_positions.constEnd() || positions->isEmpty())
            return nullptr;
        const int i = positions->last();
        // Positions rise within each list, so when the last one lies below m_scopeStart the
        // earlier ones do too, and the name counts as unbound. With m_scopeStart at 3, a parameter
        // at position 1 is hidden.
        return i >= m_scopeStart ? &m_scope.at(i).second : nullptr;
    }
    // The scope is a stack; each name knows where it stands in it, so that a lambda of many
    // parameters is typed in linear time.
    void push(const QString& name)
    {
        // The size is read before the append, so it is the index the new entry is about to get. A
        // name bound again gains a second position, which shadows the first until it is popped.
        m_positions[name].append(m_scope.size());
        m_scope.append({name, ExpressionType(ExpressionType::Value)});
    }
    void popTo(int mark)
    {
        // Entries leave in reverse order of pushing, so the last position listed for a name
        // belongs to the entry being removed. That entry is dropped from m_scope last because its
        // name is still needed as the hash key.
        while (m_scope.size() > mark) {
            QVector<int>& positions = m_positions[m_scope.last().first];
            positions.removeLast();
            if (positions.isEmpty())
                m_positions.remove(m_scope.last().first);
            m_scope.removeLast();
        }
    }
    ExpressionType nameType(const QString& name, const Node* at);
    ExpressionType storedFunction(const Node* call, const Node* lambda);
    ExpressionType lambdaType(const Node* node);
    ExpressionType apply(const Node* node);
    ExpressionType applyWith(const Node* node, const ExpressionType* first);
    ExpressionType callType(const Node* node);
    ExpressionType piecewise(const Node* node);
    ExpressionType boundBody(const Node* body, const QString& var);
    ExpressionType vector(const Node* node);

    const Variables* m_variables;
    Diagnostics* m_errors;
    const Node* m_site = nullptr; // while a stored value is typed: the node of this text that uses it
    QVector<QPair<QString, ExpressionType>> m_scope;
    QHash<QString, QVector<int>> m_positions;
    // Index of the first scope entry visible to the value being typed; entries below it belong to
    // the text that led there.
    int m_scopeStart = 0;
    int m_depth = 0;
    // Names whose values are being typed at this moment. Meeting one again yields Any instead of
    // endless recursion.
    QSet<QString> m_inProgress;
    // Finished types of stored names, errors included, so a name used many times is walked once.
    QHash<QString, ExpressionType> m_stored;
};

bool isNumber(const ExpressionType& t)
{
    // Any passes as a number so that a recursive call can stand in arithmetic, conditions and
    // bounds before its type is known.
    return t.type() == ExpressionType::Value || t.type() == ExpressionType::Any;
}

// The stored value of a name, typed once with nothing else in scope.
ExpressionType Inference::nameType(const QString& name, const Node* at)
{
    // A bound variable hides a stored one of the same name, so the scope has to be asked first.
    if (const ExpressionType* t = bound(name))
        return *t;
    // A name found nowhere is taken as a free numeric variable, not an error. callType is
    // stricter: an unknown function fails.
    if (!m_variables || !m_variables->contains(name))
        return ExpressionType(ExpressionType::Value);
    auto cached = m_stored.constFind(name);
    if (cached != m_stored.constEnd())
        return *cached;
    if (m_inProgress.contains(name))
        return ExpressionType(ExpressionType::Any);
    const Expression value = m_variables->valueExpression(name);
    if (!treeOf(value))
        return fail(at, QCoreApplication::tr("'%1' has no usable value").arg(name));
    m_inProgress.insert(name);
    const int savedStart = m_scopeStart;
    const Node* savedSite = m_site;
    // Moving the start to the top of the stack hides the caller's parameters. If a stored value
    // mentions x and is used inside a lambda over x, its x is not that parameter.
    m_scopeStart = m_scope.size();
    // The site is set just for the outermost stored value. When one stored value leads to another,
    // errors still point at the name in the text being checked.
    if (!m_site)
        m_site = at;
    ExpressionType result = type(treeOf(value).get());
    m_site = savedSite;
    m_scopeStart = savedStart;
    m_inProgress.remove(name);
    m_stored.insert(name, result);
    return result;
}

ExpressionType Inference::lambdaType(const Node* node)
{
    if (node->children.isEmpty())
        return fail(node, QCoreApplication::tr("A function without a body"));
    const int mark = m_scope.size();
    for (const QString& v : node->bvars)
        push(v);
    ExpressionType body = type(node->children.first().get());
    // The parameters are popped before the error check, so a failing body leaves the scope as it
    // was found.
    popTo(mark);
    if (body.isError())
        return body;
    // Parameter types come first and the body's type last. A function of two parameters with a
    // numeric body becomes Value, Value, Value.
    ExpressionType result(ExpressionType::Lambda);
    for (int i = 0; i < node->bvars.size(); ++i)
        result.addParameter(ExpressionType(ExpressionType::Value));
    result.addParameter(body);
    return result;
}

ExpressionType Inference::boundBody(const Node* body, const QString& var)
{
    const int mark = m_scope.size();
    push(var);
    ExpressionType t = type(body);
    popTo(mark);
    return t;
}

ExpressionType Inference::vector(const Node* node)
{
    if (node->children.isEmpty())
        return fail(node, QCoreApplication::tr("A vector needs at least one element"));
    ExpressionType element;
    for (int i = 0; i < node->children.size(); ++i) {
        ExpressionType t = type(node->children.at(i).get());
        if (t.isError())
            return t;
        if (t.type() == ExpressionType::Lambda)
            return fail(node, QCoreApplication::tr("A vector cannot hold a function"));
        // An element of type Any settles nothing, so the next element replaces it as the standard.
        // After that the types must reduce to each other in both directions; a one-sided match is
        // refused.
        if (i == 0 || element.type() == ExpressionType::Any)
            element = t;
        else if (!t.canReduceTo(element) || !element.canReduceTo(t))
            return fail(node, QCoreApplication::tr("The elements of a vector must all have the same type"));
    }
    return ExpressionType(ExpressionType::Vector, element, node->children.size());
}

ExpressionType Inference::piecewise(const Node* node)
{
    ExpressionType result(ExpressionType::Any);
    bool first = true;
    for (const Ast::NodePtr& branch : node->children) {
        if (branch->children.isEmpty())
            return fail(node, QCoreApplication::tr("An empty piecewise branch"));
        // A piece holds its condition first and its value last, while other branches need just a
        // value. Both kinds can therefore share the code below that reads the last child.
        if (branch->kind == Kind::Piece) {
            if (branch->children.size() < 2)
                return fail(node, QCoreApplication::tr("An empty piecewise branch"));
            ExpressionType c = type(branch->children.at(0).get());
            if (c.isError())
                return c;
            if (!isNumber(c))
                return fail(branch->children.at(0).get(), QCoreApplication::tr("A piecewise condition must be a number or a truth value, not %1").arg(c.toString()));
        }
        ExpressionType v = type(branch->children.last().get());
        if (v.isError())
            return v;
        // The first definite branch sets the result. For a recursive function whose first branch
        // is a bare call to itself (Any) and whose second is 1, the result becomes Value; if all
        // branches are Any, it stays Any.
        if (first || result.type() == ExpressionType::Any) {
            result = v;
        } else if (v.type() != ExpressionType::Any && (!v.canReduceTo(result) || !result.canReduceTo(v))) {
            return fail(node, QCoreApplication::tr("The branches of a piecewise have different types: %1 and %2")
                            .arg(result.toString(), v.toString()));
        }
        first = false;
    }
    if (first)
        return fail(node, QCoreApplication::tr("A piecewise needs at least one branch"));
    return result;
}

// A chain `a - b + c - ...` is typed along its first operands, without recursing into them.
ExpressionType Inference::apply(const Node* node)
{
    if (!Ast::isChainLink(node) || !Ast::isChainLink(node->children.first().get()))
        return applyWith(node, nullptr);
    // Links are collected from the outermost inward and then applied in reverse. For a - b + c the
    // spine is plus, minus: a is typed first, minus combines it with b, and plus combines that
    // with c. The links add nothing to m_depth, so a long sum does not reach the nesting limit.
    std::vector<const Node*> spine{node};
    while (Ast::isChainLink(spine.back()->children.first().get()))
        spine.push_back(spine.back()->children.first().get());
    ExpressionType acc = type(spine.back()->children.first().get());
    for (auto it = spine.rbegin(); it != spine.rend() && !acc.isError(); ++it)
        acc = applyWith(*it, &acc);
    return acc;
}

// Vectors add and subtract element-wise and scale by numbers; all else takes numbers. `first`,
// when given, is the type of the first operand.
ExpressionType Inference::applyWith(const Node* node, const ExpressionType* first)
{
    QVector<ExpressionType> args;
    args.reserve(node->children.size());
    for (const Ast::NodePtr& child : node->children) {
        // The empty list identifies the first operand. Using the type handed in avoids walking the
        // left side again, which apply has already typed.
        ExpressionType t = first && args.isEmpty() ? *first : type(child.get());
        if (t.isError())
            return t;
        if (t.type() == ExpressionType::Lambda)
            return fail(node, QCoreApplication::tr("A function cannot be used as an argument of '%1'").arg(opName(node->op)));
        args.append(t);
    }
    if (args.isEmpty())
        return fail(node, QCoreApplication::tr("'%1' without arguments").arg(opName(node->op)));
    const ExpressionType value(ExpressionType::Value);
    auto sameShape = [&](const ExpressionType& a, const ExpressionType& b) {
        return a.type() == ExpressionType::Any || b.type() == ExpressionType::Any
            || (a.canReduceTo(b) && b.canReduceTo(a));
    };
    switch (node->op) {
    case Op::Plus:
    case Op::Minus: {
        ExpressionType result = args.first();
        for (int i = 1; i < args.size(); ++i) {
            if (!sameShape(result, args.at(i)))
                return fail(node, QCoreApplication::tr("Cannot add or subtract %1 and %2").arg(result.toString(), args.at(i).toString()));
            // A definite operand replaces Any, so later operands are compared with a real type:
            // Any + vector + number fails at the number.
            if (result.type() == ExpressionType::Any)
                result = args.at(i);
        }
        return result;
    }
    case Op::Negate:
        return args.first();
    case Op::Times: {
        // The product is a number unless exactly one factor is a vector, whose type it then takes:
        // 2 * v * 3 has the type of v. A factor of type Any is treated as a scalar.
        ExpressionType result = value;
        bool haveVector = false;
        for (const ExpressionType& t : args) {
            if (t.type() == ExpressionType::Vector) {
                if (haveVector)
                    return fail(node, QCoreApplication::tr("Cannot multiply two vectors"));
                haveVector = true;
                result = t;
            }
        }
        return result;
    }
    case Op::Divide:
        // A vector may be divided by a number but may not be the divisor, so v / 2 keeps the type
        // of v and 1 / v fails.
        if (args.size() == 2 && args.at(1).type() == ExpressionType::Vector)
            return fail(node, QCoreApplication::tr("Cannot divide by a vector"));
        return args.first().type() == ExpressionType::Vector ? args.first() : value;
    default:
        break;
    }
    // Operators and functions not handled in the switch take numbers and give a number.
    for (const ExpressionType& t : args) {
        if (!isNumber(t))
            return fail(node, QCoreApplication::tr("'%1' needs numbers, not %2").arg(opName(node->op), t.toString()));
    }
    return value;
}

// A call of a stored function: the body typed with real parameters, checked once per name.
ExpressionType Inference::storedFunction(const Node* call, const Node* lambda)
{
    const QString& name = call->name;
    const int arguments = call->children.size();
    // The count is compared before the body is typed, so a wrong call is reported at the call
    // itself, even if the stored body has errors of its own.
    if (lambda->bvars.size() != arguments)
        return fail(call, QCoreApplication::tr("Wrong number of arguments for '%1': %2 given, %3 expected")
                              .arg(name).arg(arguments).arg(lambda->bvars.size()));
    ExpressionType t = nameType(name, call);
    if (t.isError() || t.type() == ExpressionType::Any)
        return t;
    return t.returnValue();
}

ExpressionType Inference::callType(const Node* node)
{
    // Arguments are typed before the name is resolved, so their errors come first. Vectors and
    // functions are refused here, which is why lambdaType can give each parameter the type Value.
    for (const Ast::NodePtr& child : node->children) {
        ExpressionType t = type(child.get());
        if (t.isError())
            return t;
        if (!isNumber(t))
            return fail(node, QCoreApplication::tr("The arguments of '%1' must be numbers, not %2").arg(node->name, t.toString()));
    }
    if (const ExpressionType* t = bound(node->name)) {
        if (t->type() == ExpressionType::Any)
            return *t;
        return fail(node, QCoreApplication::tr("'%1' is not a function").arg(node->name));
    }
    // This comes before the lookup so that a declaration can call its own name even when the
    // variables do not hold it yet.
    if (m_inProgress.contains(node->name))
        return ExpressionType(ExpressionType::Any);
    if (!m_variables || !m_variables->contains(node->name))
        return fail(node, QCoreApplication::tr("Unknown function '%1'").arg(node->name));
    const Expression value = m_variables->valueExpression(node->name);
    const Node* tree = treeOf(value).get();
    if (!tree || tree->kind != Kind::Lambda)
        return fail(node, QCoreApplication::tr("'%1' is not a function").arg(node->name));
    return storedFunction(node, tree);
}

ExpressionType Inference::type(const Node* node)
{
    ++steps;
    if (!node)
        return fail(node, QCoreApplication::tr("Nothing to evaluate"));
    // The depth also grows through stored values, since nameType re-enters this method, so long
    // chains of names are stopped before they exhaust the native stack.
    if (m_depth >= MaxDepth)
        return fail(node, QCoreApplication::tr("The expression is too deeply nested"));
    // The destructor lowers the depth on each of the many return paths below.
    struct DepthGuard {
        int& d;
        explicit DepthGuard(int& depth) : d(depth) { ++d; }
        ~DepthGuard() { --d; }
    } guard(m_depth);

    switch (node->kind) {
    case Kind::Number:
    case Kind::Constant:
        return ExpressionType(ExpressionType::Value);
    case Kind::Name:
        return nameType(node->name, node);
    case Kind::Apply:
        return apply(node);
    case Kind::Call:
        return callType(node);
    case Kind::Lambda:
        return lambdaType(node);
    case Kind::Vector:
        return vector(node);
    case Kind::Piecewise:
        return piecewise(node);
    // piecewise reads the children of its branches itself, so a branch arriving here stands on its
    // own.
    case Kind::Piece:
    case Kind::Otherwise:
        return fail(node, QCoreApplication::tr("A piecewise branch outside a piecewise"));
    case Kind::Declaration: {
        // The declared name may call itself: its calls type as Any while the value is typed.
        if (node->children.isEmpty())
            return fail(node, QCoreApplication::tr("A declaration without a value"));
        // With nested declarations of one name, just the outer one that inserted it removes it;
        // otherwise the inner one would end the protection too early.
        const bool added = !m_inProgress.contains(node->name);
        m_inProgress.insert(node->name);
        // nameType consults the cache before m_inProgress, so a type left from the old value would
        // be used in place of Any.
        m_stored.remove(node->name);
        ExpressionType t = type(node->children.first().get());
        if (added)
            m_inProgress.remove(node->name);
        return t;
    }
    case Kind::Sum:
    case Kind::Product: {
        if (node->children.size() < 3)
            return fail(node, QCoreApplication::tr("A sum or product needs a body and two bounds"));
        // The bounds are children 1 and 2. They are typed before the index is pushed, so the index
        // is not visible in them.
        for (int i = 1; i < 3; ++i) {
            ExpressionType bound = type(node->children.at(i).get());
            if (bound.isError())
                return bound;
            if (!isNumber(bound))
                return fail(node, QCoreApplication::tr("The bounds of a sum or product must be numbers"));
        }
        // An Error body passes both checks below and is returned as it is. A sum of vectors is
        // allowed and keeps the vector type; a product of vectors is not.
        ExpressionType body = boundBody(node->children.first().get(), node->name);
        if (body.type() == ExpressionType::Lambda)
            return fail(node, QCoreApplication::tr("Cannot add or multiply functions"));
        if (node->kind == Kind::Product && body.type() == ExpressionType::Vector)
            return fail(node, QCoreApplication::tr("Cannot multiply two vectors"));
        return body;
    }
    case Kind::Diff: {
        if (node->children.isEmpty())
            return fail(node, QCoreApplication::tr("diff needs a body"));
        ExpressionType body = boundBody(node->children.first().get(), node->name);
        if (body.isError())
            return body;
        if (!isNumber(body))
            return fail(node, QCoreApplication::tr("Only numbers can be derived, not %1").arg(body.toString()));
        // The derivative is a function from one number to a number: the first Value is its
        // parameter, the second its result.
        ExpressionType result(ExpressionType::Lambda);
        result.addParameter(ExpressionType(ExpressionType::Value));
        result.addParameter(ExpressionType(ExpressionType::Value));
        return result;
    }
    }
    return fail(node, QCoreApplication::tr("Unknown kind of expression"));
}

} // namespace

qint64 stepsTaken()
{
    return steps;
}

ExpressionType infer(const Ast::Node* node, const Variables* variables, Diagnostics* errors)
{
    // A new object for each call means no cached type survives a change to the variables.
    Inference inference(variables, errors);
    return inference.type(node);
}

} // namespace Types
} // namespace Zorvan
