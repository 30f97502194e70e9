#include "bulk.h"

namespace Zorvan {
namespace Eval {

// The loops are plain IEEE operations on arrays, compiled without contraction into fused
// multiply-adds (see CMakeLists.txt): the vector forms give the bits of the scalar ones.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
#define ZORVAN_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZORVAN_CLONES
#endif

ZORVAN_CLONES
void runBlock(const BlockStep* steps, int stepCount, double* const* rows, int count)
{
    const int m = count;
    for (int s = 0; s < stepCount; ++s) {
        const BlockStep& st = steps[s];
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
            continue;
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
}

} // namespace Eval
} // namespace Zorvan
