// SPDX-License-Identifier: MIT
#include "analyzer.h"
#include "analyzer_p.h"
#include "enginelimits.h"
#include "expressiontree.h"

#include "ast.h"
#include "interval.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace Zorvan {

using Ast::Kind;
using Ast::Node;
using Ast::Op;

namespace {

// Computes bounds on the values an expression can take while its arguments range over boxes, with
// flags for where it may be undefined or discontinuous. The analyzer compiles its current tree
// into a flat stack program, reuses it until the tree, the store's revision or the run stack
// changes, and runs it over up to 32 boxes at a time. Finite, unflagged operands of common
// arithmetic take a short path; others go through the interval functions, which step outwards to
// cover rounding. Where no bound is known, the answer is the widest interval, not an error. A
// separate part turns a condition into a field whose sign tells where it holds.
const double Inf = std::numeric_limits<double>::infinity();
// Library functions are trusted to this relative error (far above their documented one).
const double LibraryError = 0x1p-40;
// Trigonometric functions of larger arguments are bounded by their range only.
const double LargestReducedArgument = 0x1p30;
// Values this small may come out as 0 from the engine's own order of operations.
const double TinyValue = 1e-280;
// Counted per function name: how many bodies of the same function may be open inside each other. A
// recursive definition stops unrolling here and ends in Anything.
const int MaxInlineDepth = Limits::IntervalInlineDepth;
const int MaxCompileDepth = Limits::IntervalCompileDepth;
// The depth limits alone do not bound the size of a program: a function that calls another one
// twice, which again calls another one twice, doubles the code at each level.
const int MaxInstructions = 1 << 20;

// One step outwards, at least an ulp: a nonzero |v| 2^-51 is at least one ulp of v, and the
// rounded sum cannot fall back below the next double. Infinities and NaN stay as they are.
inline double down(double v)
{
    // A lower bound of +inf can come from overflow, where the exact value is finite but above
    // DBL_MAX, so it drops to DBL_MAX; -inf is already the widest. DBL_TRUE_MIN matters at 0,
    // where the relative part vanishes and the bound would not move.
    return std::isinf(v) ? (v > 0 ? DBL_MAX : v) : v - (std::fabs(v) * 0x1p-51 + DBL_TRUE_MIN);
}
// The mirror image of down(): an upper bound that overflowed to -inf rises to -DBL_MAX, and +inf
// stays.
inline double up(double v)
{
    return std::isinf(v) ? (v < 0 ? -DBL_MAX : v) : v + (std::fabs(v) * 0x1p-51 + DBL_TRUE_MIN);
}

// One rounding of an exactly rounded operation: a bound that is not a number (inf - inf)
// becomes the widest one.
Interval rounded(double lower, double upper)
{
    // Only NaN differs from itself. Each end is tested alone, so a NaN at one end does not throw
    // away the bound found at the other.
    Interval r(lower == lower ? down(lower) : -Inf, upper == upper ? up(upper) : Inf);
    if (lower != lower || upper != upper)
        r.mayBeUndefined = true;
    return r;
}

// A library function's result, widened by its error.
double libraryDown(double v)
{
    if (v != v)
        return -Inf;
    if (std::isinf(v))
        return v;
    // A lower bound of 1e-300 becomes 0, since the evaluated value may have underflowed to 0. Tiny
    // negative values need no such case, because the step below takes them further from 0.
    if (v > 0. && v < TinyValue)
        return 0.;
    return v - std::fabs(v) * LibraryError - DBL_TRUE_MIN;
}

// Mirrors libraryDown(): NaN gives Inf, and a tiny negative upper bound rises to 0.
double libraryUp(double v)
{
    if (v != v)
        return Inf;
    if (std::isinf(v))
        return v;
    if (v < 0. && v > -TinyValue)
        return 0.;
    return v + std::fabs(v) * LibraryError + DBL_TRUE_MIN;
}

Interval library(double lower, double upper)
{
    return Interval(libraryDown(lower), libraryUp(upper));
}

// Flags are joined by or and are not cleared here, so a doubt about an operand carries over into
// the results built on it. The ends of r stay as they are.
Interval withFlags(Interval r, const Interval& a)
{
    r.mayBeUndefined |= a.mayBeUndefined;
    r.mayBeDiscontinuous |= a.mayBeDiscontinuous;
    return r;
}

Interval withFlags(Interval r, const Interval& a, const Interval& b)
{
    return withFlags(withFlags(r, a), b);
}

// The ends of an empty interval mean nothing and would spoil the minimum and maximum, so the other
// operand is returned alone. The flags of the empty one still count.
Interval hull(const Interval& a, const Interval& b)
{
    if (a.isEmpty())
        return withFlags(b, a);
    if (b.isEmpty())
        return withFlags(a, b);
    return withFlags(Interval(std::min(a.lower, b.lower), std::max(a.upper, b.upper)), a, b);
}

// The part of `a` within [lower, upper]; undefined where `a` reaches outside.
Interval restrict(const Interval& a, double lower, double upper)
{
    // Restricting [-1, 4] to [0, Inf] gives [0, 4] with the undefined flag; [-3, -1] has no part
    // inside and gives nowhere() with the flags of a.
    Interval r = a;
    if (a.lower < lower || a.upper > upper)
        r.mayBeUndefined = true;
    r.lower = std::max(a.lower, lower);
    r.upper = std::min(a.upper, upper);
    if (r.isEmpty())
        return withFlags(Interval::nowhere(), a);
    return r;
}

// f increasing over the defined part of a.
template<typename F>
Interval increasing(const Interval& a, F f)
{
    // Correct only if f increases over the whole of a, so callers first cut a to the domain of f.
    // The two end values then bound the values between them.
    return withFlags(library(f(a.lower), f(a.upper)), a);
}

template<typename F>
Interval decreasing(const Interval& a, F f)
{
    // A decreasing f takes its smallest value at the upper end, so the ends change places.
    return withFlags(library(f(a.upper), f(a.lower)), a);
}

bool reaches(const Interval& a, double end) { return a.lower == end || a.upper == end; }

// inf - inf is NaN at a point where both are reached.
Interval plus(const Interval& a, const Interval& b)
{
    Interval r = withFlags(rounded(a.lower + b.lower, a.upper + b.upper), a, b);
    // The ends alone do not show this. For [1, inf] + [-inf, 2] they are 1 - inf = -inf and inf +
    // 2 = inf, neither of them NaN, yet the sum of the two infinities lies among the points.
    if ((reaches(a, Inf) && reaches(b, -Inf)) || (reaches(a, -Inf) && reaches(b, Inf)))
        r.mayBeUndefined = true;
    return r;
}

// Changing a sign is exact, so no outward step is taken. The ends swap: [1, 3] becomes [-3, -1].
Interval negate(const Interval& a)
{
    return withFlags(Interval(-a.upper, -a.lower), a);
}

// The operands are treated as independent, so x - x over [0, 1] gives about [-1, 1] and not 0.
// That is wide but still holds the true value.
Interval minus(const Interval& a, const Interval& b)
{
    return plus(a, negate(b));
}

// A product that is not a number (0 times infinity) is NaN at that point, and 0 bounds it
// from either side.
double productOr0(double a, double b, bool* undefined)
{
    const double p = a * b;
    if (p != p) {
        *undefined = true;
        return 0.;
    }
    return p;
}

Interval times(const Interval& a, const Interval& b)
{
    // The extremes of a product lie at the corners. For [-1, 2] times [3, 4] these are -3, -4, 6
    // and 8, which gives [-4, 8] before the outward step.
    bool undefined = false;
    const double p[4] = {productOr0(a.lower, b.lower, &undefined),
                         productOr0(a.lower, b.upper, &undefined),
                         productOr0(a.upper, b.lower, &undefined),
                         productOr0(a.upper, b.upper, &undefined)};
    Interval r = rounded(*std::min_element(p, p + 4), *std::max_element(p, p + 4));
    r.mayBeUndefined |= undefined;
    // 0 times infinity can also occur away from the corners. For [-1, 1] times [2, inf] the
    // corners are -2, -inf, 2 and inf, none of them NaN, but 0 lies inside the first operand.
    if ((a.contains(0.) && (reaches(b, Inf) || reaches(b, -Inf)))
        || (b.contains(0.) && (reaches(a, Inf) || reaches(a, -Inf))))
        r.mayBeUndefined = true;
    return withFlags(r, a, b);
}

// Both factors are the same value here, which times() cannot know: [-1, 2] times itself gives [-2,
// 4], while the square gives [0, 4]. The lower bound 0 is exact and is not stepped outwards.
Interval square(const Interval& a)
{
    const double l = a.lower * a.lower;
    const double u = a.upper * a.upper;
    if (a.lower <= 0. && a.upper >= 0.)
        return withFlags(Interval(0., up(std::max(l, u))), a);
    return withFlags(Interval(down(std::min(l, u)), up(std::max(l, u))), a);
}

// 1/b: unbounded, and not continuous, where b reaches 0.
Interval reciprocal(const Interval& b)
{
    // 1/b decreases on either side of 0, so the ends swap: [2, 4] gives [0.25, 0.5]. If b only
    // touches 0 from one side, one finite bound remains: [0, 4] gives 0.25 up to Inf.
    Interval r;
    if (b.lower > 0. || b.upper < 0.)
        r = rounded(1. / b.upper, 1. / b.lower);
    else if (b.lower == 0. && b.upper == 0.)
        r = Interval(-Inf, Inf);
    else if (b.lower == 0.)
        r = Interval(down(1. / b.upper), Inf);
    else if (b.upper == 0.)
        r = Interval(-Inf, up(1. / b.lower));
    // The pole is recorded as a discontinuity and not as undefined, because floating-point
    // division of 1 by 0 gives an infinity and not NaN.
    if (b.lower <= 0. && b.upper >= 0.)
        r.mayBeDiscontinuous = true;
    return withFlags(r, b);
}

double quotientOr0(double a, double b, bool* undefined)
{
    const double q = a / b;
    if (q != q) {
        *undefined = true;
        return 0.;
    }
    return q;
}

Interval divide(const Interval& a, const Interval& b)
{
    // With 0 in the divisor the corner quotients would miss the pole, so the quotient goes through
    // the reciprocal. [1, 2] / [0, 4] becomes [1, 2] times [0.25, Inf], which is about 0.25 up to
    // Inf.
    if (b.lower <= 0. && b.upper >= 0.) {
        Interval r = times(a, reciprocal(b));
        if (a.contains(0.))
            r.mayBeUndefined = true; // 0/0
        // 1/b is one-sided, but signs of a on both sides of 0 make it two-sided.
        if (b.lower < 0. && b.upper > 0.)
            r = withFlags(Interval(-Inf, Inf), r);
        r.mayBeDiscontinuous = true;
        return r;
    }
    bool undefined = false;
    // Without 0 in the divisor the extremes are at the corners. For [1, 2] / [4, 8] these are
    // 0.25, 0.125, 0.5 and 0.25, so the bounds are 0.125 and 0.5 before rounding.
    const double q[4] = {quotientOr0(a.lower, b.lower, &undefined),
                         quotientOr0(a.lower, b.upper, &undefined),
                         quotientOr0(a.upper, b.lower, &undefined),
                         quotientOr0(a.upper, b.upper, &undefined)};
    Interval r = rounded(*std::min_element(q, q + 4), *std::max_element(q, q + 4));
    r.mayBeUndefined |= undefined;
    if ((reaches(a, Inf) || reaches(a, -Inf)) && (reaches(b, Inf) || reaches(b, -Inf)))
        r.mayBeUndefined = true;
    return withFlags(r, a, b);
}

bool isPoint(const Interval& a) { return a.lower == a.upper; }

// The finiteness test is needed because floor(inf) equals inf.
bool isWhole(double v) { return std::isfinite(v) && v == std::floor(v); }

// x^n for a whole n, as the engine multiplies it out.
Interval wholePower(const Interval& a, double n)
{
    // Tested before the empty case, because the engine's power gives 1 for exponent 0 even at a
    // NaN base.
    if (n == 0.)
        return withFlags(Interval(1., 1.), a);
    if (a.isEmpty())
        return a;
    if (n == 2.)
        return square(a);
    // Takes the positive power first and then its reciprocal, so a base that holds 0 gets its pole
    // from reciprocal(). The extra library margin covers the accumulated roundings.
    if (n < 0.) {
        Interval r = reciprocal(wholePower(a, -n));
        return withFlags(library(r.lower, r.upper), r);
    }
    // Two roundings of a product are within the step of down() and up().
    const bool numbers = a.lower == a.lower && a.upper == a.upper;
    // The cube increases over the whole line, so its ends come from the ends of a. The numbers
    // test keeps NaN ends out of this path and of the next one.
    if (n == 3. && numbers)
        return withFlags(rounded(a.lower * a.lower * a.lower, a.upper * a.upper * a.upper), a);
    if (n == 4. && numbers)
        return square(square(a));
    // An odd power is increasing everywhere. An even one has its minimum at 0: for [-2, 1] to the
    // 6th the end values are 64 and 1, but the range is [0, 64].
    const bool even = std::fmod(n, 2.) == 0.;
    const double l = std::pow(a.lower, n);
    const double u = std::pow(a.upper, n);
    if (!even)
        return withFlags(library(l, u), a);
    if (a.lower <= 0. && a.upper >= 0.)
        return withFlags(Interval(0., libraryUp(std::max(l, u))), a);
    return withFlags(library(std::min(l, u), std::max(l, u)), a);
}

Interval power(const Interval& a, const Interval& b)
{
    // A fixed whole exponent gets the sharper treatment of wholePower(), which also handles
    // negative bases. It comes before the empty test so that exponent 0 still gives 1.
    if (isPoint(b) && isWhole(b.lower) && std::fabs(b.lower) <= 1024.)
        return withFlags(wholePower(a, b.lower), b);
    if (a.isEmpty() || b.isEmpty())
        return withFlags(Interval::nowhere(), a, b);
    // A real power of a negative base is NaN, and whole powers of it jump in sign.
    if (a.lower < 0. && !(isPoint(b) && !isWhole(b.lower)))
        return withFlags(Interval::anything(), a, b);
    // What remains with a negative part has a single exponent that is not whole, such as 0.5. The
    // negative part is NaN there, so it is cut off and flagged.
    Interval base = restrict(a, 0., Inf);
    if (base.isEmpty())
        return withFlags(base, b);
    // Monotone in each argument over base >= 0: the extremes are at the corners.
    const double p[4] = {std::pow(base.lower, b.lower), std::pow(base.lower, b.upper),
                         std::pow(base.upper, b.lower), std::pow(base.upper, b.upper)};
    // Example: [0.25, 4] to [-1, 1] has the corners 4, 0.25, 0.25 and 4, so the bounds are 0.25
    // and 4, and the value 1 at exponent 0 lies between them.
    double l = Inf, u = -Inf;
    bool undefined = false;
    for (double v : p) {
        if (v != v) {
            undefined = true;
            continue;
        }
        l = std::min(l, v);
        u = std::max(u, v);
    }
    Interval r = withFlags(undefined ? Interval(-Inf, Inf) : library(l, u), base, b);
    r.mayBeUndefined |= undefined;
    // A base that reaches 0 with a negative exponent grows without limit, so the upper bound is
    // opened. The corners may not show it at exponent 0, where pow(0, 0) is 1.
    if (base.lower == 0. && b.lower <= 0.) {
        r.upper = Inf;
        r.mayBeDiscontinuous = true;
        r.mayBeUndefined |= b.lower == 0.; // 0^0 next to 0^-x
    }
    return r;
}

// sin over a: the end values, widened to ±1 where a holds a peak or a trough. `shift` moves
// the peaks (pi/2 for the sine, 0 for the cosine).
Interval periodic(const Interval& a, double (*f)(double), double shift)
{
    if (a.isEmpty())
        return a;
    // The sine and cosine of an infinity are NaN, so the range alone is not enough and the
    // undefined flag is set too.
    if (std::isinf(a.lower) || std::isinf(a.upper)) {
        Interval r = withFlags(Interval(-1., 1.), a);
        r.mayBeUndefined = true;
        return r;
    }
    // Written as negated comparisons so that NaN also takes this branch. A width of 6 is just
    // under a full period, beyond which the range is as good as [-1, 1] anyway.
    if (!(a.upper - a.lower < 6.) || !(std::fabs(a.lower) < LargestReducedArgument)
        || !(std::fabs(a.upper) < LargestReducedArgument))
        return withFlags(Interval(-1., 1.), a);
    // The end values bound the function where it has no peak or trough inside. The library margin
    // may push them past 1 or -1, so they are clamped to the true range.
    const double lo = std::min(1., libraryDown(std::min(f(a.lower), f(a.upper))));
    const double hi = std::max(-1., libraryUp(std::max(f(a.lower), f(a.upper))));
    Interval r(std::max(-1., lo), std::min(1., hi));
    // Peaks at shift + 2k pi, troughs at shift + pi + 2k pi; the test reaches a little wider.
    const double slack = 1e-9 * (1. + std::fabs(a.lower) + std::fabs(a.upper));
    // k picks the first such point not left of a, and the test asks whether it is still within a.
    // For the sine over [1, 2], k is 0 and the peak at 1.571 lies inside, so the upper bound
    // becomes 1; the trough at 4.712 does not, so the lower bound stays near 0.841.
    const auto holds = [&](double offset) {
        const double k = std::ceil((a.lower - slack - shift - offset) / (2. * M_PI));
        return shift + offset + 2. * M_PI * k <= a.upper + slack;
    };
    if (holds(0.))
        r.upper = 1.;
    if (holds(M_PI))
        r.lower = -1.;
    return withFlags(r, a);
}

// Whether a holds a point offset + k pi, with a little slack.
bool holdsMultipleOfPi(const Interval& a, double offset)
{
    // The slack grows with the argument, because the rounding of large values and of multiples of
    // pi does too. A false hit only widens the result, whereas a missed point would make it wrong.
    const double slack = 1e-9 * (1. + std::fabs(a.lower) + std::fabs(a.upper));
    const double k = std::ceil((a.lower - slack - offset) / M_PI);
    return offset + M_PI * k <= a.upper + slack;
}

Interval tangent(const Interval& a, bool cotangent)
{
    if (a.isEmpty())
        return a;
    // The tangent has its poles at pi/2 + k pi and the cotangent at k pi.
    const double pole = cotangent ? 0. : M_PI / 2.;
    // 3.1 is just below pi, the distance between poles, so a wider interval is bound to hold one.
    // [1, 2] holds 1.571 and has no bound for the tangent, while [0.5, 1] passes and is monotone.
    if (!(a.upper - a.lower < 3.1) || !(std::fabs(a.lower) < LargestReducedArgument)
        || !(std::fabs(a.upper) < LargestReducedArgument) || holdsMultipleOfPi(a, pole)) {
        Interval r = withFlags(Interval(-Inf, Inf), a);
        r.mayBeDiscontinuous = true;
        r.mayBeUndefined |= std::isinf(a.lower) || std::isinf(a.upper);
        return r;
    }
    if (cotangent)
        return decreasing(a, [](double v) { return 1. / std::tan(v); });
    return increasing(a, [](double v) { return std::tan(v); });
}

Interval cosh(const Interval& a)
{
    // cosh is even with its minimum 1 at 0, so the farther end gives the maximum: [-1, 3] gives 1
    // up to cosh(3). Away from 0 the nearer end gives the minimum.
    if (a.lower <= 0. && a.upper >= 0.)
        return withFlags(Interval(1., libraryUp(std::cosh(std::max(-a.lower, a.upper)))), a);
    return withFlags(library(std::cosh(std::min(std::fabs(a.lower), std::fabs(a.upper))),
                             std::cosh(std::max(std::fabs(a.lower), std::fabs(a.upper)))),
                     a);
}

// Exact in floating point, so no outward step is taken. [-3, 2] gives [0, 3].
Interval absolute(const Interval& a)
{
    if (a.lower >= 0.)
        return a;
    if (a.upper <= 0.)
        return negate(a);
    return withFlags(Interval(0., std::max(-a.lower, a.upper)), a);
}

// A step function, exact in floating point: not continuous where its ends differ.
Interval step(const Interval& a, double (*f)(double))
{
    // f must be increasing. Floor over [1.2, 2.7] gives [1, 2] and is flagged as discontinuous;
    // over [1.2, 1.7] it gives [1, 1] and is not.
    Interval r = withFlags(Interval(f(a.lower), f(a.upper)), a);
    if (r.lower != r.upper)
        r.mayBeDiscontinuous = true;
    return r;
}

Interval sign(const Interval& a)
{
    const auto s = [](double v) { return v > 0. ? 1. : v < 0. ? -1. : 0.; };
    return step(a, s);
}

// The engine's real n-th root: odd whole n take negative x, others do not.
double realRoot(double x, double n)
{
    if (n == 2.)
        return std::sqrt(x);
    if (n == 3.)
        return std::cbrt(x);
    // pow() of a negative base with the exponent 1/n is NaN, so the sign is taken out first: for x
    // = -32 and n = 5 this is -pow(32, 0.2), which is -2.
    if (x < 0. && n == std::floor(n) && std::fmod(n, 2.) != 0.)
        return -std::pow(-x, 1. / n);
    return std::pow(x, 1. / n);
}

Interval root(const Interval& a, const Interval& n)
{
    // A degree that varies would change which x are allowed from point to point, so only a single
    // finite positive degree gets a real bound.
    if (!isPoint(n) || !(n.lower > 0.) || !std::isfinite(n.lower))
        return withFlags(Interval::anything(), a, n);
    const double degree = n.lower;
    const auto f = [degree](double v) { return realRoot(v, degree); };
    if (!isWhole(degree)) // a whole 1/n takes negative x too
        return withFlags(Interval::anything(), a, n);
    // An odd root increases over the whole line: [-8, 27] with degree 3 gives about [-2, 3]. An
    // even root is first cut to x >= 0, with the undefined flag set if that removes something.
    if (std::fmod(degree, 2.) != 0.)
        return withFlags(increasing(a, f), n);
    const Interval x = restrict(a, 0., Inf);
    return x.isEmpty() ? withFlags(x, n) : withFlags(increasing(x, f), n);
}

double factorialOf(double n)
{
    return std::tgamma(n + 1.);
}

// n! is increasing from 0.4616 on (the gamma function's minimum lies at 1.4616).
Interval factorial(const Interval& a)
{
    // The single point 0 counts as increasing too. An interval such as [0.2, 3], which spans the
    // minimum, is in neither case and gets no bound.
    if (a.lower >= 0.5 || (a.lower >= 0. && a.upper <= 0.))
        return increasing(a, factorialOf);
    if (a.lower >= 0. && a.upper <= 0.5)
        return withFlags(library(0.88, 1.), a); // gamma over [1, 1.5]
    return withFlags(Interval::anything(), a);
}

Interval mod(const Interval& a, const Interval& b)
{
    // A divisor range that holds 0 has no usable quotient, so nothing is claimed.
    if (b.contains(0.) || a.isEmpty() || b.isEmpty())
        return withFlags(Interval::anything(), a, b);
    // The remainder of an infinite value is NaN, but the finite values beside it still stay
    // between 0 and the divisor.
    if (!std::isfinite(a.lower) || !std::isfinite(a.upper)) {
        Interval r = withFlags(Interval(std::min(0., b.lower), std::max(0., b.upper)), a, b);
        r.mayBeDiscontinuous = true;
        r.mayBeUndefined = true;
        return r;
    }
    if (isPoint(b)) {
        // For [7, 8] mod 3 both quotients floor to 2, so the result is [7 - 6, 8 - 6] = [1, 2]
        // with a little slack. The ends stepped outwards must give the same k, or rounding could
        // put a point in the next period. For [7, 9] the quotients floor to 2 and 3, and the bound
        // below applies.
        const double k = std::floor(a.lower / b.lower);
        // Within one period the remainder is a - k b, continuous.
        if (k == std::floor(a.upper / b.lower) && std::fabs(k) < 0x1p50
            && std::floor(down(a.lower) / b.lower) == k && std::floor(up(a.upper) / b.lower) == k)
        {
            // The engine's remainder is exact, and so is a - k b but for its rounding.
            const double slack = 4. * DBL_EPSILON * (std::fabs(a.lower) + std::fabs(a.upper) + std::fabs(k * b.lower));
            return withFlags(Interval(a.lower - k * b.lower - slack, a.upper - k * b.lower + slack), a, b);
        }
    }
    // The remainder has the sign of the divisor, so it lies between 0 and b: [0, 3] for b = 3 and
    // [-3, 0] for b = -3. It may jump at a multiple of b.
    Interval r = withFlags(Interval(std::min(0., b.lower), std::max(0., b.upper)), a, b);
    r.mayBeDiscontinuous = true;
    return r;
}

// Truth values: [0, 0] false, [1, 1] true, [0, 1] either.
Interval truthValue(bool canBeTrue, bool canBeFalse, const Interval& a, const Interval& b)
{
    // If both outcomes are possible, the truth value changes somewhere in the box, which is a jump
    // from 0 to 1.
    Interval r = withFlags(Interval(canBeFalse ? 0. : 1., canBeTrue ? 1. : 0.), a, b);
    if (canBeTrue && canBeFalse)
        r.mayBeDiscontinuous = true;
    return r;
}

// Where a value can be NaN, a comparison of it is false.
Interval compare(Op op, const Interval& a, const Interval& b)
{
    // An empty operand stands for NaN everywhere. A comparison with NaN is false, except for "not
    // equal", which is true.
    if (a.isEmpty() || b.isEmpty())
        return op == Op::Neq ? truthValue(true, false, a, b) : truthValue(false, true, a, b);
    // Each outcome is tested on the most favourable ends. [1, 3] < [2, 5] can be true as 1 < 5 and
    // false as 3 >= 2, so it gives [0, 1]; [1, 2] < [3, 4] cannot be false as 2 < 3, so it gives
    // [1, 1].
    bool canTrue = false, canFalse = false;
    switch (op) {
    case Op::Lt: canTrue = a.lower < b.upper; canFalse = a.upper >= b.lower; break;
    case Op::Leq: canTrue = a.lower <= b.upper; canFalse = a.upper > b.lower; break;
    case Op::Gt: canTrue = a.upper > b.lower; canFalse = a.lower <= b.upper; break;
    case Op::Geq: canTrue = a.upper >= b.lower; canFalse = a.lower < b.upper; break;
    case Op::Eq:
        canTrue = a.lower <= b.upper && b.lower <= a.upper;
        // Equality is certain only when both sides are the same single point. Two equal intervals
        // of some width still hold unequal pairs.
        canFalse = !(isPoint(a) && isPoint(b) && a.lower == b.lower);
        break;
    default: // Neq
        canFalse = a.lower <= b.upper && b.lower <= a.upper;
        canTrue = !(isPoint(a) && isPoint(b) && a.lower == b.lower);
        break;
    }
    if (a.mayBeUndefined || b.mayBeUndefined)
        canFalse = true;
    if (op == Op::Neq && (a.mayBeUndefined || b.mayBeUndefined))
        canTrue = true;
    return truthValue(canTrue, canFalse, a, b);
}

// NaN is not 0 and so counts as true, which is why the undefined flag alone makes truth possible.
// The two tests are independent, and both hold for [0, 1].
bool canBeTrue(const Interval& a) { return a.mayBeUndefined || !(a.lower == 0. && a.upper == 0.); }
bool canBeFalse(const Interval& a) { return a.contains(0.); }

Interval logic(Op op, const Interval& a, const Interval& b)
{
    // The four possibilities are combined as if the operands were independent. If a can only be
    // true and b can be either, And gives either and Or gives only true.
    const bool at = canBeTrue(a), af = canBeFalse(a), bt = canBeTrue(b), bf = canBeFalse(b);
    switch (op) {
    case Op::And: return truthValue(at && bt, af || bf, a, b);
    case Op::Or: return truthValue(at || bt, af && bf, a, b);
    default: return truthValue((at && bf) || (af && bt), (at && bt) || (af && bf), a, b); // Xor
    }
}

Interval minimum(const Interval& a, const Interval& b)
{
    if (a.mayBeUndefined || b.mayBeUndefined)
        return hull(a, b); // NaN at a point of one of them gives NaN there
    // Each end is combined by itself: the minimum of [1, 5] and [2, 3] is [1, 3].
    return withFlags(Interval(std::min(a.lower, b.lower), std::min(a.upper, b.upper)), a, b);
}

Interval maximum(const Interval& a, const Interval& b)
{
    if (a.mayBeUndefined || b.mayBeUndefined)
        return hull(a, b);
    return withFlags(Interval(std::max(a.lower, b.lower), std::max(a.upper, b.upper)), a, b);
}

Interval unary(Op op, const Interval& a)
{
    // Not must come before the empty test below, since it gives a definite truth value for NaN
    // where the other operators pass the emptiness on.
    if (op == Op::Not) // NaN is true
        return truthValue(canBeFalse(a), canBeTrue(a), a, a);
    if (a.isEmpty())
        return a;
    switch (op) {
    case Op::Negate: return negate(a);
    case Op::Sin: return periodic(a, [](double v) { return std::sin(v); }, M_PI / 2.);
    case Op::Cos: return periodic(a, [](double v) { return std::cos(v); }, 0.);
    case Op::Tan: return tangent(a, false);
    case Op::Cot: return tangent(a, true);
    // The secant is bounded as 1/cos, so its poles come out of reciprocal() when the cosine's
    // range reaches 0.
    case Op::Sec: return reciprocal(periodic(a, [](double v) { return std::cos(v); }, 0.));
    case Op::Csc: return reciprocal(periodic(a, [](double v) { return std::sin(v); }, M_PI / 2.));
    case Op::Asin: {
        const Interval x = restrict(a, -1., 1.);
        return x.isEmpty() ? x : increasing(x, [](double v) { return std::asin(v); });
    }
    case Op::Acos: {
        const Interval x = restrict(a, -1., 1.);
        return x.isEmpty() ? x : decreasing(x, [](double v) { return std::acos(v); });
    }
    case Op::Atan: return increasing(a, [](double v) { return std::atan(v); });
    case Op::Sinh: return increasing(a, [](double v) { return std::sinh(v); });
    case Op::Cosh: return cosh(a);
    case Op::Tanh: return increasing(a, [](double v) { return std::tanh(v); });
    case Op::Asinh: return increasing(a, [](double v) { return std::asinh(v); });
    case Op::Acosh: {
        const Interval x = restrict(a, 1., Inf);
        return x.isEmpty() ? x : increasing(x, [](double v) { return std::acosh(v); });
    }
    case Op::Atanh: {
        Interval x = restrict(a, -1., 1.);
        if (x.isEmpty())
            return x;
        // At -1 and 1 the function runs to infinity. library() leaves infinite ends alone, so
        // comparing them with Inf below finds the poles exactly.
        x = increasing(x, [](double v) { return std::atanh(v); });
        x.mayBeDiscontinuous |= x.lower == -Inf || x.upper == Inf;
        return x;
    }
    case Op::Exp: return increasing(a, [](double v) { return std::exp(v); });
    case Op::Ln:
    case Op::Log: {
        Interval x = restrict(a, 0., Inf);
        if (x.isEmpty())
            return x;
        x = op == Op::Ln ? increasing(x, [](double v) { return std::log(v); })
                         : increasing(x, [](double v) { return std::log10(v); });
        // A lower bound of -Inf means that the argument reaches 0, where the logarithm has its
        // pole.
        x.mayBeDiscontinuous |= x.lower == -Inf;
        return x;
    }
    case Op::Sqrt: {
        const Interval x = restrict(a, 0., Inf);
        return x.isEmpty() ? x : increasing(x, [](double v) { return std::sqrt(v); });
    }
    case Op::Abs: return absolute(a);
    case Op::Sign: return sign(a);
    case Op::Floor: return step(a, [](double v) { return std::floor(v); });
    case Op::Ceil: return step(a, [](double v) { return std::ceil(v); });
    case Op::Round: return step(a, [](double v) { return std::round(v); });
    case Op::Factorial:
    case Op::FactorialFn: return factorial(a);
    // With a single operand these return it unchanged. A one-operand Minus is not among them;
    // applyOver() negates it.
    case Op::Plus:
    case Op::Times:
    case Op::Min:
    case Op::Max: return a;
    default: return withFlags(Interval::anything(), a);
    }
}

// The order of the tests matters: comparisons, logic and exponent 0 have a value even for an empty
// operand, so they are settled before the test for emptiness. The first test relies on the
// comparison operators lying together in the enum from Eq to Geq.
Interval binary(Op op, const Interval& a, const Interval& b)
{
    // Comparisons and logic give truth values at NaN too; x^0 is 1 for any x.
    if (op >= Op::Eq && op <= Op::Geq)
        return compare(op, a, b);
    if (op == Op::And || op == Op::Or || op == Op::Xor)
        return logic(op, a, b);
    if (op == Op::Power && isPoint(b) && b.lower == 0.)
        return withFlags(Interval(1., 1.), a, b);
    if (a.isEmpty() || b.isEmpty())
        return withFlags(Interval::nowhere(), a, b);
    switch (op) {
    case Op::Plus: return plus(a, b);
    case Op::Minus: return minus(a, b);
    case Op::Times: return times(a, b);
    case Op::Divide: return divide(a, b);
    case Op::Power: return power(a, b);
    case Op::Eq:
    case Op::Neq:
    case Op::Lt:
    case Op::Leq:
    case Op::Gt:
    case Op::Geq: return compare(op, a, b);
    case Op::And:
    case Op::Or:
    case Op::Xor: return logic(op, a, b);
    case Op::Root: return root(a, b);
    case Op::Min: return minimum(a, b);
    case Op::Max: return maximum(a, b);
    case Op::Mod: return mod(a, b);
    default: return withFlags(Interval::anything(), a, b);
    }
}

// Finite ends and no flags: the arithmetic needs none of its special cases.
inline bool isPlain(const Interval& a)
{
    // NaN ends fail these comparisons and so never count as plain, and neither does an empty
    // interval.
    return a.lower >= -DBL_MAX && a.upper <= DBL_MAX && a.lower <= a.upper && !a.mayBeUndefined
        && !a.mayBeDiscontinuous;
}

} // namespace

