// SPDX-License-Identifier: MIT
#include "explicitsurfaces.h"

#include "backendregistry.h"
#include "surface.h"

#include <QCoreApplication>

#include <cmath>

using namespace Zorvan;

namespace {

const int GridSize = 32;
const double DefaultMin = -4;
const double DefaultMax = 4;
const double TwoPi = 6.283185307179586;
const double Pi = 3.141592653589793;
// The jump test of the plane curves, along each grid line: two neighbouring grid values more
// than JumpThreshold apart, turning back against a neighbouring side or growing GrowthFactor
// times its rise, whose difference keeps at least half its height while the segment between
// them is halved RefinementSteps times, lie on two sides of a pole or a step.
const double JumpThreshold = 3;
const double GrowthFactor = 4;
const int RefinementSteps = 5;

double valueOf(const QSharedPointer<Variables>& variables, const Expression& e)
{
    Analyzer evaluator(variables);
    evaluator.setExpression(e);
    return evaluator.calculate().toReal().value();
}

// Radius and angle bounds: no negative bound; a full turn (2π) is not allowed as the upper
// bound of an azimuth, while the polar angle of the sphere may reach π.
bool frpAccepts(const QString& argument, double min, double max)
{
    if (min < 0 || max < 0)
        return false;
    return !(argument == QLatin1String("p") && max >= TwoPi);
}

bool sphericalAccepts(const QString& argument, double min, double max)
{
    if (min < 0 || max < 0)
        return false;
    if (argument == QLatin1String("t") && max >= TwoPi)
        return false;
    return !(argument == QLatin1String("p") && max > Pi);
}

} // namespace

const BackendInfo Fxy::Info = {
    QT_TRANSLATE_NOOP("QCoreApplication", "Surface z=F(x,y)"),
    "newfunction3d", Space3D, CartesianCoordinates,
    {QStringLiteral("x"), QStringLiteral("y")}, &functionType<2>,
    {QStringLiteral("x*x+y"), QStringLiteral("x+y*sin(x)"), QStringLiteral("x*y")},
};

const BackendInfo Fxz::Info = {
    QT_TRANSLATE_NOOP("QCoreApplication", "Surface y=F(x,z)"),
    "newfunction3d", Space3D, CartesianCoordinates,
    {QStringLiteral("x"), QStringLiteral("z")}, &functionType<2>,
    {QStringLiteral("x+z")},
};

const BackendInfo Fyz::Info = {
    QT_TRANSLATE_NOOP("QCoreApplication", "Surface x=F(y,z)"),
    "newfunction3d", Space3D, CartesianCoordinates,
    {QStringLiteral("y"), QStringLiteral("z")}, &functionType<2>,
    {QStringLiteral("y+z")},
};

const BackendInfo Frp::Info = {
    QT_TRANSLATE_NOOP("QCoreApplication", "Cylindrical Surface z=F(r: Radial, p: Polar)"),
    "newcylindrical", Space3D, CylindricalCoordinates,
    {QStringLiteral("r"), QStringLiteral("p")}, &functionType<2>,
    {},
};

const BackendInfo SphericalSurface::Info = {
    QT_TRANSLATE_NOOP("QCoreApplication", "Spherical Surface Radial=F(t:Azimuth, p: Polar)"),
    "newspherical", Space3D, CartesianCoordinates,
    {QStringLiteral("t"), QStringLiteral("p")}, &functionType<2>,
    {},
};

const BackendInfo ParamSurf::Info = {
    QT_TRANSLATE_NOOP("QCoreApplication", "Parametric Surface"),
    "draw-donut", Space3D, CartesianCoordinates,
    {QStringLiteral("u"), QStringLiteral("v")}, &functionType<2, 3>,
    {},
};

namespace {

const bool fxyRegistered = registerBackend<Fxy, Surface>();
const bool fxzRegistered = registerBackend<Fxz, Surface>();
const bool fyzRegistered = registerBackend<Fyz, Surface>();
const bool frpRegistered = registerBackend<Frp, Surface>();
const bool sphericalSurfaceRegistered = registerBackend<SphericalSurface, Surface>();
const bool paramSurfRegistered = registerBackend<ParamSurf, Surface>();

} // namespace

GridSurface::GridSurface(const Expression& e, const QSharedPointer<Variables>& v)
    : AbstractSurface(e, v)
{
}

// The grid spans the parameters' intervals; the box asked for does not change it.
bool GridSurface::update(const QVector3D&, const QVector3D&)
{
    return buildMesh();
}

