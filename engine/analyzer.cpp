// SPDX-License-Identifier: MIT
#include "analyzer.h"

#include "ast.h"
#include "derivative.h"
#include "expressiontree.h"
#include "analyzer_p.h"
#include "interpreter.h"
#include "simplifier.h"
#include "trigonometry.h"
#include "types.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace Zorvan {

using Ast::Kind;
using Ast::Node;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

void AnalyzerPrivate::retype()
{
    errors = expression.diagnostics();
    valid = expression.isCorrect();
    typeRevision = variables->revision();
    type = ExpressionType(ExpressionType::Error);
    if (!valid) {
        if (errors.isEmpty() && !expression.isEmpty())
            errors.append(QCoreApplication::tr("The expression is not correct"));
        return;
    }
    const int before = errors.size();
    type = Types::infer(treeOf(expression).get(), variables.data(), &errors);
    valid = errors.size() == before && !type.isError();
}

Analyzer::Analyzer()
    : Analyzer(QSharedPointer<Variables>())
{
}

// The store stays the caller's: the analyzer neither copies nor deletes it.
Analyzer::Analyzer(Variables* variables)
    : d(new AnalyzerPrivate)
{
    if (variables)
        d->variables = QSharedPointer<Variables>(variables, [](Variables*) {});
    else
        d->variables = QSharedPointer<Variables>::create();
    d->retype();
}

Analyzer::Analyzer(const QSharedPointer<Variables>& variables)
    : d(new AnalyzerPrivate)
{
    d->variables = variables ? variables : QSharedPointer<Variables>::create();
    d->retype();
}

Analyzer::~Analyzer() = default;

// Replaces the expression; its parse errors and type errors become the analyzer's errors.
void Analyzer::setExpression(const Expression& expression)
{
    d->expression = expression;
    d->retype();
    d->programRevision = d->fastRevision = 0;
}

const Expression& Analyzer::expression() const
{
    return d->expression;
}

bool Analyzer::isCorrect() const
{
    return d->valid && d->errors.isEmpty();
}

QStringList Analyzer::errors() const
{
    return messages(d->errors);
}

Diagnostics Analyzer::diagnostics() const
{
    return d->errors;
}

void Analyzer::flushErrors()
{
    d->errors.clear();
}

QSharedPointer<Variables> Analyzer::variables() const
{
    return d->variables;
}

// The expression's type, typed again when the store changed since; Error when not correct.
ExpressionType Analyzer::type() const
{
    if (d->expression.isCorrect() && d->typeRevision != d->variables->revision()) {
        Diagnostics ignored;
        d->type = Types::infer(treeOf(d->expression).get(), d->variables.data(), &ignored);
        d->typeRevision = d->variables->revision();
    }
    return d->type;
}

// The value of the expression; an empty expression (with errors()) when it is not correct or
// does not evaluate. A declaration stores its value (a function as it is written) in the store.
Expression Analyzer::calculate()
{
    if (!isCorrect())
        return Expression();
    const Ast::NodePtr& tree = treeOf(d->expression);
    const bool declaration = tree->kind == Kind::Declaration && !tree->children.isEmpty();
    const Ast::NodePtr& value = declaration ? tree->children.first() : tree;
    if (declaration && value->kind == Kind::Lambda) {
        Expression function = fromTree(value);
        d->variables->modify(tree->name, function);
        return function;
    }
    Eval::Interpreter interpreter(d->variables.data());
    Eval::Value result;
    if (!interpreter.evaluate(value.get(), result)) {
        d->addError(interpreter.diagnostic());
        return Expression();
    }
    Expression out = fromTree(Eval::Interpreter::toTree(result));
    if (declaration)
        d->variables->modify(tree->name, out);
    return out;
}

void Analyzer::setStack(const QVector<Object*>& stack)
{
    d->stack = stack;
    d->programRevision = d->fastRevision = 0;
}

QVector<Object*> Analyzer::runStack() const
{
    return d->stack;
}

// Folds constants and applies algebraic identities; a lambda keeps all its parameters.
void Analyzer::simplify()
{
    if (!d->valid)
        return;
    const Ast::NodePtr tree = treeOf(d->expression);
    Ast::NodePtr simplified;
    if ((tree->kind == Kind::Lambda || tree->kind == Kind::Declaration) && !tree->children.isEmpty()) {
        Ast::NodePtr inner = Zorvan::simplify(tree->children.first());
        if (!inner)
            return;
        auto copy = std::make_shared<Node>(*tree);
        copy->children[0] = inner;
        simplified = copy;
    } else {
        simplified = Zorvan::simplify(tree);
    }
    if (!simplified)
        return;
    Expression result = fromTree(simplified);
    result.setComments(d->expression.comments());
    setExpression(result);
}

