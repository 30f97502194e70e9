// SPDX-License-Identifier: MIT
#ifndef ZORVAN_EXPLICITSURFACES_H
#define ZORVAN_EXPLICITSURFACES_H

#include "backendregistry.h"
#include "abstractsurface.h"

#include <vector>

// A surface given by a point for each pair of parameter values, sampled on a 32 × 32 grid of
// the two parameters and emitted as independent triangles with one face normal each.
class GridSurface : public Zorvan::AbstractSurface
{
public:
    GridSurface(const Zorvan::Expression& e, const QSharedPointer<Zorvan::Variables>& v);

    bool update(const QVector3D& corner1, const QVector3D& corner2) override;

protected:
    bool buildMesh();
    void addTriangle(const QVector3D& p0, const QVector3D& p1, const QVector3D& p2);
    // The real value of the formula with its two parameters set to a and b; while a mesh is
    // built, the next of the values evaluated in bulk for the grid, in the grid's order.
    double evaluate(double a, double b);
    // Whether surfacePoint calls evaluate once per point (a vector formula does not).
    virtual bool scalarFormula() const { return true; }

private:
    bool evaluateGrid(const QVector<QVector3D>& grid);
    bool jumpBetween(float a0, float b0, double f0, float a1, float b1, double f1);
    std::vector<double> m_values;
    int m_nextValue = -1;
    // The value evaluate() gave last.
    double m_lastValue = 0;
};

// z = F(x, y)
class Fxy : public Zorvan::DescribedBackend<Fxy, GridSurface>
{
public:
    static const Zorvan::BackendInfo Info;

    using DescribedBackend::DescribedBackend;
    QVector3D surfacePoint(double a, double b) override;
    QVector3D upwards() const override { return QVector3D(0, 0, 1); }
};

// y = F(x, z)
class Fxz : public Zorvan::DescribedBackend<Fxz, GridSurface>
{
public:
    static const Zorvan::BackendInfo Info;

    using DescribedBackend::DescribedBackend;
    QVector3D surfacePoint(double a, double b) override;
    QVector3D upwards() const override { return QVector3D(0, 1, 0); }
};

// x = F(y, z)
class Fyz : public Zorvan::DescribedBackend<Fyz, GridSurface>
{
public:
    static const Zorvan::BackendInfo Info;

    using DescribedBackend::DescribedBackend;
    QVector3D surfacePoint(double a, double b) override;
    QVector3D upwards() const override { return QVector3D(1, 0, 0); }
};

// Cylindrical: z = F(r, p) at the point of radius r and polar angle p.
class Frp : public Zorvan::DescribedBackend<Frp, GridSurface>
{
public:
    static const Zorvan::BackendInfo Info;

    using DescribedBackend::DescribedBackend;
    bool setInterval(const QString& argument, double min, double max) override;
    bool setInterval(const QString& argument, const Zorvan::Expression& min,
                     const Zorvan::Expression& max) override;
    QVector3D surfacePoint(double a, double b) override;
    QVector3D upwards() const override { return QVector3D(0, 0, 1); }
};

// Spherical: radius = F(t, p) at azimuth t and polar angle p.
class SphericalSurface : public Zorvan::DescribedBackend<SphericalSurface, GridSurface>
{
public:
    static const Zorvan::BackendInfo Info;

    using DescribedBackend::DescribedBackend;
    bool setInterval(const QString& argument, double min, double max) override;
    bool setInterval(const QString& argument, const Zorvan::Expression& min,
                     const Zorvan::Expression& max) override;
    QVector3D surfacePoint(double a, double b) override;
};

// Parametric: (u, v) -> vector {x, y, z}.
class ParamSurf : public Zorvan::DescribedBackend<ParamSurf, GridSurface>
{
public:
    static const Zorvan::BackendInfo Info;

    using DescribedBackend::DescribedBackend;
    QVector3D surfacePoint(double a, double b) override;

protected:
    bool scalarFormula() const override { return false; }
};

#endif
