// SPDX-License-Identifier: MIT
#ifndef ZORVAN_FUNCTIONREGION_H
#define ZORVAN_FUNCTIONREGION_H

#include "backendregistry.h"
#include "abstractplanecurve.h"
#include "functionimplicit.h"
#include "implicitpolar.h"
#include "marchingsquares.h"
#include "planeregion.h"

#include <memory>

// Offset of the coordinate system numbers under which regions register, so that their type ids
// differ from those of the implicit curves over the same arguments and sort after every other
// id (the registry picks the first type that fits, and a region is only ever asked for by the
// factory); the backends report the plain coordinate system.
const int RegionCoordinateOffset = 90;

// The region of the plane where an inequality holds (comparisons joined by and, or and not):
// cells proven inside by the bounds of its signed field (see Zorvan::regionField), boundary
// cells refined to the minimum cell size, and the boundary, where the sides are equal, as the
// curve. Over x and y, or over the polar coordinates r and p of the point (with the angle's cut
// handled as for the polar implicit curves).
class RegionBackend : public Zorvan::AbstractPlaneCurve,
                      public MarchingSquares,
                      public Zorvan::PlaneRegionSource
{
public:
    RegionBackend(const Zorvan::Expression& e, const QSharedPointer<Zorvan::Variables>& v);
    ~RegionBackend() override;

    void update(const QRectF& viewport) override;
    QPair<QPointF, QString> image(const QPointF& p) override;
    QLineF tangent(const QPointF& p) override;

    double valueAt(double x, double y) override;
    void valuesAt(const double* x, const double* y, int count, double* values) override;
    Zorvan::Interval boundOver(double x0, double x1, double y0, double y1) override;
    void boundsOver(const double* x0, const double* x1, const double* y0, const double* y1,
                    int count, Zorvan::Interval* bounds) override;
    bool straddlesCut(const SquareCell& cell) const override;
    double valueAcrossCut(double x, double y, const SquareCell& cell) override;

    const Zorvan::PlaneRegion& region() const override { return m_region; }

    // Cells the region search may bound before it keeps its leaves wider than asked.
    static const qint64 RegionWorkLimit = qint64(1) << 22;

private:
    void buildRegion();

    bool m_polar;
    Zorvan::Cn* m_first;  // x, or r
    Zorvan::Cn* m_second; // y, or p
    std::unique_ptr<Zorvan::Analyzer> m_field;
    std::unique_ptr<LambdaSampler> m_sampler;
    QVector<double> m_firsts, m_seconds;
    QVector<Zorvan::Interval> m_xs, m_ys;
    Zorvan::PlaneRegion m_region;
};

class FunctionRegion : public Zorvan::DescribedBackend<FunctionRegion, RegionBackend>
{
public:
    static const Zorvan::BackendInfo Info;
    using DescribedBackend::DescribedBackend;
    Zorvan::CoordinateSystem coordinateSystem() const override { return Zorvan::CartesianCoordinates; }
};

class PolarRegion : public Zorvan::DescribedBackend<PolarRegion, RegionBackend>
{
public:
    static const Zorvan::BackendInfo Info;
    using DescribedBackend::DescribedBackend;
    Zorvan::CoordinateSystem coordinateSystem() const override { return Zorvan::PolarCoordinates; }
};

#endif