// A lambda's body as a flat program over a stack of intervals: user functions are inlined, and
// what has no inclusion of its own (sums, products, derivatives, vectors) bounds as anything.
class IntervalProgram
{
public:
    // When run, Constant, Parameter, Load and Anything push one interval, Store takes one off, and
    // Square replaces the top one. Apply replaces its count operands by one result, and Piecewise
    // its 2 * count + index operands.
    enum class Code : unsigned char { Constant, Parameter, Load, Store, Anything, Square, Apply, Piecewise };
    struct Instruction
    {
        Code code;
        Op op;
        int count;    // operands of Apply; pieces of Piecewise
        int index;    // parameter or register; 1 when Piecewise has an otherwise branch
        double value; // Constant
    };

    // tree, revision and runStack together say what the code was compiled from; intervalProgram()
    // compares them to decide whether to compile again.
    const Node* tree = nullptr;
    quint64 revision = 0;
    const Variables* store = nullptr;
    QVector<Object*> runStack;
    std::vector<Instruction> code;
    int registers = 0;
    int depth = 0;
    // Scratch space kept between runs so that a run need not allocate it. Because it is shared,
    // two runs of one program must not overlap.
    std::vector<Interval> stack;
    std::vector<Interval> registerValues;
    // Objects of the run stack that are numbers, by position, and null for others. Their values
    // are read at each run, so a changed number needs no new compilation. The pointers are not
    // owned.
    QVector<const Cn*> parameters;

