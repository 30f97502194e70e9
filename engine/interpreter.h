// SPDX-License-Identifier: MIT
#ifndef ZORVAN_INTERPRETER_H
#define ZORVAN_INTERPRETER_H

#include "ast.h"
#include "enginelimits.h"
#include "cn.h"

#include <QString>
#include <QVector>

#include <cmath>

namespace Zorvan {

class Variables;

namespace Eval {

// Limits that keep every evaluation finite: nested user-function calls, nesting of the tree
// walk, and the number of nodes visited by one evaluation.
const int MaxCallDepth = Limits::CallDepth;
const int MaxDepth = Limits::EvaluationDepth;
const qint64 MaxSteps = 100000000;
const qint64 MaxTerms = 10000000;
const double MaxExactCounter = 9007199254740992.; // 2^53: above it k + 1 may equal k

// The evaluation steps taken on the calling thread so far, over all interpreters: the work
// counter by which tests bound the cost of an evaluation.
ZORVAN_INTERNAL_EXPORT qint64 stepsTaken();

// A run-time value: a number with its format, a vector, or a function (a Lambda node).
struct Value
{
    enum Kind : unsigned char { Number, Vector, Function };
    Kind kind = Number;
    Cn::ValueFormat format = Cn::Real;
    double number = 0.;
    QVector<Value> elements;
    Ast::NodePtr function;

    Value() = default;
    Value(double v, Cn::ValueFormat f) : format(f), number(v) {}
};

// x^n by repeated squaring; the compiled x^2 and x^3 give the same bits.
inline double powInt(double x, unsigned n)
{
    double r = 1.;
    while (n) {
        if (n & 1u)
            r *= x;
        n >>= 1;
        if (n)
            x *= x;
    }
    return r;
}

// x^n for a whole n of either sign, |n| at most MaxIntegerPower.
inline double powIntSigned(double x, int n)
{
    return n >= 0 ? powInt(x, unsigned(n)) : 1. / powInt(x, unsigned(-n));
}

const int MaxIntegerPower = 64;

// Integer exponents up to MaxIntegerPower multiply; all else is pow, which is NaN for a real
// power of a negative base.
inline double power(double base, double exponent)
{
    if (exponent == std::floor(exponent) && std::fabs(exponent) <= MaxIntegerPower) {
        return powIntSigned(base, int(exponent));
    }
    return std::pow(base, exponent);
}

using UnaryFunction = double (*)(double);
using BinaryFunction = double (*)(double, double);

// The numeric meaning of each operator; the interpreter and the compiled programs both call
// these, so that they give the same bits.
UnaryFunction unaryFunction(Ast::Op op);
BinaryFunction binaryFunction(Ast::Op op);
double unary(Ast::Op op, double a);
double binary(Ast::Op op, double a, double b);
double root(double x, double n);
double factorial(double n);

inline bool isIntegral(Cn::ValueFormat f) { return f != Cn::Real; }

// The number format of op applied to arguments of the given formats. `exponent` is the value
// of a power's exponent, which decides between integer and real.
Cn::ValueFormat resultFormat(Ast::Op op, const Cn::ValueFormat* formats, int count, double exponent);

// Evaluates trees. Names are looked up in the bound parameters, then in the store; user
// functions are called with their own scope, up to MaxCallDepth deep.
class Interpreter
{
public:
    explicit Interpreter(const Variables* variables);

    void bind(const QString& name, const Value& value);

    // False on failure, with error() set; `out` is then NaN.
    bool evaluate(const Ast::Node* node, Value& out);
    QString error() const { return m_error.message; }
    Diagnostic diagnostic() const { return m_error; }

    static Ast::NodePtr toTree(const Value& value);

private:
    struct Binding
    {
        QString name;
        Value value;
    };

    bool eval(const Ast::Node* node, Value& out);
    bool fail(const QString& message, const Ast::Node* at);
    bool fail(const Diagnostic& error);
    bool evalAway(const Ast::Node* node, const Ast::Node* site, Value& out);
    bool lookup(const QString& name, Value& out, const Ast::Node* at);
    bool applyOp(const Ast::Node* node, Value& out);
    bool applyWith(const Ast::Node* node, const Value* first, Value& out);
    bool arithmetic(Ast::Op op, const Value& a, const Value& b, Value& out, const Ast::Node* at);
    bool callFunction(const Ast::Node* call, const Value& function, const QVector<Value>& args, Value& out);
    bool call(const Ast::Node* node, Value& out);
    bool piecewise(const Ast::Node* node, Value& out);
    bool sumOrProduct(const Ast::Node* node, Value& out);
    bool diff(const Ast::Node* node, Value& out);
    Ast::NodePtr close(const Ast::NodePtr& lambda);
    Ast::NodePtr substitute(const Ast::NodePtr& root);

    const Variables* m_variables;
    QVector<Binding> m_scope;
    int m_scopeStart = 0;
    int m_depth = 0;
    int m_calls = 0;
    qint64 m_steps = 0;
    Diagnostic m_error;
    const Ast::Node* m_site = nullptr; // see evalAway
};

} // namespace Eval
} // namespace Zorvan

#endif
