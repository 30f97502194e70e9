#include "compiler.h"

#include "variables.h"

#include <QCoreApplication>

#include <cstring>
#include <limits>

namespace Zorvan {
namespace Eval {

using Ast::Kind;
using Ast::Node;
using Ast::Op;

namespace {

const int MaxRegisters = 60000;
const int MaxInstructions = 200000;
const int MaxInlineDepth = 64;

struct Operand
{
    int reg = -1;
    Cn::ValueFormat format = Cn::Real;
    bool constant = false;
    double value = 0.;
};

} // namespace

class Compiler
{
public:
    Compiler(Program& program, const Variables* variables)
        : m_program(program), m_variables(variables) {}

    bool compile(const Node* body, const QStringList& params, const QVector<const Cn*>& stack);
    QString why() const { return m_why; }

private:
    struct Binding
    {
        QString name;
        Operand operand;
    };

    bool fail(const char* reason)
    {
        if (m_why.isEmpty())
            m_why = QString::fromLatin1(reason);
        return false;
    }
    int newRegister(double initial = 0.)
    {
        m_program.m_registers.push_back(initial);
        return int(m_program.m_registers.size()) - 1;
    }
    Operand constant(double value, Cn::ValueFormat format)
    {
        Operand op;
        op.reg = newRegister(value);
        op.format = format;
        op.constant = true;
        op.value = value;
        return op;
    }
    Program::Instruction& put(Program::Code code, int d, int a = 0, int b = 0, int c = 0)
    {
        Program::Instruction in;
        std::memset(&in, 0, sizeof in);
        in.code = code;
        in.d = quint16(d);
        in.a = quint16(a);
        in.b = quint16(b);
        in.c = quint16(c);
        m_program.m_code.push_back(in);
        return m_program.m_code.back();
    }
    const Binding* bound(const QString& name) const
    {
        for (int i = m_scope.size() - 1; i >= m_scopeStart; --i) {
            if (m_scope.at(i).name == name)
                return &m_scope.at(i);
        }
        return nullptr;
    }
    bool tooBig() const
    {
        return m_program.m_registers.size() > size_t(MaxRegisters)
            || m_program.m_code.size() > size_t(MaxInstructions);
    }

    bool scalar(const Node* node, Operand& out);
    bool fold(const Node* node, Operand& out);
    bool dependsOnScope(const Node* node, QStringList& shadowed, int depth) const;
    bool apply(const Node* node, Operand& out);
    bool sum(const Node* node, Operand& out);
    bool product(const Node* node, Operand& out);
    bool power(const Node* node, Operand& out);
    bool call(const Node* node, Operand& out);
    bool piecewise(const Node* node, Operand& out);
    bool result(const Node* node);

