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
        Load, Move, Add, Sub, Mul, Div, Neg, MulAdd, SubMul,
        Square, Cube, PowInt, Pow, Call1, Call2, JumpIfFalse, Jump
    };

    struct Instruction
    {
        Code code;
        quint16 d, a, b, c;
        union {
            const Cn* param;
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
            if (p.first->format() != p.second)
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
    std::vector<std::pair<const Cn*, Cn::ValueFormat>> m_paramFormats;
    bool m_isVector = false;
    bool m_valid = false;
};

inline void Program::run()
{
    double* r = m_registers.data();
    const Instruction* code = m_code.data();
    const int count = int(m_code.size());
    for (int pc = 0; pc < count; ++pc) {
        const Instruction& in = code[pc];
        switch (in.code) {
        case Load: r[in.d] = in.param->value(); break;
        case Move: r[in.d] = r[in.a]; break;
        case Add: r[in.d] = r[in.a] + r[in.b]; break;
        case Sub: r[in.d] = r[in.a] - r[in.b]; break;
        case Mul: r[in.d] = r[in.a] * r[in.b]; break;
        case Div: r[in.d] = r[in.a] / r[in.b]; break;
        case Neg: r[in.d] = -r[in.a]; break;
        case MulAdd: r[in.d] = r[in.a] * r[in.b] + r[in.c]; break;
        case SubMul: r[in.d] = r[in.c] - r[in.a] * r[in.b]; break;
        case Square: r[in.d] = r[in.a] * r[in.a]; break;
        case Cube: { const double x = r[in.a]; r[in.d] = x * (x * x); break; }
        case PowInt:
            r[in.d] = in.n >= 0 ? powInt(r[in.a], unsigned(in.n)) : 1. / powInt(r[in.a], unsigned(-in.n));
            break;
        case Pow: r[in.d] = power(r[in.a], r[in.b]); break;
        case Call1: r[in.d] = in.f1(r[in.a]); break;
        case Call2: r[in.d] = in.f2(r[in.a], r[in.b]); break;
        case JumpIfFalse: if (r[in.a] == 0.) pc = in.n - 1; break;
        case Jump: pc = in.n - 1; break;
        }
    }
}

} // namespace Eval
} // namespace Zorvan

#endif
