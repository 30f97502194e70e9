// SPDX-License-Identifier: MIT
#include "compiler.h"
#include "enginelimits.h"
#include "expressiontree.h"

#include "trigonometry.h"
#include "variables.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace Zorvan {
namespace Eval {

using Ast::Kind;
using Ast::Node;
using Ast::Op;

namespace {

const int MaxRegisters = 60000;
const int MaxInstructions = 200000;
const int MaxInlineDepth = Limits::InlineDepth;
// The compiler recurses once per level of the tree; deeper trees are left to the interpreter,
// which walks chains without recursing, so that compiling holds on a 1 MB stack.
const int MaxCompileDepth = Limits::CompileDepth;

// The depth of a tree counting every node, without recursion.
int treeDepth(const Node* root)
{
    int deepest = 0;
    std::vector<std::pair<const Node*, int>> work{{root, 1}};
    while (!work.empty()) {
        const auto item = work.back();
        work.pop_back();
        if (!item.first)
            continue;
        deepest = std::max(deepest, item.second);
        if (deepest > MaxCompileDepth)
            break;
        for (const Ast::NodePtr& child : item.first->children)
            work.emplace_back(child.get(), item.second + 1);
    }
    return deepest;
}

// A location while compiling: a register index (>= 0) or parameter i as -1 - i.
using Loc = int;
const Loc NoLoc = std::numeric_limits<int>::min();

// Parameters whose format a value's format may depend on, one bit each; parameters from the
// 64th on share the last bit.
using Deps = quint64;
Deps paramBit(int i) { return Deps(1) << (i < 63 ? i : 63); }

struct Operand
{
    Loc reg = 0;
    Cn::ValueFormat format = Cn::Real;
    bool constant = false;
    double value = 0.;
    Deps deps = 0;
};

// put() picks a variant by its offset from the plain code.
using P = Program;
static_assert(P::MoveA == P::Move + 1 && P::NegA == P::Neg + 1 && P::SquareA == P::Square + 1
                  && P::CubeA == P::Cube + 1 && P::PowIntA == P::PowInt + 1 && P::SinA == P::Sin + 1
                  && P::CosA == P::Cos + 1 && P::Call1A == P::Call1 + 1,
              "the accumulator variant follows its plain code");
static_assert(P::AddA == P::Add + 1 && P::MulA == P::Mul + 1 && P::SubA == P::Sub + 1 && P::SubB == P::Sub + 2
                  && P::DivA == P::Div + 1 && P::DivB == P::Div + 2,
              "the A and B variants follow their plain code");
static_assert(P::MulAddA == P::MulAdd + 1 && P::MulAddC == P::MulAdd + 2 && P::SubMulA == P::SubMul + 1
                  && P::SubMulC == P::SubMul + 2 && P::MulSubA == P::MulSub + 1 && P::MulSubC == P::MulSub + 2,
              "the A and C variants follow their plain code");
static_assert(!P::hasValue(P::JumpIfFalse) && P::hasValue(P::SquareMulSub) && P::ValueCodeCount == P::JumpIfFalse,
              "the codes with a value come first");

// An instruction before its operands become addresses; `c` is the third operand, the cosine of
// a SinCos, or a jump target (an instruction index).
struct Pending
{
    Program::Code code;
    Loc d, a, b, c;
    union {
        UnaryFunction f1;
        BinaryFunction f2;
        int n;
    };
    UnaryFunction fn; // the fused forms
};

// What makes two pure instructions compute the same value.
struct Key
{
    Program::Code code;
    Loc a, b, c;
    quintptr extra;
    bool operator==(const Key& o) const
    {
        return code == o.code && a == o.a && b == o.b && c == o.c && extra == o.extra;
    }
};

uint qHash(const Key& k, uint seed = 0)
{
    return ::qHash(quint64(k.a) * 1000003u ^ quint64(k.b) * 7919u ^ quint64(k.c) ^ (quint64(k.code) << 56), seed)
        ^ ::qHash(quint64(k.extra), seed);
}

struct Known
{
    int at;  // instruction index
    Loc reg; // the register holding the value
};

// The engine's sine and cosine (see trigonometry.h), called through the instructions without a
// wrapper.
UnaryFunction sinFunction() { return trigonometry().sin; }
UnaryFunction cosFunction() { return trigonometry().cos; }

quint64 bitsOf(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

} // namespace

class Compiler
{
public:
    Compiler(Program& program, const Variables* variables)
        : m_program(program), m_variables(variables) {}

