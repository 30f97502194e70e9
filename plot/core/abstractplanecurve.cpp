// SPDX-License-Identifier: MIT
#include "abstractplanecurve.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace Zorvan {

namespace {

// The jump test along a parameter: see appendAlongParameter.
const double VisibleShare = 1.0 / 200;
const double GrowthFactor = 4;
const int RefinementSteps = 5;
const int ConfirmationSteps = 25;
// Halvings of the parameter step that find the edge of the domain: to 1/4096 of a step.
const int EdgeSteps = 12;

double distance(const QPointF& a, const QPointF& b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

bool isFinitePoint(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

} // namespace

void AbstractPlaneCurve::appendAlongParameter(const std::vector<double>& ts,
                                              const std::vector<QPointF>& ps, int from, int to,
                                              double scale,
                                              const std::function<QPointF(double)>& pointAt)
{
    const int count = int(std::min(ts.size(), ps.size()));
    const double visible = VisibleShare * scale;
    // The length of step k, from sample k - 1 to k; 0 where there is none or it is not finite.
    // The test of a step reads the steps beside it too, so the last few are kept.
    int lengthKeys[4] = {std::numeric_limits<int>::min(), std::numeric_limits<int>::min(),
                         std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
    double lengths[4] = {0, 0, 0, 0};
    const auto length = [&](int k) {
        const int slot = k & 3;
        if (lengthKeys[slot] == k)
            return lengths[slot];
        double l = 0;
        if (k >= 1 && k < count && isFinitePoint(ps[size_t(k - 1)]) && isFinitePoint(ps[size_t(k)]))
            l = distance(ps[size_t(k - 1)], ps[size_t(k)]);
        lengthKeys[slot] = k;
        lengths[slot] = l;
        return l;
    };
    const auto turnsBack = [&](int k, int neighbour) {
        if (neighbour < 1 || neighbour >= count || length(neighbour) == 0)
            return false;
        const QPointF a = ps[size_t(k)] - ps[size_t(k - 1)];
        const QPointF b = ps[size_t(neighbour)] - ps[size_t(neighbour - 1)];
        return a.x() * b.x() + a.y() * b.y() < 0 && length(k) > length(neighbour);
    };
    // Narrows the step from l to r (points pl, pr) to the half where it is longer, `halvings`
    // times; false when the parameter cannot be halved any more.
    const auto narrow = [&](double& l, double& r, QPointF& pl, QPointF& pr, int halvings) {
        for (int i = 0; i < halvings; ++i) {
            const double m = (r - l) * 0.5 + l;
            if (m == l || m == r)
                return false;
            const QPointF pm = pointAt(m);
            if (distance(pl, pm) > distance(pm, pr)) {
                r = m;
                pr = pm;
            } else {
                l = m;
                pl = pm;
            }
        }
        return true;
    };

    // The defined point nearest to the edge of the domain between parameters where the curve
    // is defined (at `inside`, the point there `at`) and where it is not (`outside`).
    const auto domainEdge = [&](double inside, QPointF at, double outside) {
        const int halvings = affordable(EdgeSteps);
        for (int i = 0; i < halvings; ++i) {
            const double m = (outside - inside) * 0.5 + inside;
            if (m == inside || m == outside)
                break;
            const QPointF pm = pointAt(m);
            if (isFinitePoint(pm)) {
                inside = m;
                at = pm;
            } else {
                outside = m;
            }
        }
        spent(halvings);
        return qMakePair(inside, at);
    };

    const auto isInfinite = [](const QPointF& p) {
        return std::isinf(p.x()) || std::isinf(p.y());
    };
    for (int k = std::max(0, from); k < std::min(to, count); ++k) {
        const QPointF p = ps[size_t(k)];
        // Where a sample is defined and its neighbour is not, the curve ends (or starts) at the
        // edge of its domain, found by bisection.
        if (k > 0 && isFinitePoint(ps[size_t(k - 1)]) != isFinitePoint(p)) {
            if (isFinitePoint(p)) {
                const QPair<double, QPointF> edge = domainEdge(ts[size_t(k)], p, ts[size_t(k - 1)]);
                if (edge.first != ts[size_t(k)]) {
                    points.append(edge.second);
                    if (isInfinite(ps[size_t(k - 1)]))
                        jumps.append(points.size() - 1);
                    appendPoint(p);
                    continue;
                }
            } else {
                const QPair<double, QPointF> edge = domainEdge(ts[size_t(k - 1)], ps[size_t(k - 1)], ts[size_t(k)]);
                if (edge.first != ts[size_t(k - 1)])
                    appendPoint(edge.second);
            }
        }
        // An infinite point stands apart: no line leads to it or from it.
        if (isInfinite(p) || (k > 0 && isInfinite(ps[size_t(k - 1)]))) {
            points.append(p);
            if (points.size() > 1)
                jumps.append(points.size() - 1);
            continue;
        }
        // Most steps are far shorter than visible, which |dx| + |dy| (no shorter than the step,
        // with a margin for rounding) shows without the step's length.
        if (k == 0
            || !((std::fabs(p.x() - ps[size_t(k - 1)].x()) + std::fabs(p.y() - ps[size_t(k - 1)].y()))
                     * (1 + 1e-9) > visible)) {
            appendPoint(p);
            continue;
        }
        const double s = length(k);
        const bool candidate = s > visible
            && (s > GrowthFactor * std::max(length(k - 1), length(k + 1)) || turnsBack(k, k - 1)
                || turnsBack(k, k + 1));
        if (candidate && affordable(RefinementSteps) == RefinementSteps) {
            double l = ts[size_t(k - 1)], r = ts[size_t(k)];
            QPointF pl = ps[size_t(k - 1)], pr = p;
            bool jump = narrow(l, r, pl, pr, RefinementSteps) && distance(pl, pr) >= 0.5 * s;
            spent(RefinementSteps);
            if (jump) {
                const int further = affordable(ConfirmationSteps);
                narrow(l, r, pl, pr, further);
                spent(further);
                jump = distance(pl, pr) >= 0.5 * s;
            }
            if (jump) {
                appendPoint(pl);
                points.append(pr);
                jumps.append(points.size() - 1);
                if (r != ts[size_t(k)])
                    appendPoint(p);
                continue;
            }
        }
        appendPoint(p);
    }
}

AbstractPlaneCurve::AbstractPlaneCurve(const Expression& e, const QSharedPointer<Variables>& v)
    : AbstractFunctionGraph(e, v)
{
}

AbstractPlaneCurve::~AbstractPlaneCurve() = default;

bool AbstractPlaneCurve::sameDirectionByAngles(double ux, double uy, double wx, double wy)
{
    return std::fabs(std::atan2(uy, ux) - std::atan2(wy, wx)) < 1e-7;
}

namespace {

// Read by updates on worker threads (the studio's) while a test may set it.
std::atomic<int> bulkPoints { 1024 };

} // namespace

int curveBulkPoints()
{
    return bulkPoints.load(std::memory_order_relaxed);
}

void setCurveBulkPoints(int points)
{
    bulkPoints.store(points, std::memory_order_relaxed);
}

QLineF slopeLine(double m)
{
    const double theta = std::atan(m);
    const double k = 6 * m;
    // For m = 1 this is about (4.24, 4.24); for m = -1 both k and theta are negative, giving
    // (-4.24, 4.24).
    const QPointF end(k * std::cos(theta), k * std::sin(theta));
    return QLineF(end, -end);
}

} // namespace Zorvan
