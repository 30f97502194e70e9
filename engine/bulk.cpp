// SPDX-License-Identifier: MIT
#include "bulk.h"

#include "trigonometry.h"

#include <cmath>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Zorvan {
namespace Eval {

// The loops are plain IEEE operations on arrays, compiled without contraction into fused
// multiply-adds (see CMakeLists.txt): the vector forms give the bits of the scalar ones. On
// x86-64 they are compiled twice, for the baseline and for AVX2, and runBlock calls the one
// the processor runs through a pointer chosen at its first call. (Multi-versioned functions
// are bound by the loader before sanitizer run-times start, which ThreadSanitizer does not
// survive; a pointer set from __builtin_cpu_supports is plain code.)
#if defined(__GNUC__) && defined(__x86_64__)
#define ZORVAN_AVX2_VERSION 1
#endif

namespace {

// Below this many points a row kernel costs more than its function called point by point,
// which gives the same bits.
const int RowKernelPoints = 4;

inline bool costly(BlockStep::Op op)
{
    return operationTraits[op].costly;
}

// One step over points [0, m) of its rows: the operation's value from instructions.def, with
// its operands read from the rows. A call of the engine's sine or cosine runs its row kernel
// over the call's argument (computed into row x first when it is not A itself).
__attribute__((always_inline)) inline void runStep(const BlockStep& st, double* const* rows, int m)
{
    double* __restrict d = rows[st.d];
    const double* __restrict a = rows[st.a];
    const double* __restrict b = rows[st.b];
    const double* __restrict c = rows[st.c];
    const double* __restrict x = rows[st.x];
    const UnaryFunction fn = st.fn;
    const BinaryFunction f2 = st.f2;
    const int n = st.n;
#define A a[k]
#define B b[k]
#define C c[k]
#define X x[k]
#define N n
#define F2 f2
#define ZORVAN_OPERATION(Name, operands, cost, value) \
    case BlockStep::Name: \
        for (int k = 0; k < m; ++k) \
            d[k] = (value); \
        break;
#define ZORVAN_CALL(Name, operands, direct, inner, outer) \
    case BlockStep::Name: \
        if (st.block && m >= RowKernelPoints) { \
            if (direct) { \
                st.block(a, d, m); \
            } else { \
                double* __restrict t = rows[st.x]; \
                for (int k = 0; k < m; ++k) \
                    t[k] = (inner); \
                st.block(t, d, m); \
            } \
            for (int k = 0; k < m; ++k) { \
                const double V = d[k]; \
                d[k] = (outer); \
            } \
        } else { \
            for (int k = 0; k < m; ++k) { \
                const double V = fn(inner); \
                d[k] = (outer); \
            } \
        } \
        break;
#define ZORVAN_SINCOS(Name) \
    case BlockStep::Name: { \
        double* __restrict d2 = rows[st.d2]; \
        if (st.sinCosBlock && m >= RowKernelPoints) { \
            st.sinCosBlock(a, d, d2, m); \
            break; \
        } \
        for (int k = 0; k < m; ++k) \
            st.sincos(a[k], d + k, d2 + k); \
        break; \
    }
    switch (st.op) {
#include "instructions.def"
    case BlockStep::OpCount:
        break;
    }
}

// Whether the m values of a row have one and the same bits (so that −0 and 0, or two NaNs,
// are told apart as the operations tell them apart).
__attribute__((always_inline)) inline bool uniform(const double* row, int m)
{
    std::uint64_t first;
    std::memcpy(&first, row, sizeof first);
    std::uint64_t differ = 0;
    for (int k = 1; k < m; ++k) {
        std::uint64_t bits;
        std::memcpy(&bits, row + k, sizeof bits);
        differ |= bits ^ first;
    }
    return differ == 0;
}

__attribute__((always_inline)) inline void repeatFirst(double* row, int m)
{
    const double v = row[0];
    for (int k = 1; k < m; ++k)
        row[k] = v;
}

} // namespace

namespace {

// A step whose operands each hold one value throughout the block (a parameter that is the
// same at every point, a constant, or the value of such a step) computes its first point only
// and repeats it: every operation is a function of its operands alone, so the bits are those of
// the full loop. Only calls and powers are worth it; arithmetic runs in full and passes the
// uniformity of its operands on. A row is read through only when a call needs it.
__attribute__((always_inline)) inline void runSteps(const BlockStep* steps, int stepCount,
                                                    double* const* rows, int count)
{
    const int m = count;
    bool calls = false;
    for (int s = 0; s < stepCount; ++s)
        calls |= costly(steps[s].op);
    if (!calls || m <= 2) {
        for (int s = 0; s < stepCount; ++s)
            runStep(steps[s], rows, m);
        return;
    }
    // The rows whose uniformity is known, and those of them that are uniform.
    std::uint64_t known = 0, same = 0;
    for (int s = 0; s < stepCount; ++s) {
        const BlockStep& st = steps[s];
        if ((st.d | st.d2 | st.a | st.b | st.c | st.x) >= 64) {
            // Rows beyond the masks: the rest runs in full.
            for (; s < stepCount; ++s)
                runStep(steps[s], rows, m);
            return;
        }
        const OperationTraits& traits = operationTraits[st.op];
        const unsigned reads = traits.operands;
        // A call through a row kernel of anything but A writes its argument to row x.
        const bool argumentRow = st.block && traits.call && !traits.direct;
        const std::uint64_t operands = std::uint64_t(1) << st.a
            | std::uint64_t((reads & OperandB) != 0) << st.b | std::uint64_t((reads & OperandC) != 0) << st.c
            | std::uint64_t((reads & OperandX) != 0) << st.x;
        const std::uint64_t written = std::uint64_t(1) << st.d
            | std::uint64_t(st.op == BlockStep::SinCos) << st.d2 | std::uint64_t(argumentRow) << st.x;
        if (!costly(st.op)) {
            runStep(st, rows, m);
            if (operands & ~same) {
                known &= ~written;
                same &= ~written;
            } else {
                known |= written;
                same |= written;
            }
            continue;
        }
        bool once = !(operands & known & ~same);
        const std::uint64_t fresh = operands & ~known;
        if (once && fresh) {
            // A row whose first two points differ is told apart at once; the rows are read
            // through only when none does.
            for (std::uint64_t f = fresh; f; f &= f - 1) {
                const double* row = rows[__builtin_ctzll(f)];
                std::uint64_t first, second;
                std::memcpy(&first, row, sizeof first);
                std::memcpy(&second, row + 1, sizeof second);
                if (first != second) {
                    known |= f & -f;
                    once = false;
                }
            }
            for (std::uint64_t f = fresh; once && f; f &= f - 1) {
                known |= f & -f;
                if (uniform(rows[__builtin_ctzll(f)], m))
                    same |= f & -f;
                else
                    once = false;
            }
        }
        known |= written;
        if (!once) {
            same &= ~written;
            runStep(st, rows, m);
            continue;
        }
        same |= written;
        runStep(st, rows, 1);
        for (std::uint64_t w = written; w; w &= w - 1)
            repeatFirst(rows[__builtin_ctzll(w)], m);
    }
}

using RunSteps = void (*)(const BlockStep*, int, double* const*, int);

void runStepsBaseline(const BlockStep* steps, int stepCount, double* const* rows, int count)
{
    runSteps(steps, stepCount, rows, count);
}

#if defined(ZORVAN_AVX2_VERSION)
__attribute__((target("avx2"))) void runStepsAvx2(const BlockStep* steps, int stepCount,
                                                  double* const* rows, int count)
{
    runSteps(steps, stepCount, rows, count);
}
#endif

RunSteps chooseSteps()
{
#if defined(ZORVAN_AVX2_VERSION)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return runStepsAvx2;
#endif
    return runStepsBaseline;
}

// The square root, exponential, logarithm and tangent over rows. Each calls the function the
// one-point path calls (the C library's), which keeps its bits; the square root is the
// processor's, correctly rounded in vector form as in scalar form, and vectorises.
template <double (*F)(double)>
void rowOf(const double* x, double* out, int n)
{
    for (int k = 0; k < n; ++k)
        out[k] = F(x[k]);
}

double librarySqrt(double x) { return std::sqrt(x); }
double libraryExp(double x) { return std::exp(x); }
double libraryLog(double x) { return std::log(x); }
double libraryTan(double x) { return std::tan(x); }

#if defined(ZORVAN_AVX2_VERSION)
__attribute__((target("avx2"))) void sqrtRowAvx2(const double* x, double* out, int n)
{
    for (int k = 0; k < n; ++k)
        out[k] = std::sqrt(x[k]);
}
#endif

} // namespace

RowFunction rowKernel(UnaryFunction f)
{
    const Trigonometry& trig = trigonometry();
    if (!f)
        return nullptr;
    if (f == trig.sin)
        return trig.sinBlock;
    if (f == trig.cos)
        return trig.cosBlock;
    if (f == unaryFunction(Ast::Op::Sqrt)) {
#if defined(ZORVAN_AVX2_VERSION)
        static const RowFunction sqrtRow = __builtin_cpu_supports("avx2") ? sqrtRowAvx2 : rowOf<librarySqrt>;
        return sqrtRow;
#else
        return rowOf<librarySqrt>;
#endif
    }
    if (f == unaryFunction(Ast::Op::Exp))
        return rowOf<libraryExp>;
    if (f == unaryFunction(Ast::Op::Ln))
        return rowOf<libraryLog>;
    if (f == unaryFunction(Ast::Op::Tan))
        return rowOf<libraryTan>;
    return nullptr;
}

// Each value against the next, in one pass of the library's comparison.
bool sameBits(const double* values, int n)
{
    return n < 2 || std::memcmp(values, values + 1, size_t(n - 1) * sizeof *values) == 0;
}

void spread(double* row, int n)
{
    repeatFirst(row, n);
}

void runBlock(const BlockStep* steps, int stepCount, double* const* rows, int count)
{
    static const RunSteps chosen = chooseSteps();
    chosen(steps, stepCount, rows, count);
}

} // namespace Eval
} // namespace Zorvan
