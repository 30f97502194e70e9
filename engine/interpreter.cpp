// SPDX-License-Identifier: MIT
#include "interpreter.h"

#include "expressiontree.h"
#include "trigonometry.h"
#include "variables.h"

#include "derivative.h"
#include "simplifier.h"

#include <QCoreApplication>
#include <QHash>

#include <limits>
#include <vector>

namespace Zorvan {
namespace Eval {

using Ast::Kind;
using Ast::Node;
using Ast::Op;

namespace {

// Evaluates an expression tree to a value: a number with its format, a vector, or a function held
// as a lambda tree. evaluate() resets the error and the counters, then eval() picks a helper by
// node kind, and the helpers come back to eval() for their children; a failure travels up as false
// with the first error kept in m_error. Bound names share one stack, m_scope, of which only the
// entries from m_scopeStart on are visible, so whoever pushes or moves the start must restore
// both. Values set with bind() must be there before evaluate() runs. Operators get their
// arithmetic and result format from one table indexed by code.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// NaN is unequal to 0 and so counts as true, while both 0 and -0 are false.
bool truth(double v)
{
    return v != 0.;
}

} // namespace

// The real n-th root: negative for odd n and negative x, NaN for even n and negative x.
double root(double x, double n)
{
    if (n == 2.)
        return std::sqrt(x);
    // cbrt takes negative numbers, so root(-8, 3) is -2; pow with the exponent 1/3 would give NaN
    // there.
    if (n == 3.)
        return std::cbrt(x);
    // pow gives NaN for a negative base with a fractional exponent, so the sign is taken out
    // first: root(-32, 5) becomes -pow(32, 0.2), about -2. An even n such as 4 falls through to
    // the plain pow and gives NaN.
    if (x < 0. && n == std::floor(n) && std::fmod(n, 2.) != 0.)
        return -std::pow(-x, 1. / n);
    return std::pow(x, 1. / n);
}

// n! for whole n up to 170 by multiplication, the gamma function elsewhere; NaN for negative
// whole numbers.
double factorial(double n)
{
    if (n == std::floor(n)) {
        if (n < 0.)
            return NaN;
        // 170! is the largest factorial that a double holds. The limit also keeps the conversion
        // to int below in range; 0 and 1 skip the loop and give 1, and 171 goes on to the gamma
        // function, which overflows to infinity.
        if (n <= 170.) {
            double r = 1.;
            for (int i = 2; i <= int(n); ++i)
                r *= i;
            return r;
        }
    }
    // Uses n! = gamma(n + 1), so 0.5 gives gamma(1.5), about 0.886.
    return std::tgamma(n + 1.);
}

namespace {

// Named functions of one common signature each for one and two arguments, so that the table below
// can hold their addresses.
double fNegate(double a) { return -a; }
double fNot(double a) { return truth(a) ? 0. : 1.; }
double fSin(double a) { return sine(a); }
double fCos(double a) { return cosine(a); }
double fTan(double a) { return std::tan(a); }
double fCot(double a) { return 1. / std::tan(a); }
double fSec(double a) { return 1. / cosine(a); }
double fCsc(double a) { return 1. / sine(a); }
double fAsin(double a) { return std::asin(a); }
double fAcos(double a) { return std::acos(a); }
double fAtan(double a) { return std::atan(a); }
double fSinh(double a) { return std::sinh(a); }
double fCosh(double a) { return std::cosh(a); }
double fTanh(double a) { return std::tanh(a); }
double fAsinh(double a) { return std::asinh(a); }
double fAcosh(double a) { return std::acosh(a); }
double fAtanh(double a) { return std::atanh(a); }
double fExp(double a) { return std::exp(a); }
double fLn(double a) { return std::log(a); }
double fLog(double a) { return std::log10(a); }
double fSqrt(double a) { return std::sqrt(a); }
double fAbs(double a) { return std::fabs(a); }
// Zero and NaN are handed back as they came, so the sign of NaN is NaN and not 0.
double fSign(double a) { return a > 0. ? 1. : a < 0. ? -1. : a; }
double fFloor(double a) { return std::floor(a); }
double fCeil(double a) { return std::ceil(a); }
// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
double fRound(double a) { return std::round(a); }

double fPlus(double a, double b) { return a + b; }
double fMinus(double a, double b) { return a - b; }
double fTimes(double a, double b) { return a * b; }
double fDivide(double a, double b) { return a / b; }
// Comparisons give 1 or 0, even with NaN: every one of them is then 0 except the "not equal" one,
// which is 1.
double fEq(double a, double b) { return a == b ? 1. : 0.; }
double fNeq(double a, double b) { return a != b ? 1. : 0.; }
double fLt(double a, double b) { return a < b ? 1. : 0.; }
double fLeq(double a, double b) { return a <= b ? 1. : 0.; }
double fGt(double a, double b) { return a > b ? 1. : 0.; }
double fGeq(double a, double b) { return a >= b ? 1. : 0.; }
double fAnd(double a, double b) { return truth(a) && truth(b) ? 1. : 0.; }
double fOr(double a, double b) { return truth(a) || truth(b) ? 1. : 0.; }
// Compares truth values, not numbers: 2 and 3 are both true, so the result is 0.
double fXor(double a, double b) { return truth(a) != truth(b) ? 1. : 0.; }
// a != a holds only for NaN. Without the test the result would depend on the order: for (3, NaN)
// the comparison b < a is false and 3 would come back, for (NaN, 3) NaN.
double fMin(double a, double b) { return a != a || b != b ? NaN : (b < a ? b : a); }
double fMax(double a, double b) { return a != a || b != b ? NaN : (b > a ? b : a); }

// Floored: the result has the sign of the divisor; NaN for a zero divisor.
double fMod(double a, double b)
{
    if (b == 0.)
        return NaN;
    double r = std::fmod(a, b);
    // fmod takes the sign of the dividend, so a remainder of the other sign is moved by one
    // divisor: -7 mod 3 goes from -1 to 2, and 7 mod -3 from 1 to -2. A remainder of 0 must stay
    // out of this, or 6 mod -3 would become -3.
    if (r != 0. && ((r < 0.) != (b < 0.)))
        r += b;
    return r;
}

// The numeric meaning of each code, as the language table names it: its functions and the rule
// for its result's number format.
enum class FormatRule : unsigned char {
    Real,      // always real
    Integer,   // always an integer
    Boolean,   // a truth value
    Arguments, // an integer when all arguments are integers or truth values
    Power      // as Arguments, and the exponent not negative
};

// One row of the table. A null pointer means that the code has no form with that number of
// arguments.
struct Meaning
{
    UnaryFunction unary;
    BinaryFunction binary;
    FormatRule format;
};

// These macros each turn one entry of the language table into a row of meanings, picking out the
// format rule and the two functions. Constants have neither function.
#define ZORVAN_NO_MEANING(...) {nullptr, nullptr, FormatRule::Real},
#define ZORVAN_OPERATOR_MEANING(Id, spelling, alternative, printed, fixity, precedence, associativity, \
                                gathers, mathml, format, unary, binary, ...) \
    {unary, binary, FormatRule::format},
#define ZORVAN_FUNCTION_MEANING(Id, name, alias, minArguments, maxArguments, parameters, mathml, format, \
                                unary, binary, ...) \
    {unary, binary, FormatRule::format},
// Indexed by int(op), so the rows must follow the order of the codes in Op: None, the constants,
// the operators, the functions.
const Meaning meanings[] = {
    {nullptr, nullptr, FormatRule::Real}, // Op::None
    ZORVAN_CONSTANTS(ZORVAN_NO_MEANING)
    ZORVAN_OPERATORS(ZORVAN_OPERATOR_MEANING)
    ZORVAN_FUNCTIONS(ZORVAN_FUNCTION_MEANING)
};
#undef ZORVAN_NO_MEANING
#undef ZORVAN_OPERATOR_MEANING
#undef ZORVAN_FUNCTION_MEANING
// Catches a missing or surplus row, but not two rows in the wrong order.
static_assert(sizeof meanings / sizeof *meanings == size_t(Op::Count), "one meaning per code");

} // namespace

