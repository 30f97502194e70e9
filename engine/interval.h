// SPDX-License-Identifier: MIT
#ifndef ZORVAN_INTERVAL_H
#define ZORVAN_INTERVAL_H

#include <Zorvan/expression.h>
#include <Zorvan/zorvanexport.h>

#include <QString>

#include <limits>

namespace Zorvan {

/// A range of real values with what is known about a function over a box
/// (Analyzer::calculateLambdaInterval()): the function's value at every point of the box where
/// it is defined lies in [lower, upper]. An empty range (lower above upper) means the function
/// is defined nowhere in the box. A plain value type.
struct ZORVAN_EXPORT Interval
{
    double lower = -std::numeric_limits<double>::infinity(); //!< the least value, or -inf
    double upper = std::numeric_limits<double>::infinity();  //!< the greatest value, or +inf
    /// The function may be undefined (NaN, or an error) somewhere in the box.
    bool mayBeUndefined = false;
    /// The function may jump, or grow without bound, somewhere in the box.
    bool mayBeDiscontinuous = false;

    /// The whole real line, defined and continuous.
    Interval() = default;
    /// The range [from, to], defined and continuous.
    Interval(double from, double to) : lower(from), upper(to) {}
    /// The single value `v`; nowhere() for NaN.
    static Interval point(double v) { return v == v ? Interval(v, v) : nowhere(); }
    /// What is known of a function about which nothing is known: any value, maybe undefined or
    /// discontinuous.
    static Interval anything()
    {
        Interval i;
        i.mayBeUndefined = i.mayBeDiscontinuous = true;
        return i;
    }
    /// The empty range of a function defined nowhere in the box.
    static Interval nowhere()
    {
        Interval i(std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity());
        i.mayBeUndefined = true;
        return i;
    }

    /// True when no value lies in the range (also when a bound is NaN).
    bool isEmpty() const { return !(lower <= upper); }
    /// True when `v` lies in [lower, upper]; false for NaN.
    bool contains(double v) const { return lower <= v && v <= upper; }
    /// Defined and continuous over the whole box: a sign change inside proves a zero.
    bool isContinuous() const { return !mayBeUndefined && !mayBeDiscontinuous; }
};

/// A lambda whose value is true or false (comparisons, joined by and, or and not, and the truth
/// constants) as a field over the same parameters: positive where it holds, negative where it
/// does not and 0 on its boundary, where the sides of a comparison are equal (a < b gives b - a,
/// "and" the minimum, "or" the maximum, "not" the negation). `*strict` says whether the boundary
/// itself is left out (every comparison, as "not" turns it, is < or >). Any other formula, or one
/// nested too deeply, gives an empty expression and the reason in `*error`. Either pointer
/// may be null when its answer is not wanted. Any thread may call it.
ZORVAN_EXPORT Expression regionField(const Expression& lambda, bool* strict, QString* error);

} // namespace Zorvan

#endif
