#ifndef ZORVAN_COMPILER_H
#define ZORVAN_COMPILER_H

#include "ast.h"
#include "cn.h"
#include "interpreter.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

namespace Zorvan {

class Variables;

namespace Eval {

// The instruction set of the compiled programs, each code once: V(name) for a code that computes
// a value, C(name) for one that steers the run. Every instruction but a jump leaves its value in
// an accumulator as well as in its register; the variants ending in A, B or C take that operand
// from the accumulator, which keeps a chain of operations out of memory. The variants follow
// their plain code in the order A, B (or C), as the compiler picks them by offset, and the codes
// with a value come before the others. The interpreter loop (Analyzer::calculateLambda) has one
// handler per code, checked against this list when it is compiled.
#define ZORVAN_INSTRUCTIONS(V, C) \
    V(Move) V(MoveA) \
    V(Add) V(AddA) V(Sub) V(SubA) V(SubB) V(Mul) V(MulA) V(Div) V(DivA) V(DivB) V(Neg) V(NegA) \
    V(MulAdd) V(MulAddA) V(MulAddC)    /* c + a*b */ \
    V(SubMul) V(SubMulA) V(SubMulC)    /* c - a*b */ \
    V(MulSub) V(MulSubA) V(MulSubC)    /* a*b - c */ \
    V(Square) V(SquareA) V(Cube) V(CubeA) V(PowInt) V(PowIntA) V(Pow) \
    V(Sin) V(SinA) V(Cos) V(CosA) \
    V(SinCos) V(SinCosA)               /* d = sin, d2 = cos, the accumulator holds the sine */ \
    V(CosSin) V(CosSinA)               /* d = cos, d2 = sin, the accumulator holds the cosine */ \
    V(Call1) V(Call1A) V(Call2) \
    /* Fused forms, made from the instruction pairs that compute the same in two steps; fn is */ \
    /* the one-argument function (the library's sin or cos, or an operator's function). */ \
    V(CallMulAdd) V(CallAMulAdd)       /* c + fn(a)*b */ \
    V(CallMul) V(CallAMul)             /* fn(a)*b */ \
    V(AddCall) V(SubCall) V(MulCall) V(DivCall)             /* fn(a op b) */ \
    V(AddCallMul) V(SubCallMul) V(MulCallMul) V(DivCallMul) /* fn(a op b)*c */ \
    /* Two steps of a sum in one: the accumulator plus or minus a product, then plus or minus */ \
    /* c; and a square with a product added to it, or subtracted from a product. */ \
    V(MulAddCAdd) V(MulAddCSub)        /* (acc + a*b) + c, (acc + a*b) - c */ \
    V(SubMulCAdd) V(SubMulCSub)        /* (acc - a*b) + c, (acc - a*b) - c */ \
    V(MulSubCAdd) V(MulSubCSub)        /* (a*b - acc) + c, (a*b - acc) - c */ \
    V(SquareMulAdd) V(SquareMulSub)    /* a*a + b*c, b*c - a*a */ \
    C(JumpIfFalse) C(Jump) \
    C(Stop) C(StopA)                   /* the result is *a, or the accumulator */ \
    C(StopVector)                      /* the results are read from their registers */

// The compiled body of a lambda: a flat register program. Operands are addresses: registers
// of the program (constants sit in registers filled once) or the values of the run stack's Cn
// objects, read in place. Every other node writes its own register, so the register count is
// known when compiling. Subtrees that do not depend on a parameter are folded, calls of
// non-recursive user functions are inlined, equal subexpressions are computed once, and sin
// and cos of one argument share one sincos call. The number format of every register is fixed
// at compile time for the parameter formats seen then; the program records which parameters
// that format (or a compile decision) depends on, and only those are checked before a run.
class Program
{
public:
    // The codes of ZORVAN_INSTRUCTIONS.
    enum Code : unsigned char {
#define ZORVAN_CODE(name) name,
        ZORVAN_INSTRUCTIONS(ZORVAN_CODE, ZORVAN_CODE)
#undef ZORVAN_CODE
        CodeCount
    };
    // The codes that compute a value come first.
#define ZORVAN_ONE(name) +1
#define ZORVAN_NONE(name)
    static constexpr int ValueCodeCount = 0 ZORVAN_INSTRUCTIONS(ZORVAN_ONE, ZORVAN_NONE);
#undef ZORVAN_ONE
#undef ZORVAN_NONE
    static constexpr bool hasValue(Code code) { return code < ValueCodeCount; }