// Null when the operation has no form with one argument, so the caller must test the pointer
// before using it.
UnaryFunction unaryFunction(Op op)
{
    return meanings[int(op)].unary;
}

BinaryFunction binaryFunction(Op op)
{
    return meanings[int(op)].binary;
}

// A code without a one-argument function gives NaN as an ordinary result, not an error; binary()
// does the same for two arguments.
double unary(Op op, double a)
{
    UnaryFunction f = unaryFunction(op);
    return f ? f(a) : NaN;
}

double binary(Op op, double a, double b)
{
    BinaryFunction f = binaryFunction(op);
    return f ? f(a, b) : NaN;
}

// Works out the number format of a result from the operation's rule and the formats of the first
// `count` operands. `exponent` matters to the Power rule only; callers with one operand pass 0.
Cn::ValueFormat resultFormat(Op op, const Cn::ValueFormat* formats, int count, double exponent)
{
    bool integral = true;
    for (int i = 0; i < count; ++i)
        integral = integral && isIntegral(formats[i]);
    switch (meanings[int(op)].format) {
    case FormatRule::Arguments:
        return integral ? Cn::Integer : Cn::Real;
    case FormatRule::Power:
        // With integer operands, 2^3 = 8 stays an integer, but 2^-1 = 0.5 must be real. A NaN
        // exponent fails the comparison and gives real too.
        return integral && exponent >= 0. ? Cn::Integer : Cn::Real;
    case FormatRule::Integer:
        return Cn::Integer;
    case FormatRule::Boolean:
        return Cn::Boolean;
    case FormatRule::Real:
        break;
    }
    return Cn::Real;
}