    void compile(const Node* body, const QStringList& params, const Variables* variables,
                 const QVector<Object*>& runStack);
    // Boxes evaluated together by runLanes().
    static constexpr int Lanes = 32;
    void runLanes(const Interval* const* arguments, int argumentCount, int first, int lanes,
                  Interval* results);

private:
    // Parameter 0 is stored as -1, so that it cannot be confused with register 0.
    struct Scope
    {
        QHash<QString, int> names; // name -> register, or -(parameter + 1)
    };
    const Variables* m_variables = nullptr;
    // How many bodies of each function are open at this point of the compilation, not how often it
    // was called in total.
    QHash<QString, int> m_inlined;
    int m_depth = 0;
    bool m_tooLarge = false;
    std::vector<Interval> m_operands;

    void append(Code c, Op op = Op::None, int count = 0, int index = 0, double value = 0.,
              int pops = 0);
    void node(const Node* n, const Scope& scope, int level);
    void name(const Node* n, const Scope& scope);
    void call(const Node* n, const Scope& scope, int level);
};

void IntervalProgram::append(Code c, Op op, int count, int index, double value, int pops)
{
    // Past the limit nothing more is added and the flag is set. The code is then incomplete, and
    // compile() replaces it as a whole.
    if (int(code.size()) >= MaxInstructions) {
        m_tooLarge = true;
        return;
    }
    code.push_back({c, op, count, index, value});
    // An Apply over three operands passes 3 and changes the count by -2. The highest count reached
    // sizes the stack.
    m_depth += 1 - pops;
    depth = std::max(depth, m_depth);
}

