#ifndef ZORVAN_EXPLICITSURFACES_H
#define ZORVAN_EXPLICITSURFACES_H

#include "backendregistry.h"
#include "abstractsurface.h"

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
    // The real value of the formula with its two parameters set to a and b.
    double evaluate(double a, double b);
};

// z = F(x, y)
class Fxy : public Zorvan::DescribedBackend<Fxy, GridSurface>
{
public:
    static const Zorvan::BackendInfo Info;

    using DescribedBackend::DescribedBackend;
    QVector3D surfacePoint(double a, double b) override;
};

// y = F(x, z)
class Fxz : public Zorvan::DescribedBackend<Fxz, GridSurface>
{
public:
    static const Zorvan::BackendInfo Info;

    using DescribedBackend::DescribedBackend;
    QVector3D surfacePoint(double a, double b) override;
};

// x = F(y, z)
class Fyz : public Zorvan::DescribedBackend<Fyz, GridSurface>
{
public:
    static const Zorvan::BackendInfo Info;

    using DescribedBackend::DescribedBackend;
    QVector3D surfacePoint(double a, double b) override;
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
};

#endif