    struct Instruction
    {
        const void* handler; // the code's label where dispatch is threaded
        double* d;
        const double* a;
        union {
            const double* b;
            void (*sincos)(double, double*, double*); // SinCos, CosSin
        };
        union {
            const double* c;
            double* d2;      // SinCos: the cosine
            UnaryFunction f1; // Call1, and the library's sin or cos for Sin and Cos
            BinaryFunction f2;
            const Instruction* target;
            int n;
        };
        UnaryFunction fn; // the fused forms
        Code code;
        unsigned char kind; // a HandlerKind
    };

    // Where dispatch is threaded, every code that computes a value has three handlers: the
    // plain one, one that keeps the value only in the accumulator (no later instruction reads
    // its register) and one that ends the run with the value as the result (the Stop after it
    // is dropped). `handlers` lists them in this order, CodeCount entries each.
    enum HandlerKind { Plain = 0, Passing = 1, Final = 2, HandlerKinds = 3 };

    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // False when the body uses something the program cannot express (then the interpreter
    // evaluates it); `why` says what. `handlers` holds the address of each code's handler, for
    // threaded dispatch, or is null.
    bool compile(const Ast::Node* body, const QStringList& params, const QVector<const Cn*>& stack,
                 const Variables* variables, const void* const* handlers, Diagnostic* why = nullptr);
    void clear();
    bool isValid() const { return m_valid; }

    // True while the parameters whose format matters still have the formats compiled for.
    bool formatsMatch() const
    {
        for (const FormatCheck& c : m_formatChecks) {
            if (c.cn->m_format != c.format)
                return false;
        }
        return true;
    }

    // Whether the checks are at most three, all for real parameters (sampled parameters are
    // always real): then realFormatsMatch() is formatsMatch().
    bool hasRealChecks() const { return m_realChecks; }
    // The formats nest as bit masks, so the three formats' intersection is Real only when all
    // three are real; unused places read a real number of the program's own.
    bool realFormatsMatch() const
    {
        return (m_real[0]->m_format & m_real[1]->m_format & m_real[2]->m_format) == Cn::Real;
    }

    // The code runs from its first instruction to a Stop; Analyzer::calculateLambda runs it.
    // Programs of up to InlineCount instructions sit in the program object itself, so that
    // their first operand's address is one load away from the analyzer; a longer program is
    // entered by a jump from there.
    static const int InlineCount = 8;
    const Instruction* code() const { return m_inline; }

    bool isVector() const { return m_isVector; }
    int resultCount() const { return int(m_results.size()); }
    double result(int i) const { return *m_results[i]; }
    const double* resultAddress(int i) const { return m_results[i]; }
    Cn::ValueFormat resultFormat(int i) const { return m_resultFormats[i]; }
    // The format of a scalar result, read on every run.
    Cn::ValueFormat scalarFormat() const { return m_scalarFormat; }
    int registerCount() const { return int(m_registers.size()); }
    int instructionCount() const { return int(m_count); }
    int formatCheckCount() const { return int(m_formatChecks.size()); }

private:
    friend class Compiler;
    struct FormatCheck
    {
        const Cn* cn;
        Cn::ValueFormat format;
    };

    Instruction m_inline[InlineCount];
    std::vector<Instruction> m_code; // a program longer than InlineCount
    Instruction* m_body = m_inline;  // where the instructions are
    size_t m_count = 0;
    std::vector<double> m_registers;
    std::vector<const double*> m_results;
    std::vector<Cn::ValueFormat> m_resultFormats;
    std::vector<FormatCheck> m_formatChecks;
    const Cn* m_real[3] = {&m_realNumber, &m_realNumber, &m_realNumber};
    Cn m_realNumber;
    bool m_realChecks = true;
    std::vector<const Cn*> m_params;
    Cn::ValueFormat m_scalarFormat = Cn::Real;
    bool m_isVector = false;
    bool m_valid = false;
};

} // namespace Eval
} // namespace Zorvan

#endif