void IntervalProgram::compile(const Node* body, const QStringList& params,
                              const Variables* variables, const QVector<Object*>& runStack)
{
    code.clear();
    registers = depth = m_depth = 0;
    m_tooLarge = false;
    m_variables = variables;
    m_inlined.clear();
    parameters.clear();
    for (Object* o : runStack)
        parameters.append(o && o->type() == Object::Value ? static_cast<const Cn*>(o) : nullptr);
    Scope scope;
    // Goes from the last to the first, so that of two parameters with the same name the first one
    // wins, as a later insert replaces an earlier one.
    for (int i = params.size() - 1; i >= 0; --i)
        scope.names.insert(params.at(i), -(i + 1));
    if (body)
        node(body, scope, 0);
    // An incomplete, empty or unbalanced program must not run, so it is replaced by a single
    // Anything. runLanes() can therefore rely on finding one result in the first row.
    if (m_tooLarge || code.empty() || m_depth != 1) {
        code.clear();
        code.push_back({Code::Anything, Op::None, 0, 0, 0.});
        depth = 1;
    }
    // Each stack entry and each register is a row of Lanes intervals, one for each box.
    stack.resize((size_t(depth) + 1) * Lanes);
    registerValues.resize(size_t(registers) * Lanes);
}

void IntervalProgram::node(const Node* n, const Scope& scope, int level)
{
    // Replaces a subtree that is too deep by Anything, which keeps the recursion bounded. The rest
    // of the tree still gets its bounds.
    if (level > MaxCompileDepth || m_tooLarge) {
        append(Code::Anything);
        return;
    }
    switch (n->kind) {
    case Kind::Number:
        append(Code::Constant, Op::None, 0, 0, n->value);
        return;
    case Kind::Constant: {
        const Language::Constant* entry = Ast::constantEntry(n->op);
        append(entry ? Code::Constant : Code::Anything, Op::None, 0, 0, entry ? entry->value : 0.);
        return;
    }
    case Kind::Name:
        name(n, scope);
        return;
    case Kind::Call:
        call(n, scope, level);
        return;
    case Kind::Apply:
        break;
    case Kind::Piecewise: {
        int pieces = 0;
        bool otherwise = false;
        // Each piece pushes its condition and then its value, in the order piecewiseOver() reads
        // them. An otherwise branch ends the loop, so branches after it have no effect.
        for (const Ast::NodePtr& branch : n->children) {
            if (branch->kind == Kind::Otherwise && !branch->children.isEmpty()) {
                node(branch->children.first().get(), scope, level + 1);
                otherwise = true;
                break;
            }
            if (branch->kind != Kind::Piece || branch->children.size() < 2) {
                m_tooLarge = true; // malformed: bound as anything
                return;
            }
            node(branch->children.at(0).get(), scope, level + 1);
            node(branch->children.at(1).get(), scope, level + 1);
            ++pieces;
        }
        append(Code::Piecewise, Op::None, pieces, otherwise ? 1 : 0, 0., 2 * pieces + otherwise);
        return;
    }
    default:
        append(Code::Anything);
        return;
    }

    // x^2 and x * x use the same value twice. Square keeps that knowledge and so gives [0, 4] over
    // [-1, 2], where a product of two independent operands gives [-2, 4].
    const bool squared = n->op == Op::Power && n->children.size() == 2
        && n->children.at(1)->kind == Kind::Number && n->children.at(1)->value == 2.;
    if (squared
        || (n->op == Op::Times && n->children.size() == 2
            && Ast::equal(n->children.at(0), n->children.at(1)))) {
        node(n->children.first().get(), scope, level + 1);
        append(Code::Square, Op::Times, 1, 0, 0., 1);
        return;
    }
    // A chain link's first operand is compiled along the chain, without recursion.
    std::vector<const Node*> links;
    // Walks down the first operands and gathers the links, so that a long sum such as a + b + c +
    // d takes a loop and not one level of recursion per term.
    const Node* first = n;
    while (Ast::isChainLink(first) && !first->children.isEmpty()) {
        links.push_back(first);
        first = first->children.first().get();
    }
    if (links.empty()) {
        // An operator without operands would push nothing useful, so it is bounded as anything.
        if (n->children.isEmpty()) {
            append(Code::Anything);
            return;
        }
        for (const Ast::NodePtr& child : n->children)
            node(child.get(), scope, level + 1);
        append(Code::Apply, n->op, n->children.size(), 0, 0., n->children.size());
        return;
    }
    node(first, scope, level + 1);
    // From the innermost link outwards: each link finds the result so far on the stack, adds its
    // other operands and applies its operator. For (a + b) - c the order is a, b, +, c, -.
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
        const Node* link = *it;
        for (int i = 1; i < link->children.size(); ++i)
            node(link->children.at(i).get(), scope, level + 1);
        append(Code::Apply, link->op, link->children.size(), 0, 0., link->children.size());
    }
}

