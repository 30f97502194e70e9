#include "printer.h"

#include <charconv>
#include <cmath>

namespace Zorvan {

using Ast::Kind;
using Ast::Node;
using Ast::Op;

namespace {

// Binding levels, loosest first, as the parser knows them.
enum Level {
    LambdaLevel, OrLevel, AndLevel, NotLevel, CompareLevel, SumLevel, ProductLevel, SignLevel,
    PowerLevel, PostfixLevel, PrimaryLevel
};

bool isNegativeNumber(const Node* n)
{
    return n->kind == Kind::Number && n->format != Cn::Boolean && std::signbit(n->value)
        && !std::isnan(n->value);
}

int level(const Node* n)
{
    switch (n->kind) {
    case Kind::Number:
        return isNegativeNumber(n) ? SignLevel : PrimaryLevel;
    case Kind::Lambda:
    case Kind::Declaration:
        return LambdaLevel;
    case Kind::Apply:
        break;
    default:
        return PrimaryLevel;
    }
    switch (n->op) {
    case Op::Or: case Op::Xor: return OrLevel;
    case Op::And: return AndLevel;
    case Op::Not: return NotLevel;
    case Op::Eq: case Op::Neq: case Op::Lt: case Op::Leq: case Op::Gt: case Op::Geq:
        return CompareLevel;
    case Op::Plus: case Op::Minus: return SumLevel;
    case Op::Times: case Op::Divide: return ProductLevel;
    case Op::Negate: return SignLevel;
    case Op::Power: return PowerLevel;
    case Op::Factorial: return PostfixLevel;
    default: return PrimaryLevel;
    }
}

const char* infixText(Op op)
{
    switch (op) {
    case Op::Plus: return "+";
    case Op::Minus: return "-";
    case Op::Times: return "*";
    case Op::Divide: return "/";
    case Op::Power: return "^";
    case Op::Eq: return "=";
    case Op::Neq: return "!=";
    case Op::Lt: return "<";
    case Op::Leq: return "<=";
    case Op::Gt: return ">";
    case Op::Geq: return ">=";
    case Op::And: return " and ";
    case Op::Or: return " or ";
    case Op::Xor: return " xor ";
    default: return "?";
    }
}

class Printer
{
public:
    QString out;

