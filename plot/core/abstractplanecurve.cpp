/*
 * Holds the out-of-line parts of plane curves: the arc tangent fallback of sameDirection(), the
 * bulk size shared process-wide, and slopeLine().
 */
#include "abstractplanecurve.h"

#include <cmath>

namespace Zorvan {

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
    // For m = 1 this is about (4.24, 4.24); for m = -1 both k and theta are negative, giving
    // (-4.24, 4.24).
    const QPointF end(k * std::cos(theta), k * std::sin(theta));
    return QLineF(end, -end);
}

} // namespace Zorvan