Interpreter::Interpreter(const Variables* variables)
    : m_variables(variables)
{
}

// Bindings outlast evaluate(), which cuts the scope back only to its size on entry. Binding a name
// again hides the earlier entry, because lookups search from the end.
void Interpreter::bind(const QString& name, const Value& value)
{
    m_scope.append({name, value});
}

namespace {
// Counted per thread over all interpreters, so no lock is needed. Nothing here resets it, so the
// cost of some work is the difference of two readings; steps are added only when an evaluate()
// ends.
thread_local qint64 totalSteps = 0;
}

qint64 stepsTaken()
{
    return totalSteps;
}

// Runs one evaluation from fresh counters and a cleared error. The scope is put back afterwards
// whether it succeeded or not, so the same interpreter can be used again.
bool Interpreter::evaluate(const Node* node, Value& out)
{
    m_error = Diagnostic();
    m_site = nullptr;
    m_depth = 0;
    m_calls = 0;
    m_steps = 0;
    const int mark = m_scope.size();
    const int start = m_scopeStart;
    const bool ok = eval(node, out);
    totalSteps += m_steps;
    m_scope.resize(mark);
    m_scopeStart = start;
    // A failed run may have left a partial result in `out`; the caller sees NaN instead.
    if (!ok)
        out = Value(NaN, Cn::Real);
    return ok;
}

// An error about `at`; inside a called function or a stored value, about the node of this text
// that led there.
bool Interpreter::fail(const QString& message, const Node* at)
{
    return fail(Ast::diagnostic(message, m_site ? m_site : at));
}

// Keeps the first error, which is the one nearest the cause, and ignores later ones on the way up.
// An empty message marks "no error yet". Returns false so that callers can write `return
// fail(...)`.
bool Interpreter::fail(const Diagnostic& error)
{
    if (m_error.message.isEmpty())
        m_error = error;
    return false;
}

// Evaluates `node`, a stored value or a function's body, with errors placed at `site`.
bool Interpreter::evalAway(const Node* node, const Node* site, Value& out)
{
    const Node* outer = m_site;
    // Only the outermost site is kept: when the text calls f, f calls g and g fails, the error
    // points at the call of f, since nodes inside f and g belong to other texts.
    if (!m_site)
        m_site = site;
    const bool ok = eval(node, out);
    m_site = outer;
    return ok;
}

// Turns a value back into a tree, element by element for vectors, so that substitute() can put it
// in place of a name. A function is already a tree and is shared.
Ast::NodePtr Interpreter::toTree(const Value& value)
{
    switch (value.kind) {
    case Value::Number:
        return Ast::number(value.number, value.format);
    case Value::Vector: {
        QVector<Ast::NodePtr> components;
        components.reserve(value.elements.size());
        for (const Value& e : value.elements)
            components.append(toTree(e));
        return Ast::vector(components);
    }
    case Value::Function:
        return value.function;
    }
    return Ast::NodePtr();
}

