// SPDX-License-Identifier: MIT
#ifndef ZORVAN_IMPLICITSURF_H
#define ZORVAN_IMPLICITSURF_H

#include "backendregistry.h"
#include "abstractsurface.h"
#include "marchingcubes.h"

#include <Zorvan/interval.h>

#include <vector>

// The surface F(x, y, z) = 0, sampled on a 64³ grid (or the grid resolution, when set) over the
// box (−6..6 on each axis unless the axis has an interval) and extracted as an indexed mesh with
// per-vertex gradient normals.
class ImplicitSurf
    : public Zorvan::DescribedBackend<ImplicitSurf, Zorvan::AbstractSurface>,
      public MarchingCubes
{
public:
    static const Zorvan::BackendInfo Info;
    static const int DefaultSamples = 64;
    static const int MaximumSamples = 512;

    ImplicitSurf(const Zorvan::Expression& e, const QSharedPointer<Zorvan::Variables>& v);
    ~ImplicitSurf() override;

    bool update(const QVector3D& corner1, const QVector3D& corner2) override;
    int maximumGridResolution() const override { return MaximumSamples; }
    bool normalsPerVertex() const override { return true; }

    double valueAt(double x, double y, double z) override;
    std::unique_ptr<Sampler> newSampler() override;
    void sampleRow(const double* x, int count, double y, double z, double* out) override;
    void sampleLayer(const double* x, int nx, const double* y, int ny, double z,
                     double* out) override;
    bool mayJumpAlong(double x0, double y0, double z0, double x1, double y1, double z1) override;
    bool mayJumpWithin(double x0, double y0, double z0, double x1, double y1, double z1) override;

private:
    Zorvan::Interval boundOver(const double lows[3], const double highs[3]);

    // The value objects of x, y and z (null for a name the formula does not bind), looked up
    // once instead of per sample.
    Zorvan::Cn* m_arguments[3];
    std::vector<double> m_scratch;
    // The argument box of the interval bounds, kept between the edges that ask for one.
    QVector<Zorvan::Interval> m_box;
    // The message of the last update when it ran out of memory, else empty.
    QString m_memoryError;
};

#endif