    bool compile(const Node* body, const QStringList& params, const QVector<const Cn*>& stack,
                 const void* const* handlers);
    Diagnostic why() const { return m_why; }

private:
    struct Binding
    {
        QString name;
        Operand operand;
    };

    // What the program cannot express, at the node of the body being compiled (at the call,
    // inside an inlined function).
    bool fail(const char* reason)
    {
        if (m_why.message.isEmpty())
            m_why = Ast::diagnostic(QString::fromLatin1(reason), m_at);
        return false;
    }
    Loc newRegister(double initial = 0.)
    {
        m_program.m_registers.push_back(initial);
        return Loc(m_program.m_registers.size()) - 1;
    }
    // Constants of equal bits share one register.
    Operand constant(double value, Cn::ValueFormat format)
    {
        Operand op;
        const quint64 bits = bitsOf(value);
        auto it = m_constants.constFind(bits);
        op.reg = it != m_constants.constEnd() ? it.value() : newRegister(value);
        m_constants.insert(bits, op.reg);
        op.format = format;
        op.constant = true;
        op.value = value;
        return op;
    }
    // Appends an instruction, in the variant that reads the accumulator where an operand is
    // the value the instruction before left there.
    Pending& put(Program::Code code, Loc d, Loc a = 0, Loc b = 0, Loc c = 0)
    {
        using P = Program;
        const bool inA = a == m_acc, inB = b == m_acc, inC = c == m_acc;
        auto next = [](P::Code k, int step) { return P::Code(k + step); };
        switch (code) {
        case P::Move: case P::Neg: case P::Square: case P::Cube: case P::PowInt:
        case P::Sin: case P::Cos: case P::Call1:
            if (inA)
                code = next(code, 1);
            break;
        case P::Add: case P::Mul:
            if (!inA && inB)
                std::swap(a, b);
            if (inA || inB)
                code = next(code, 1);
            break;
        case P::Sub: case P::Div:
            code = inA ? next(code, 1) : inB ? next(code, 2) : code;
            break;
        case P::MulAdd: case P::SubMul: case P::MulSub:
            if (inC) {
                code = next(code, 2);
            } else if (inA || inB) {
                if (!inA)
                    std::swap(a, b);
                code = next(code, 1);
            }
            break;
        case P::Stop:
            if (inA)
                code = P::StopA;
            break;
        default:
            break;
        }
        Pending in;
        std::memset(&in, 0, sizeof in);
        in.code = code;
        in.d = d;
        in.a = a;
        in.b = b;
        in.c = c;
        m_code.push_back(in);
        if (code == P::Jump)
            m_acc = NoLoc;
        else if (code != P::JumpIfFalse && code != P::Stop && code != P::StopA && code != P::StopVector)
            m_acc = d;
        return m_code.back();
    }
    // A position that jumps lead to: what the accumulator holds there is not known.
    int label()
    {
        m_acc = NoLoc;
        return int(m_code.size());
    }
    // A pure instruction into a new register, or the register of an equal one computed before
    // in a part of the code that always runs before this one.
    Loc pure(Program::Code code, Loc a, Loc b = 0, Loc c = 0, quintptr extra = 0);
    Loc trig(Program::Code code, Loc a);
    int markScope() const { return m_log.size(); }
    void dropScope(int mark)
    {
        while (m_log.size() > mark)
            m_known.remove(m_log.takeLast());
    }

    // The format of op applied to `args`, and the parameters it depends on: none when the
    // parameters' formats cannot change it (the formats only count as integral or real).
    Operand derived(Op op, const Operand* args, int count, double exponent) const;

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
            || m_code.size() > size_t(MaxInstructions);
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
    void finish(const QVector<const Cn*>& stack, int paramCount, const void* const* handlers);
    void fuse(const std::vector<bool>& read);

