// SPDX-License-Identifier: MIT
#include "analyzer_p.h"

#include <QCoreApplication>

#include <limits>

namespace Zorvan {

using Ast::Node;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

void AnalyzerPrivate::prepareProgram(const void* const* handlers)
{
    ++programGeneration;
    programRevision = variables->revision();
    fastRevision = 0;
    program.clear();
    if (!valid)
        return;
    QStringList params;
    const Node* b = body(&params);
    QVector<const Cn*> cns;
    cns.reserve(stack.size());
    for (Object* o : stack)
        cns.append(o && o->type() == Object::Value ? static_cast<const Cn*>(o) : nullptr);
    if (!program.compile(b, params, cns, variables.data(), handlers) || program.isVector())
        return;
    if (program.hasRealChecks()) {
        fastRevision = programRevision;
        checksFormats = program.formatCheckCount() > 0;
    }
    // The format of a scalar result is the program's: publishResult writes only the values.
    if (mayReuse(numberResult, numberNode))
        setNumber(numberNode->value, program.scalarFormat());
}

// Evaluates the lambda with the interpreter, parameters bound to the stack's values.
bool AnalyzerPrivate::interpret(const QVector<double>* override, Eval::Value& out, Diagnostic* error)
{
    QStringList params;
    const Node* b = body(&params);
    if (!valid || !b)
        return false;
    Eval::Interpreter interpreter(variables.data());
    for (int i = 0; i < params.size(); ++i) {
        const Object* o = i < stack.size() ? stack.at(i) : nullptr;
        if (override && i < override->size()) {
            interpreter.bind(params.at(i), Eval::Value(override->at(i), Cn::Real));
        } else if (o && o->type() == Object::Value) {
            const Cn* cn = static_cast<const Cn*>(o);
            interpreter.bind(params.at(i), Eval::Value(cn->value(), cn->format()));
        } else {
            *error = Diagnostic(QCoreApplication::tr("No value for the parameter '%1'").arg(params.at(i)));
            return false;
        }
    }
    if (!interpreter.evaluate(b, out)) {
        *error = interpreter.diagnostic();
        return false;
    }
    return true;
}

const Expression& AnalyzerPrivate::interpretLambda()
{
    Eval::Value value;
    Diagnostic error;
    if (!interpret(nullptr, value, &error)) {
        if (!error.message.isEmpty())
            addError(error);
        return publishNumber(NaN, Cn::Real);
    }
    return publishValue(value);
}

// Compiles the program again when the store, the expression, the stack or a format that
// matters changed; false when the interpreter evaluates the lambda instead.
bool AnalyzerPrivate::prepareRun(const void* const* handlers)
{
    if (programRevision != variables->revision() || (program.isValid() && !program.formatsMatch()))
        prepareProgram(handlers);
    return program.isValid();
}

namespace {

// The operands of an instruction at one point: read by address, except the one the code takes
// from the accumulator. SinCos and CosSin name the register of the sine and of the cosine.
template <Eval::Program::Code Code, Eval::OperandSource From>
struct OnePoint
{
    const Eval::Program::Instruction* in;
    double acc;