// Samples both parameters over their intervals (−4..4 for a parameter without one) on a 32 × 32
// grid and emits two triangles per grid cell, with opposite winding in parameter space.
bool GridSurface::buildMesh()
{
    const QStringList names = parameters();
    QPair<double, double> ranges[2] = { { DefaultMin, DefaultMax }, { DefaultMin, DefaultMax } };
    for (int p = 0; p < 2; ++p)
        if (intervalTable.contains(names[p]))
            ranges[p] = interval(names[p]);

    vertices.resize(0);
    normals.resize(0);
    indexes.resize(0);

    // The parameters of the grid points first (in x, y of grid), evaluated in one bulk call
    // where the formula is a scalar one, then the points.
    QVector<QVector3D> grid(GridSize * GridSize);
    const double aStep = (ranges[0].second - ranges[0].first) / (GridSize - 1);
    const double bStep = (ranges[1].second - ranges[1].first) / (GridSize - 1);
    for (int j = 0; j < GridSize; ++j) {
        const float a = float(ranges[0].first + j * aStep);
        for (int k = 0; k < GridSize; ++k) {
            const float b = float(ranges[1].first + k * bStep);
            grid[j * GridSize + k] = QVector3D(a, b, 0.f);
        }
    }
    const bool scalar = scalarFormula();
    if (scalar)
        m_nextValue = evaluateGrid(grid) ? 0 : -1;
    const QVector<QVector3D> parameters = grid;
    std::vector<double> values(scalar ? size_t(grid.size()) : 0);
    for (int i = 0; i < grid.size(); ++i) {
        grid[i] = surfacePoint(grid[i].x(), grid[i].y());
        if (scalar)
            values[size_t(i)] = m_lastValue;
    }
    m_nextValue = -1;

    // A cell with a jump along one of its sides is left out: it would join the two sides of a
    // pole with a wall.
    std::vector<bool> gap((GridSize - 1) * (GridSize - 1), false);
    if (scalar) {
        // The side from grid point p to p + stride, the i-th along its grid line: a candidate
        // when it rises more than the threshold and turns back against a neighbouring side or
        // outgrows it GrowthFactor times; the halving test then decides.
        auto jump = [&](int p, int stride, int i) {
            const int q = p + stride;
            const double d = values[size_t(q)] - values[size_t(p)];
            if (!(std::fabs(d) > JumpThreshold))
                return false;
            bool suspect = true;
            for (const int from : {i > 0 ? p - stride : -1, i + 2 < GridSize ? q : -1}) {
                if (from < 0)
                    continue;
                const double e = values[size_t(from + stride)] - values[size_t(from)];
                if (std::isfinite(e))
                    suspect = (d > 0) != (e > 0) || std::fabs(d) > GrowthFactor * std::fabs(e);
                if (suspect)
                    break;
            }
            return suspect
                && jumpBetween(parameters[p].x(), parameters[p].y(), values[size_t(p)], parameters[q].x(),
                               parameters[q].y(), values[size_t(q)]);
        };
        for (int j = 0; j < GridSize; ++j)
            for (int k = 0; k < GridSize; ++k) {
                const int p = j * GridSize + k;
                if (j + 1 < GridSize && jump(p, GridSize, j)) {
                    if (k + 1 < GridSize)
                        gap[size_t(j * (GridSize - 1) + k)] = true;
                    if (k > 0)
                        gap[size_t(j * (GridSize - 1) + k - 1)] = true;
                }
                if (k + 1 < GridSize && jump(p, 1, k)) {
                    if (j + 1 < GridSize)
                        gap[size_t(j * (GridSize - 1) + k)] = true;
                    if (j > 0)
                        gap[size_t((j - 1) * (GridSize - 1) + k)] = true;
                }
            }
    }

    const int cells = (GridSize - 1) * (GridSize - 1);
    vertices.reserve(cells * 6);
    normals.reserve(cells * 2);
    indexes.reserve(cells * 6);
    for (int j = 0; j + 1 < GridSize; ++j)
        for (int k = 0; k + 1 < GridSize; ++k) {
            if (gap[size_t(j * (GridSize - 1) + k)])
                continue;
            const QVector3D& A = grid[j * GridSize + k];
            const QVector3D& B = grid[(j + 1) * GridSize + k];
            const QVector3D& C = grid[j * GridSize + k + 1];
            const QVector3D& D = grid[(j + 1) * GridSize + k + 1];
            addTriangle(A, B, C);
            addTriangle(B, C, D);
        }
    return !indexes.isEmpty();
}

void GridSurface::addTriangle(const QVector3D& p0, const QVector3D& p1, const QVector3D& p2)
{
    const unsigned int first = unsigned(vertices.size());
    vertices << p0 << p1 << p2;
    normals << QVector3D::normal(p0, p1, p2);
    indexes << first << first + 1 << first + 2;
}

