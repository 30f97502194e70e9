// SPDX-License-Identifier: MIT
#include "functionregion.h"

#include "backendregistry.h"
#include "planecurve.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Zorvan;

// Draws the set of points where an inequality holds. The constructor turns the formula into a
// signed field, positive where the inequality is true, and wraps it in a sampler shared by the
// boundary trace and the cell search. Each update first traces the field's zero line, then
// buildRegion() sorts square cells into inside, outside and boundary by interval bounds. Cartesian
// and polar regions differ just in how points and boxes become the field's two arguments, so the
// search itself works in x and y for both.
const BackendInfo FunctionRegion::Info = {
    QT_TRANSLATE_NOOP("QCoreApplication", "Region"),
    "newimplicit", Space2D, CoordinateSystem(CartesianCoordinates + RegionCoordinateOffset),
    {QStringLiteral("x"), QStringLiteral("y")}, &functionType<2>,
    {QStringLiteral("y<x^2"), QStringLiteral("x^2+y^2<=9"), QStringLiteral("abs(x)+abs(y)<1")},
};

// The argument names r and p are what make the shared constructor switch to polar evaluation.
const BackendInfo PolarRegion::Info = {
    QT_TRANSLATE_NOOP("QCoreApplication", "Polar Region"),
    "newpolar", Space2D, CoordinateSystem(PolarCoordinates + RegionCoordinateOffset),
    {QStringLiteral("r"), QStringLiteral("p")}, &functionType<2>,
    {QStringLiteral("r<2+cos(p)")},
};

namespace {

// The constant exists for its initializer, which registers the backend during static
// initialization.
const bool functionRegionRegistered = registerBackend<FunctionRegion, PlaneCurve>();
const bool polarRegionRegistered = registerBackend<PolarRegion, PlaneCurve>();

// Kept as one constant because update() finds the old message in errorList by the same text that
// buildRegion() appends.
const char* const RegionCoarseMessage = QT_TRANSLATE_NOOP(
    "QCoreApplication", "The region was drawn coarser than asked: the search reached its work "
                        "limit");

} // namespace

// m_polar has to stay declared before m_first and m_second, whose initializers read it. A formula
// that fails here leaves m_sampler null, the state the other methods test for.
RegionBackend::RegionBackend(const Expression& e, const QSharedPointer<Variables>& v)
    : AbstractPlaneCurve(e, v)
    , m_polar(argumentValue(QStringLiteral("r")) != nullptr)
    , m_first(argumentValue(m_polar ? QStringLiteral("r") : QStringLiteral("x")))
    , m_second(argumentValue(m_polar ? QStringLiteral("p") : QStringLiteral("y")))
{
    bool strict = false;
    QString error;
    const Expression field = regionField(analyzer->expression(), &strict, &error);
    m_region.strict = strict;
    m_field.reset(new Analyzer(analyzer->variables()));
    if (!analyzer->isCorrect())
        return;
    if (field.isEmpty() || !field.isCorrect()) {
        errorList.append(error);
        return;
    }
    // The field runs on the analyzer's own stack, so m_first and m_second are argument objects of
    // both formulas; the sampler is made once that stack is in place.
    m_field->setExpression(field);
    m_field->setStack(analyzer->runStack());
    m_sampler.reset(new LambdaSampler(m_field.get(), m_first, m_second));
}

RegionBackend::~RegionBackend() = default;

// The region is the viewport, or the intervals of x and y where they are set (the intervals of
// r and p bound no rectangle): the boundary curve first, then the cells.
void RegionBackend::update(const QRectF& viewport)
{
    QPair<double, double> xs(viewport.left(), viewport.right());
    QPair<double, double> ys(viewport.top(), viewport.bottom());
    if (!m_polar && intervalTable.contains(QStringLiteral("x")))
        xs = interval(QStringLiteral("x"));
    if (!m_polar && intervalTable.contains(QStringLiteral("y")))
        ys = interval(QStringLiteral("y"));
    // Strictness is worked out once, in the constructor, so it must outlive the reset of the
    // region.
    const bool strict = m_region.strict;
    m_region = PlaneRegion();
    m_region.strict = strict;
    const QString coarse = QCoreApplication::tr(RegionCoarseMessage);
    errorList.removeAll(coarse);
    if (!m_first || !m_second || !m_sampler) {
        points.clear();
        jumps.clear();
        return;
    }
    traceSegments(this, this, errorList, points, jumps, xs.first, xs.second, ys.first, ys.second);
    // An error that still left part of the curve does not stop the cells from being built.
    if (!isCorrect() && points.isEmpty())
        return;
    buildRegion();
}

