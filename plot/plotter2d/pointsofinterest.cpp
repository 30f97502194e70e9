// SPDX-License-Identifier: MIT
#include "pointsofinterest.h"

#include "planecurve.h"

#include <Zorvan/analyzer.h>
#include <Zorvan/cn.h>
#include <Zorvan/expression.h>
#include <Zorvan/variables.h>

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace Zorvan {

namespace {

using Function = std::function<double(double)>;

// A lambda of one argument evaluated by the engine against a copy of the curve's names.
class Evaluator
{
public:
    Evaluator(const Expression& lambda, const QSharedPointer<Variables>& variables)
        : m_analyzer(variables)
    {
        m_analyzer.setExpression(lambda);
        m_analyzer.setStack(QVector<Object*>{&m_argument});
    }
    bool isCorrect() { return m_analyzer.isCorrect(); }
    double operator()(double x)
    {
        m_argument.setValue(x);
        const Expression& value = m_analyzer.calculateLambda();
        if (!m_analyzer.isCorrect() || !value.isReal()) {
            m_analyzer.flushErrors();
            return std::numeric_limits<double>::quiet_NaN();
        }
        return value.toReal().value();
    }

private:
    Cn m_argument{0.};
    Analyzer m_analyzer;
};

QSharedPointer<Variables> storeOf(const PlaneCurve* curve)
{
    return QSharedPointer<Variables>(curve->variables() ? new Variables(*curve->variables()) : new Variables);
}

Function functionOf(const PlaneCurve* curve)
{
    auto evaluator = std::make_shared<Evaluator>(curve->expression(), storeOf(curve));
    return [evaluator](double x) { return (*evaluator)(x); };
}

// The derivative by x, or none when the engine cannot derive the formula.
Function derivativeOf(const PlaneCurve* curve)
{
    const QSharedPointer<Variables> store = storeOf(curve);
    Analyzer deriver(store);
    deriver.setExpression(curve->expression());
    const Expression derivative = deriver.derivative(QStringLiteral("x"));
    if (!deriver.isCorrect() || !derivative.isCorrect())
        return Function();
    auto evaluator = std::make_shared<Evaluator>(derivative, store);
    if (!evaluator->isCorrect())
        return Function();
    return [evaluator](double x) { return (*evaluator)(x); };
}

bool opposite(double a, double b)
{
    return (a < 0 && b > 0) || (a > 0 && b < 0);
}

// Halves [a, b], on which f changes sign, until no double lies between the ends; the end where
// |f| is smaller.
double bisect(const Function& f, double a, double b)
{
    double fa = f(a);
    for (int i = 0; i < 2100; ++i) {
        const double m = a + (b - a) / 2;
        if (!(m > a && m < b))
            break;
        const double fm = f(m);
        if (fm == 0)
            return m;
        if (!std::isfinite(fm))
            return std::numeric_limits<double>::quiet_NaN();
        if (opposite(fa, fm)) {
            b = m;
        } else {
            a = m;
            fa = fm;
        }
    }
    return std::abs(f(a)) <= std::abs(f(b)) ? a : b;
}

// The extremum of f inside [a, b] by golden sections, for formulas without a derivative.
double goldenSection(const Function& f, double a, double b, bool maximum)
{
    const double ratio = (std::sqrt(5.) - 1) / 2;
    const auto g = [&](double x) { return maximum ? -f(x) : f(x); };
    double c = b - ratio * (b - a), d = a + ratio * (b - a);
    double gc = g(c), gd = g(d);
    for (int i = 0; i < 200 && b - a > 4 * std::numeric_limits<double>::epsilon() * std::max(1., std::abs(a)); ++i) {
        if (gc < gd) {
            b = d; d = c; gd = gc;
            c = b - ratio * (b - a); gc = g(c);
        } else {
            a = c; c = d; gc = gd;
            d = a + ratio * (b - a); gd = g(d);
        }
    }
    return (a + b) / 2;
}

// Whether the curve's sampling draws a segment from point i to point i + 1.
bool joined(const QVector<int>& jumps, int i)
{
    return !std::binary_search(jumps.begin(), jumps.end(), i + 1);
}

// The zeros of f between neighbouring samples at `xs` (value `values`), where f changes sign
// and comes to zero: the ends of a sign change at a pole are far from zero.
QVector<double> zeros(const Function& f, const QVector<double>& xs, const QVector<double>& values,
                      const QVector<int>& jumps, double scale)
{
    QVector<double> found;
    for (int i = 0; i + 1 < xs.size(); ++i) {
        if (values.at(i) == 0 && (found.isEmpty() || found.last() != xs.at(i))) {
            found.append(xs.at(i));
            continue;
        }
        if (!joined(jumps, i) || !opposite(values.at(i), values.at(i + 1)))
            continue;
        const double x = bisect(f, xs.at(i), xs.at(i + 1));
        if (std::isfinite(x) && std::abs(f(x)) <= 1e-9 * scale)
            found.append(x);
    }
    if (!xs.isEmpty() && values.last() == 0 && (found.isEmpty() || found.last() != xs.last()))
        found.append(xs.last());
    return found;
}

struct Samples
{
    QVector<double> xs;
    QVector<double> ys;
    QVector<int> jumps;
    double scale = 1;
};

// The curve's sampled points in the window's x range (one beyond on either side), with the
// jumps renumbered.
Samples samplesOf(const PlaneCurve* curve, const QRectF& viewport)
{
    const QRectF window = viewport.normalized();
    const QVector<QPointF>& points = curve->points();
    const QVector<int> jumps = curve->jumps();
    Samples s;
    int first = 0, last = points.size() - 1;
    while (first + 1 < points.size() && points.at(first + 1).x() < window.left())
        ++first;
    while (last > 0 && points.at(last - 1).x() > window.right())
        --last;
    for (int i = first; i <= last; ++i) {
        const QPointF& p = points.at(i);
        if (!std::isfinite(p.x()) || !std::isfinite(p.y())) {
            if (s.jumps.isEmpty() || s.jumps.last() != s.xs.size())
                s.jumps.append(s.xs.size());
            continue;
        }
        if (i > first && std::binary_search(jumps.begin(), jumps.end(), i)
            && (s.jumps.isEmpty() || s.jumps.last() != s.xs.size()))
            s.jumps.append(s.xs.size());
        s.xs.append(p.x());
        s.ys.append(p.y());
    }
    s.scale = std::max({1., std::abs(window.top()), std::abs(window.bottom())});
    return s;
}

bool inWindow(double x, const QRectF& viewport)
{
    const QRectF window = viewport.normalized();
    return x >= window.left() && x <= window.right();
}

} // namespace

bool PointsOfInterest::canFind(const PlaneCurve* curve)
{
    return curve && curve->isCorrect() && curve->coordinateSystem() == CartesianCoordinates
        && curve->parameters() == QStringList{QStringLiteral("x")} && curve->expression().isLambda();
}

QVector<PointOfInterest> PointsOfInterest::find(const PlaneCurve* curve, const QRectF& viewport)
{
    QVector<PointOfInterest> found;
    if (!canFind(curve))
        return found;
    const Samples s = samplesOf(curve, viewport);
    const Function f = functionOf(curve);
    for (double x : zeros(f, s.xs, s.ys, s.jumps, s.scale)) {
        if (inWindow(x, viewport))
            found.append({PointOfInterest::Root, QPointF(x, 0)});
    }

    // Extrema where the sampled values turn: the derivative's zero between the neighbours, or
    // a golden-section search where there is no derivative or it does not change sign (|x|).
    const Function derivative = derivativeOf(curve);
    double lastX = std::numeric_limits<double>::quiet_NaN();
    for (int i = 1; i + 1 < s.xs.size(); ++i) {
        if (!joined(s.jumps, i - 1) || !joined(s.jumps, i))
            continue;
        const double before = s.ys.at(i) - s.ys.at(i - 1);
        double after = s.ys.at(i + 1) - s.ys.at(i);
        // A flat stretch counts once, where it ends.
        int j = i + 1;
        while (after == 0 && j + 1 < s.xs.size() && joined(s.jumps, j)) {
            after = s.ys.at(j + 1) - s.ys.at(j);
            ++j;
        }
        if (!opposite(before, after))
            continue;
        const bool maximum = before > 0;
        const double a = s.xs.at(i - 1), b = s.xs.at(j);
        double x = std::numeric_limits<double>::quiet_NaN();
        if (derivative && opposite(derivative(a), derivative(b)))
            x = bisect(derivative, a, b);
        if (!std::isfinite(x))
            x = goldenSection(f, a, b, maximum);
        const double y = f(x);
        if (!std::isfinite(y) || !inWindow(x, viewport) || x == lastX)
            continue;
        lastX = x;
        found.append({maximum ? PointOfInterest::Maximum : PointOfInterest::Minimum, QPointF(x, y)});
    }
    std::stable_sort(found.begin(), found.end(), [](const PointOfInterest& p, const PointOfInterest& q) {
        return p.position.x() < q.position.x();
    });
    return found;
}

QVector<PointOfInterest> PointsOfInterest::intersections(const PlaneCurve* curve, const PlaneCurve* other,
                                                         const QRectF& viewport)
{
    QVector<PointOfInterest> found;
    if (!canFind(curve) || !canFind(other) || curve == other)
        return found;
    // Both samplings, since either may be sparse where its curve is straight; a sign change at
    // a pole of either is no crossing, as the difference is far from zero there.
    const Samples s = samplesOf(curve, viewport);
    const Samples t = samplesOf(other, viewport);
    const Function f = functionOf(curve);
    const Function g = functionOf(other);
    const Function difference = [&](double x) { return f(x) - g(x); };
    QVector<double> xs = s.xs + t.xs;
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    QVector<double> values;
    values.reserve(xs.size());
    for (double x : qAsConst(xs))
        values.append(difference(x));
    for (double x : zeros(difference, xs, values, QVector<int>(), std::max(s.scale, t.scale))) {
        const double y = f(x);
        if (inWindow(x, viewport) && std::isfinite(y))
            found.append({PointOfInterest::Intersection, QPointF(x, y)});
    }
    return found;
}

} // namespace Zorvan
