// SPDX-License-Identifier: MIT
#include "implicitpolar.h"

#include "backendregistry.h"
#include "functionimplicit.h"
#include "planecurve.h"

#include <QCoreApplication>

#include <cfloat>
#include <cmath>
#include <limits>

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
    , m_sampler(analyzer, m_radius, m_angle)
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
    return polarCutStraddled(cell);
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

void ImplicitPolar::valuesAt(const double* x, const double* y, int count, double* values)
{
    m_rs.resize(count);
    m_ps.resize(count);
    for (int n = 0; n < count; ++n) {
        m_rs[n] = std::sqrt(x[n] * x[n] + y[n] * y[n]);
        m_ps[n] = std::atan2(y[n], x[n]);
    }
    m_sampler.values(m_rs.constData(), m_ps.constData(), count, values);
}

Interval ImplicitPolar::boundOver(double x0, double x1, double y0, double y1)
{
    Interval bound;
    boundsOver(&x0, &x1, &y0, &y1, 1, &bound);
    return bound;
}

// The distances from the origin of the points of a box, widened by the rounding of the root.
Interval polarRadiiOf(double x0, double x1, double y0, double y1)
{
    const double nx = x0 > 0 ? x0 : x1 < 0 ? -x1 : 0.;
    const double ny = y0 > 0 ? y0 : y1 < 0 ? -y1 : 0.;
    const double fx = std::max(std::fabs(x0), std::fabs(x1));
    const double fy = std::max(std::fabs(y0), std::fabs(y1));
    const double near = std::sqrt(nx * nx + ny * ny);
    const double far = std::sqrt(fx * fx + fy * fy);
    return Interval(near * (1 - 4 * DBL_EPSILON), far * (1 + 4 * DBL_EPSILON));
}

// The angles of the points of a box as valueAt() and valueAcrossCut() take them: from the
// corners unless the box holds the origin; across the cut, seen from the box's centre. A box
// across the cut holds the angles of its smaller boxes below the axis too, which jump to -pi.
Interval polarAnglesOf(double x0, double x1, double y0, double y1, bool acrossCut)
{
    const double slack = 1e-12;
    if (x0 <= 0 && x1 >= 0 && y0 <= 0 && y1 >= 0)
        return Interval(-2 * M_PI, 2 * M_PI);
    const double centre = std::atan2((y0 + y1) / 2, (x0 + x1) / 2);
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    const double xs[2] = {x0, x1}, ys[2] = {y0, y1};
    for (double x : xs) {
        for (double y : ys) {
            double a = std::atan2(y, x);
            if (acrossCut)
                a = centre + std::remainder(a - centre, 2 * M_PI);
            lo = std::min(lo, a);
            hi = std::max(hi, a);
        }
    }
    Interval angles(lo - slack, hi + slack);
    if (acrossCut) {
        angles.lower = std::min(angles.lower, -M_PI - slack);
        angles.upper = std::max(angles.upper, M_PI + slack);
    }
    return angles;
}

bool polarCutStraddled(const SquareCell& cell)
{
    return cell.cx - cell.h < 0 && cell.cy - cell.h < 0 && cell.cy + cell.h >= 0;
}

void ImplicitPolar::boundsOver(const double* x0, const double* x1, const double* y0,
                               const double* y1, int count, Interval* bounds)
{
    m_radii.resize(count);
    m_angles.resize(count);
    for (int n = 0; n < count; ++n) {
        SquareCell cell;
        cell.cx = (x0[n] + x1[n]) / 2;
        cell.cy = (y0[n] + y1[n]) / 2;
        cell.h = (x1[n] - x0[n]) / 2;
        m_radii[n] = polarRadiiOf(x0[n], x1[n], y0[n], y1[n]);
        m_angles[n] = polarAnglesOf(x0[n], x1[n], y0[n], y1[n], straddlesCut(cell));
    }
    m_sampler.bounds(m_radii.constData(), m_angles.constData(), count, bounds);
}