void IntervalProgram::name(const Node* n, const Scope& scope)
{
    // Local names come first and hide a variable of the same name in the store.
    const auto it = scope.names.constFind(n->name);
    if (it != scope.names.constEnd()) {
        if (*it < 0)
            append(Code::Parameter, Op::None, 0, -*it - 1);
        else
            append(Code::Load, Op::None, 0, *it);
        return;
    }
    // Stored numbers are copied into the code as constants, which is why a new revision of the
    // store forces a new compilation. A variable with another kind of value is bounded as
    // anything.
    if (m_variables && m_variables->contains(n->name)) {
        const Expression value = m_variables->valueExpression(n->name);
        const Ast::NodePtr& tree = treeOf(value);
        if (tree && tree->kind == Kind::Number) {
            append(Code::Constant, Op::None, 0, 0, tree->value);
            return;
        }
        if (tree && tree->kind == Kind::Constant && Ast::constantEntry(tree->op)) {
            append(Code::Constant, Op::None, 0, 0, Ast::constantEntry(tree->op)->value);
            return;
        }
    }
    append(Code::Anything);
}

// A user function is inlined: its arguments go to registers that its parameters read.
void IntervalProgram::call(const Node* n, const Scope& scope, int level)
{
    // The function stays null if a local name hides it. Then, as with a wrong number of arguments
    // or too deep a recursion, the call becomes Anything before an argument is compiled.
    Ast::NodePtr function;
    if (m_variables && m_variables->contains(n->name) && !scope.names.contains(n->name))
        function = treeOf(m_variables->valueExpression(n->name));
    if (!function || function->kind != Kind::Lambda || function->children.isEmpty()
        || function->bvars.size() != n->children.size() || m_inlined.value(n->name) >= MaxInlineDepth) {
        append(Code::Anything);
        return;
    }
    for (const Ast::NodePtr& argument : n->children)
        node(argument.get(), scope, level + 1);
    Scope inner;
    // The arguments lie on the stack in order with the last on top, so the last parameter must be
    // stored first.
    for (int i = function->bvars.size() - 1; i >= 0; --i) {
        append(Code::Store, Op::None, 0, registers, 0., 1);
        inner.names.insert(function->bvars.at(i), registers++);
    }
    // Raised only while the body is compiled, so f(x) + f(y) counts one level each, while f called
    // within f counts two.
    ++m_inlined[n->name];
    node(function->children.first().get(), inner, level + 1);
    --m_inlined[n->name];
}