    double a() const { if constexpr (From == Eval::FromA) return acc; else return *in->a; }
    double b() const { if constexpr (From == Eval::FromB) return acc; else return *in->b; }
    double c() const { if constexpr (From == Eval::FromC) return acc; else return *in->c; }
    double x() const { return acc; }
    double fn(double v) const { return in->fn(v); }
    double sinCos() const
    {
        constexpr bool cosineFirst = Code == Eval::Program::CosSin || Code == Eval::Program::CosSinA;
        if constexpr (cosineFirst)
            in->sincos(a(), in->d2, in->d);
        else
            in->sincos(a(), in->d, in->d2);
        return *in->d;
    }
};

// The value of each operation of instructions.def at one point.
using Eval::power;
using Eval::powIntSigned;
#define A o.a()
#define B o.b()
#define C o.c()
#define X o.x()
#define N o.in->n
#define F2 o.in->f2
#define ZORVAN_OPERATION(Name, operands, cost, value) \
    template <class O> Q_ALWAYS_INLINE double compute##Name(const O& o) { return (value); }
#define ZORVAN_CALL(Name, operands, direct, inner, outer) \
    template <class O> Q_ALWAYS_INLINE double compute##Name(const O& o) \
    { \
        const double V = o.fn(inner); \
        return (outer); \
    }
#define ZORVAN_SINCOS(Name) \
    template <class O> Q_ALWAYS_INLINE double compute##Name(const O& o) { return o.sinCos(); }
#include "instructions.def"

// Whether the operation's handler stores its value in the instruction's register; sincos
// writes both of its registers itself.
constexpr bool storesValue(Eval::BlockStep::Op op)
{
    return op != Eval::BlockStep::SinCos;
}

} // namespace

// The body of the lambda at the run stack's values. The returned expression shares an object
// that the next call overwrites unless the caller still holds it. A value that does not
// evaluate is NaN, with the reason in errors().
//
// The program runs here, with threaded dispatch where the compiler takes label addresses (one
// indirect jump per instruction, straight to the next handler) and a switch elsewhere. This
// function is never inlined or copied (it stores label addresses), so the handler addresses
// that the compiled instructions hold are its own. Both forms are expanded from
// instructions.def.
#if defined(__GNUC__) && !defined(ZORVAN_NO_THREADED_DISPATCH)
#define ZORVAN_THREADED_DISPATCH 1
#endif
// A code of the instruction set without its handler, or a handler of no code, is an error.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
#pragma GCC diagnostic error "-Wunused-label"
#endif
const Expression& Analyzer::calculateLambda()
{
    using P = Eval::Program;
#if defined(ZORVAN_THREADED_DISPATCH)
    // Plain handlers, then those that keep the value in the accumulator only, then those that
    // end the run; codes without a value have their plain handler in all three.
    static const void* const handlers[] = {
#define ZORVAN_INSTRUCTION(Code, Operation, from) &&Code,
#define ZORVAN_CONTROL(Code) &&Code,
#include "instructions.def"
#define ZORVAN_INSTRUCTION(Code, Operation, from) &&Code##Pass,
#define ZORVAN_CONTROL(Code) &&Code,
#include "instructions.def"
#define ZORVAN_INSTRUCTION(Code, Operation, from) &&Code##Final,
#define ZORVAN_CONTROL(Code) &&Code,
#include "instructions.def"
    };
    static_assert(sizeof handlers / sizeof *handlers == size_t(P::CodeCount) * P::HandlerKinds,
                  "one handler per code and kind");
#else
    static const void* const* const handlers = nullptr;
#endif
    AnalyzerPrivate& p = *d;
    if (Q_UNLIKELY(p.fastRevision != p.variables->revision()
                   || (p.checksFormats && !p.program.realFormatsMatch()))) {
        if (!p.prepareRun(handlers))
            return p.interpretLambda();
    }
    const P::Instruction* in = p.program.code();
    double acc = 0.;
#define ZORVAN_VALUE(Code, Operation, from) \
    acc = compute##Operation(OnePoint<P::Code, Eval::from>{in, acc})
#define ZORVAN_STORE(Operation) \
    if constexpr (storesValue(Eval::BlockStep::Operation)) \
        *in->d = acc
#if defined(ZORVAN_THREADED_DISPATCH)
#define ZORVAN_NEXT ++in; goto *in->handler
#define ZORVAN_JUMP in = in->target; goto *in->handler
    // Each code with a value has three handlers: plain, passing and final.
#define ZORVAN_INSTRUCTION(Code, Operation, from) \
    Code: ZORVAN_VALUE(Code, Operation, from); ZORVAN_STORE(Operation); ZORVAN_NEXT; \
    Code##Pass: ZORVAN_VALUE(Code, Operation, from); ZORVAN_NEXT; \
    Code##Final: ZORVAN_VALUE(Code, Operation, from); goto done;
#define ZORVAN_CASE(name) name:
    goto *in->handler;
#else
#define ZORVAN_NEXT ++in; continue
#define ZORVAN_JUMP in = in->target; continue
#define ZORVAN_INSTRUCTION(Code, Operation, from) \
    case P::Code: ZORVAN_VALUE(Code, Operation, from); ZORVAN_STORE(Operation); ZORVAN_NEXT;
#define ZORVAN_CASE(name) case P::name:
    for (;;) {
        switch (in->code) {
#endif
#include "instructions.def"
    ZORVAN_CASE(JumpIfFalse)
        if (*in->a == 0.) {
            ZORVAN_JUMP;
        }
        ZORVAN_NEXT;
    ZORVAN_CASE(Jump) ZORVAN_JUMP;
    ZORVAN_CASE(Stop) return p.publishResult(*in->a);
    ZORVAN_CASE(StopA)
#if defined(ZORVAN_THREADED_DISPATCH)
    done:
#endif
        return p.publishResult(acc);
    ZORVAN_CASE(StopVector) return p.publishProgramVector();
#if !defined(ZORVAN_THREADED_DISPATCH)
        case P::CodeCount:
            break;
        }
        return p.publishProgramVector();
    }
#endif
#undef ZORVAN_VALUE
#undef ZORVAN_STORE
#undef ZORVAN_CASE
#undef ZORVAN_NEXT
#undef ZORVAN_JUMP
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

} // namespace Zorvan