// The formula at every grid point (a, b in x, y) in one bulk call, with both parameters as
// evaluate sets them; false when the two parameters have one name.
bool GridSurface::evaluateGrid(const QVector<QVector3D>& grid)
{
    const QStringList names = parameters();
    if (names.size() < 2 || names[0] == names[1])
        return false;
    // A parameter the formula does not use takes no values.
    const QVector<Object*> stack = analyzer->runStack();
    int entries[2];
    for (int p = 0; p < 2; ++p) {
        Cn* value = argumentValue(names[p]);
        entries[p] = value ? int(stack.indexOf(value)) : -1;
        if (value && entries[p] < 0)
            return false;
    }
    std::vector<double> as(size_t(grid.size())), bs(size_t(grid.size()));
    for (int n = 0; n < grid.size(); ++n) {
        as[size_t(n)] = grid[n].x();
        bs[size_t(n)] = grid[n].y();
    }
    std::vector<const double*> arguments(size_t(qMax(qMax(entries[0], entries[1]), 0)) + 1, nullptr);
    if (entries[0] >= 0)
        arguments[size_t(entries[0])] = as.data();
    if (entries[1] >= 0)
        arguments[size_t(entries[1])] = bs.data();
    m_values.resize(size_t(grid.size()));
    analyzer->calculateLambdaBulk(arguments.data(), int(arguments.size()), grid.size(), m_values.data());
    return true;
}

double GridSurface::evaluate(double a, double b)
{
    if (m_nextValue >= 0 && m_nextValue < int(m_values.size()))
        return m_lastValue = m_values[size_t(m_nextValue++)];
    const QStringList names = parameters();
    if (Cn* first = argumentValue(names[0]))
        first->setValue(a);
    if (Cn* second = argumentValue(names[1]))
        second->setValue(b);
    return m_lastValue = sampleValue();
}

// Whether the formula jumps between the grid points (a0, b0) and (a1, b1) of values f0 and f1:
// halving the segment towards the larger difference keeps at least half of the height, or
// meets a value that is not finite. Finite values only; a cell with a non-finite corner has
// no surface to join.
bool GridSurface::jumpBetween(float a0, float b0, double f0, float a1, float b1, double f1)
{
    if (!std::isfinite(f0) || !std::isfinite(f1))
        return false;
    const double height = std::fabs(f1 - f0);
    if (!(height > JumpThreshold))
        return false;
    double ta = a0, tb = b0, ua = a1, ub = b1;
    for (int step = 0; step < RefinementSteps; ++step) {
        const double ma = (ta + ua) / 2, mb = (tb + ub) / 2;
        const double fm = evaluate(ma, mb);
        if (!std::isfinite(fm))
            return true;
        if (std::fabs(fm - f0) >= std::fabs(f1 - fm)) {
            ua = ma;
            ub = mb;
            f1 = fm;
        } else {
            ta = ma;
            tb = mb;
            f0 = fm;
        }
    }
    return std::fabs(f1 - f0) >= height / 2;
}

QVector3D Fxy::surfacePoint(double a, double b)
{
    return QVector3D(float(a), float(b), float(evaluate(a, b)));
}

QVector3D Fxz::surfacePoint(double a, double b)
{
    return QVector3D(float(a), float(evaluate(a, b)), float(b));
}

QVector3D Fyz::surfacePoint(double a, double b)
{
    return QVector3D(float(evaluate(a, b)), float(a), float(b));
}

// Refuses negative bounds, and for the angle p an upper bound of a full turn or more.
bool Frp::setInterval(const QString& argument, double min, double max)
{
    return frpAccepts(argument, min, max) && GridSurface::setInterval(argument, min, max);
}

// The same rules, applied to the values of the new bounds.
bool Frp::setInterval(const QString& argument, const Expression& min, const Expression& max)
{
    const double lower = valueOf(analyzer->variables(), min);
    const double upper = valueOf(analyzer->variables(), max);
    return frpAccepts(argument, lower, upper) && GridSurface::setInterval(argument, min, max);
}

QVector3D Frp::surfacePoint(double a, double b)
{
    return QVector3D(float(a * std::cos(b)), float(a * std::sin(b)), float(evaluate(a, b)));
}

// Refuses negative bounds, an azimuth t up to a full turn or more and a polar angle p above π.
bool SphericalSurface::setInterval(const QString& argument, double min, double max)
{
    return sphericalAccepts(argument, min, max) && GridSurface::setInterval(argument, min, max);
}

// The same rules, applied to the values of the new bounds.
bool SphericalSurface::setInterval(const QString& argument, const Expression& min,
                                   const Expression& max)
{
    const double lower = valueOf(analyzer->variables(), min);
    const double upper = valueOf(analyzer->variables(), max);
    return sphericalAccepts(argument, lower, upper) && GridSurface::setInterval(argument, min, max);
}

QVector3D SphericalSurface::surfacePoint(double a, double b)
{
    const double radius = evaluate(a, b);
    return QVector3D(float(radius * std::cos(a) * std::sin(b)),
                     float(radius * std::sin(a) * std::sin(b)), float(radius * std::cos(b)));
}

QVector3D ParamSurf::surfacePoint(double a, double b)
{
    if (Cn* u = argumentValue(QStringLiteral("u")))
        u->setValue(a);
    if (Cn* v = argumentValue(QStringLiteral("v")))
        v->setValue(b);
    bool failed = false;
    const Expression& r = calculateSample(&failed);
    if (failed)
        return QVector3D(NAN, NAN, NAN);
    return QVector3D(float(r.elementAt(0).toReal().value()), float(r.elementAt(1).toReal().value()),
                     float(r.elementAt(2).toReal().value()));
}