namespace {

using Instruction = IntervalProgram::Instruction;

// The result of an Apply over its operands, which it may overwrite.
Interval applyOver(const Instruction& in, Interval* operands)
{
    // The common case without a bound at infinity and without flags.
    if (in.count > 2 && (in.op == Op::Plus || in.op == Op::Times)) {
        bool plain = true;
        for (int i = 0; i < in.count && plain; ++i)
            plain = isPlain(operands[i]);
        if (plain) {
            // Works on a copy. If a partial result overflows and is no longer plain, the loop
            // stops and the general path below starts again from the untouched operands.
            Interval r = operands[0];
            for (int i = 1; i < in.count; ++i) {
                const Interval& b = operands[i];
                if (in.op == Op::Plus) {
                    r.lower = down(r.lower + b.lower);
                    r.upper = up(r.upper + b.upper);
                } else {
                    const double p0 = r.lower * b.lower, p1 = r.lower * b.upper;
                    const double p2 = r.upper * b.lower, p3 = r.upper * b.upper;
                    r.lower = down(std::min(std::min(p0, p1), std::min(p2, p3)));
                    r.upper = up(std::max(std::max(p0, p1), std::max(p2, p3)));
                }
                if (!isPlain(r))
                    break;
            }
            if (isPlain(r))
                return r;
        }
    }
    // The same formulas as plus(), minus() and times(), but without the tests for infinities and
    // flags, which plain operands do not need.
    if (in.count == 2 && isPlain(operands[0]) && isPlain(operands[1])) {
        Interval a = operands[0];
        const Interval& b = operands[1];
        switch (in.op) {
        case Op::Plus:
            a.lower = down(a.lower + b.lower);
            a.upper = up(a.upper + b.upper);
            return a;
        case Op::Minus:
            a.lower = down(a.lower - b.upper);
            a.upper = up(a.upper - b.lower);
            return a;
        case Op::Times: {
            const double p0 = a.lower * b.lower, p1 = a.lower * b.upper;
            const double p2 = a.upper * b.lower, p3 = a.upper * b.upper;
            a.lower = down(std::min(std::min(p0, p1), std::min(p2, p3)));
            a.upper = up(std::max(std::max(p0, p1), std::max(p2, p3)));
            return a;
        }
        case Op::Power:
            if (b.lower == 2. && b.upper == 2.)
                return square(a);
            break;
        default:
            break;
        }
    }
    Interval r = in.count == 1 ? unary(in.op, operands[0]) : operands[0];
    if (in.count == 1 && in.op == Op::Minus)
        r = negate(operands[0]);
    // More than two operands are folded from the left, so a, b, c gives (a op b) op c, with each
    // step widening for its own rounding.
    for (int i = 1; i < in.count; ++i)
        r = binary(in.op, r, operands[i]);
    return r;
}

// The value of a piecewise over its conditions and pieces (and the otherwise branch).
Interval piecewiseOver(const Instruction& in, const Interval* operands)
{
    const int values = 2 * in.count + in.index;
    // Starts empty, so that the first hull() takes over the first reachable value as it is. The
    // undefined flag is cleared because it is decided below.
    Interval r = Interval::nowhere();
    r.mayBeUndefined = false;
    bool reachable = true; // no earlier condition is surely true
    int taken = 0;
    for (int i = 0; i < in.count && reachable; ++i) {
        const Interval& condition = operands[2 * i];
        // A piece whose condition is surely false adds nothing, so its value cannot widen the
        // result.
        if (!canBeTrue(condition))
            continue;
        r = hull(r, operands[2 * i + 1]);
        r = withFlags(r, condition);
        ++taken;
        // A condition that is surely true hides the pieces after it. Over x in [1, 2], a first
        // piece with the condition x > 0 decides the result alone.
        if (!canBeFalse(condition) && !condition.mayBeUndefined)
            reachable = false;
    }
    // Some points may pass all the conditions: they take the otherwise value or, without one, have
    // no value at all.
    if (reachable) {
        if (in.index)
            r = hull(r, operands[values - 1]);
        else
            r.mayBeUndefined = true;
        ++taken;
    }
    // Two or more reachable branches may meet with different values, so a jump is possible.
    if (taken > 1)
        r.mayBeDiscontinuous = true;
    return r;
}

} // namespace

