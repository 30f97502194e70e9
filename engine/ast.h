#ifndef ZORVAN_AST_H
#define ZORVAN_AST_H

// The expression tree shared by the parser, the printer, MathML, types, the simplifier, the
// derivative and the compiler. Nodes are immutable once built and shared through shared_ptr.

#include "cn.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

namespace Zorvan {
namespace Ast {

enum class Kind : unsigned char {
    Number,      // value + format
    Constant,    // pi, e, true, false, inf, nan: op names which
    Name,        // a variable or parameter: name
    Apply,       // an operator or built-in function (op) applied to children
    Call,        // a user function: name applied to children
    Lambda,      // bvars -> children[0]
    Vector,      // children are the components
    Piecewise,   // children are Piece and at most one Otherwise, last
    Piece,       // children[0] is the condition, children[1] the value
    Otherwise,   // children[0] is the value
    Declaration, // name := children[0]
    Sum,         // sum(children[0] : name = children[1]..children[2])
    Product,     // product(children[0] : name = children[1]..children[2])
    Diff         // diff(children[0] : name)
};

enum class Op : unsigned char {
    None,
    // constants (Kind::Constant)
    Pi, E, True, False, Inf, NaN,
    // operators
    Plus,      // n-ary sum
    Minus,     // binary a - b
    Negate,    // unary -a
    Times,     // n-ary product
    Divide,
    Power,
    Factorial,
    Eq, Neq, Lt, Leq, Gt, Geq,
    And, Or, Xor, Not,
    // built-in functions
    Sin, Cos, Tan, Cot, Sec, Csc,
    Asin, Acos, Atan,
    Sinh, Cosh, Tanh, Asinh, Acosh, Atanh,
    Exp, Ln, Log, Sqrt, Root,
    Abs, Sign, Floor, Ceil, Round,
    Min, Max, Mod,
    FactorialFn // factorial(n), printed as a call
};

struct Node;
using NodePtr = std::shared_ptr<const Node>;

struct Node
{
    Kind kind = Kind::Number;
    Op op = Op::None;
    Cn::ValueFormat format = Cn::Real;
    double value = 0.;
    QString name;
    QStringList bvars;
    QVector<NodePtr> children;
    int column = 0; // 1-based column in the source text, 0 when built by code
};

// Built-in functions by name: their operator and the number of arguments they take
// (-1: one or more).
struct Builtin
{
    const char* name;
    Op op;
    int arity;
};
const Builtin* builtinByName(const QString& name);
const Builtin* builtinByOp(Op op);
const char* constantName(Op op);

// Small constructors used by the engine's passes.
NodePtr number(double value, Cn::ValueFormat format = Cn::Real);
NodePtr constant(Op op);
NodePtr variable(const QString& name);
NodePtr apply(Op op, QVector<NodePtr> children);
NodePtr call(const QString& name, QVector<NodePtr> children);
NodePtr lambda(const QStringList& bvars, NodePtr body);
NodePtr vector(QVector<NodePtr> components);

bool equal(const Node* a, const Node* b);
inline bool equal(const NodePtr& a, const NodePtr& b) { return equal(a.get(), b.get()); }

} // namespace Ast
} // namespace Zorvan

#endif
