#include "abstractplanecurve.h"

#include <cmath>

namespace Zorvan {

AbstractPlaneCurve::AbstractPlaneCurve(const Expression& e, const QSharedPointer<Variables>& v)
    : AbstractFunctionGraph(e, v)
{
}

AbstractPlaneCurve::~AbstractPlaneCurve() = default;

namespace {

// The directions of the segments u and w agree within 1e-7 rad when |atan2(u) − atan2(w)| <
// 1e-7. Where both point to the right (as on every Cartesian curve) the angles lie in (−π/2,
// π/2), no wrap-around at ±π intervenes, and the angle between them is atan(|u × w| / u · w):
// the cross product is compared with the dot product times tan(1e-7). Rounding in the two
// arc tangents and in the products stays below 1e-15 rad, far inside the margin of one in a
// million kept on either side of the threshold; inside the margin, for other directions, for
// products too close to underflow and for values that are not finite, the arc tangents decide.
const double TanThreshold = 1.0000000000000033e-7; // tan(1e-7)
const double LowerBound = TanThreshold * (1 - 1e-6);
const double UpperBound = TanThreshold * (1 + 1e-6);
const double SmallestDot = 1e-290;

bool sameDirection(double ux, double uy, double wx, double wy)
{
    if (ux > 0 && wx > 0) {
        const double dot = ux * wx + uy * wy;
        const double cross = std::fabs(ux * wy - uy * wx);
        if (dot > SmallestDot && dot < HUGE_VAL && cross < HUGE_VAL) {
            if (cross < dot * LowerBound)
                return true;
            if (cross > dot * UpperBound)
                return false;
        }
    }
    return std::fabs(std::atan2(uy, ux) - std::atan2(wy, wx)) < 1e-7;
}

} // namespace

// Appends p, or lets it replace the last point when it continues the last segment's direction
// (within 1e-7 rad). True only when p was added after at least two existing points. A NaN
// coordinate never matches a direction, so such a point is always appended.
bool AbstractPlaneCurve::appendPoint(const QPointF& p)
{
    const int n = points.size();
    if (n < 2) {
        points.append(p);
        return false;
    }
    const QPointF& last = points.at(n - 1);
    const QPointF& previous = points.at(n - 2);
    if (sameDirection(last.x() - previous.x(), last.y() - previous.y(), p.x() - last.x(),
                      p.y() - last.y())) {
        points[n - 1] = p;
        return false;
    }
    points.append(p);
    return true;
}

namespace {

int bulkPoints = 1024;

} // namespace

int curveBulkPoints()
{
    return bulkPoints;
}

void setCurveBulkPoints(int points)
{
    bulkPoints = points;
}

QLineF slopeLine(double m)
{
    const double theta = std::atan(m);
    const double k = 6 * m;
    const QPointF end(k * std::cos(theta), k * std::sin(theta));
    return QLineF(end, -end);
}

} // namespace Zorvan