// Boxes first .. first + lanes - 1 (at most Lanes), each instruction over all of them: the
// stack holds a row of Lanes values per entry.
void IntervalProgram::runLanes(const Interval* const* arguments, int argumentCount, int first,
                               int lanes, Interval* results)
{
    // d is the row on top of the stack, -1 when it is empty. The rows hold Lanes entries even for
    // a smaller batch, so row starts do not depend on lanes.
    Interval* const s = stack.data();
    int d = -1;
    const auto fill = [&](int row, const Interval& v) { std::fill(s + row * Lanes, s + row * Lanes + lanes, v); };
    for (const Instruction& in : code) {
        switch (in.code) {
        case Code::Constant: {
            Interval v = Interval::point(in.value);
            if (in.value != in.value)
                v.mayBeUndefined = true;
            fill(++d, v);
            break;
        }
        case Code::Parameter:
            ++d;
            // A box given by the caller comes first, then the number at the same place of the run
            // stack. A parameter with neither could have any value.
            if (in.index < argumentCount && arguments[in.index])
                std::copy(arguments[in.index] + first, arguments[in.index] + first + lanes, s + d * Lanes);
            else if (in.index < parameters.size() && parameters.at(in.index))
                fill(d, Interval::point(parameters.at(in.index)->value()));
            else
                fill(d, Interval::anything());
            break;
        case Code::Load:
            ++d;
            std::copy(registerValues.data() + in.index * Lanes,
                      registerValues.data() + in.index * Lanes + lanes, s + d * Lanes);
            break;
        case Code::Store:
            std::copy(s + d * Lanes, s + d * Lanes + lanes, registerValues.data() + in.index * Lanes);
            --d;
            break;
        case Code::Anything:
            fill(++d, Interval::anything());
            break;
        case Code::Square:
            for (Interval* v = s + d * Lanes; v != s + d * Lanes + lanes; ++v) {
                // The plain case works in place and keeps the cleared flags. An empty interval is
                // left as it is, since its ends are not values to be squared.
                if (isPlain(*v)) {
                    const double l = v->lower * v->lower, u = v->upper * v->upper;
                    if (v->lower <= 0. && v->upper >= 0.) {
                        v->lower = 0.;
                        v->upper = up(std::max(l, u));
                    } else {
                        v->lower = down(std::min(l, u));
                        v->upper = up(std::max(l, u));
                    }
                } else if (!v->isEmpty()) {
                    *v = square(*v);
                }
            }
            break;
        case Code::Apply: {
            // The operands take up count rows ending at d, and the result overwrites the first of
            // them. With d = 4 and three operands, base is 2 and d becomes 2.
            const int base = d - in.count + 1;
            Interval* row = s + base * Lanes;
            if (in.count == 1 && (in.op == Op::Minus || in.op == Op::Negate)) {
                for (int l = 0; l < lanes; ++l)
                    row[l] = negate(row[l]);
            } else if (in.count == 1) {
                for (int l = 0; l < lanes; ++l)
                    row[l] = applyOver(in, row + l);
            } else if (in.count == 2) {
                const Interval* other = row + Lanes;
                const bool arithmetic = in.op == Op::Plus || in.op == Op::Minus || in.op == Op::Times;
                for (int l = 0; l < lanes; ++l) {
                    Interval& a = row[l];
                    const Interval& b = other[l];
                    if (arithmetic && isPlain(a) && isPlain(b)) {
                        if (in.op == Op::Plus) {
                            a.lower = down(a.lower + b.lower);
                            a.upper = up(a.upper + b.upper);
                        } else if (in.op == Op::Minus) {
                            a.lower = down(a.lower - b.upper);
                            a.upper = up(a.upper - b.lower);
                        } else {
                            const double p0 = a.lower * b.lower, p1 = a.lower * b.upper;
                            const double p2 = a.upper * b.lower, p3 = a.upper * b.upper;
                            a.lower = down(std::min(std::min(p0, p1), std::min(p2, p3)));
                            a.upper = up(std::max(std::max(p0, p1), std::max(p2, p3)));
                        }
                        continue;
                    }
                    // Copies, because applyOver() expects its operands side by side and may
                    // overwrite them, while here they lie Lanes entries apart.
                    Interval operands[2] = {a, b};
                    a = applyOver(in, operands);
                }
            } else {
                m_operands.resize(size_t(in.count));
                for (int l = 0; l < lanes; ++l) {
                    // Gathers one box's operands from their rows: operand i of box l is at i *
                    // Lanes + l.
                    for (int i = 0; i < in.count; ++i)
                        m_operands[size_t(i)] = row[i * Lanes + l];
                    row[l] = applyOver(in, m_operands.data());
                }
            }
            d = base;
            break;
        }
        case Code::Piecewise: {
            const int values = 2 * in.count + in.index;
            const int base = d - values + 1;
            Interval* row = s + base * Lanes;
            m_operands.resize(size_t(values));
            for (int l = 0; l < lanes; ++l) {
                for (int i = 0; i < values; ++i)
                    m_operands[size_t(i)] = row[i * Lanes + l];
                row[l] = piecewiseOver(in, m_operands.data());
            }
            d = base;
            break;
        }
        }
    }
    std::copy(s, s + lanes, results);
}