namespace {

// The free names of `root` in order of first appearance, in one walk that keeps its own stack:
// names bound by a lambda, or by a sum, product or derivative inside its body, are skipped.
QStringList freeNames(const Node* root, const Variables* variables)
{
    enum Action { Visit, Bind, Unbind };
    struct Item
    {
        Action action;
        const Node* node;
    };
    QStringList out;
    QSet<QString> seen;
    QHash<QString, int> bound;
    auto names = [](const Node* n) {
        return n->kind == Kind::Lambda ? n->bvars : QStringList(n->name);
    };
    std::vector<Item> work{{Visit, root}};
    while (!work.empty()) {
        const Item item = work.back();
        work.pop_back();
        const Node* node = item.node;
        if (item.action != Visit) {
            for (const QString& name : names(node)) {
                if (item.action == Bind)
                    ++bound[name];
                else if (--bound[name] == 0)
                    bound.remove(name);
            }
            continue;
        }
        if (!node)
            continue;
        if (node->kind == Kind::Name) {
            if (!bound.contains(node->name) && !seen.contains(node->name)
                && !(variables && variables->contains(node->name))) {
                seen.insert(node->name);
                out.append(node->name);
            }
            continue;
        }
        const bool binds = node->kind == Kind::Sum || node->kind == Kind::Product || node->kind == Kind::Diff;
        for (int i = node->children.size() - 1; i >= 0; --i) {
            // A sum's bounds lie outside its bound variable.
            const bool inside = (binds && i == 0) || node->kind == Kind::Lambda;
            if (inside)
                work.push_back({Unbind, node});
            work.push_back({Visit, node->children.at(i).get()});
            if (inside)
                work.push_back({Bind, node});
        }
    }
    return out;
}

} // namespace

// The expression as a function of its free variables, in order of first appearance. A lambda,
// a declaration and an expression without free variables are returned as they are.
Expression Analyzer::dependenciesToLambda() const
{
    const Ast::NodePtr& tree = treeOf(d->expression);
    if (!d->expression.isCorrect() || tree->kind == Kind::Lambda || tree->kind == Kind::Declaration)
        return d->expression;
    const QStringList names = freeNames(tree.get(), d->variables.data());
    if (names.isEmpty())
        return d->expression;
    Expression result = fromTree(Ast::lambda(names, tree));
    result.setComments(d->expression.comments());
    return result;
}

// The simplified derivative by `var`, as a lambda over the same parameters (over `var` for a
// plain expression); an empty expression, with errors(), when it cannot be built.
Expression Analyzer::derivative(const QString& var)
{
    if (!d->valid)
        return Expression();
    const Ast::NodePtr& tree = treeOf(d->expression);
    const bool lambda = tree->kind == Kind::Lambda && !tree->children.isEmpty();
    Diagnostic error;
    Ast::NodePtr derived = derive(lambda ? tree->children.first() : tree, var, &error);
    if (!derived || !error.message.isEmpty()) {
        d->addError(error.message.isEmpty() ? Diagnostic(QCoreApplication::tr("Cannot derive the expression by '%1'").arg(var)) : error);
        return Expression();
    }
    derived = Zorvan::simplify(derived);
    if (!derived)
        return Expression();
    return fromTree(Ast::lambda(lambda ? tree->bvars : QStringList(var), derived));
}

// Central difference by the first parameter at the given point, with a step scaled to the
// point; NaN when the lambda does not evaluate there.
double Analyzer::derivative(const QVector<Object*>& values)
{
    if (!d->valid || values.isEmpty() || !values.first() || values.first()->type() != Object::Value)
        return NaN;
    QVector<double> point;
    for (Object* o : values)
        point.append(o && o->type() == Object::Value ? static_cast<const Cn*>(o)->value() : NaN);
    const double x = point.first();
    const double h = std::cbrt(DBL_EPSILON) * std::max(1., std::fabs(x));
    volatile double up = x + h;
    volatile double down = x - h;
    Eval::Value a, b;
    Diagnostic error;
    point[0] = up;
    if (!d->interpret(&point, a, &error) || a.kind != Eval::Value::Number)
        return NaN;
    point[0] = down;
    if (!d->interpret(&point, b, &error) || b.kind != Eval::Value::Number)
        return NaN;
    return (a.number - b.number) / (up - down);
}

void Analyzer::insertVariable(const QString& name, const Expression& value)
{
    d->variables->modify(name, value);
}

qint64 Analyzer::stepsTaken()
{
    return Eval::stepsTaken();
}

} // namespace Zorvan
