// SPDX-License-Identifier: MIT
#include "functionimplicit.h"

#include "backendregistry.h"
#include "planecurve.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>
#include <utility>

using namespace Zorvan;

// Draws the curve where an expression in x and y is zero, by a marching squares search over the
// viewport or over intervals set for the axes. FunctionImplicit is both the curve and the search:
// update hands itself to traceSegments in both roles, and the search gets field values and bounds
// through valueAt, valuesAt, boundOver and boundsOver. The bulk calls go through LambdaSampler,
// which places coordinate arrays at the arguments' positions in the run stack. Two further
// samplers, over the partial derivatives, tighten bounds on small cells. The scratch vectors are
// members reused from call to call, so bulk calls on one object must not overlap.
const BackendInfo FunctionImplicit::Info = {
    QT_TRANSLATE_NOOP("QCoreApplication", "Implicit Curve"),
    "newimplicit", Space2D, CartesianCoordinates,
    {QStringLiteral("x"), QStringLiteral("y")}, &functionType<2>,
    {QStringLiteral("x^3-y^2+2"), QStringLiteral("y^2*(y^2-10)-x^2*(x^2-9)")},
};

namespace {

// Initialising this constant is what runs the registration. Info is defined above it because
// initialisers within a source file run from top to bottom.
const bool functionImplicitRegistered = registerBackend<FunctionImplicit, PlaneCurve>();

} // namespace

namespace {

const char* const WorkLimitMessage = QT_TRANSLATE_NOOP(
    "QCoreApplication", "The curve was drawn coarser than asked: the contour search reached "
                        "its work limit, and parts of the curve may be missing");

} // namespace

void traceSegments(MarchingSquares* search, AbstractPlaneCurve* curve, QStringList& errors,
                   QVector<QPointF>& points, QVector<int>& jumps, double x1, double x2, double y1,
                   double y2)
{
    points.clear();
    jumps.clear();
    const QString limited = QCoreApplication::tr(WorkLimitMessage);
    // Removed before the correctness test, so a message from an earlier search goes even when this
    // one returns early. The match is by translated text.
    errors.removeAll(limited);
    if (!curve->isCorrect())
        return;
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    search->setRegion(x1, x2, y1, y2);
    search->buildSegments();
    if (search->statistics().coarse())
        errors.append(limited);
    points.reserve(2 * search->segments.size());
    jumps.reserve(search->segments.size());
    for (const MarchingSquares::Segment& s : qAsConst(search->segments)) {
        points.append(s.start);
        points.append(s.end);
        // A jump is the index where the next piece starts: two segments give four points and jumps
        // 2 and 4, the last one equal to the number of points.
        jumps.append(points.size());
    }
    // The points hold the segments now; a dense curve need not be kept twice.
    search->segments = QVector<MarchingSquares::Segment>();
}

// Finds both arguments by identity in the run stack; an absent one gets -1, which values and
// bounds test for. With positions 2 and 3, m_entries is 4 and slots 0 and 1 stay null.
LambdaSampler::LambdaSampler(Analyzer* analyzer, const Cn* first, const Cn* second)
    : m_analyzer(analyzer)
{
    const QVector<Object*> stack = analyzer->runStack();
    m_first = stack.indexOf(const_cast<Cn*>(first));
    m_second = stack.indexOf(const_cast<Cn*>(second));
    m_entries = std::max(m_first, m_second) + 1;
    m_values.resize(m_entries);
    m_boxes.resize(m_entries);
}

// NaN where the lambda fails to evaluate, as the one-point path gives.
void LambdaSampler::values(const double* first, const double* second, int count, double* values)
{
    if (m_first < 0 || m_second < 0) {
        std::fill(values, values + count, std::numeric_limits<double>::quiet_NaN());
        return;
    }
    m_values[m_first] = first;
    m_values[m_second] = second;
    m_analyzer->calculateLambdaBulk(m_values.constData(), m_entries, count, values);
}

