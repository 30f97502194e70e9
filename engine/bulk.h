#ifndef ZORVAN_BULK_H
#define ZORVAN_BULK_H

#include "interpreter.h"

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
    // Where fn is the engine's sine or cosine, or sincos its sincos: the same over a row. A
    // fused step then computes its inner value into row x first.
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

// Runs the steps over points [0, count) of the rows, with the widest vector instructions the
// processor has.
void runBlock(const BlockStep* steps, int stepCount, double* const* rows, int count);

} // namespace Eval
} // namespace Zorvan

#endif