// A name: a bound parameter of the current scope, else the store's value.
bool Interpreter::lookup(const QString& name, Value& out, const Node* at)
{
    // Searches from the innermost binding outwards and stops at m_scopeStart, so a called function
    // cannot see the names of its caller.
    for (int i = m_scope.size() - 1; i >= m_scopeStart; --i) {
        if (m_scope.at(i).name == name) {
            out = m_scope.at(i).value;
            return true;
        }
    }
    if (!m_variables || !m_variables->contains(name))
        return fail(QCoreApplication::tr("The variable '%1' has no value").arg(name), at);
    // The local copy keeps the tree alive while the raw node pointer below is being evaluated.
    const Expression stored = m_variables->valueExpression(name);
    if (!treeOf(stored))
        return fail(QCoreApplication::tr("The variable '%1' has no value").arg(name), at);
    // Reading a variable counts as a call, so definitions that lead back to themselves, such as a
    // := b and b := a, end in an error here.
    if (m_calls >= MaxCallDepth)
        return fail(QCoreApplication::tr("recursion too deep"), at);
    ++m_calls;
    const int start = m_scopeStart;
    // Hides all bound names from the stored value: with a := x + 1, reading a inside a function
    // with a parameter x uses the x of the store, not the parameter.
    m_scopeStart = m_scope.size();
    const bool ok = evalAway(treeOf(stored).get(), at, out);
    m_scopeStart = start;
    --m_calls;
    return ok;
}

// Applies a two-operand operation to numbers or vectors. Numbers go straight to the table; vectors
// may be added or subtracted at equal size, multiplied by a number or divided by one.
bool Interpreter::arithmetic(Op op, const Value& a, const Value& b, Value& out, const Node* at)
{
    if (a.kind == Value::Function || b.kind == Value::Function)
        return fail(QCoreApplication::tr("A function cannot be used in arithmetic"), at);
    if (a.kind == Value::Number && b.kind == Value::Number) {
        const Cn::ValueFormat formats[2] = {a.format, b.format};
        out = Value(binary(op, a.number, b.number), resultFormat(op, formats, 2, b.number));
        return true;
    }
    const bool elementWise = op == Op::Plus || op == Op::Minus;
    if (elementWise && (a.kind != b.kind || a.elements.size() != b.elements.size()))
        return fail(QCoreApplication::tr("Cannot add or subtract a number and a vector, or vectors of different sizes"), at);
    if (op == Op::Times && a.kind == Value::Vector && b.kind == Value::Vector)
        return fail(QCoreApplication::tr("Cannot multiply two vectors"), at);
    if (op == Op::Divide && b.kind == Value::Vector)
        return fail(QCoreApplication::tr("Cannot divide by a vector"), at);
    if (!elementWise && op != Op::Times && op != Op::Divide)
        return fail(QCoreApplication::tr("This operation needs numbers, not vectors"), at);
    Value result;
    result.kind = Value::Vector;
    // At least one operand is a vector here, since two numbers and any function were dealt with
    // above. A plain number is reused for every element: 2 * [1, 2, 3] gives [2, 4, 6].
    const int n = a.kind == Value::Vector ? a.elements.size() : b.elements.size();
    result.elements.resize(n);
    for (int i = 0; i < n; ++i) {
        const Value& x = a.kind == Value::Vector ? a.elements.at(i) : a;
        const Value& y = b.kind == Value::Vector ? b.elements.at(i) : b;
        // Recurses so that elements which are vectors themselves follow the same rules, including
        // the size check.
        if (!arithmetic(op, x, y, result.elements[i], at))
            return false;
    }
    out = std::move(result);
    return true;
}

// A chain `a - b + c - ...` is evaluated along its first operands, without recursing into them.
bool Interpreter::applyOp(const Node* node, Value& out)
{
    if (!Ast::isChainLink(node) || !Ast::isChainLink(node->children.first().get()))
        return applyWith(node, nullptr, out);
    // Collects the links from the outermost inwards: for a - b + c that is the plus, then the
    // minus. The loop below walks them backwards, starting from the value of a.
    std::vector<const Node*> spine{node};
    while (Ast::isChainLink(spine.back()->children.first().get()))
        spine.push_back(spine.back()->children.first().get());
    Value acc;
    if (!eval(spine.back()->children.first().get(), acc))
        return false;
    for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
        // eval() has already counted one step for this node, so the first link is free and each
        // further one counts one, the same total as recursion would give.
        if (it != spine.rbegin() && ++m_steps > MaxSteps)
            return fail(QCoreApplication::tr("The evaluation takes too long"), *it);
        Value next;
        if (!applyWith(*it, &acc, next))
            return false;
        acc = std::move(next);
    }
    out = std::move(acc);
    return true;
}

