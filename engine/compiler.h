// SPDX-License-Identifier: MIT
#ifndef ZORVAN_COMPILER_H
#define ZORVAN_COMPILER_H

#include "ast.h"
#include "cn.h"
#include "bulk.h"
#include "interpreter.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

namespace Zorvan {

class Variables;

namespace Eval {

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
    // The codes of instructions.def: every instruction but a jump leaves its value in an
    // accumulator as well as in its register, and a variant that takes an operand from the
    // accumulator keeps a chain of operations out of memory.
    enum Code : unsigned char {
#define ZORVAN_INSTRUCTION(Code, Operation, from) Code,
#define ZORVAN_CONTROL(Code) Code,
#include "instructions.def"
        CodeCount
    };
    // The codes that compute a value come first.
    static constexpr int ValueCodeCount = 0
#define ZORVAN_INSTRUCTION(Code, Operation, from) +1
#include "instructions.def"
        ;
    static constexpr bool hasValue(Code code) { return code < ValueCodeCount; }
    // The operation a code with a value computes, and which operand it takes from the
    // accumulator.
    static constexpr BlockStep::Op operation(Code code) { return Operations[code]; }
    static constexpr OperandSource source(Code code) { return Sources[code]; }
    // Whether the code reads the operand (one of OperandA, OperandB, OperandC) by address.
    static constexpr bool addresses(Code code, OperandBit operand)
    {
        return hasValue(code) && (operationTraits[Operations[code]].operands & operand)
            && Sources[code] != (operand == OperandA ? FromA : operand == OperandB ? FromB : FromC);
    }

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
        UnaryFunction fn; // every call: Sin, Cos, Call1 and the fused forms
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
    static constexpr BlockStep::Op Operations[] = {
#define ZORVAN_INSTRUCTION(Code, Operation, from) BlockStep::Operation,
#include "instructions.def"
    };
    static constexpr OperandSource Sources[] = {
#define ZORVAN_INSTRUCTION(Code, Operation, from) from,
#include "instructions.def"
    };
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
