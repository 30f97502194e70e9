#include "implicitpolar.h"

#include "backendregistry.h"
#include "functionimplicit.h"
#include "planecurve.h"

#include <QCoreApplication>

#include <cmath>

using namespace Zorvan;

namespace {

const char* const ImplicitPolarName =
    QT_TRANSLATE_NOOP("QCoreApplication", "Polar implicit Curve 0=F(r: Radial, p: Polar)");

ExpressionType twoRealsToReal()
{
    ExpressionType type(ExpressionType::Lambda);
    type.addParameter(ExpressionType(ExpressionType::Value));
    type.addParameter(ExpressionType(ExpressionType::Value));
    type.addParameter(ExpressionType(ExpressionType::Value));
    return type;
}

QStringList implicitPolarExamples()
{
    return {QStringLiteral("r+p=0")};
}

const bool implicitPolarRegistered = BackendRegistry::instance()->registerBackend(
    Space2D, &newPlotItem<PlaneCurve>, &newBackend<ImplicitPolar>, ImplicitPolarName,
    &twoRealsToReal, PolarCoordinates, {QStringLiteral("r"), QStringLiteral("p")},
    QStringLiteral("newpolar"), &implicitPolarExamples);

} // namespace

ImplicitPolar::ImplicitPolar(const Expression& e, const QSharedPointer<Variables>& v)
    : AbstractPlaneCurve(e, v)
    , m_radius(argumentValue(QStringLiteral("r")))
    , m_angle(argumentValue(QStringLiteral("p")))
{
}

QString ImplicitPolar::typeName() const
{
    return QCoreApplication::tr(ImplicitPolarName);
}

QString ImplicitPolar::iconName() const
{
    return QStringLiteral("newpolar");
}

CoordinateSystem ImplicitPolar::coordinateSystem() const
{
    return PolarCoordinates;
}

QStringList ImplicitPolar::parameters() const
{
    return {QStringLiteral("r"), QStringLiteral("p")};
}

// Always the viewport: intervals of r and p do not describe a rectangle of the plane.
void ImplicitPolar::update(const QRectF& viewport)
{
    if (!m_radius || !m_angle) {
        points.clear();
        jumps.clear();
        return;
    }
    traceSegments(this, this, points, jumps, viewport.left(), viewport.right(), viewport.top(),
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

// F at r = sqrt(x^2 + y^2) and p = atan2(y, x), in (-pi, pi].
double ImplicitPolar::valueAt(double x, double y)
{
    m_radius->setValue(std::sqrt(x * x + y * y));
    m_angle->setValue(std::atan2(y, x));
    return sampleValue();
}
