// SPDX-License-Identifier: MIT
#ifndef ZORVAN_FUNCTIONIMPLICIT_H
#define ZORVAN_FUNCTIONIMPLICIT_H

#include "backendregistry.h"
#include "abstractplanecurve.h"
#include "marchingsquares.h"

#include <Zorvan/analyzer.h>

#include <memory>

// Evaluates a backend's lambda of two stack entries (the plane's two coordinates) at many points
// and bounds it over many boxes, in bulk.
class LambdaSampler
{
public:
    LambdaSampler(Zorvan::Analyzer* analyzer, const Zorvan::Cn* first, const Zorvan::Cn* second);

    void values(const double* first, const double* second, int count, double* values);
    void bounds(const Zorvan::Interval* first, const Zorvan::Interval* second, int count,
                Zorvan::Interval* bounds);

private:
    Zorvan::Analyzer* m_analyzer;
    int m_first = -1;
    int m_second = -1;
    int m_entries = 0;
    QVector<const double*> m_values;
    QVector<const Zorvan::Interval*> m_boxes;
};

// The curve F(x, y) = 0, drawn as the separate segments of a marching squares search.
class FunctionImplicit
    : public Zorvan::DescribedBackend<FunctionImplicit, Zorvan::AbstractPlaneCurve>,
      public MarchingSquares
{
public:
    static const Zorvan::BackendInfo Info;

    FunctionImplicit(const Zorvan::Expression& e, const QSharedPointer<Zorvan::Variables>& v);

    void update(const QRectF& viewport) override;
    QPair<QPointF, QString> image(const QPointF& p) override;
    QLineF tangent(const QPointF& p) override;

    double valueAt(double x, double y) override;
    void valuesAt(const double* x, const double* y, int count, double* values) override;
    Zorvan::Interval boundOver(double x0, double x1, double y0, double y1) override;
    void boundsOver(const double* x0, const double* x1, const double* y0, const double* y1,
                    int count, Zorvan::Interval* bounds) override;

private:
    Zorvan::Cn* m_x;
    Zorvan::Cn* m_y;
    LambdaSampler m_sampler;
    QVector<Zorvan::Interval> m_xs, m_ys;
    std::unique_ptr<Zorvan::Analyzer> m_derivatives[2];
    std::unique_ptr<LambdaSampler> m_derivativeSamplers[2];
    QVector<int> m_cells;
    QVector<Zorvan::Interval> m_dxs, m_dys, m_gx, m_gy;
    QVector<double> m_cx, m_cy, m_centre;
};

// Searches the region between x1 and x2 and between y1 and y2 (in either order) and makes every
// segment a polyline of its own: two points each, jumps 2, 4, ..., 2n. A search drawn coarser
// than asked says so in errors, until the next search.
void traceSegments(MarchingSquares* search, Zorvan::AbstractPlaneCurve* curve,
                   QStringList& errors, QVector<QPointF>& points, QVector<int>& jumps, double x1,
                   double x2, double y1, double y2);

#endif