// Square cells tile the region as for the curve; a cell whose bound is wholly on the true side
// (and defined throughout) is inside, one wholly on the false side is dropped, and the others
// are split down to the minimum cell size, where the centre decides.
void RegionBackend::buildRegion()
{
    // The negated comparisons also turn away NaN, which a plain "<=" would let through.
    if (!std::isfinite(xmin) || !std::isfinite(xmax) || !std::isfinite(ymin)
        || !std::isfinite(ymax) || !(minCellSize > 0) || !(xmax > xmin) || !(ymax > ymin)
        || !(initialCellSize >= minCellSize) || !std::isfinite(initialCellSize))
        return;
    const bool strict = m_region.strict;
    // Cells are counted in whole leaves: leaf is the smallest side and span the current side in
    // leaves, so sides of 1 and 0.125 give span 8, then 4, 2, 1. Neighbours compute a shared edge
    // from the same integer and meet without gaps.
    double leaf = minCellSize;
    qint64 span = qint64(std::llround(initialCellSize / minCellSize));
    const auto count = [&](double extent) { return std::ceil(extent / (leaf * span)); };
    bool coarse = false;
    // The lambda captures leaf by reference, so each doubling widens the root cells and cuts their
    // number to about a quarter.
    while (count(xmax - xmin) * count(ymax - ymin) > double(RootLimit)) {
        leaf *= 2;
        coarse = true;
    }
    struct Cell
    {
        qint64 i, j;
    };
    QVector<Cell> cells;
    for (qint64 a = 0; a < qint64(count(xmax - xmin)); ++a) {
        for (qint64 b = 0; b < qint64(count(ymax - ymin)); ++b)
            cells.append({a * span, b * span});
    }
    const QRectF whole(QPointF(xmin, ymin), QPointF(xmax, ymax));
    // Root cells may overhang: an extent of 10 with cells of 4 needs three, reaching 12, and the
    // last is clipped to 10.
    const auto rectOf = [&](const Cell& c, qint64 s) {
        return QRectF(QPointF(xmin + double(c.i) * leaf, ymin + double(c.j) * leaf),
                      QPointF(xmin + double(c.i + s) * leaf, ymin + double(c.j + s) * leaf))
            .intersected(whole);
    };
    qint64 work = 0;
    QVector<double> x0, x1, y0, y1;
    QVector<Interval> bounds;
    QVector<Cell> leaves;
    while (!cells.isEmpty()) {
        const int n = cells.size();
        work += n;
        x0.resize(n);
        x1.resize(n);
        y0.resize(n);
        y1.resize(n);
        bounds.resize(n);
        for (int k = 0; k < n; ++k) {
            x0[k] = xmin + double(cells[k].i) * leaf;
            x1[k] = xmin + double(cells[k].i + span) * leaf;
            y0[k] = ymin + double(cells[k].j) * leaf;
            y1[k] = ymin + double(cells[k].j + span) * leaf;
        }
        boundsOver(x0.constData(), x1.constData(), y0.constData(), y1.constData(), n, bounds.data());
        QVector<Cell> undecided;
        for (int k = 0; k < n; ++k) {
            const Interval& b = bounds[k];
            // NaN bounds fail the self-comparison and leave the cell undecided. A bound of [0, 3]
            // is inside for "<=" but undecided for "<"; [-2, 0] is dropped for "<" but undecided
            // for "<=". Possible undefined points forbid "inside" but not dropping, since they do
            // not belong to the region either.
            const bool known = b.lower == b.lower && b.upper == b.upper;
            if (known && !b.mayBeUndefined && (b.lower > 0 || (!strict && b.lower >= 0)))
                m_region.inside.append(rectOf(cells[k], span));
            else if (known && (b.isEmpty() || b.upper < 0 || (strict && b.upper <= 0)))
                continue;
            else
                undecided.append(cells[k]);
        }
        // Splitting can make four cells of each undecided one, so it must fit in the remaining
        // work: with 4,000,000 of 4,194,304 spent, at most 48,576 cells may split. Leaving before
        // span is halved keeps it the size of the leaves.
        if (span == 1 || 4 * qint64(undecided.size()) > RegionWorkLimit - work) {
            coarse = coarse || span > 1;
            leaves = undecided;
            break;
        }
        const qint64 half = span / 2;
        cells.clear();
        for (const Cell& c : qAsConst(undecided)) {
            for (int side = 0; side < 4; ++side) {
                // Bit 2 of side moves the child in x, bit 1 in y. Children starting at or past the
                // far edge would clip to nothing and are left out.
                const Cell child{c.i + (side & 2 ? half : 0), c.j + (side & 1 ? half : 0)};
                if (xmin + double(child.i) * leaf < xmax && ymin + double(child.j) * leaf < ymax)
                    cells.append(child);
            }
        }
        span = half;
    }

    QVector<double> cx(leaves.size()), cy(leaves.size()), values(leaves.size());
    for (int k = 0; k < leaves.size(); ++k) {
        // The centre is that of the clipped rectangle, so the deciding sample lies within the
        // drawn area.
        const QRectF r = rectOf(leaves[k], span);
        cx[k] = r.center().x();
        cy[k] = r.center().y();
    }
    valuesAt(cx.constData(), cy.constData(), leaves.size(), values.data());
    for (int k = 0; k < leaves.size(); ++k) {
        const QRectF r = rectOf(leaves[k], span);
        m_region.boundary.append(r);
        // A NaN at the centre fails both comparisons, leaving the cell in boundary but not in
        // boundaryFilled.
        if (values[k] > 0 || (!strict && values[k] >= 0))
            m_region.boundaryFilled.append(r);
    }
    if (coarse)
        errorList.append(QCoreApplication::tr(RegionCoarseMessage));
}

