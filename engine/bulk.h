// SPDX-License-Identifier: MIT
#ifndef ZORVAN_BULK_H
#define ZORVAN_BULK_H

#include "interpreter.h"

#include <cstdint>

namespace Zorvan {
namespace Eval {

// The operands an operation of instructions.def reads, and where an instruction takes them.
enum OperandBit : unsigned char { OperandA = 1, OperandB = 2, OperandC = 4, OperandX = 8 };
enum OperandSource : unsigned char { Addressed, FromA, FromB, FromC, FromX };
enum Cost : unsigned char { Cheap, Costly };

// One step of a compiled program run over a block of points: every operand is a row of the
// block (a parameter's values, a constant repeated, or an earlier step's values), and the
// accumulator of the one-point program is the row of the step before. Each step computes
// exactly the operations of its one-point instruction, in the same order, so that every point
// gets the same bits.
struct BlockStep
{
    // The operations of instructions.def.
    enum Op : unsigned char {
#define ZORVAN_OPERATION(Name, operands, cost, value) Name,
#define ZORVAN_CALL(Name, operands, direct, inner, outer) Name,
#define ZORVAN_SINCOS(Name) Name,
#include "instructions.def"
        OpCount
    };
    Op op;
    int d = 0, d2 = 0, a = 0, b = 0, c = 0, x = 0; // rows
    int n = 0;
    UnaryFunction fn = nullptr;
    BinaryFunction f2 = nullptr;
    void (*sincos)(double, double*, double*) = nullptr;
    // Where fn has a row kernel (see rowKernel), or sincos is the engine's sincos: the same
    // over a row. A call of anything but A then computes its argument into row x first.
    void (*block)(const double*, double*, int) = nullptr;
    void (*sinCosBlock)(const double*, double*, double*, int) = nullptr;
};

// What each operation reads and costs, and whether it is a call (of fn) and of A itself.
struct OperationTraits
{
    unsigned char operands;
    bool costly;
    bool call;
    bool direct;
};

inline constexpr OperationTraits operationTraits[BlockStep::OpCount] = {
#define ZORVAN_OPERATION(Name, operands, cost, value) {(operands), (cost) == Costly, false, false},
#define ZORVAN_CALL(Name, operands, direct, inner, outer) {(operands), true, true, (direct)},
#define ZORVAN_SINCOS(Name) {OperandA, true, false, false},
#include "instructions.def"
};

// A function over a row of n values; the output is never the input.
using RowFunction = void (*)(const double* x, double* out, int n);

// The row kernel that gives the bits of the one-argument function f point by point: for the
// engine's sine and cosine, and for the square root, exponential, logarithm and tangent; null
// for any other function.
RowFunction rowKernel(UnaryFunction f);

// Whether the n values have one and the same bits (so that -0 and 0, or two NaNs, are told
// apart as the operations tell them apart).
bool sameBits(const double* values, int n);
// Repeats the first of the n values over the others.
void spread(double* row, int n);

// Runs the steps over points [0, count) of the rows, with the widest vector instructions the
// processor has.
void runBlock(const BlockStep* steps, int stepCount, double* const* rows, int count);
// The same where the rows of *scalars (bits by row; every row of the steps is below 64) hold
// one value for every point, in their first place only: such an operand is read once, a step
// whose operands are all scalars computes its first point only and its rows join the scalars,
// and a call whose operands all hold one value along the rows is computed once and repeated
// (its rows may be kept by the caller beyond the block). *scalars holds the scalar rows after
// the steps.
void runBlock(const BlockStep* steps, int stepCount, double* const* rows, int count,
              std::uint64_t* scalars);
// Steps run in full over the rows, each with its scalar operands (OperandA, ...) given, as
// scalarOperandsOf found them: for steps run over many rows with the same scalar rows, where
// looking for operands that hold one value costs more than it saves.
void runBlock(const BlockStep* steps, int stepCount, double* const* rows, int count,
              const unsigned char* scalarOperands);
// The scalar operands of the step for the scalar rows of *scalars, which then have the step's
// rows join them when all its operands are scalars and leave them otherwise.
unsigned char scalarOperandsOf(const BlockStep& step, std::uint64_t* scalars);

} // namespace Eval
} // namespace Zorvan

#endif
