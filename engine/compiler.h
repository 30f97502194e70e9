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

// The compiled body of a lambda: a flat register program. Constants sit in registers loaded
// once; parameters are read from the Cn objects of the run stack; every other node writes its
// own register, so the register count is known when compiling. Subtrees that do not depend on
// a parameter are folded; calls of non-recursive user functions are inlined. The number format
// of every register is fixed at compile time for the parameter formats seen then.
class Program
{
public:
    enum Code : unsigned char {
        Move, Add, Sub, Mul, Div, Neg, MulAdd, SubMul,
        Square, Cube, PowInt, Pow, Call1, Call2, JumpIfFalse, Jump, Stop
    };

    struct Instruction
    {
        Code code;
        quint16 d, a, b, c;
        union {
                UnaryFunction f1;
            BinaryFunction f2;
            int n;
        };
    };

    // False when the body uses something the program cannot express (then the interpreter
    // evaluates it); `why` says what.
    bool compile(const Ast::Node* body, const QStringList& params, const QVector<const Cn*>& stack,
                 const Variables* variables, QString* why = nullptr);
    void clear();
    bool isValid() const { return m_valid; }

    // True while the parameters still have the formats the program was compiled for.
    bool formatsMatch() const
    {
        for (const auto& p : m_paramFormats) {
            if (p.cn->format() != p.format)
                return false;
        }
        return true;
    }

    inline void run();

    bool isVector() const { return m_isVector; }
    int resultCount() const { return int(m_results.size()); }
    double result(int i) const { return m_registers[m_results[i]]; }
    Cn::ValueFormat resultFormat(int i) const { return m_resultFormats[i]; }
    int registerCount() const { return int(m_registers.size()); }
    int instructionCount() const { return int(m_code.size()); }

    // The program as text, one instruction a line, for failure messages.
    QString dump() const;

private:
    friend class Compiler;
    std::vector<Instruction> m_code;
    std::vector<double> m_registers;
    std::vector<int> m_results;
    std::vector<Cn::ValueFormat> m_resultFormats;
    struct Parameter
    {
        const Cn* cn;
        int reg;
        Cn::ValueFormat format;
    };
    std::vector<Parameter> m_paramFormats;
    bool m_isVector = false;
    bool m_valid = false;
};

// Copies the parameters into their registers, then runs the code. Dispatch is threaded
// (one indirect jump per instruction) where the compiler supports label addresses.
inline void Program::run()
{
    double* r = m_registers.data();
    for (const auto& p : m_paramFormats)
        r[p.reg] = p.cn->value();
    const Instruction* code = m_code.data();
    const Instruction* in = code;
#if defined(__GNUC__)
    static const void* const labels[] = {
        &&Move, &&Add, &&Sub, &&Mul, &&Div, &&Neg, &&MulAdd, &&SubMul,
        &&Square, &&Cube, &&PowInt, &&Pow, &&Call1, &&Call2, &&JumpIfFalse, &&Jump, &&Stop};
#define ZORVAN_CASE(name) name:
#define ZORVAN_NEXT ++in; goto *labels[in->code]
    goto *labels[in->code];
#else
#define ZORVAN_CASE(name) case name:
#define ZORVAN_NEXT ++in; continue
    for (;;) {
        switch (in->code) {
#endif
    ZORVAN_CASE(Move) r[in->d] = r[in->a]; ZORVAN_NEXT;
    ZORVAN_CASE(Add) r[in->d] = r[in->a] + r[in->b]; ZORVAN_NEXT;
    ZORVAN_CASE(Sub) r[in->d] = r[in->a] - r[in->b]; ZORVAN_NEXT;
    ZORVAN_CASE(Mul) r[in->d] = r[in->a] * r[in->b]; ZORVAN_NEXT;
    ZORVAN_CASE(Div) r[in->d] = r[in->a] / r[in->b]; ZORVAN_NEXT;
    ZORVAN_CASE(Neg) r[in->d] = -r[in->a]; ZORVAN_NEXT;
    ZORVAN_CASE(MulAdd) r[in->d] = r[in->a] * r[in->b] + r[in->c]; ZORVAN_NEXT;
    ZORVAN_CASE(SubMul) r[in->d] = r[in->c] - r[in->a] * r[in->b]; ZORVAN_NEXT;
    ZORVAN_CASE(Square) r[in->d] = r[in->a] * r[in->a]; ZORVAN_NEXT;
    ZORVAN_CASE(Cube) { const double x = r[in->a]; r[in->d] = x * (x * x); } ZORVAN_NEXT;
    ZORVAN_CASE(PowInt)
        r[in->d] = in->n >= 0 ? powInt(r[in->a], unsigned(in->n)) : 1. / powInt(r[in->a], unsigned(-in->n));
        ZORVAN_NEXT;
    ZORVAN_CASE(Pow) r[in->d] = power(r[in->a], r[in->b]); ZORVAN_NEXT;
    ZORVAN_CASE(Call1) r[in->d] = in->f1(r[in->a]); ZORVAN_NEXT;
    ZORVAN_CASE(Call2) r[in->d] = in->f2(r[in->a], r[in->b]); ZORVAN_NEXT;
    ZORVAN_CASE(JumpIfFalse)
        if (r[in->a] == 0.)
            in = code + in->n - 1;
        ZORVAN_NEXT;
    ZORVAN_CASE(Jump) in = code + in->n - 1; ZORVAN_NEXT;
    ZORVAN_CASE(Stop) return;
#if !defined(__GNUC__)
        }
    }
#endif
#undef ZORVAN_CASE
#undef ZORVAN_NEXT
}

} // namespace Eval
} // namespace Zorvan

#endif