    Program& m_program;
    const Variables* m_variables;
    QVector<Binding> m_scope;
    int m_scopeStart = 0;
    int m_depth = 0;
    QStringList m_inlining;
    QString m_why;
};

bool Compiler::compile(const Node* body, const QStringList& params, const QVector<const Cn*>& stack)
{
    if (!body)
        return fail("no body");
    if (stack.size() < params.size())
        return fail("the run stack is shorter than the parameter list");
    for (int i = 0; i < params.size(); ++i) {
        if (!stack.at(i))
            return fail("a run stack entry is not a number");
        Operand op;
        op.reg = newRegister();
        op.format = stack.at(i)->format();
        m_program.m_paramFormats.push_back({stack.at(i), op.reg, op.format});
        m_scope.append({params.at(i), op});
    }
    if (body->kind == Kind::Vector) {
        m_program.m_isVector = true;
        for (const Ast::NodePtr& component : body->children) {
            if (!result(component.get()))
                return false;
        }
        if (m_program.m_results.empty())
            return fail("an empty vector");
    } else if (!result(body)) {
        return false;
    }
    put(Program::Stop, 0);
    return true;
}

bool Compiler::result(const Node* node)
{
    Operand op;
    if (!scalar(node, op))
        return false;
    m_program.m_results.push_back(op.reg);
    m_program.m_resultFormats.push_back(op.format);
    return true;
}

// Whether `node` reads a name bound in the current scope (and not shadowed inside it).
bool Compiler::dependsOnScope(const Node* node, QStringList& shadowed, int depth) const
{
    if (depth > MaxDepth)
        return true;
    if (node->kind == Kind::Name)
        return !shadowed.contains(node->name) && bound(node->name);
    int added = 0;
    if (node->kind == Kind::Lambda) {
        shadowed += node->bvars;
        added = node->bvars.size();
    } else if (node->kind == Kind::Sum || node->kind == Kind::Product || node->kind == Kind::Diff) {
        shadowed.append(node->name);
        added = 1;
    }
    bool depends = false;
    for (const Ast::NodePtr& child : node->children) {
        if (dependsOnScope(child.get(), shadowed, depth + 1)) {
            depends = true;
            break;
        }
    }
    for (int i = 0; i < added; ++i)
        shadowed.removeLast();
    return depends;
}

// Evaluates a subtree that reads no parameter, with the interpreter, so that a folded value
// is exactly what evaluation would give.
bool Compiler::fold(const Node* node, Operand& out)
{
    Interpreter interpreter(m_variables);
    for (int i = m_scopeStart; i < m_scope.size(); ++i) {
        const Operand& op = m_scope.at(i).operand;
        if (op.constant)
            interpreter.bind(m_scope.at(i).name, Value(op.value, op.format));
    }
    Value value;
    if (!interpreter.evaluate(node, value))
        return fail("a constant part does not evaluate");
    if (value.kind != Value::Number)
        return fail("a constant part is not a number");
    out = constant(value.number, value.format);
    return true;
}

bool Compiler::scalar(const Node* node, Operand& out)
{
    if (!node)
        return fail("a missing node");
    if (m_depth >= MaxDepth || tooBig())
        return fail("too large");
    struct DepthGuard {
        int& d;
        explicit DepthGuard(int& depth) : d(depth) { ++d; }
        ~DepthGuard() { --d; }
    } guard(m_depth);

    switch (node->kind) {
    case Kind::Number:
        out = constant(node->value, node->format);
        return true;
    case Kind::Constant:
        return fold(node, out);
    case Kind::Name:
        if (const Binding* b = bound(node->name)) {
            out = b->operand;
            return true;
        }
        return fold(node, out);
    case Kind::Apply:
        return apply(node, out);
    case Kind::Call:
        return call(node, out);
    case Kind::Piecewise:
        return piecewise(node, out);
    case Kind::Sum:
    case Kind::Product:
    case Kind::Diff: {
        QStringList shadowed;
        if (dependsOnScope(node, shadowed, 0))
            return fail("a sum, product or derivative over a parameter");
        return fold(node, out);
    }
    default:
        return fail("a value that is not a number");
    }
}

bool Compiler::apply(const Node* node, Operand& out)
{
    const Op op = node->op;
    const int n = node->children.size();
    if (n == 0)
        return fail("an operation without arguments");
    if (op == Op::Power)
        return power(node, out);
    if (op == Op::Plus || op == Op::Minus)
        return sum(node, out);
    if (op == Op::Times)
        return product(node, out);

    QVector<Operand> args(n);
    bool allConstant = true;
    for (int i = 0; i < n; ++i) {
        if (!scalar(node->children.at(i).get(), args[i]))
            return false;
        allConstant = allConstant && args.at(i).constant;
    }
    if (allConstant)
        return fold(node, out);

    if (n == 1) {
        const UnaryFunction f = unaryFunction(op);
        if (!f)
            return fail("an operator without a one-argument form");
        out.reg = newRegister();
        out.format = resultFormat(op, &args[0].format, 1, 0.);
        if (op == Op::Negate)
            put(Program::Neg, out.reg, args[0].reg);
        else
            put(Program::Call1, out.reg, args[0].reg).f1 = f;
        return true;
    }
    const BinaryFunction f = binaryFunction(op);
    const bool chain = op == Op::Min || op == Op::Max || op == Op::And || op == Op::Or || op == Op::Xor;
    if (!f || (n > 2 && !chain))
        return fail("an operator with an unexpected number of arguments");
    Operand acc = args.first();
    for (int i = 1; i < n; ++i) {
        const Cn::ValueFormat formats[2] = {acc.format, args.at(i).format};
        Operand next;
        next.reg = newRegister();
        next.format = resultFormat(op, formats, 2, 0.);
        if (op == Op::Divide)
            put(Program::Div, next.reg, acc.reg, args.at(i).reg);
        else
            put(Program::Call2, next.reg, acc.reg, args.at(i).reg).f2 = f;
        acc = next;
    }
    out = acc;
    return true;
}

// a + b + c and a - b, left to right as the interpreter adds; a term a*b fuses with the add.
bool Compiler::sum(const Node* node, Operand& out)
{
    const int n = node->children.size();
    const bool minus = node->op == Op::Minus;
    if (minus && n != 2)
        return fail("a subtraction with an unexpected number of arguments");
    QStringList shadowed;
    if (!dependsOnScope(node, shadowed, 0))
        return fold(node, out);
    Operand acc;
    if (!scalar(node->children.first().get(), acc))
        return false;
    for (int i = 1; i < n; ++i) {
        const Node* term = node->children.at(i).get();
        QStringList s;
        if (term->kind == Kind::Apply && term->op == Op::Times && term->children.size() == 2
            && dependsOnScope(term, s, 0)) {
            Operand a, b;
            if (!scalar(term->children.at(0).get(), a) || !scalar(term->children.at(1).get(), b))
                return false;
            const Cn::ValueFormat pf[2] = {a.format, b.format};
            const Cn::ValueFormat sf[2] = {acc.format, resultFormat(Op::Times, pf, 2, 0.)};
            Operand next;
            next.reg = newRegister();
            next.format = resultFormat(node->op, sf, 2, 0.);
            put(minus ? Program::SubMul : Program::MulAdd, next.reg, a.reg, b.reg, acc.reg);
            acc = next;
            continue;
        }
        Operand t;
        if (!scalar(term, t))
            return false;
        const Cn::ValueFormat formats[2] = {acc.format, t.format};
        Operand next;
        next.reg = newRegister();
        next.format = resultFormat(node->op, formats, 2, 0.);
        put(minus ? Program::Sub : Program::Add, next.reg, acc.reg, t.reg);
        acc = next;
    }
    out = acc;
    return true;
}

bool Compiler::product(const Node* node, Operand& out)
{
    QStringList shadowed;
    if (!dependsOnScope(node, shadowed, 0))
        return fold(node, out);
    Operand acc;
    if (!scalar(node->children.first().get(), acc))
        return false;
    for (int i = 1; i < node->children.size(); ++i) {
        Operand t;
        if (!scalar(node->children.at(i).get(), t))
            return false;
        const Cn::ValueFormat formats[2] = {acc.format, t.format};
        Operand next;
        next.reg = newRegister();
        next.format = resultFormat(Op::Times, formats, 2, 0.);
        put(Program::Mul, next.reg, acc.reg, t.reg);
        acc = next;
    }
    out = acc;
    return true;
}

// Constant whole exponents become multiplications; the result is an integer only for an
// integer base and a non-negative integer exponent, so a variable exponent of integer format
// leaves the format open and is not compiled.
bool Compiler::power(const Node* node, Operand& out)
{
    if (node->children.size() != 2)
        return fail("a power with an unexpected number of arguments");
    Operand base, exponent;
    if (!scalar(node->children.at(0).get(), base) || !scalar(node->children.at(1).get(), exponent))
        return false;
    if (base.constant && exponent.constant)
        return fold(node, out);
    const Cn::ValueFormat formats[2] = {base.format, exponent.format};
    if (!exponent.constant && isIntegral(base.format) && isIntegral(exponent.format))
        return fail("an integer power with a variable exponent");
    out.reg = newRegister();
    out.format = resultFormat(Op::Power, formats, 2, exponent.constant ? exponent.value : -1.);
    const double e = exponent.value;
    if (exponent.constant && e == std::floor(e) && std::fabs(e) <= MaxIntegerPower) {
        if (e == 2.)
            put(Program::Square, out.reg, base.reg);
        else if (e == 3.)
            put(Program::Cube, out.reg, base.reg);
        else
            put(Program::PowInt, out.reg, base.reg).n = int(e);
        return true;
    }
    put(Program::Pow, out.reg, base.reg, exponent.reg);
    return true;
}

// A call of a stored, non-recursive function is compiled in place with its parameters bound
// to the argument registers.
bool Compiler::call(const Node* node, Operand& out)
{
    QStringList shadowed;
    if (!dependsOnScope(node, shadowed, 0))
        return fold(node, out);
    if (bound(node->name) || !m_variables || !m_variables->contains(node->name))
        return fail("a call of an unknown function");
    const Expression stored = m_variables->valueExpression(node->name);
    const Ast::NodePtr tree = stored.tree();
    if (!tree || tree->kind != Kind::Lambda || tree->children.isEmpty())
        return fail("a call of something that is not a function");
    if (tree->bvars.size() != node->children.size())
        return fail("a call with the wrong number of arguments");
    if (m_inlining.contains(node->name) || m_inlining.size() >= MaxInlineDepth)
        return fail("a recursive function");
    QVector<Operand> args(node->children.size());
    for (int i = 0; i < args.size(); ++i) {
        if (!scalar(node->children.at(i).get(), args[i]))
            return false;
    }
    const int mark = m_scope.size();
    const int start = m_scopeStart;
    m_scopeStart = mark;
    for (int i = 0; i < args.size(); ++i)
        m_scope.append({tree->bvars.at(i), args.at(i)});
    m_inlining.append(node->name);
    const bool ok = scalar(tree->children.first().get(), out);
    m_inlining.removeLast();
    m_scope.resize(mark);
    m_scopeStart = start;
    return ok;
}

// Branches jump over each other and move their value into one register. The branches must
// agree on the number format, since the program fixes it when compiling.
bool Compiler::piecewise(const Node* node, Operand& out)
{
    QStringList shadowed;
    if (!dependsOnScope(node, shadowed, 0))
        return fold(node, out);
    out.reg = newRegister();
    bool haveFormat = false;
    bool closed = false;
    std::vector<size_t> toEnd;
    auto take = [&](const Operand& value) {
        if (haveFormat && value.format != out.format)
            return fail("piecewise branches of different number formats");
        out.format = value.format;
        haveFormat = true;
        put(Program::Move, out.reg, value.reg);
        return true;
    };
    for (const Ast::NodePtr& branch : node->children) {
        if (branch->kind == Kind::Otherwise && !branch->children.isEmpty()) {
            Operand v;
            if (!scalar(branch->children.first().get(), v) || !take(v))
                return false;
            closed = true;
            break;
        }
        if (branch->kind != Kind::Piece || branch->children.size() < 2)
            return fail("a malformed piecewise");
        Operand c;
        if (!scalar(branch->children.at(0).get(), c))
            return false;
        if (c.constant && c.value == 0.)
            continue;
        if (c.constant) {
            Operand v;
            if (!scalar(branch->children.at(1).get(), v) || !take(v))
                return false;
            closed = true;
            break;
        }
        const size_t test = m_program.m_code.size();
        put(Program::JumpIfFalse, 0, c.reg);
        Operand v;
        if (!scalar(branch->children.at(1).get(), v) || !take(v))
            return false;
        toEnd.push_back(m_program.m_code.size());
        put(Program::Jump, 0);
        m_program.m_code[test].n = int(m_program.m_code.size());
    }
    if (!closed && !take(constant(std::numeric_limits<double>::quiet_NaN(), Cn::Real)))
        return false;
    for (size_t at : toEnd)
        m_program.m_code[at].n = int(m_program.m_code.size());
    return true;
}

bool Program::compile(const Ast::Node* body, const QStringList& params, const QVector<const Cn*>& stack,
                      const Variables* variables, QString* why)
{
    clear();
    Compiler compiler(*this, variables);
    m_valid = compiler.compile(body, params, stack);
    if (!m_valid) {
        if (why)
            *why = compiler.why();
        clear();
    }
    return m_valid;
}

void Program::clear()
{
    m_code.clear();
    m_registers.clear();
    m_results.clear();
    m_resultFormats.clear();
    m_paramFormats.clear();
    m_isVector = false;
    m_valid = false;
}

QString Program::dump() const
{
    static const char* const names[] = {"move", "add", "sub", "mul", "div", "neg", "muladd",
                                        "submul", "square", "cube", "powint", "pow", "call1",
                                        "call2", "jumpiffalse", "jump", "stop"};
    QString text;
    for (size_t i = 0; i < m_code.size(); ++i) {
        const Instruction& in = m_code[i];
        text += QStringLiteral("%1 %2 r%3 r%4 r%5 r%6").arg(i).arg(QLatin1String(names[in.code]))
                    .arg(in.d).arg(in.a).arg(in.b).arg(in.c);
        if (in.code == PowInt || in.code == Jump || in.code == JumpIfFalse)
            text += QStringLiteral(" %1").arg(in.n);
        text += QLatin1Char('\n');
    }
    for (size_t i = 0; i < m_results.size(); ++i)
        text += QStringLiteral("result r%1 format %2\n").arg(m_results[i]).arg(int(m_resultFormats[i]));
    return text;
}

} // namespace Eval
} // namespace Zorvan
