#ifndef ZORVAN_IMPLICITPOLAR_H
#define ZORVAN_IMPLICITPOLAR_H

#include "abstractplanecurve.h"
#include "marchingsquares.h"

// The curve F(r, p) = 0 with r and p the polar coordinates of the point, drawn as the separate
// segments of a marching squares search over the viewport.
class ImplicitPolar : public Zorvan::AbstractPlaneCurve, public MarchingSquares
{
public:
    ImplicitPolar(const Zorvan::Expression& e, const QSharedPointer<Zorvan::Variables>& v);

    QString typeName() const override;
    QString iconName() const override;
    Zorvan::CoordinateSystem coordinateSystem() const override;
    QStringList parameters() const override;

    void update(const QRectF& viewport) override;
    QPair<QPointF, QString> image(const QPointF& p) override;
    QLineF tangent(const QPointF& p) override;

    double valueAt(double x, double y) override;

private:
    Zorvan::Cn* m_radius;
    Zorvan::Cn* m_angle;
};

#endif
