#include "bulk.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Zorvan {
namespace Eval {

// The loops are plain IEEE operations on arrays, compiled without contraction into fused
// multiply-adds (see CMakeLists.txt): the vector forms give the bits of the scalar ones.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
#define ZORVAN_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZORVAN_CLONES
#endif

namespace {

// The operands each kind of step reads besides a: bit 0 b, bit 1 c, bit 2 x.
const unsigned char OperandsBeyondA[] = {
    0, 1, 1, 1, 1, 0,       // Copy, Add, Sub, Mul, Div, Neg
    3, 3, 3,                // MulAdd, SubMul, MulSub
    0, 0, 0, 1, 0, 1,       // Square, Cube, PowInt, Pow, Call1, Call2
    0,                      // SinCos
    3, 1,                   // CallMulAdd, CallMul
    1, 1, 1, 1,             // AddCall, SubCall, MulCall, DivCall
    3, 3, 3, 3,             // AddCallMul .. DivCallMul
    7, 7, 7, 7, 7, 7,       // MulAddCAdd .. MulSubCSub
    3, 3,                   // SquareMulAdd, SquareMulSub
};
static_assert(sizeof(OperandsBeyondA) == BlockStep::SquareMulSub + 1, "one entry per kind of step");

// Calls and powers: the steps that cost much more than repeating a value.
inline bool costly(BlockStep::Op op)
{
    return op >= BlockStep::PowInt && op <= BlockStep::DivCallMul;
}

// One step over points [0, m) of its rows.
__attribute__((always_inline)) inline void runStep(const BlockStep& st, double* const* rows, int m)
{
    double* __restrict d = rows[st.d];
    const double* __restrict a = rows[st.a];
    const double* __restrict b = rows[st.b];
    const double* __restrict c = rows[st.c];
    const double* __restrict x = rows[st.x];
    const UnaryFunction fn = st.fn;
    if (st.block && st.op >= BlockStep::CallMulAdd && st.op <= BlockStep::DivCallMul) {
        double* __restrict t = rows[st.x];
        switch (st.op) {
        case BlockStep::CallMulAdd: case BlockStep::CallMul: st.block(a, t, m); break;
        case BlockStep::AddCall: case BlockStep::AddCallMul: for (int k = 0; k < m; ++k) t[k] = a[k] + b[k]; break;
        case BlockStep::SubCall: case BlockStep::SubCallMul: for (int k = 0; k < m; ++k) t[k] = a[k] - b[k]; break;
        case BlockStep::MulCall: case BlockStep::MulCallMul: for (int k = 0; k < m; ++k) t[k] = a[k] * b[k]; break;
        default: for (int k = 0; k < m; ++k) t[k] = a[k] / b[k]; break;
        }
        switch (st.op) {
        case BlockStep::CallMulAdd: for (int k = 0; k < m; ++k) d[k] = c[k] + t[k] * b[k]; break;
        case BlockStep::CallMul: for (int k = 0; k < m; ++k) d[k] = t[k] * b[k]; break;
        case BlockStep::AddCall: case BlockStep::SubCall: case BlockStep::MulCall: case BlockStep::DivCall:
            st.block(t, d, m);
            break;
        default:
            st.block(t, d, m);
            for (int k = 0; k < m; ++k)
                d[k] = d[k] * c[k];
            break;
        }
        return;
    }
    switch (st.op) {
    case BlockStep::Copy: for (int k = 0; k < m; ++k) d[k] = a[k]; break;
    case BlockStep::Add: for (int k = 0; k < m; ++k) d[k] = a[k] + b[k]; break;
    case BlockStep::Sub: for (int k = 0; k < m; ++k) d[k] = a[k] - b[k]; break;
    case BlockStep::Mul: for (int k = 0; k < m; ++k) d[k] = a[k] * b[k]; break;
    case BlockStep::Div: for (int k = 0; k < m; ++k) d[k] = a[k] / b[k]; break;
    case BlockStep::Neg: for (int k = 0; k < m; ++k) d[k] = -a[k]; break;
    case BlockStep::MulAdd: for (int k = 0; k < m; ++k) d[k] = c[k] + a[k] * b[k]; break;
    case BlockStep::SubMul: for (int k = 0; k < m; ++k) d[k] = c[k] - a[k] * b[k]; break;
    case BlockStep::MulSub: for (int k = 0; k < m; ++k) d[k] = a[k] * b[k] - c[k]; break;
    case BlockStep::Square: for (int k = 0; k < m; ++k) d[k] = a[k] * a[k]; break;
    case BlockStep::Cube: for (int k = 0; k < m; ++k) d[k] = a[k] * (a[k] * a[k]); break;
    case BlockStep::PowInt: {
        const int n = st.n;
        for (int k = 0; k < m; ++k)
            d[k] = powIntSigned(a[k], n);
        break;
    }
    case BlockStep::Pow: for (int k = 0; k < m; ++k) d[k] = power(a[k], b[k]); break;
    case BlockStep::Call1:
        if (st.block) {
            st.block(a, d, m);
            break;
        }
        for (int k = 0; k < m; ++k)
            d[k] = fn(a[k]);
        break;
    case BlockStep::Call2: {
        const BinaryFunction f2 = st.f2;
        for (int k = 0; k < m; ++k)
            d[k] = f2(a[k], b[k]);
        break;
    }
    case BlockStep::SinCos: {
        double* __restrict d2 = rows[st.d2];
        if (st.sinCosBlock) {
            st.sinCosBlock(a, d, d2, m);
            break;
        }
        for (int k = 0; k < m; ++k)
            st.sincos(a[k], d + k, d2 + k);
        break;
    }
    case BlockStep::CallMulAdd: for (int k = 0; k < m; ++k) { const double v = fn(a[k]); d[k] = c[k] + v * b[k]; } break;
    case BlockStep::CallMul: for (int k = 0; k < m; ++k) { const double v = fn(a[k]); d[k] = v * b[k]; } break;
    case BlockStep::AddCall: for (int k = 0; k < m; ++k) d[k] = fn(a[k] + b[k]); break;
    case BlockStep::SubCall: for (int k = 0; k < m; ++k) d[k] = fn(a[k] - b[k]); break;
    case BlockStep::MulCall: for (int k = 0; k < m; ++k) d[k] = fn(a[k] * b[k]); break;
    case BlockStep::DivCall: for (int k = 0; k < m; ++k) d[k] = fn(a[k] / b[k]); break;
    case BlockStep::AddCallMul: for (int k = 0; k < m; ++k) { const double v = fn(a[k] + b[k]); d[k] = v * c[k]; } break;
    case BlockStep::SubCallMul: for (int k = 0; k < m; ++k) { const double v = fn(a[k] - b[k]); d[k] = v * c[k]; } break;
    case BlockStep::MulCallMul: for (int k = 0; k < m; ++k) { const double v = fn(a[k] * b[k]); d[k] = v * c[k]; } break;
    case BlockStep::DivCallMul: for (int k = 0; k < m; ++k) { const double v = fn(a[k] / b[k]); d[k] = v * c[k]; } break;
    case BlockStep::MulAddCAdd: for (int k = 0; k < m; ++k) d[k] = (x[k] + a[k] * b[k]) + c[k]; break;
    case BlockStep::MulAddCSub: for (int k = 0; k < m; ++k) d[k] = (x[k] + a[k] * b[k]) - c[k]; break;
    case BlockStep::SubMulCAdd: for (int k = 0; k < m; ++k) d[k] = (x[k] - a[k] * b[k]) + c[k]; break;
    case BlockStep::SubMulCSub: for (int k = 0; k < m; ++k) d[k] = (x[k] - a[k] * b[k]) - c[k]; break;
    case BlockStep::MulSubCAdd: for (int k = 0; k < m; ++k) d[k] = (a[k] * b[k] - x[k]) + c[k]; break;
    case BlockStep::MulSubCSub: for (int k = 0; k < m; ++k) d[k] = (a[k] * b[k] - x[k]) - c[k]; break;
    case BlockStep::SquareMulAdd: for (int k = 0; k < m; ++k) d[k] = a[k] * a[k] + b[k] * c[k]; break;
    case BlockStep::SquareMulSub: for (int k = 0; k < m; ++k) d[k] = b[k] * c[k] - a[k] * a[k]; break;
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

__attribute__((always_inline)) inline void spread(double* row, int m)
{
    const double v = row[0];
    for (int k = 1; k < m; ++k)
        row[k] = v;
}

} // namespace

// A step whose operands each hold one value throughout the block (a parameter that is the
// same at every point, a constant, or the value of such a step) computes its first point only
// and repeats it: every operation is a function of its operands alone, so the bits are those of
// the full loop. Only calls and powers are worth it; arithmetic runs in full and passes the
// uniformity of its operands on. A row is read through only when a call needs it.
ZORVAN_CLONES
void runBlock(const BlockStep* steps, int stepCount, double* const* rows, int count)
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
        const unsigned beyond = OperandsBeyondA[st.op];
        const std::uint64_t operands = std::uint64_t(1) << st.a | std::uint64_t(beyond & 1) << st.b
            | std::uint64_t(beyond >> 1 & 1) << st.c | std::uint64_t(beyond >> 2) << st.x;
        const bool fused = st.block && st.op >= BlockStep::CallMulAdd && st.op <= BlockStep::DivCallMul;
        const std::uint64_t written = std::uint64_t(1) << st.d
            | std::uint64_t(st.op == BlockStep::SinCos) << st.d2 | std::uint64_t(fused) << st.x;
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
            spread(rows[__builtin_ctzll(w)], m);
    }
}

} // namespace Eval
} // namespace Zorvan