QPair<QPointF, QString> RegionBackend::image(const QPointF&)
{
    return qMakePair(QPointF(0, 0), QString());
}

QLineF RegionBackend::tangent(const QPointF&)
{
    return QLineF();
}

// The signed field at (x, y): positive inside, negative outside, 0 on the boundary.
double RegionBackend::valueAt(double x, double y)
{
    double v;
    valuesAt(&x, &y, 1, &v);
    return v;
}

// Without a sampler the values are NaN, which counts as neither inside nor outside. Polar points
// are converted in one batch into member buffers reused between calls.
void RegionBackend::valuesAt(const double* x, const double* y, int count, double* values)
{
    if (!m_sampler) {
        std::fill(values, values + count, std::numeric_limits<double>::quiet_NaN());
        return;
    }
    if (!m_polar) {
        m_sampler->values(x, y, count, values);
        return;
    }
    m_firsts.resize(count);
    m_seconds.resize(count);
    for (int n = 0; n < count; ++n) {
        m_firsts[n] = std::sqrt(x[n] * x[n] + y[n] * y[n]);
        m_seconds[n] = std::atan2(y[n], x[n]);
    }
    m_sampler->values(m_firsts.constData(), m_seconds.constData(), count, values);
}

bool RegionBackend::straddlesCut(const SquareCell& cell) const
{
    return m_polar && polarCutStraddled(cell);
}

// The field with the angle taken within half a turn of the cell centre's angle.
double RegionBackend::valueAcrossCut(double x, double y, const SquareCell& cell)
{
    if (!m_polar)
        return valueAt(x, y);
    const double centre = std::atan2(cell.cy, cell.cx);
    const double r = std::sqrt(x * x + y * y);
    // With the centre at 3.1 and the point at -3.1, the remainder of -6.2 is about 0.083, giving
    // 3.183 instead of a jump to -3.1. The sampler is called directly because valuesAt() would
    // take the plain atan2 angle again.
    const double p = centre + std::remainder(std::atan2(y, x) - centre, 2 * M_PI);
    double v;
    m_sampler->values(&r, &p, 1, &v);
    return v;
}

Interval RegionBackend::boundOver(double x0, double x1, double y0, double y1)
{
    Interval bound;
    boundsOver(&x0, &x1, &y0, &y1, 1, &bound);
    return bound;
}

// Without a sampler the bound is "anything", which proves no cell inside or outside. In polar mode
// m_xs and m_ys hold ranges of radius and angle, not of x and y.
void RegionBackend::boundsOver(const double* x0, const double* x1, const double* y0,
                                const double* y1, int count, Interval* bounds)
{
    if (!m_sampler) {
        std::fill(bounds, bounds + count, Interval::anything());
        return;
    }
    m_xs.resize(count);
    m_ys.resize(count);
    for (int n = 0; n < count; ++n) {
        if (m_polar) {
            SquareCell cell;
            cell.cx = (x0[n] + x1[n]) / 2;
            cell.cy = (y0[n] + y1[n]) / 2;
            // The half side comes from the x extent alone, so the cut test relies on the boxes
            // being square.
            cell.h = (x1[n] - x0[n]) / 2;
            m_xs[n] = polarRadiiOf(x0[n], x1[n], y0[n], y1[n]);
            m_ys[n] = polarAnglesOf(x0[n], x1[n], y0[n], y1[n], polarCutStraddled(cell));
        } else {
            m_xs[n] = Interval(x0[n], x1[n]);
            m_ys[n] = Interval(y0[n], y1[n]);
        }
    }
    m_sampler->bounds(m_xs.constData(), m_ys.constData(), count, bounds);
}
