#ifndef ZORVAN_FUNCTIONIMPLICIT_H
#define ZORVAN_FUNCTIONIMPLICIT_H

#include "abstractplanecurve.h"
#include "marchingsquares.h"

// The curve F(x, y) = 0, drawn as the separate segments of a marching squares search.
class FunctionImplicit : public Zorvan::AbstractPlaneCurve, public MarchingSquares
{
public:
    FunctionImplicit(const Zorvan::Expression& e, const QSharedPointer<Zorvan::Variables>& v);

    QString typeName() const override;
    QString iconName() const override;
    Zorvan::CoordinateSystem coordinateSystem() const override;
    QStringList parameters() const override;

    void update(const QRectF& viewport) override;
    QPair<QPointF, QString> image(const QPointF& p) override;
    QLineF tangent(const QPointF& p) override;

    double valueAt(double x, double y) override;

private:
    Zorvan::Cn* m_x;
    Zorvan::Cn* m_y;
};

// Searches the region between x1 and x2 and between y1 and y2 (in either order) and makes every
// segment a polyline of its own: two points each, jumps 2, 4, ..., 2n.
void traceSegments(MarchingSquares* search, Zorvan::AbstractPlaneCurve* curve,
                   QVector<QPointF>& points, QVector<int>& jumps, double x1, double x2, double y1,
                   double y2);

#endif
