// SPDX-License-Identifier: MIT
#ifndef ZORVAN_AST_H
#define ZORVAN_AST_H

// The expression tree shared by the parser, the printer, MathML, types, the simplifier, the
// derivative and the compiler. Nodes are immutable once built and shared through shared_ptr.

#include "cn.h"
#include "diagnostic.h"
#include "language.h"
#include "languagetable.h"
#include "zorvaninternal.h"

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

// Operator codes: none, then the constants, operators and built-in functions of the language
// table in its order (languagetable.h).
enum class Op : unsigned char {
    None,
#define ZORVAN_OP_CODE(Id, ...) Id,
    ZORVAN_CONSTANTS(ZORVAN_OP_CODE)
    ZORVAN_OPERATORS(ZORVAN_OP_CODE)
    ZORVAN_FUNCTIONS(ZORVAN_OP_CODE)
#undef ZORVAN_OP_CODE
    Count
};

#define ZORVAN_COUNT_ONE(...) +1
constexpr int ConstantCount = 0 ZORVAN_CONSTANTS(ZORVAN_COUNT_ONE);
constexpr int OperatorCount = 0 ZORVAN_OPERATORS(ZORVAN_COUNT_ONE);
constexpr int FunctionCount = 0 ZORVAN_FUNCTIONS(ZORVAN_COUNT_ONE);
#undef ZORVAN_COUNT_ONE
constexpr int FirstConstant = 1;
constexpr int FirstOperator = FirstConstant + ConstantCount;
constexpr int FirstFunction = FirstOperator + OperatorCount;
static_assert(FirstFunction + FunctionCount == int(Op::Count), "every code has one table entry");

inline bool isConstant(Op op) { return int(op) >= FirstConstant && int(op) < FirstOperator; }
inline bool isOperator(Op op) { return int(op) >= FirstOperator && int(op) < FirstFunction; }
inline bool isFunction(Op op) { return int(op) >= FirstFunction && int(op) < int(Op::Count); }

// The language table's entry of a code; null when the code is of another kind.
inline const Language::Constant* constantEntry(Op op)
{
    return isConstant(op) ? &Language::constants()[int(op) - FirstConstant] : nullptr;
}
inline const Language::Operator* operatorEntry(Op op)
{
    return isOperator(op) ? &Language::operators()[int(op) - FirstOperator] : nullptr;
}
inline const Language::Function* functionEntry(Op op)
{
    return isFunction(op) ? &Language::functions()[int(op) - FirstFunction] : nullptr;
}
// The code of an entry of the table.
Op opOf(const Language::Constant* entry);
Op opOf(const Language::Operator* entry);
Op opOf(const Language::Function* entry);
// The keyword that starts a node of `kind`, or null; the kind a keyword starts.
const Language::Keyword* keywordEntry(Kind kind);
bool keywordByName(const QString& word, Kind* kind);

struct Node;
using NodePtr = std::shared_ptr<const Node>;

// Nodes count themselves as they are built (per thread: nodesBuilt()), and a tree is released
// without recursion, so that neither building nor dropping a tree depends on its depth.
struct ZORVAN_INTERNAL_EXPORT Node
{
    Node();
    Node(const Node& other);
    Node& operator=(const Node& other) = default;
    ~Node();

    Kind kind = Kind::Number;
    Op op = Op::None;
    Cn::ValueFormat format = Cn::Real;
    double value = 0.;
    QString name;
    QStringList bvars;
    QVector<NodePtr> children;
    int column = 0;   // 1-based column in the source text in code points, 0 when built by code
    int position = 0; // where its token starts there, in UTF-16 units, and its length
    int length = 0;
};

// An error about `node`, placed at its token when the node comes from the text.
inline Diagnostic diagnostic(const QString& message, const Node* node)
{
    return node && node->column > 0 ? Diagnostic(message, node->position, node->length, node->column)
                                     : Diagnostic(message);
}

// Built-in functions and constants by name (aliases included), or Op::None.
Op functionByName(const QString& name);
Op constantByName(const QString& name);
// The printed name of a constant, or null when `op` is no constant.
const char* constantName(Op op);

// Small constructors used by the engine's passes.
NodePtr number(double value, Cn::ValueFormat format = Cn::Real);
NodePtr constant(Op op);
NodePtr variable(const QString& name);
NodePtr apply(Op op, QVector<NodePtr> children);
NodePtr call(const QString& name, QVector<NodePtr> children);
NodePtr lambda(const QStringList& bvars, NodePtr body);
NodePtr vector(QVector<NodePtr> components);

// The number of nodes built on the calling thread so far: the work counter by which tests
// bound the cost of a pass.
ZORVAN_INTERNAL_EXPORT qint64 nodesBuilt();

// A link of a left-leaning chain `a - b + c - ...`, `a / b * c`, `a and b and c`: an operator
// that the parser builds in one loop, whose first operand may be another link. Passes walk such
// chains along their first operands instead of recursing, so a long flat formula costs no depth.
bool isChainLink(const Node* node);

// The nesting depth of a tree as the parser counts it: every node is a level, except that the
// first operand of a chain link stays at its link's level.
int nestingDepth(const Node* node);

bool equal(const Node* a, const Node* b);
inline bool equal(const NodePtr& a, const NodePtr& b) { return equal(a.get(), b.get()); }

} // namespace Ast
} // namespace Zorvan

#endif