    Program& m_program;
    const Variables* m_variables;
    std::vector<Pending> m_code;
    QHash<Key, Known> m_known;
    QVector<Key> m_log;
    QHash<quint64, Loc> m_constants;
    Loc m_acc = NoLoc; // what the accumulator holds after the last instruction
    std::vector<Loc> m_results;
    Deps m_resultDeps = 0;
    Deps m_decisionDeps = 0;
    QVector<Binding> m_scope;
    int m_scopeStart = 0;
    int m_depth = 0;
    QStringList m_inlining;
    Diagnostic m_why;
    const Node* m_at = nullptr;
};

Loc Compiler::pure(Program::Code code, Loc a, Loc b, Loc c, quintptr extra)
{
    const Key key{code, a, b, c, extra};
    auto it = m_known.constFind(key);
    if (it != m_known.constEnd())
        return it.value().reg;
    const Loc d = newRegister();
    Pending& in = put(code, d, a, b, c);
    if (code == Program::PowInt)
        in.n = int(qintptr(extra));
    else if (code == Program::Call1)
        in.f1 = reinterpret_cast<UnaryFunction>(extra);
    else if (code == Program::Call2)
        in.f2 = reinterpret_cast<BinaryFunction>(extra);
    m_known.insert(key, {int(m_code.size()) - 1, d});
    m_log.append(key);
    return d;
}

// sin and cos of one argument: the second one found turns the first into a SinCos (CosSin),
// which keeps the first one's register and accumulator and writes the other into a new one.
Loc Compiler::trig(Program::Code code, Loc a)
{
    using P = Program;
    const Key key{code, a, 0, 0, 0};
    auto it = m_known.constFind(key);
    if (it != m_known.constEnd())
        return it.value().reg;
    const P::Code other = code == P::Sin ? P::Cos : P::Sin;
    auto pair = m_known.constFind(Key{other, a, 0, 0, 0});
    if (pair == m_known.constEnd())
        return pure(code, a);
    Pending& in = m_code[pair.value().at];
    const bool fromAcc = in.code == P::Code(other + 1);
    if (in.code != other && !fromAcc)
        return pure(code, a);
    const Loc d = newRegister();
    in.code = other == P::Sin ? (fromAcc ? P::SinCosA : P::SinCos) : (fromAcc ? P::CosSinA : P::CosSin);
    in.c = d;
    m_known.insert(key, {pair.value().at, d});
    m_log.append(key);
    return d;
}

Operand Compiler::derived(Op op, const Operand* args, int count, double exponent) const
{
    Cn::ValueFormat formats[2];
    Cn::ValueFormat asInteger[2];
    Cn::ValueFormat asReal[2];
    Deps deps = 0;
    for (int i = 0; i < count; ++i) {
        formats[i] = args[i].format;
        asInteger[i] = args[i].deps ? Cn::Integer : args[i].format;
        asReal[i] = args[i].deps ? Cn::Real : args[i].format;
        deps |= args[i].deps;
    }
    Operand out;
    out.format = resultFormat(op, formats, count, exponent);
    if (deps && resultFormat(op, asInteger, count, exponent) != resultFormat(op, asReal, count, exponent))
        out.deps = deps;
    return out;
}

bool Compiler::compile(const Node* body, const QStringList& params, const QVector<const Cn*>& stack,
                       const void* const* handlers)
{
    if (!body)
        return fail("no body");
    if (stack.size() < params.size())
        return fail("the run stack is shorter than the parameter list");
    for (int i = 0; i < params.size(); ++i) {
        if (!stack.at(i))
            return fail("a run stack entry is not a number");
        Operand op;
        op.reg = -1 - i;
        op.format = stack.at(i)->format();
        op.deps = paramBit(i);
        m_scope.append({params.at(i), op});
    }
    if (body->kind == Kind::Vector) {
        m_program.m_isVector = true;
        for (const Ast::NodePtr& component : body->children) {
            if (!result(component.get()))
                return false;
        }
        if (m_results.empty())
            return fail("an empty vector");
    } else if (!result(body)) {
        return false;
    }
    if (m_program.m_isVector)
        put(Program::StopVector, 0);
    else
        put(Program::Stop, 0, m_results.front());
    finish(stack, params.size(), handlers);
    return true;
}

// Turns locations into addresses, jump targets into instructions and codes into handlers, and
// lists the parameters whose format must be checked before a run.
void Compiler::finish(const QVector<const Cn*>& stack, int paramCount, const void* const* handlers)
{
    Program& p = m_program;
    double* registers = p.m_registers.data();
    auto address = [&](Loc loc) -> const double* {
        return loc >= 0 ? registers + loc : &stack.at(-1 - loc)->m_value;
    };
    using P = Program;
    // With threaded dispatch, an instruction whose value the Stop after it takes from the
    // accumulator ends the run itself, unless a jump leads to that Stop.
    const int last = int(m_code.size()) - 1;
    bool merge = handlers && last >= 1 && m_code[last].code == P::StopA
        && P::hasValue(m_code[last - 1].code);
    for (int i = 0; merge && i < last; ++i) {
        const P::Code k = m_code[i].code;
        if ((k == P::Jump || k == P::JumpIfFalse) && m_code[i].n == last)
            merge = false;
    }
    if (merge)
        m_code.pop_back();
    // The registers that some instruction reads by address (not from the accumulator), or
    // that hold a result read after the run.
    std::vector<bool> read(p.m_registers.size(), false);
    auto reads = [&](Loc loc) {
        if (loc >= 0)
            read[loc] = true;
    };
    for (const Pending& in : m_code) {
        if (P::addresses(in.code, OperandA) || in.code == P::JumpIfFalse || in.code == P::Stop)
            reads(in.a);
        if (P::addresses(in.code, OperandB))
            reads(in.b);
        if (P::addresses(in.code, OperandC))
            reads(in.c);
    }
    if (p.m_isVector) {
        for (Loc r : m_results)
            reads(r);
    }
    fuse(read);
    P::Instruction* body = p.m_inline;
    if (m_code.size() > size_t(P::InlineCount)) {
        p.m_code.resize(m_code.size());
        body = p.m_code.data();
        P::Instruction& entry = p.m_inline[0];
        std::memset(&entry, 0, sizeof entry);
        entry.code = P::Jump;
        entry.kind = P::Plain;
        entry.handler = handlers ? handlers[P::Jump] : nullptr;
        entry.target = body;
    }
    p.m_body = body;
    p.m_count = m_code.size();
    for (size_t i = 0; i < m_code.size(); ++i) {
        const Pending& from = m_code[i];
        Program::Instruction& in = body[i];
        std::memset(&in, 0, sizeof in);
        in.code = from.code;
        in.kind = P::Plain;
        if (merge && i + 1 == m_code.size()) {
            in.kind = P::Final;
        } else if (handlers && P::hasValue(from.code) && from.d >= 0 && !read[from.d]
                   && P::operation(from.code) != BlockStep::SinCos) {
            in.kind = P::Passing;
        }
        in.handler = handlers ? handlers[in.kind * P::CodeCount + from.code] : nullptr;
        in.d = registers + (from.d >= 0 ? from.d : 0);
        in.a = address(from.a);
        in.b = address(from.b);
        if (P::addresses(from.code, OperandC))
            in.c = address(from.c);
        if (from.code == P::Jump || from.code == P::JumpIfFalse) {
            in.target = body + from.n;
            continue;
        }
        if (!P::hasValue(from.code))
            continue;
        switch (P::operation(from.code)) {
        case BlockStep::SinCos:
            in.d2 = registers + from.c;
            in.sincos = trigonometry().sinCos;
            break;
        case BlockStep::Call1:
            in.f1 = from.code == P::Sin || from.code == P::SinA ? sinFunction()
                : from.code == P::Cos || from.code == P::CosA ? cosFunction() : from.f1;
            in.fn = in.f1;
            break;
        case BlockStep::PowInt:
            in.n = from.n;
            break;
        case BlockStep::Call2:
            in.f2 = from.f2;
            break;
        default:
            in.fn = from.fn;
            break;
        }
    }
    for (Loc r : m_results)
        p.m_results.push_back(address(r));
    p.m_scalarFormat = p.m_resultFormats.front();
    p.m_params.assign(stack.begin(), stack.begin() + paramCount);
    const Deps checked = m_resultDeps | m_decisionDeps;
    for (int i = 0; i < paramCount; ++i) {
        if (checked & paramBit(i))
            p.m_formatChecks.push_back({stack.at(i), stack.at(i)->format()});
    }
    p.m_realChecks = p.m_formatChecks.size() <= 3;
    for (size_t i = 0; i < p.m_formatChecks.size(); ++i) {
        p.m_realChecks = p.m_realChecks && p.m_formatChecks[i].format == Cn::Real;
        if (i < 3)
            p.m_real[i] = p.m_formatChecks[i].cn;
    }
}

// Joins an instruction whose value only the next one reads (from the accumulator) with that
// next one, where a fused form computes both steps with the same operations in the same order:
// a call and the multiply or multiply-add that takes its value; an add, subtract, multiply or
// divide and the call that takes its value; a product added to or subtracted from the
// accumulator (or the accumulator from it) and the add or subtract after it; a square and the
// product added to it or that it is subtracted from. No jump may lead to the second
// instruction.
void Compiler::fuse(const std::vector<bool>& read)
{
    using P = Program;
    const size_t n = m_code.size();
    std::vector<bool> target(n + 1, false);
    for (const Pending& in : m_code) {
        if (in.code == P::Jump || in.code == P::JumpIfFalse)
            target[in.n] = true;
    }
    // The function of a call that reads its argument by address, or from the accumulator.
    auto callOf = [](const Pending& in, bool fromAcc) -> UnaryFunction {
        switch (in.code) {
        case P::Sin: return fromAcc ? nullptr : sinFunction();
        case P::Cos: return fromAcc ? nullptr : cosFunction();
        case P::Call1: return fromAcc ? nullptr : in.f1;
        case P::SinA: return fromAcc ? sinFunction() : nullptr;
        case P::CosA: return fromAcc ? cosFunction() : nullptr;
        case P::Call1A: return fromAcc ? in.f1 : nullptr;
        default: return nullptr;
        }
    };
    std::vector<int> index(n + 1, 0);
    std::vector<Pending> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const Pending& next = m_code[i];
        index[i] = int(out.size());
        if (!out.empty() && !target[i] && out.back().d >= 0 && !read[out.back().d]) {
            Pending& prev = out.back();
            const P::Code k = prev.code;
            UnaryFunction f = nullptr;
            P::Code fused = P::CodeCount;
            if (next.code == P::MulAddA || next.code == P::MulA) {
                const bool add = next.code == P::MulAddA;
                if ((f = callOf(prev, false)))
                    fused = add ? P::CallMulAdd : P::CallMul;
                else if ((f = callOf(prev, true)))
                    fused = add ? P::CallAMulAdd : P::CallAMul;
                if (fused != P::CodeCount) {
                    prev.b = next.b;
                    prev.c = next.c;
                } else if (!add && k >= P::AddCall && k <= P::DivCall) {
                    f = prev.fn;
                    fused = P::Code(P::AddCallMul + (k - P::AddCall));
                    prev.c = next.b;
                }
            } else if ((next.code == P::AddA || next.code == P::SubA)
                       && (k == P::MulAddC || k == P::SubMulC || k == P::MulSubC)) {
                const int first = k == P::MulAddC ? P::MulAddCAdd : k == P::SubMulC ? P::SubMulCAdd : P::MulSubCAdd;
                fused = P::Code(first + (next.code == P::AddA ? 0 : 1));
                prev.c = next.b;
            } else if ((next.code == P::MulAddC || next.code == P::MulSubC) && k == P::Square) {
                fused = next.code == P::MulAddC ? P::SquareMulAdd : P::SquareMulSub;
                prev.b = next.a;
                prev.c = next.b;
            } else if ((f = callOf(next, true))) {
                switch (k) {
                case P::Add: fused = P::AddCall; break;
                case P::Sub: fused = P::SubCall; break;
                case P::Mul: fused = P::MulCall; break;
                case P::Div: fused = P::DivCall; break;
                default: break;
                }
            }
            if (fused != P::CodeCount) {
                prev.code = fused;
                prev.fn = f;
                prev.d = next.d;
                continue;
            }
        }
        out.push_back(next);
    }
    index[n] = int(out.size());
    for (Pending& in : out) {
        if (in.code == P::Jump || in.code == P::JumpIfFalse)
            in.n = index[in.n];
    }
    m_code.swap(out);
}

bool Compiler::result(const Node* node)
{
    Operand op;
    if (!scalar(node, op))
        return false;
    m_results.push_back(op.reg);
    m_program.m_resultFormats.push_back(op.format);
    m_resultDeps |= op.deps;
    return true;
}

// Whether `node` reads a name bound in the current scope (and not shadowed inside it).
bool Compiler::dependsOnScope(const Node* node, QStringList& shadowed, int depth) const
{
    if (depth > MaxCompileDepth)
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
    if (m_depth >= MaxCompileDepth || tooBig())
        return fail("too large");
    struct Guard {
        int& d;
        const Node*& at;
        const Node* outer;
        Guard(int& depth, const Node*& current, const Node* node, bool inlining)
            : d(depth), at(current), outer(current)
        {
            ++d;
            if (!inlining)
                at = node;
        }
        ~Guard() { --d; at = outer; }
    } guard(m_depth, m_at, node, !m_inlining.isEmpty());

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
        out = derived(op, &args[0], 1, 0.);
        const Loc a = args[0].reg;
        if (op == Op::Negate)
            out.reg = pure(Program::Neg, a);
        else if (op == Op::Sin)
            out.reg = trig(Program::Sin, a);
        else if (op == Op::Cos)
            out.reg = trig(Program::Cos, a);
        else
            out.reg = pure(Program::Call1, a, 0, 0, reinterpret_cast<quintptr>(f));
        return true;
    }
    const BinaryFunction f = binaryFunction(op);
    const bool chain = op == Op::Min || op == Op::Max || op == Op::And || op == Op::Or || op == Op::Xor;
    if (!f || (n > 2 && !chain))
        return fail("an operator with an unexpected number of arguments");
    Operand acc = args.first();
    for (int i = 1; i < n; ++i) {
        const Operand pair[2] = {acc, args.at(i)};
        Operand next = derived(op, pair, 2, 0.);
        if (op == Op::Divide)
            next.reg = pure(Program::Div, acc.reg, args.at(i).reg);
        else
            next.reg = pure(Program::Call2, acc.reg, args.at(i).reg, 0, reinterpret_cast<quintptr>(f));
        acc = next;
    }
    out = acc;
    return true;
}