// An operator applied to its operands; `first`, when given, is the value of the first one.
bool Interpreter::applyWith(const Node* node, const Value* first, Value& out)
{
    const int n = node->children.size();
    if (n == 0)
        return fail(QCoreApplication::tr("An operation without arguments"), node);
    // All operands are evaluated before the operation is looked at, so "and" and "or" do not stop
    // early: an error in the second operand fails the whole even when the first decides the
    // result.
    QVector<Value> args(n);
    for (int i = 0; i < n; ++i) {
        if (i == 0 && first)
            args[0] = *first;
        else if (!eval(node->children.at(i).get(), args[i]))
            return false;
    }
    const Op op = node->op;
    switch (op) {
    case Op::Plus: case Op::Times: case Op::Minus: case Op::Divide:
    case Op::Power: case Op::And: case Op::Or: case Op::Xor: case Op::Min: case Op::Max: {
        Value acc = args.first();
        // Only minus, divide and power are refused with a single operand here; a sign in front of
        // a value is Op::Negate, handled below.
        if (n == 1 && op != Op::Plus && op != Op::Times && op != Op::Min && op != Op::Max
            && op != Op::And && op != Op::Or && op != Op::Xor)
            return fail(QCoreApplication::tr("Wrong number of arguments"), node);
        // Folds from the left, so min(3, 1, 2) is min(min(3, 1), 2).
        for (int i = 1; i < n; ++i) {
            if (op == Op::Power && (acc.kind != Value::Number || args.at(i).kind != Value::Number))
                return fail(QCoreApplication::tr("'^' needs numbers"), node);
            // Folding three operands from the left would turn 2^3^2 into 8^2 = 64 instead of 2^9 =
            // 512, so a power takes exactly two.
            if (op == Op::Power && i > 1)
                return fail(QCoreApplication::tr("Wrong number of arguments"), node);
            Value next;
            if (!arithmetic(op, acc, args.at(i), next, node))
                return false;
            acc = std::move(next);
        }
        // The loop did not run for a single operand, so the format rule is applied here, and the
        // logical operations also reduce the number to 1 or 0: "and" of 5 alone gives 1. Plus and
        // times hand their operand back untouched.
        if (n == 1 && acc.kind == Value::Number && op != Op::Plus && op != Op::Times) {
            const Cn::ValueFormat f = acc.format;
            acc.format = resultFormat(op, &f, 1, 0.);
            if (op == Op::And || op == Op::Or || op == Op::Xor)
                acc.number = truth(acc.number) ? 1. : 0.;
        }
        out = std::move(acc);
        return true;
    }
    case Op::Negate:
        // Negates each element by way of a multiplication by -1; a number goes on to the table
        // below.
        if (args.first().kind == Value::Vector)
            return arithmetic(Op::Times, Value(-1., Cn::Integer), args.first(), out, node);
        break;
    default:
        break;
    }
    for (const Value& a : args) {
        if (a.kind != Value::Number)
            return fail(QCoreApplication::tr("This operation needs numbers"), node);
    }
    // With one operand the second entry is a filler, which resultFormat() does not read because
    // the count is 1.
    Cn::ValueFormat formats[2] = {args.at(0).format, n > 1 ? args.at(1).format : Cn::Integer};
    if (n == 1) {
        out = Value(unary(op, args.at(0).number), resultFormat(op, formats, 1, 0.));
        return true;
    }
    if (n == 2) {
        out = Value(binary(op, args.at(0).number, args.at(1).number),
                    resultFormat(op, formats, 2, args.at(1).number));
        return true;
    }
    return fail(QCoreApplication::tr("Wrong number of arguments"), node);
}

// Checks the function and the argument count, binds the arguments to the parameters by position
// and evaluates the body.
bool Interpreter::callFunction(const Node* call, const Value& function, const QVector<Value>& args, Value& out)
{
    const QString& name = call->name;
    if (function.kind != Value::Function || !function.function || function.function->children.isEmpty())
        return fail(QCoreApplication::tr("'%1' is not a function").arg(name), call);
    const Node* lambda = function.function.get();
    if (lambda->bvars.size() != args.size())
        return fail(QCoreApplication::tr("Wrong number of arguments for '%1': %2 given, %3 expected")
                        .arg(name).arg(args.size()).arg(lambda->bvars.size()), call);
    if (m_calls >= MaxCallDepth)
        return fail(QCoreApplication::tr("recursion too deep"), call);
    ++m_calls;
    const int mark = m_scope.size();
    const int start = m_scopeStart;
    // The body sees its parameters only. Values from the place where the function was made are
    // already written into its tree by close().
    m_scopeStart = mark;
    for (int i = 0; i < args.size(); ++i)
        m_scope.append({lambda->bvars.at(i), args.at(i)});
    const bool ok = evalAway(lambda->children.first().get(), call, out);
    // Drops the parameters on failure too, since callers rely on finding the scope as they left
    // it.
    m_scope.resize(mark);
    m_scopeStart = start;
    --m_calls;
    return ok;
}