void LambdaSampler::bounds(const Interval* first, const Interval* second, int count,
                           Interval* bounds)
{
    if (m_first < 0 || m_second < 0) {
        // An unlimited bound excludes no box, so a search cannot drop part of the curve on the
        // strength of it.
        std::fill(bounds, bounds + count, Interval::anything());
        return;
    }
    m_boxes[m_first] = first;
    m_boxes[m_second] = second;
    m_analyzer->calculateLambdaIntervalBulk(m_boxes.constData(), m_entries, count, bounds);
}

FunctionImplicit::FunctionImplicit(const Expression& e, const QSharedPointer<Variables>& v)
    : DescribedBackend(e, v)
    , m_x(argumentValue(QStringLiteral("x")))
    , m_y(argumentValue(QStringLiteral("y")))
    , m_sampler(analyzer, m_x, m_y)
{
    // The partial derivatives, for the mean value form of the bounds.
    if (!m_x || !m_y || !analyzer->isCorrect())
        return;
    for (int axis = 0; axis < 2; ++axis) {
        const Expression d = analyzer->derivative(axis == 0 ? QStringLiteral("x") : QStringLiteral("y"));
        // Errors from differentiating are dropped here, so a formula without a usable derivative
        // can still be drawn from its values and natural bounds.
        analyzer->flushErrors();
        if (!d.isCorrect())
            return;
        m_derivatives[axis].reset(new Analyzer(analyzer->variables()));
        m_derivatives[axis]->setExpression(d);
        // The derivative shares the curve's argument objects, so the sampler made below can find
        // m_x and m_y in its stack.
        m_derivatives[axis]->setStack(analyzer->runStack());
        if (!m_derivatives[axis]->isCorrect()) {
            m_derivatives[0].reset();
            m_derivatives[1].reset();
            return;
        }
        m_derivativeSamplers[axis].reset(new LambdaSampler(m_derivatives[axis].get(), m_x, m_y));
    }
}

// The region is the viewport; an axis whose argument has an interval takes the interval instead.
void FunctionImplicit::update(const QRectF& viewport)
{
    QPair<double, double> xs(viewport.left(), viewport.right());
    QPair<double, double> ys(viewport.top(), viewport.bottom());
    if (intervalTable.contains(QStringLiteral("x")))
        xs = interval(QStringLiteral("x"));
    if (intervalTable.contains(QStringLiteral("y")))
        ys = interval(QStringLiteral("y"));
    // The old points are cleared here because traceSegments, which otherwise does it, is not
    // reached; valueAt would dereference these null arguments.
    if (!m_x || !m_y) {
        points.clear();
        jumps.clear();
        return;
    }
    traceSegments(this, this, errorList, points, jumps, xs.first, xs.second, ys.first, ys.second);
}

QPair<QPointF, QString> FunctionImplicit::image(const QPointF&)
{
    return qMakePair(QPointF(0, 0), QString());
}

// No slope of its own: the plotter estimates one.
QLineF FunctionImplicit::tangent(const QPointF&)
{
    return QLineF();
}

// F(x, y) by its value, whatever its number format; a result that is not a number counts as 0
// (outside), one that fails to evaluate as NaN.
double FunctionImplicit::valueAt(double x, double y)
{
    m_x->setValue(x);
    m_y->setValue(y);
    bool failed = false;
    const Expression& result = calculateSample(&failed);
    if (failed)
        return std::numeric_limits<double>::quiet_NaN();
    return result.isReal() ? result.toReal().value() : 0;
}

void FunctionImplicit::valuesAt(const double* x, const double* y, int count, double* values)
{
    m_sampler.values(x, y, count, values);
}

Interval FunctionImplicit::boundOver(double x0, double x1, double y0, double y1)
{
    Interval bound;
    // A single box is passed as arrays of length one, so both entry points give the same bound.
    boundsOver(&x0, &x1, &y0, &y1, 1, &bound);
    return bound;
}

