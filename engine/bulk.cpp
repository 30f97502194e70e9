// SPDX-License-Identifier: MIT
#include "bulk.h"

#include "trigonometry.h"

#include <cmath>

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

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
// its operands read from the rows. S says which operands (OperandA, ...) are scalars: rows whose
// first value holds for every point, read once. A call of a function with a row kernel runs it
// over the call's argument (computed into row x first when it is not A itself); a direct call
// of a scalar is made once.
template <unsigned S>
__attribute__((always_inline)) inline void runStepAs(const BlockStep& st, double* const* rows, int m)
{
    double* __restrict d = rows[st.d];
    const double* __restrict a = rows[st.a];
    const double* __restrict b = rows[st.b];
    const double* __restrict c = rows[st.c];
    const double* __restrict x = rows[st.x];
    const double a0 = (S & OperandA) ? a[0] : 0.;
    const double b0 = (S & OperandB) ? b[0] : 0.;
    const double c0 = (S & OperandC) ? c[0] : 0.;
    const double x0 = (S & OperandX) ? x[0] : 0.;
    const UnaryFunction fn = st.fn;
    const BinaryFunction f2 = st.f2;
    const int n = st.n;
#define A ((S & OperandA) ? a0 : a[k])
#define B ((S & OperandB) ? b0 : b[k])
#define C ((S & OperandC) ? c0 : c[k])
#define X ((S & OperandX) ? x0 : x[k])
#define N n
#define F2 f2
#define ZORVAN_OPERATION(Name, operands, cost, value) \
    case BlockStep::Name: \
        if (S & ~unsigned(operands)) \
            break; \
        for (int k = 0; k < m; ++k) \
            d[k] = (value); \
        break;
#define ZORVAN_CALL(Name, operands, direct, inner, outer) \
    case BlockStep::Name: \
        if (S & ~unsigned(operands)) \
            break; \
        if ((direct) && (S & OperandA)) { \
            const double V = fn(a0); \
            for (int k = 0; k < m; ++k) \
                d[k] = (outer); \
        } else if (st.block && m >= RowKernelPoints) { \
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
        if (S & ~unsigned(OperandA)) \
            break; \
        double* __restrict d2 = rows[st.d2]; \
        if (S & OperandA) { \
            double s0, c1; \
            st.sincos(a0, &s0, &c1); \
            for (int k = 0; k < m; ++k) { \
                d[k] = s0; \
                d2[k] = c1; \
            } \
        } else if (st.sinCosBlock && m >= RowKernelPoints) { \
            st.sinCosBlock(a, d, d2, m); \
        } else { \
            for (int k = 0; k < m; ++k) \
                st.sincos(a[k], d + k, d2 + k); \
        } \
        break; \
    }
    switch (st.op) {
#include "instructions.def"
    case BlockStep::OpCount:
        break;
    }
    (void)x0;
}

__attribute__((always_inline)) inline void runStep(const BlockStep& st, double* const* rows, int m)
{
    runStepAs<0>(st, rows, m);
}

