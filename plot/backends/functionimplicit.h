#ifndef ZORVAN_FUNCTIONIMPLICIT_H
#define ZORVAN_FUNCTIONIMPLICIT_H

#include "backendregistry.h"
#include "abstractplanecurve.h"
#include "marchingsquares.h"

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

private:
    Zorvan::Cn* m_x;
    Zorvan::Cn* m_y;
};

// Searches the region between x1 and x2 and between y1 and y2 (in either order) and makes every
// segment a polyline of its own: two points each, jumps 2, 4, ..., 2n. A search drawn coarser
// than asked says so in errors, until the next search.
void traceSegments(MarchingSquares* search, Zorvan::AbstractPlaneCurve* curve,
                   QStringList& errors, QVector<QPointF>& points, QVector<int>& jumps, double x1,
                   double x2, double y1, double y2);

#endif