    void node(const Node* n);

private:
    void operand(const Node* n, bool parenthesize)
    {
        if (parenthesize)
            out += QLatin1Char('(');
        node(n);
        if (parenthesize)
            out += QLatin1Char(')');
    }
    void list(const QVector<Ast::NodePtr>& items, int from = 0);
    void apply(const Node* n);
    void nary(const Node* n, int opLevel);
    void binary(const Node* n, int opLevel, bool rightAssociative);
    void infix(Op op);
};

void Printer::list(const QVector<Ast::NodePtr>& items, int from)
{
    for (int i = from; i < items.size(); ++i) {
        if (i > from)
            out += QLatin1String(", ");
        node(items[i].get());
    }
}

void Printer::node(const Node* n)
{
    if (!n)
        return;
    switch (n->kind) {
    case Kind::Number:
        out += printNumber(n->value, n->format);
        break;
    case Kind::Constant:
        out += QLatin1String(Ast::constantName(n->op) ? Ast::constantName(n->op) : "nan");
        break;
    case Kind::Name:
        out += n->name;
        break;
    case Kind::Apply:
        apply(n);
        break;
    case Kind::Call:
        out += n->name + QLatin1Char('(');
        list(n->children);
        out += QLatin1Char(')');
        break;
    case Kind::Lambda:
        if (n->bvars.size() == 1)
            out += n->bvars.first();
        else
            out += QLatin1Char('(') + n->bvars.join(QLatin1String(", ")) + QLatin1Char(')');
        out += QLatin1String("->");
        list(n->children);
        break;
    case Kind::Declaration:
        out += n->name + QLatin1String(" := ");
        list(n->children);
        break;
    case Kind::Vector:
        out += QLatin1String("vector {");
        list(n->children);
        out += QLatin1Char('}');
        break;
    case Kind::Piecewise:
        out += QLatin1String("piecewise { ");
        list(n->children);
        out += QLatin1String(" }");
        break;
    case Kind::Piece:
        if (n->children.size() == 2) {
            operand(n->children[0].get(), level(n->children[0].get()) < OrLevel);
            out += QLatin1String(" ? ");
            node(n->children[1].get());
        }
        break;
    case Kind::Otherwise:
        out += QLatin1String("? ");
        list(n->children);
        break;
    case Kind::Sum:
    case Kind::Product:
        out += QLatin1String(n->kind == Kind::Sum ? "sum(" : "product(");
        if (n->children.size() == 3) {
            node(n->children[0].get());
            out += QLatin1String(" : ") + n->name + QLatin1Char('=');
            operand(n->children[1].get(), level(n->children[1].get()) < OrLevel);
            out += QLatin1String("..");
            operand(n->children[2].get(), level(n->children[2].get()) < OrLevel);
        }
        out += QLatin1Char(')');
        break;
    case Kind::Diff:
        out += QLatin1String("diff(");
        list(n->children);
        out += QLatin1String(" : ") + n->name + QLatin1Char(')');
        break;
    }
}

void Printer::apply(const Node* n)
{
    const int count = n->children.size();
    switch (n->op) {
    case Op::Plus:
        return nary(n, SumLevel);
    case Op::Times:
        return nary(n, ProductLevel);
    case Op::Minus:
        if (count == 2)
            return binary(n, SumLevel, false);
        Q_FALLTHROUGH(); // a one-operand minus is a negation
    case Op::Negate: {
        if (count != 1)
            break;
        const Node* operandNode = n->children[0].get();
        // "-3" would read back as the number -3, so a negated literal keeps its parentheses.
        const bool literal = operandNode->kind == Kind::Number && !isNegativeNumber(operandNode)
            && std::isfinite(operandNode->value) && operandNode->format != Cn::Boolean;
        out += QLatin1Char('-');
        operand(operandNode, literal || level(operandNode) < SignLevel);
        return;
    }
    case Op::Divide:
    case Op::Eq: case Op::Neq: case Op::Lt: case Op::Leq: case Op::Gt: case Op::Geq:
    case Op::And: case Op::Or: case Op::Xor:
        if (count == 2)
            return binary(n, level(n), false);
        break;
    case Op::Power:
        if (count == 2)
            return binary(n, PowerLevel, true);
        break;
    case Op::Not:
        if (count != 1)
            break;
        out += QLatin1String("not ");
        operand(n->children[0].get(), level(n->children[0].get()) < NotLevel);
        return;
    case Op::Factorial:
        if (count != 1)
            break;
        operand(n->children[0].get(), level(n->children[0].get()) < PostfixLevel);
        out += QLatin1Char('!');
        return;
    default:
        break;
    }
    const Ast::Builtin* builtin = Ast::builtinByOp(n->op);
    out += QLatin1String(builtin ? builtin->name : "?") + QLatin1Char('(');
    list(n->children);
    out += QLatin1Char(')');
}

// A sum or product: a nested node of the same operator keeps its parentheses so that it does not
// merge into this one when read back.
void Printer::nary(const Node* n, int opLevel)
{
    if (n->children.isEmpty()) {
        out += QLatin1String(n->op == Op::Plus ? "0" : "1");
        return;
    }
    for (int i = 0; i < n->children.size(); ++i) {
        const Node* child = n->children[i].get();
        if (i > 0)
            infix(n->op);
        const bool same = child->kind == Kind::Apply && child->op == n->op;
        operand(child, same || (i == 0 ? level(child) < opLevel : level(child) <= opLevel));
    }
}

void Printer::binary(const Node* n, int opLevel, bool rightAssociative)
{
    const Node* left = n->children[0].get();
    const Node* right = n->children[1].get();
    const bool comparison = opLevel == CompareLevel;
    operand(left, rightAssociative || comparison ? level(left) <= opLevel : level(left) < opLevel);
    if (comparison && n->op == Op::Eq && out.endsWith(QLatin1Char('!')))
        out += QLatin1Char(' '); // "n!=1" would read as "n != 1"
    infix(n->op);
    if (n->op == Op::Power)
        operand(right, level(right) < SignLevel);
    else
        operand(right, level(right) <= opLevel);
}

void Printer::infix(Op op)
{
    out += QLatin1String(infixText(op));
}

} // namespace

// Integers print all their digits; reals print the shortest text that reads back to the same
// double, with ".0" added when that text would read as an integer.
QString printNumber(double value, Cn::ValueFormat format)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    if (format == Cn::Boolean)
        return value != 0. ? QStringLiteral("true") : QStringLiteral("false");
    char buffer[400];
    std::to_chars_result r;
    const bool integral = std::floor(value) == value;
    if (format == Cn::Integer && integral)
        r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    else
        r = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, int(r.ptr - buffer));
    if (format != Cn::Integer || !integral) {
        bool digitsOnly = true;
        for (QChar c : text)
            digitsOnly = digitsOnly && (c.isDigit() || c == QLatin1Char('-'));
        if (digitsOnly)
            text += QLatin1String(".0");
    }
    return text;
}

// The canonical text of a tree: explicit '*' and '^', the fewest parentheses that read back to
// the same tree. Empty for a null tree.
QString print(const Ast::Node* node)
{
    Printer printer;
    printer.node(node);
    return printer.out;
}

} // namespace Zorvan
