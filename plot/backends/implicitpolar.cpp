#include "implicitpolar.h"

#include "backendregistry.h"
#include "functionimplicit.h"
#include "planecurve.h"

#include <QCoreApplication>

#include <cmath>

using namespace Zorvan;

const BackendInfo ImplicitPolar::Info = {
    QT_TRANSLATE_NOOP("QCoreApplication", "Polar implicit Curve 0=F(r: Radial, p: Polar)"),
    "newpolar", Space2D, PolarCoordinates,
    {QStringLiteral("r"), QStringLiteral("p")}, &functionType<2>,
    {QStringLiteral("r+p=0")},
};

namespace {

const bool implicitPolarRegistered = registerBackend<ImplicitPolar, PlaneCurve>();

} // namespace

ImplicitPolar::ImplicitPolar(const Expression& e, const QSharedPointer<Variables>& v)
    : DescribedBackend(e, v)
    , m_radius(argumentValue(QStringLiteral("r")))
    , m_angle(argumentValue(QStringLiteral("p")))
{
}

// Always the viewport: intervals of r and p do not describe a rectangle of the plane.
void ImplicitPolar::update(const QRectF& viewport)
{
    if (!m_radius || !m_angle) {
        points.clear();
        jumps.clear();
        return;
    }
    traceSegments(this, this, errorList, points, jumps, viewport.left(), viewport.right(), viewport.top(),
                  viewport.bottom());
}

QPair<QPointF, QString> ImplicitPolar::image(const QPointF& p)
{
    return qMakePair(p, QString());
}

// No slope of its own: the plotter estimates one.
QLineF ImplicitPolar::tangent(const QPointF&)
{
    return QLineF();
}

// A cell reaching across the negative x axis, where atan2 jumps from pi to -pi.
bool ImplicitPolar::straddlesCut(const SquareCell& cell) const
{
    return cell.cx - cell.h < 0 && cell.cy - cell.h < 0 && cell.cy + cell.h >= 0;
}

// F with the angle taken within half a turn of the cell centre's angle, so that it runs on
// continuously across the cut.
double ImplicitPolar::valueAcrossCut(double x, double y, const SquareCell& cell)
{
    const double centre = std::atan2(cell.cy, cell.cx);
    m_radius->setValue(std::sqrt(x * x + y * y));
    m_angle->setValue(centre + std::remainder(std::atan2(y, x) - centre, 2 * M_PI));
    return sampleValue();
}

// F at r = sqrt(x^2 + y^2) and p = atan2(y, x), in (-pi, pi].
double ImplicitPolar::valueAt(double x, double y)
{
    m_radius->setValue(std::sqrt(x * x + y * y));
    m_angle->setValue(std::atan2(y, x));
    return sampleValue();
}