// a + b + c and a - b, left to right as the interpreter adds; a term a*b or a^2 fuses with the
// add, as does a product before a subtraction (a*b - c). x^2 is x*x exactly, as powInt has it.
bool Compiler::sum(const Node* node, Operand& out)
{
    const int n = node->children.size();
    const bool minus = node->op == Op::Minus;
    if (minus && n != 2)
        return fail("a subtraction with an unexpected number of arguments");
    QStringList shadowed;
    if (!dependsOnScope(node, shadowed, 0))
        return fold(node, out);

    // The factors of a term a*b or a^2 that depends on a parameter, as operands.
    auto factors = [&](const Node* term, Operand& a, Operand& b, Operand& product, bool& ok) {
        ok = true;
        if (term->kind != Kind::Apply || term->children.size() != 2)
            return false;
        const bool times = term->op == Op::Times;
        const Node* e = term->children.at(1).get();
        const bool square = term->op == Op::Power && e->kind == Kind::Number && e->value == 2.;
        QStringList s;
        if ((!times && !square) || !dependsOnScope(term, s, 0))
            return false;
        if (!scalar(term->children.at(0).get(), a) || !scalar(e, b)) {
            ok = false;
            return true;
        }
        if (square) {
            const Operand pair[2] = {a, b};
            product = derived(Op::Power, pair, 2, b.value);
            b = a;
        } else {
            const Operand pair[2] = {a, b};
            product = derived(Op::Times, pair, 2, 0.);
        }
        return true;
    };

    Operand acc;
    int first = 1;
    const Node* head = node->children.first().get();
    Operand ha, hb, hp;
    bool ok = true;
    if (minus && factors(head, ha, hb, hp, ok)) {
        if (!ok)
            return false;
        Operand t;
        if (!scalar(node->children.at(1).get(), t))
            return false;
        const Operand pair[2] = {hp, t};
        out = derived(Op::Minus, pair, 2, 0.);
        out.reg = pure(Program::MulSub, ha.reg, hb.reg, t.reg);
        return true;
    }
    if (!scalar(head, acc))
        return false;
    for (int i = first; i < n; ++i) {
        const Node* term = node->children.at(i).get();
        Operand a, b, product;
        if (factors(term, a, b, product, ok)) {
            if (!ok)
                return false;
            const Operand pair[2] = {acc, product};
            Operand next = derived(node->op, pair, 2, 0.);
            next.reg = pure(minus ? Program::SubMul : Program::MulAdd, a.reg, b.reg, acc.reg);
            acc = next;
            continue;
        }
        Operand t;
        if (!scalar(term, t))
            return false;
        const Operand pair[2] = {acc, t};
        Operand next = derived(node->op, pair, 2, 0.);
        next.reg = pure(minus ? Program::Sub : Program::Add, acc.reg, t.reg);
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
        const Operand pair[2] = {acc, t};
        Operand next = derived(Op::Times, pair, 2, 0.);
        next.reg = pure(Program::Mul, acc.reg, t.reg);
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
    if (!exponent.constant) {
        // Whether this compiles depends on both formats.
        if (base.deps || exponent.deps)
            m_decisionDeps |= base.deps | exponent.deps;
        if (isIntegral(base.format) && isIntegral(exponent.format))
            return fail("an integer power with a variable exponent");
    }
    const Operand pair[2] = {base, exponent};
    out = derived(Op::Power, pair, 2, exponent.constant ? exponent.value : -1.);
    const double e = exponent.value;
    if (exponent.constant && e == std::floor(e) && std::fabs(e) <= MaxIntegerPower) {
        if (e == 2.)
            out.reg = pure(Program::Square, base.reg);
        else if (e == 3.)
            out.reg = pure(Program::Cube, base.reg);
        else
            out.reg = pure(Program::PowInt, base.reg, 0, 0, quintptr(qintptr(int(e))));
        return true;
    }
    out.reg = pure(Program::Pow, base.reg, exponent.reg);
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
    const Ast::NodePtr tree = treeOf(stored);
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
// agree on the number format, since the program fixes it when compiling. Values computed inside
// a branch are not reused after it, since the branch may not run.
bool Compiler::piecewise(const Node* node, Operand& out)
{
    QStringList shadowed;
    if (!dependsOnScope(node, shadowed, 0))
        return fold(node, out);
    out.reg = newRegister();
    out.deps = 0;
    bool haveFormat = false;
    bool closed = false;
    std::vector<size_t> toEnd;
    const int outer = markScope();
    auto take = [&](const Operand& value) {
        out.deps |= value.deps;
        if (value.deps)
            m_decisionDeps |= value.deps;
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
        const size_t test = m_code.size();
        put(Program::JumpIfFalse, 0, c.reg);
        const int inner = markScope();
        Operand v;
        if (!scalar(branch->children.at(1).get(), v) || !take(v))
            return false;
        dropScope(inner);
        toEnd.push_back(m_code.size());
        put(Program::Jump, 0);
        m_code[test].n = label();
    }
    if (!closed && !take(constant(std::numeric_limits<double>::quiet_NaN(), Cn::Real)))
        return false;
    // Every way to the end moves the value into out.reg last, so the accumulator holds it.
    for (size_t at : toEnd)
        m_code[at].n = int(m_code.size());
    // Conditions after the first may not run either.
    dropScope(outer);
    return true;
}

bool Program::compile(const Ast::Node* body, const QStringList& params, const QVector<const Cn*>& stack,
                      const Variables* variables, const void* const* handlers, Diagnostic* why)
{
    clear();
    if (treeDepth(body) > MaxCompileDepth) {
        if (why)
            *why = QStringLiteral("too deep");
        return false;
    }
    Compiler compiler(*this, variables);
    m_valid = compiler.compile(body, params, stack, handlers);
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
    m_body = m_inline;
    m_count = 0;
    m_registers.clear();
    m_results.clear();
    m_resultFormats.clear();
    m_scalarFormat = Cn::Real;
    m_formatChecks.clear();
    m_real[0] = m_real[1] = m_real[2] = &m_realNumber;
    m_realChecks = true;
    m_params.clear();
    m_isVector = false;
    m_valid = false;
}

} // namespace Eval
} // namespace Zorvan
