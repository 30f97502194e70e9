#include "abstractplanecurve.h"

#include <cmath>

namespace Zorvan {

AbstractPlaneCurve::AbstractPlaneCurve(const Expression& e, const QSharedPointer<Variables>& v)
    : AbstractFunctionGraph(e, v)
{
}

AbstractPlaneCurve::~AbstractPlaneCurve() = default;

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
    const double alpha = std::atan2(last.y() - previous.y(), last.x() - previous.x());
    const double beta = std::atan2(p.y() - last.y(), p.x() - last.x());
    if (std::fabs(alpha - beta) < 1e-7) {
        points[n - 1] = p;
        return false;
    }
    points.append(p);
    return true;
}

QLineF slopeLine(double m)
{
    const double theta = std::atan(m);
    const double k = 6 * m;
    const QPointF end(k * std::cos(theta), k * std::sin(theta));
    return QLineF(end, -end);
}

} // namespace Zorvan