// The step with the scalar operands S (only those the operation reads: a form with another
// is empty, which keeps the forms compiled to those that run).
__attribute__((always_inline)) inline void runStepWith(const BlockStep& st, double* const* rows, int m,
                                                       unsigned scalars)
{
    switch (scalars & 15) {
#define ZORVAN_SCALARS(S) \
    case S: \
        runStepAs<S>(st, rows, m); \
        break;
    ZORVAN_SCALARS(0) ZORVAN_SCALARS(1) ZORVAN_SCALARS(2) ZORVAN_SCALARS(3)
    ZORVAN_SCALARS(4) ZORVAN_SCALARS(5) ZORVAN_SCALARS(6) ZORVAN_SCALARS(7)
    ZORVAN_SCALARS(8) ZORVAN_SCALARS(9) ZORVAN_SCALARS(10) ZORVAN_SCALARS(11)
    ZORVAN_SCALARS(12) ZORVAN_SCALARS(13) ZORVAN_SCALARS(14) ZORVAN_SCALARS(15)
#undef ZORVAN_SCALARS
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

// Whether each of the rows `fresh`, whose uniformity is not known yet, holds one value along
// its m points. A row whose first two points differ is told apart at once; the rows are read
// through only when none does, and the reading stops at the first that is not uniform. Every
// row found out joins `known`, and the uniform ones join `same`.
__attribute__((always_inline)) inline bool freshRowsUniform(double* const* rows, int m, std::uint64_t fresh,
                                                            std::uint64_t& known, std::uint64_t& same)
{
    bool uniformRows = true;
    for (std::uint64_t f = fresh; f; f &= f - 1) {
        const double* row = rows[__builtin_ctzll(f)];
        std::uint64_t first, second;
        std::memcpy(&first, row, sizeof first);
        std::memcpy(&second, row + 1, sizeof second);
        if (first != second) {
            known |= f & -f;
            uniformRows = false;
        }
    }
    for (std::uint64_t f = fresh; uniformRows && f; f &= f - 1) {
        known |= f & -f;
        if (uniform(rows[__builtin_ctzll(f)], m))
            same |= f & -f;
        else
            uniformRows = false;
    }
    return uniformRows;
}

// The rows an operation reads (as bits by row).
__attribute__((always_inline)) inline std::uint64_t readRows(const BlockStep& st, unsigned reads)
{
    return std::uint64_t(1) << st.a | std::uint64_t((reads & OperandB) != 0) << st.b
        | std::uint64_t((reads & OperandC) != 0) << st.c | std::uint64_t((reads & OperandX) != 0) << st.x;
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
        const std::uint64_t operands = readRows(st, reads);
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
        if (once && fresh)
            once = freshRowsUniform(rows, m, fresh, known, same);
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

// The forms of every step, compiled once for each processor target and shared by the loops
// over steps below.
using StepWith = void (*)(const BlockStep&, double* const*, int, unsigned);

__attribute__((noinline)) void stepWithBaseline(const BlockStep& st, double* const* rows, int m, unsigned scalars)
{
    runStepWith(st, rows, m, scalars);
}

#if defined(ZORVAN_AVX2_VERSION)
__attribute__((noinline, target("avx2"))) void stepWithAvx2(const BlockStep& st, double* const* rows, int m,
                                                            unsigned scalars)
{
    runStepWith(st, rows, m, scalars);
}
#endif

// The bits of an operation's operands (OperandA, ...) that are among the scalar rows.
__attribute__((always_inline)) inline unsigned scalarOperands(const BlockStep& st, unsigned reads,
                                                              std::uint64_t scalar)
{
    return unsigned((scalar >> st.a & 1) * OperandA | (scalar >> st.b & 1) * OperandB
                    | (scalar >> st.c & 1) * OperandC | (scalar >> st.x & 1) * OperandX) & reads;
}

// As runSteps, with the scalar rows of `scalar` (every row below 64): their first value holds
// for every point. A step whose operands are all scalars computes its value once and its rows
// join them; a call whose operands each hold one value along the block (scalars, or rows read
// through and found to) computes it once and repeats it along its rows; any other step reads
// its scalar operands once and its rows leave the scalars.
template <StepWith Step>
__attribute__((always_inline)) inline void runScalarSteps(const BlockStep* steps, int stepCount,
                                                          double* const* rows, int m, std::uint64_t& scalar)
{
    // The rows whose uniformity is known, and those of them that are uniform.
    std::uint64_t known = scalar, same = scalar;
    for (int s = 0; s < stepCount; ++s) {
        const BlockStep& st = steps[s];
        const OperationTraits& traits = operationTraits[st.op];
        const unsigned reads = traits.operands;
        const bool argumentRow = st.block && traits.call && !traits.direct;
        const std::uint64_t operands = readRows(st, reads);
        const std::uint64_t written = std::uint64_t(1) << st.d
            | std::uint64_t(st.op == BlockStep::SinCos) << st.d2 | std::uint64_t(argumentRow) << st.x;
        if (!(operands & ~scalar)) {
            Step(st, rows, 1, 0);
            scalar |= written;
            known |= written;
            same |= written;
            continue;
        }
        const unsigned scalars = scalarOperands(st, reads, scalar);
        scalar &= ~written;
        if (!costly(st.op)) {
            Step(st, rows, m, scalars);
            if (operands & ~same) {
                known &= ~written;
                same &= ~written;
            } else {
                known |= written;
                same |= written;
            }
            continue;
        }
        bool once = m < 2 || !(operands & known & ~same);
        const std::uint64_t fresh = m < 2 ? 0 : operands & ~known;
        if (once && fresh)
            once = freshRowsUniform(rows, m, fresh, known, same);
        known |= written;
        if (!once) {
            same &= ~written;
            Step(st, rows, m, scalars);
            continue;
        }
        // The value is repeated along its rows rather than made a scalar: a row the caller
        // keeps beyond the block (the grid cache) holds every point.
        same |= written;
        Step(st, rows, 1, 0);
        for (std::uint64_t w = written; w; w &= w - 1)
            repeatFirst(rows[__builtin_ctzll(w)], m);
    }
}

// Each step with the scalar operands given for it, all in full over the m points.
template <StepWith Step>
__attribute__((always_inline)) inline void runStepsWith(const BlockStep* steps, int stepCount,
                                                        double* const* rows, int m,
                                                        const unsigned char* scalars)
{
    for (int s = 0; s < stepCount; ++s)
        Step(steps[s], rows, m, scalars[s]);
}

using RunStepsWith = void (*)(const BlockStep*, int, double* const*, int, const unsigned char*);

void runStepsWithBaseline(const BlockStep* steps, int stepCount, double* const* rows, int count,
                          const unsigned char* scalars)
{
    runStepsWith<stepWithBaseline>(steps, stepCount, rows, count, scalars);
}

#if defined(ZORVAN_AVX2_VERSION)
__attribute__((target("avx2"))) void runStepsWithAvx2(const BlockStep* steps, int stepCount,
                                                      double* const* rows, int count,
                                                      const unsigned char* scalars)
{
    runStepsWith<stepWithAvx2>(steps, stepCount, rows, count, scalars);
}
#endif

RunStepsWith chooseStepsWith()
{
#if defined(ZORVAN_AVX2_VERSION)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return runStepsWithAvx2;
#endif
    return runStepsWithBaseline;
}

using RunScalarSteps = void (*)(const BlockStep*, int, double* const*, int, std::uint64_t&);

void runScalarStepsBaseline(const BlockStep* steps, int stepCount, double* const* rows, int count,
                            std::uint64_t& scalar)
{
    runScalarSteps<stepWithBaseline>(steps, stepCount, rows, count, scalar);
}

#if defined(ZORVAN_AVX2_VERSION)
__attribute__((target("avx2"))) void runScalarStepsAvx2(const BlockStep* steps, int stepCount,
                                                        double* const* rows, int count,
                                                        std::uint64_t& scalar)
{
    runScalarSteps<stepWithAvx2>(steps, stepCount, rows, count, scalar);
}
#endif

RunScalarSteps chooseScalarSteps()
{
#if defined(ZORVAN_AVX2_VERSION)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return runScalarStepsAvx2;
#endif
    return runScalarStepsBaseline;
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

namespace {

// Each value's bits against the first's, 16 at a time (a loop that vectorises), to the first
// group that differs.
__attribute__((always_inline)) inline bool sameBitsLoop(const double* values, int n)
{
    std::uint64_t first;
    std::memcpy(&first, values, sizeof first);
    int k = 1;
    for (; k + 16 <= n; k += 16) {
        std::uint64_t differ = 0;
        for (int j = 0; j < 16; ++j) {
            std::uint64_t bits;
            std::memcpy(&bits, values + k + j, sizeof bits);
            differ |= bits ^ first;
        }
        if (differ)
            return false;
    }
    std::uint64_t differ = 0;
    for (; k < n; ++k) {
        std::uint64_t bits;
        std::memcpy(&bits, values + k, sizeof bits);
        differ |= bits ^ first;
    }
    return differ == 0;
}

bool sameBitsBaseline(const double* values, int n)
{
    return sameBitsLoop(values, n);
}

#if defined(ZORVAN_AVX2_VERSION)
// Four values a vector, sixteen a round.
__attribute__((target("avx2"))) bool sameBitsAvx2(const double* values, int n)
{
    const __m256i first = _mm256_castpd_si256(_mm256_broadcast_sd(values));
    int k = 0;
    for (; k + 16 <= n; k += 16) {
        const __m256i d0 = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + k)), first);
        const __m256i d1 = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + k + 4)), first);
        const __m256i d2 = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + k + 8)), first);
        const __m256i d3 = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + k + 12)), first);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(d0, d1), _mm256_or_si256(d2, d3));
        if (!_mm256_testz_si256(any, any))
            return false;
    }
    // The rest against the last value read, which is the first's.
    return k == 0 ? sameBitsLoop(values, n) : k >= n || sameBitsLoop(values + k - 1, n - k + 1);
}
#endif

} // namespace

