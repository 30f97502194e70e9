// SPDX-License-Identifier: MIT
#include "planecurve.h"

#include "planeregion.h"

#include "abstractplanecurve.h"
#include "functiongraphaccess.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Zorvan {

namespace {
// Gives the 2D plotter its view of a plane curve: sampled points, line breaks, region cells and
// pointer read-outs, all taken from the backend. update() fills the backend's lists, and points(),
// jumps() and isVisibleIn() then read what the last update left there. This shared empty list lets
// points() return a reference even without a backend.
const QVector<QPointF> noPoints;
}

PlaneCurve::PlaneCurve(AbstractFunctionGraph* backend)
    : FunctionGraph(backend)
{
    // planeBackend() casts without a check, so the kind is verified once here, in builds with
    // assertions.
    Q_ASSERT(!backend || dynamic_cast<AbstractPlaneCurve*>(backend));
}

PlaneCurve::~PlaneCurve() = default;

static AbstractPlaneCurve* planeBackend(AbstractFunctionGraph* backend)
{
    return static_cast<AbstractPlaneCurve*>(backend);
}

// The backend's own list: it shows the next update at once.
const QVector<QPointF>& PlaneCurve::points() const
{
    return backend() ? planeBackend(backend())->points : noPoints;
}

const PlaneRegion* regionOf(const PlaneCurve* curve)
{
    // A cast across to a separate interface: it yields null for a backend without a region and for
    // a missing backend alike.
    auto source = dynamic_cast<const PlaneRegionSource*>(FunctionGraphAccess::backendOf(curve));
    return source ? &source->region() : nullptr;
}

bool PlaneCurve::hasRegion() const
{
    return regionOf(this);
}

QVector<QRectF> PlaneCurve::regionCells(RegionCells cells) const
{
    const PlaneRegion* region = regionOf(this);
    if (!region)
        return QVector<QRectF>();
    switch (cells) {
    case InsideCells:
        return region->inside;
    case BoundaryCells:
        return region->boundary;
    case FilledBoundaryCells:
        return region->boundaryFilled;
    }
    return QVector<QRectF>();
}

bool PlaneCurve::isRegionStrict() const
{
    const PlaneRegion* region = regionOf(this);
    return region && region->strict;
}

QVector<int> PlaneCurve::jumps() const
{
    return backend() ? planeBackend(backend())->jumps : QVector<int>();
}

// A curve with a fixed interval does not depend on the viewport: once sampled it keeps its points.
void PlaneCurve::update(const QRectF& viewport)
{
    AbstractPlaneCurve* curve = planeBackend(backend());
    // Points must exist before sampling is skipped, so a curve with an interval still gets its
    // first update.
    if (!curve || (curve->hasIntervals() && !curve->points.isEmpty()))
        return;
    // Out of memory, the curve is dropped and its errors say why.
    try {
        curve->update(viewport);
        curve->setOutOfMemory(false);
    } catch (const std::bad_alloc&) {
        // Jumps are indexes into the points, so both lists go together; a half-finished update
        // leaves neither behind.
        curve->points = QVector<QPointF>();
        curve->jumps = QVector<int>();
        curve->setOutOfMemory(true);
    }
}

namespace {

bool isFinite(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// Whether the segment from a to b meets the rectangle r (Liang and Barsky's clipping).
bool crosses(const QPointF& a, const QPointF& b, const QRectF& r)
{
    // [t0, t1] is the part of the segment still inside the edges tested so far. From (-1, 0.5) to
    // (3, 0.5) against the unit square, the left edge raises t0 to 0.25, the right edge lowers t1
    // to 0.5, and the segment meets the square.
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            // A segment parallel to this edge cannot be divided by p: it lies wholly outside when
            // q is negative, otherwise the edge sets no limit.
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

} // namespace

bool PlaneCurve::isVisibleIn(const QRectF& viewport) const
{
    // crosses() needs left below right and top below bottom, which a viewport of negative width or
    // height would not give.
    const QRectF area = viewport.normalized();
    const QVector<QPointF>& all = points();
    const QVector<int> breaks = jumps();
    int next = 0;
    for (int i = 0; i < all.size(); ++i) {
        const QPointF& p = all[i];
        if (!isFinite(p))
            continue;
        if (area.contains(p))
            return true;
        // The search only moves forward, so it relies on ascending jumps; the loop also passes
        // jumps at points skipped as not finite.
        while (next < breaks.size() && breaks[next] < i)
            ++next;
        const bool broken = next < breaks.size() && breaks[next] == i;
        // Catches a segment that passes through the area with both ends outside it.
        if (i > 0 && !broken && isFinite(all[i - 1]) && crosses(all[i - 1], p, area))
            return true;
    }
    return false;
}

QPair<QPointF, QString> PlaneCurve::image(const QPointF& point)
{
    AbstractPlaneCurve* curve = planeBackend(backend());
    return curve ? curve->image(point) : qMakePair(QPointF(), QString());
}

QLineF PlaneCurve::tangent(const QPointF& point)
{
    AbstractPlaneCurve* curve = planeBackend(backend());
    return curve ? curve->tangent(point) : QLineF();
}

} // namespace Zorvan