// The program of the current expression, store revision and stack, compiled again when one of
// them changed. The store of an analyzer is fixed; the program keeps the stack it was made for
// (so that a new stack cannot take its place in memory unnoticed).
IntervalProgram* Analyzer::intervalProgram()
{
    // Made at the first request, then kept for the analyzer and compiled in place when it is out
    // of date.
    if (!d->intervals) {
        d->intervals = std::make_shared<IntervalProgram>();
        d->intervals->store = variables().data();
    }
    IntervalProgram* p = d->intervals.get();
    const Expression& e = expression();
    const Node* tree = e.isCorrect() ? treeOf(e).get() : nullptr;
    const quint64 revision = p->store ? p->store->revision() : 0;
    const QVector<Object*> stack = runStack();
    // Stacks are compared by the address of their data and their size, not by content. A changed
    // value in the same objects is read at run time and needs no new program.
    if (p->code.empty() || p->tree != tree || p->revision != revision
        || p->runStack.constData() != stack.constData() || p->runStack.size() != stack.size()) {
        p->tree = tree;
        p->revision = revision;
        p->runStack = stack;
        const Node* body = tree;
        QStringList params;
        if (tree && tree->kind == Kind::Lambda && !tree->children.isEmpty()) {
            params = tree->bvars;
            body = tree->children.first().get();
        }
        // Without a body compile() yields a single Anything, so an incorrect expression gets the
        // widest bounds and not a failure.
        if (!isCorrect())
            body = nullptr;
        p->compile(body, params, p->store, stack);
    }
    return p;
}

Interval Analyzer::calculateLambdaInterval(const Interval* box, int argumentCount)
{
    // One box is a batch of one: each argument becomes a row of length 1 that points into box. A
    // negative count gives no rows.
    Interval result;
    const Interval* const* arguments = nullptr;
    std::vector<const Interval*> rows(size_t(std::max(argumentCount, 0)));
    for (int p = 0; p < argumentCount; ++p)
        rows[size_t(p)] = box + p;
    arguments = rows.data();
    calculateLambdaIntervalBulk(arguments, argumentCount, 1, &result);
    return result;
}

void Analyzer::calculateLambdaIntervalBulk(const Interval* const* arguments, int argumentCount,
                                           int count, Interval* results)
{
    // Fetched once for the whole batch. The last round may be shorter: 70 boxes run as 32, 32 and
    // 6. With a count of 0 the loop does not run.
    IntervalProgram* p = intervalProgram();
    for (int first = 0; first < count; first += IntervalProgram::Lanes)
        p->runLanes(arguments, argumentCount, first, std::min(IntervalProgram::Lanes, count - first),
                    results + first);
}

namespace {

const int MaxRegionDepth = Limits::RegionDepth;

// The signed field of a truth-valued node; null (with *error) for what has none. `negated`
// counts the nots above, which turn < into >= and so decide the strictness of the boundary.
Ast::NodePtr signedField(const Node* n, bool negated, bool* strict, QString* error, int depth)
{
    const auto fail = [error]() {
        if (error->isEmpty())
            *error = QCoreApplication::tr("Only comparisons, joined by 'and', 'or' and 'not', "
                                          "are drawn as regions");
        return Ast::NodePtr();
    };
    if (!n || depth > MaxRegionDepth)
        return fail();
    // A constant condition becomes a field of one sign: 1 holds everywhere and -1 nowhere. It has
    // no boundary, so *strict stays as it is.
    if (n->kind == Kind::Constant && (n->op == Op::True || n->op == Op::False))
        return Ast::number(n->op == Op::True ? 1. : -1.);
    if (n->kind != Kind::Apply)
        return fail();
    const QVector<Ast::NodePtr>& c = n->children;
    switch (n->op) {
    case Op::Lt:
    case Op::Leq:
    case Op::Gt:
    case Op::Geq: {
        if (c.size() != 2)
            return fail();
        // The field is positive where the comparison holds: x < 3 becomes 3 - x, and x > 3 becomes
        // x - 3. The direction ignores `negated`, because each Not negates the finished field
        // itself.
        const bool less = n->op == Op::Lt || n->op == Op::Leq;
        const bool open = n->op == Op::Lt || n->op == Op::Gt;
        if (open == negated) // a closed comparison, or an open one under an odd number of nots
            *strict = false;
        return less ? Ast::apply(Op::Minus, {c[1], c[0]}) : Ast::apply(Op::Minus, {c[0], c[1]});
    }
    case Op::Eq:
    case Op::Neq: {
        if (c.size() != 2)
            return fail();
        // Equality holds on the zero line itself, so the boundary belongs to the region; under an
        // odd number of nots this is so for "not equal".
        if ((n->op == Op::Eq) != negated)
            *strict = false;
        // The distance is positive wherever the sides differ, which suits "not equal". Negated, it
        // reaches 0 just where they are equal and is negative elsewhere.
        const Ast::NodePtr distance = Ast::apply(Op::Abs, {Ast::apply(Op::Minus, {c[0], c[1]})});
        return n->op == Op::Neq ? distance : Ast::apply(Op::Negate, {distance});
    }
    case Op::Not: {
        if (c.size() != 1)
            return fail();
        // The inner node is told of the change, so that it judges strictness correctly: not (x <
        // 3) gives -(3 - x) with the boundary included.
        const Ast::NodePtr inner = signedField(c[0].get(), !negated, strict, error, depth + 1);
        return inner ? Ast::apply(Op::Negate, {inner}) : inner;
    }
    case Op::And:
    case Op::Or: {
        // The minimum is positive only where all parts are, which is "and"; the maximum where at
        // least one is, which is "or". One part without a field makes the whole fail.
        QVector<Ast::NodePtr> parts;
        for (const Ast::NodePtr& child : c) {
            const Ast::NodePtr part = signedField(child.get(), negated, strict, error, depth + 1);
            if (!part)
                return part;
            parts.append(part);
        }
        if (parts.isEmpty())
            return fail();
        return Ast::apply(n->op == Op::And ? Op::Min : Op::Max, parts);
    }
    default:
        return fail();
    }
}

} // namespace

Expression regionField(const Expression& lambda, bool* strict, QString* error)
{
    // Callers may pass null for either result; local variables then take their place, so the code
    // below can write without testing.
    bool ownStrict = true;
    QString ownError;
    strict = strict ? strict : &ownStrict;
    error = error ? error : &ownError;
    *strict = true;
    error->clear();
    const Ast::NodePtr& tree = lambda.isCorrect() ? treeOf(lambda) : Ast::NodePtr();
    if (!tree || tree->kind != Kind::Lambda || tree->children.isEmpty()) {
        *error = QCoreApplication::tr("Only comparisons, joined by 'and', 'or' and 'not', are "
                                      "drawn as regions");
        return Expression();
    }
    // *strict starts as true and is only ever turned off, so one comparison that includes its
    // boundary makes the whole region include it.
    const Ast::NodePtr body = signedField(tree->children.first().get(), false, strict, error, 0);
    if (!body)
        return Expression();
    return fromTree(Ast::lambda(tree->bvars, body));
}

} // namespace Zorvan