// Arguments are evaluated first, in the caller's scope, so an error in one of them is reported
// before an unknown function name.
bool Interpreter::call(const Node* node, Value& out)
{
    QVector<Value> args(node->children.size());
    for (int i = 0; i < node->children.size(); ++i) {
        if (!eval(node->children.at(i).get(), args[i]))
            return false;
    }
    Value function;
    bool known = false;
    for (int i = m_scope.size() - 1; i >= m_scopeStart && !known; --i) {
        if (m_scope.at(i).name == node->name) {
            // A copy is needed: callFunction() takes the function by reference while it appends to
            // m_scope, which may move the entries.
            function = m_scope.at(i).value;
            known = true;
        }
    }
    if (!known) {
        if (!m_variables || !m_variables->contains(node->name))
            return fail(QCoreApplication::tr("Unknown function '%1'").arg(node->name), node);
        const Expression stored = m_variables->valueExpression(node->name);
        const Ast::NodePtr& tree = treeOf(stored);
        if (!tree)
            return fail(QCoreApplication::tr("'%1' is not a function").arg(node->name), node);
        // A stored lambda is used as it is. Anything else is evaluated by lookup(), since it may
        // yield a function, as diff(x^2 : x) does; if it yields a number, callFunction() reports
        // it.
        if (tree->kind == Kind::Lambda) {
            function.kind = Value::Function;
            function.function = tree;
        } else if (!lookup(node->name, function, node)) {
            return false;
        }
    }
    return callFunction(node, function, args, out);
}

// The first branch whose condition holds; NaN when none does and there is no otherwise.
bool Interpreter::piecewise(const Node* node, Value& out)
{
    // Branches are tried in order and only the chosen value is evaluated, which is what lets a
    // recursive function stop at its base case. Branches after an otherwise are never reached.
    for (const Ast::NodePtr& branch : node->children) {
        if (branch->kind == Kind::Otherwise && !branch->children.isEmpty())
            return eval(branch->children.first().get(), out);
        if (branch->kind != Kind::Piece || branch->children.size() < 2)
            return fail(QCoreApplication::tr("A malformed piecewise"), node);
        Value condition;
        if (!eval(branch->children.at(0).get(), condition))
            return false;
        if (condition.kind != Value::Number)
            return fail(QCoreApplication::tr("A piecewise condition must be a number or a truth value"), node);
        if (truth(condition.number))
            return eval(branch->children.at(1).get(), out);
    }
    out = Value(NaN, Cn::Real);
    return true;
}

// The bound variable runs from the lower bound in steps of 1 while not above the upper one.
bool Interpreter::sumOrProduct(const Node* node, Value& out)
{
    if (node->children.size() < 3)
        return fail(QCoreApplication::tr("A sum or product needs a body and two bounds"), node);
    Value low, high;
    // The children are the body, the lower and the upper bound. The bounds are evaluated before
    // the variable is bound, so a use of its name in them means an outer one.
    if (!eval(node->children.at(1).get(), low) || !eval(node->children.at(2).get(), high))
        return false;
    if (low.kind != Value::Number || high.kind != Value::Number)
        return fail(QCoreApplication::tr("The bounds of a sum or product must be numbers"), node);
    // A bound that is undefined makes the whole sum so, not an empty one.
    if (std::isnan(low.number) || std::isnan(high.number))
        return fail(QCoreApplication::tr("A bound of a sum or product is undefined (nan)"), node);
    const bool isSum = node->kind == Kind::Sum;
    // The neutral element, which is also the result of an empty range: 0 for a sum, 1 for a
    // product.
    Value acc(isSum ? 0. : 1., Cn::Integer);
    if (!(low.number <= high.number))
        return out = acc, true;
    // The difference is one less than the number of terms, so MaxTerms terms still pass. The
    // separate test of the lower bound is needed when both bounds are the same infinity: their
    // difference is NaN and fails the comparison.
    if (high.number - low.number >= double(MaxTerms) || std::isinf(low.number))
        return fail(QCoreApplication::tr("Too many terms in a sum or product"), node);
    // Beyond 2^53 a step of 1 is lost to rounding and the counter would stand still.
    if (std::fabs(low.number) >= MaxExactCounter || std::fabs(high.number) >= MaxExactCounter)
        return fail(QCoreApplication::tr("The bounds of a sum or product are too large for its counter to advance by 1"), node);
    const Cn::ValueFormat format = isIntegral(low.format) ? Cn::Integer : Cn::Real;
    // Kept as an index, not a reference, because evaluating the body can append to m_scope and
    // move its entries.
    const int slot = m_scope.size();
    m_scope.append({node->name, Value(low.number, format)});
    bool ok = true;
    // The counter starts at the lower bound even when that is not whole: from 0.5 to 3 it takes
    // 0.5, 1.5 and 2.5.
    for (double k = low.number; k <= high.number; k += 1.) {
        m_scope[slot].value = Value(k, format);
        Value term, next;
        if (!eval(node->children.first().get(), term)) {
            ok = false;
            break;
        }
        if (!arithmetic(isSum ? Op::Plus : Op::Times, acc, term, next, node)) {
            ok = false;
            break;
        }
        acc = std::move(next);
    }
    m_scope.resize(slot);
    if (ok)
        out = std::move(acc);
    return ok;
}

