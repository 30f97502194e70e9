// SPDX-License-Identifier: MIT
#ifndef ZORVAN_TRIGONOMETRY_H
#define ZORVAN_TRIGONOMETRY_H

namespace Zorvan {
namespace Eval {

// The engine's sine and cosine. Arguments up to 2^17 in size are reduced by pi/128 in
// double-double precision to a table entry and a small remainder, and evaluated to about 2^-64
// relative error before the final rounding: the result is the correctly rounded value for all
// but about one argument in 100,000, and otherwise off by less than 0.501 ulp. Larger
// arguments, infinities and NaN take the C library's result. The kernels need fused
// multiply-add: a processor without it uses the C library's functions throughout.
struct Trigonometry
{
    double (*sin)(double);
    double (*cos)(double);
    void (*sinCos)(double x, double* sine, double* cosine);
    // The same functions over arrays of n values, giving the same bits, vectorised where the
    // processor allows; an output is never the input.
    void (*sinBlock)(const double* x, double* out, int n);
    void (*cosBlock)(const double* x, double* out, int n);
    void (*sinCosBlock)(const double* x, double* sine, double* cosine, int n);
};

// The functions chosen for this processor, fixed at the first call.
const Trigonometry& trigonometry();

inline double sine(double x) { return trigonometry().sin(x); }
inline double cosine(double x) { return trigonometry().cos(x); }

} // namespace Eval
} // namespace Zorvan

#endif