bool sameBits(const double* values, int n)
{
    if (n < 2)
        return true;
#if defined(ZORVAN_AVX2_VERSION)
    static const auto chosen = (__builtin_cpu_init(), __builtin_cpu_supports("avx2")) ? sameBitsAvx2
                                                                                      : sameBitsBaseline;
    return chosen(values, n);
#else
    return sameBitsBaseline(values, n);
#endif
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

void runBlock(const BlockStep* steps, int stepCount, double* const* rows, int count,
              const unsigned char* scalarOperands)
{
    static const RunStepsWith chosen = chooseStepsWith();
    chosen(steps, stepCount, rows, count, scalarOperands);
}

unsigned char scalarOperandsOf(const BlockStep& step, std::uint64_t* scalars)
{
    const unsigned reads = operationTraits[step.op].operands;
    const unsigned char operands = (unsigned char)scalarOperands(step, reads, *scalars);
    const bool argumentRow = step.block && operationTraits[step.op].call && !operationTraits[step.op].direct;
    const std::uint64_t written = std::uint64_t(1) << step.d
        | std::uint64_t(step.op == BlockStep::SinCos) << step.d2 | std::uint64_t(argumentRow) << step.x;
    if (readRows(step, reads) & ~*scalars)
        *scalars &= ~written;
    else
        *scalars |= written;
    return operands;
}

void runBlock(const BlockStep* steps, int stepCount, double* const* rows, int count, std::uint64_t* scalars)
{
    static const RunScalarSteps chosen = chooseScalarSteps();
    chosen(steps, stepCount, rows, count, *scalars);
}

} // namespace Eval
} // namespace Zorvan
