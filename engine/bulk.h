#ifndef ZORVAN_BULK_H
#define ZORVAN_BULK_H

#include "interpreter.h"

namespace Zorvan {
namespace Eval {

// One step of a compiled program run over a block of points: every operand is a row of the
// block (a parameter's values, a constant repeated, or an earlier step's values), and the
// accumulator of the one-point program is the row of the step before. Each step computes
// exactly the operations of its one-point instruction, in the same order, so that every point
// gets the same bits.
struct BlockStep
{
    enum Op : unsigned char {
        Copy, Add, Sub, Mul, Div, Neg,
        MulAdd,       // c + a*b
        SubMul,       // c - a*b
        MulSub,       // a*b - c
        Square, Cube, PowInt, Pow, Call1, Call2,
        SinCos,       // d = sin a, d2 = cos a
        CallMulAdd,   // c + fn(a)*b
        CallMul,      // fn(a)*b
        AddCall, SubCall, MulCall, DivCall,             // fn(a op b)
        AddCallMul, SubCallMul, MulCallMul, DivCallMul, // fn(a op b)*c
        MulAddCAdd, MulAddCSub, // (x + a*b) +- c
        SubMulCAdd, SubMulCSub, // (x - a*b) +- c
        MulSubCAdd, MulSubCSub, // (a*b - x) +- c
        SquareMulAdd,           // a*a + b*c
        SquareMulSub            // b*c - a*a
    };
    Op op;
    int d = 0, d2 = 0, a = 0, b = 0, c = 0, x = 0; // rows
    int n = 0;
    UnaryFunction fn = nullptr;
    BinaryFunction f2 = nullptr;
    void (*sincos)(double, double*, double*) = nullptr;
    // Where fn is the engine's sine or cosine, or sincos its sincos: the same over a row. A
    // fused step then computes its inner value into row x first.
    void (*block)(const double*, double*, int) = nullptr;
    void (*sinCosBlock)(const double*, double*, double*, int) = nullptr;
};

// Runs the steps over points [0, count) of the rows, with the widest vector instructions the
// processor has.
void runBlock(const BlockStep* steps, int stepCount, double* const* rows, int count);

} // namespace Eval
} // namespace Zorvan

#endif