// diff(body : x) is the function x -> d body / dx.
bool Interpreter::diff(const Node* node, Value& out)
{
    if (node->children.isEmpty())
        return fail(QCoreApplication::tr("diff needs a body"), node);
    Diagnostic error;
    Ast::NodePtr derived = Zorvan::derive(node->children.first(), node->name, &error);
    if (!derived || !error.message.isEmpty()) {
        if (error.message.isEmpty())
            return fail(QCoreApplication::tr("Cannot derive this expression"), node);
        // The position in `error` refers to the text that holds this node. Inside a called
        // function or stored value that is another text, so only the message is kept and fail()
        // places it at m_site.
        return m_site ? fail(error.message, node) : fail(error);
    }
    derived = Zorvan::simplify(derived);
    out = Value();
    out.kind = Value::Function;
    // Other bound names in the derivative are replaced by their values: in a function of a called
    // with 3, diff(a*x : x) becomes x -> 3. Left as names, they would be lost when the call
    // returns.
    out.function = close(Ast::lambda(QStringList(node->name), derived));
    return true;
}

// Replaces the names that the current scope binds by their values, so that a function made
// inside another one keeps what it saw. One walk with its own stack: a long chain in the body
// costs no depth.
Ast::NodePtr Interpreter::close(const Ast::NodePtr& lambda)
{
    // With nothing bound there is nothing to replace, and the walk is saved.
    if (m_scope.size() == m_scopeStart)
        return lambda;
    return substitute(lambda);
}

