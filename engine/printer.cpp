// SPDX-License-Identifier: MIT
#include "printer.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace Zorvan {

using Ast::Kind;
using Ast::Node;
using Ast::Op;

namespace {

using namespace Language;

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
    const Operator* info = Ast::operatorEntry(n->op);
    return info ? info->precedence : PrimaryLevel;
}

QLatin1String keyword(Kind kind)
{
    return QLatin1String(Ast::keywordEntry(kind)->word);
}

class Printer
{
public:
    QString out;

    void node(const Node* n);

private:
    // An operand that would print a second minus sign right after one ("--x", "x--3") is put
    // in parentheses: two in a row read as an option on a command line, and badly to people.
    void operand(const Node* n, bool parenthesize)
    {
        if (parenthesize)
            out += QLatin1Char('(');
        const int start = out.size();
        node(n);
        if (parenthesize) {
            out += QLatin1Char(')');
        } else if (start > 0 && out.size() > start && out.at(start) == QLatin1Char('-')
                   && out.at(start - 1) == QLatin1Char('-')) {
            out.insert(start, QLatin1Char('('));
            out += QLatin1Char(')');
        }
    }
    void list(const QVector<Ast::NodePtr>& items, int from = 0);
    void apply(const Node* n);
    void chain(const Node* n);
    bool parenthesized(const Node* link, int index) const;
    void nary(const Node* n, int opLevel);
    void binary(const Node* n, const Operator& info);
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
        out += QLatin1String(Ast::constantName(n->op) ? Ast::constantName(n->op) : Ast::constantName(Op::NaN));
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
        out += keyword(Kind::Vector) + QLatin1String(" {");
        list(n->children);
        out += QLatin1Char('}');
        break;
    case Kind::Piecewise:
        out += keyword(Kind::Piecewise) + QLatin1String(" { ");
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
        out += keyword(n->kind) + QLatin1Char('(');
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
        out += keyword(Kind::Diff) + QLatin1Char('(');
        list(n->children);
        out += QLatin1String(" : ") + n->name + QLatin1Char(')');
        break;
    }
}

// Operators by their table entry: gathering ones n-ary, infix ones binary, prefix and postfix
// ones around their operand; built-in functions as calls.
void Printer::apply(const Node* n)
{
    const int count = n->children.size();
    if (Ast::isChainLink(n))
        return chain(n);
    const Op op = n->op == Op::Minus && count == 1 ? Op::Negate : n->op; // a one-operand minus
    const Operator* info = Ast::operatorEntry(op);
    if (info && info->gathers)
        return nary(n, info->precedence);
    if (info && info->fixity == Fixity::Infix && count == 2)
        return binary(n, *info);
    if (op == Op::Negate && count == 1) {
        const Node* operandNode = n->children[0].get();
        // "-3" would read back as the number -3, so a negated literal keeps its parentheses.
        const bool literal = operandNode->kind == Kind::Number && !isNegativeNumber(operandNode)
            && std::isfinite(operandNode->value) && operandNode->format != Cn::Boolean;
        out += QLatin1String(info->printed);
        operand(operandNode, literal || level(operandNode) < info->precedence);
        return;
    }
    if (info && info->fixity == Fixity::Prefix && count == 1) {
        out += QLatin1String(info->printed);
        operand(n->children[0].get(), level(n->children[0].get()) < info->precedence);
        return;
    }
    if (info && info->fixity == Fixity::Postfix && count == 1) {
        operand(n->children[0].get(), level(n->children[0].get()) < info->precedence);
        out += QLatin1String(info->printed);
        return;
    }
    const Function* function = Ast::functionEntry(n->op);
    out += QLatin1String(function ? function->name : "?") + QLatin1Char('(');
    list(n->children);
    out += QLatin1Char(')');
}

// Whether the operand at `index` of a chain link is printed in parentheses, as nary() and
// binary() decide it.
bool Printer::parenthesized(const Node* link, int index) const
{
    const Node* child = link->children[index].get();
    const int opLevel = level(link);
    if (Ast::operatorEntry(link->op)->gathers) {
        const bool same = child->kind == Kind::Apply && child->op == link->op;
        return same || (index == 0 ? level(child) < opLevel : level(child) <= opLevel);
    }
    return index == 0 ? level(child) < opLevel : level(child) <= opLevel;
}

// A chain `a - b + c - ...` is printed along its first operands, without recursing into them.
void Printer::chain(const Node* n)
{
    std::vector<const Node*> spine{n};
    for (;;) {
        const Node* top = spine.back();
        const Node* first = top->children[0].get();
        if (!Ast::isChainLink(first) || parenthesized(top, 0))
            break;
        spine.push_back(first);
    }
    const Node* bottom = spine.back();
    operand(bottom->children[0].get(), parenthesized(bottom, 0));
    for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
        const Node* link = *it;
        for (int i = 1; i < link->children.size(); ++i) {
            infix(link->op);
            operand(link->children[i].get(), parenthesized(link, i));
        }
    }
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

// A right-associative operator parenthesizes an equal left operand, a left-associative one an
// equal right operand, a non-chaining one both.
void Printer::binary(const Node* n, const Operator& info)
{
    const Node* left = n->children[0].get();
    const Node* right = n->children[1].get();
    const int opLevel = info.precedence;
    const bool leftOpen = info.associativity == Associativity::Left;
    operand(left, leftOpen ? level(left) < opLevel : level(left) <= opLevel);
    if (n->op == Op::Eq && out.endsWith(QLatin1Char('!')))
        out += QLatin1Char(' '); // "n!=1" would read as "n != 1"
    infix(n->op);
    if (info.associativity == Associativity::Right)
        operand(right, level(right) < SignLevel); // the exponent may carry a sign: 2^-1
    else
        operand(right, level(right) <= opLevel);
}

void Printer::infix(Op op)
{
    out += QLatin1String(Ast::operatorEntry(op)->printed);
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