// Takes natural interval bounds for all boxes first, then tries to narrow those that leave a zero
// in doubt. Without both derivative samplers the natural bounds stand.
void FunctionImplicit::boundsOver(const double* x0, const double* x1, const double* y0,
                                  const double* y1, int count, Interval* bounds)
{
    m_xs.resize(count);
    m_ys.resize(count);
    for (int n = 0; n < count; ++n) {
        m_xs[n] = Interval(x0[n], x1[n]);
        m_ys[n] = Interval(y0[n], y1[n]);
    }
    m_sampler.bounds(m_xs.constData(), m_ys.constData(), count, bounds);
    if (!m_derivativeSamplers[0] || !m_derivativeSamplers[1])
        return;
    // Where the natural bound holds 0 over a continuous field, the mean value form
    // F(c) + F_x(box) (x - cx) + F_y(box) (y - cy) may exclude it: F(c) is the engine's own
    // value, widened by a rounding allowance of its size and of the terms beside it.
    // (Over large cells the form is no tighter; it is left to the small ones.)
    m_cells.clear();
    for (int n = 0; n < count; ++n) {
        // A bound that already excludes 0 needs no further work, and the mean value form needs a
        // continuous field across the box.
        if (bounds[n].isContinuous() && bounds[n].lower <= 0 && bounds[n].upper >= 0
            && x1[n] - x0[n] <= 8 * minCellSize)
            m_cells.append(n);
    }
    const int m = m_cells.size();
    if (m == 0)
        return;
    m_dxs.resize(m);
    m_dys.resize(m);
    m_cx.resize(m);
    m_cy.resize(m);
    // The chosen cells are packed together so that the bulk calls below cover them alone;
    // m_cells[k] leads back to the box's place in bounds.
    for (int k = 0; k < m; ++k) {
        const int n = m_cells[k];
        m_dxs[k] = m_xs[n];
        m_dys[k] = m_ys[n];
        m_cx[k] = x0[n] + (x1[n] - x0[n]) / 2;
        m_cy[k] = y0[n] + (y1[n] - y0[n]) / 2;
    }
    m_gx.resize(m);
    m_gy.resize(m);
    m_centre.resize(m);
    m_derivativeSamplers[0]->bounds(m_dxs.constData(), m_dys.constData(), m, m_gx.data());
    m_derivativeSamplers[1]->bounds(m_dxs.constData(), m_dys.constData(), m, m_gy.data());
    m_sampler.values(m_cx.constData(), m_cy.constData(), m, m_centre.data());
    for (int k = 0; k < m; ++k) {
        const Interval& gx = m_gx[k];
        const Interval& gy = m_gy[k];
        const double v = m_centre[k];
        // A derivative that is unbounded or not continuous, or a centre without a finite value,
        // proves nothing, so the natural bound is kept.
        if (!gx.isContinuous() || !gy.isContinuous() || !std::isfinite(v) || !std::isfinite(gx.lower)
            || !std::isfinite(gx.upper) || !std::isfinite(gy.lower) || !std::isfinite(gy.upper))
            continue;
        const int n = m_cells[k];
        const double hx = (x1[n] - x0[n]) / 2, hy = (y1[n] - y0[n]) / 2;
        // The furthest F can move from its centre value within the box. With gx in [1, 3], gy in
        // [-2, 1] and both half widths 0.1, it is 3 * 0.1 + 2 * 0.1 = 0.5.
        const double spread = std::max(std::fabs(gx.lower), std::fabs(gx.upper)) * hx
            + std::max(std::fabs(gy.lower), std::fabs(gy.upper)) * hy;
        // The constant term keeps the allowance above zero when both v and spread are 0.
        const double slack = 1e-9 * (std::fabs(v) + spread) + 1e-300;
        const double lower = v - spread - slack, upper = v + spread + slack;
        // Both intervals enclose the field, so their intersection does too, and the bound can only
        // shrink. With v = 0.7 and spread 0.5, a natural [-0.1, 1.5] becomes about [0.2, 1.2],
        // which excludes 0.
        bounds[n].lower = std::max(bounds[n].lower, lower);
        bounds[n].upper = std::min(bounds[n].upper, upper);
    }
}