// Walks the tree depth first and rebuilds it from the leaves up, sharing every subtree in which
// nothing was replaced.
Ast::NodePtr Interpreter::substitute(const Ast::NodePtr& root)
{
    // Counts how many enclosing binders hold each name. A count, not a flag, because leaving an
    // inner binder of x must not uncover x while an outer one still holds it.
    QHash<QString, int> shadowed;
    // A lambda binds its parameters and a derivative its variable in all their children; a sum
    // or product its variable in its body only, not in its bounds.
    auto binds = [](const Node* n, int child) {
        return n->kind == Kind::Lambda || n->kind == Kind::Diff
            || ((n->kind == Kind::Sum || n->kind == Kind::Product) && child == 0);
    };
    // Called with 1 before a child is entered and with -1 after it is finished; the two must
    // balance. A name is removed at 0 because leaf() asks only whether it is present.
    auto shadow = [&](const Node* n, int child, int by) {
        if (!binds(n, child))
            return;
        for (const QString& name : n->kind == Kind::Lambda ? n->bvars : QStringList(n->name)) {
            if ((shadowed[name] += by) == 0)
                shadowed.remove(name);
        }
    };
    // A name or a childless node is done at once.
    auto leaf = [&](const Ast::NodePtr& n, Ast::NodePtr* out) {
        if (n->kind == Kind::Name && !shadowed.contains(n->name)) {
            for (int i = m_scope.size() - 1; i >= m_scopeStart; --i) {
                if (m_scope.at(i).name == n->name) {
                    *out = toTree(m_scope.at(i).value);
                    return true;
                }
            }
        }
        *out = n;
        // True means that `out` is final; false tells the caller to walk the children in a frame
        // of their own.
        return n->children.isEmpty();
    };
    // A node under way: `next` is the child to visit next, and `done` holds the finished children
    // in order.
    struct Frame
    {
        Ast::NodePtr node;
        int next;
        QVector<Ast::NodePtr> done;
    };
    Ast::NodePtr result;
    if (leaf(root, &result))
        return result;
    std::vector<Frame> stack{{root, 0, {}}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.node->children.size()) {
            const int i = frame.next++;
            const Ast::NodePtr child = frame.node->children.at(i);
            shadow(frame.node.get(), i, 1);
            Ast::NodePtr done;
            if (leaf(child, &done)) {
                shadow(frame.node.get(), i, -1);
                frame.done.append(done);
            } else {
                // This may move the frames and leave `frame` dangling, so the loop starts over at
                // once. The names shadowed for this child stay so until its own frame is finished.
                stack.push_back({child, 0, {}});
            }
            continue;
        }
        Ast::NodePtr built = frame.node;
        // Compares pointers first of all: only a node with a replaced child is copied. The
        // original may be shared and must not change. In x*2 + a with a = 3 the sum is copied,
        // while x*2 is reused.
        if (frame.done != frame.node->children) {
            auto copy = std::make_shared<Node>(*frame.node);
            copy->children = frame.done;
            built = copy;
        }
        stack.pop_back();
        if (stack.empty())
            return built;
        Frame& parent = stack.back();
        // `next` has already moved past the child just finished, so next - 1 is its index, and
        // this undoes the shadowing set up when the child was entered.
        shadow(parent.node.get(), parent.next - 1, -1);
        parent.done.append(built);
    }
    return root;
}

// Evaluates one node. m_depth limits the nesting and so the native stack; m_steps limits the total
// work of the run, including called functions and stored values.
bool Interpreter::eval(const Node* node, Value& out)
{
    if (!node)
        return fail(QCoreApplication::tr("Nothing to evaluate"), node);
    if (m_depth >= MaxDepth)
        return fail(QCoreApplication::tr("recursion too deep"), node);
    if (++m_steps > MaxSteps)
        return fail(QCoreApplication::tr("The evaluation takes too long"), node);
    ++m_depth;
    // Each case records its outcome in `ok` instead of returning, so that the depth is lowered
    // again on the way out.
    bool ok = true;
    switch (node->kind) {
    case Kind::Number:
        out = Value(node->value, node->format);
        break;
    case Kind::Constant:
        if (const Language::Constant* c = Ast::constantEntry(node->op))
            out = Value(c->value, c->format);
        else
            out = Value(NaN, Cn::Real);
        break;
    case Kind::Name:
        ok = lookup(node->name, out, node);
        break;
    case Kind::Apply:
        ok = applyOp(node, out);
        break;
    case Kind::Call:
        ok = call(node, out);
        break;
    case Kind::Lambda:
        out = Value();
        out.kind = Value::Function;
        // The value needs a tree it owns, but only a raw pointer is at hand, so the node is
        // copied; its children stay shared.
        out.function = close(std::make_shared<Node>(*node));
        break;
    case Kind::Vector: {
        Value v;
        v.kind = Value::Vector;
        v.elements.resize(node->children.size());
        for (int i = 0; i < node->children.size() && ok; ++i)
            ok = eval(node->children.at(i).get(), v.elements[i]);
        // Handed over only when complete; the loop stops at the first element that fails.
        if (ok)
            out = std::move(v);
        break;
    }
    case Kind::Piecewise:
        ok = piecewise(node, out);
        break;
    case Kind::Declaration:
        // A declaration evaluates to its value; nothing is stored under its name here.
        ok = node->children.isEmpty() ? fail(QCoreApplication::tr("A declaration without a value"), node)
                                      : eval(node->children.first().get(), out);
        break;
    case Kind::Sum:
    case Kind::Product:
        ok = sumOrProduct(node, out);
        break;
    case Kind::Diff:
        ok = diff(node, out);
        break;
    // Also reached by a Piece or Otherwise outside a piecewise, since piecewise() handles those
    // itself.
    default:
        ok = fail(QCoreApplication::tr("Unknown kind of expression"), node);
        break;
    }
    --m_depth;
    return ok;
}

} // namespace Eval
} // namespace Zorvan
