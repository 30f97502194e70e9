#ifndef ZORVAN_FUNCTIONPOLAR_H
#define ZORVAN_FUNCTIONPOLAR_H

#include "abstractplanecurve.h"

// r = F(q) in the plane, sampled over the angle q without jump detection.
class FunctionPolar : public Zorvan::AbstractPlaneCurve
{
public:
    FunctionPolar(const Zorvan::Expression& e, const QSharedPointer<Zorvan::Variables>& v);

    QString typeName() const override;
    QString iconName() const override;
    Zorvan::CoordinateSystem coordinateSystem() const override;
    QStringList parameters() const override;

    void update(const QRectF& viewport) override;
    QPair<QPointF, QString> image(const QPointF& p) override;
    QLineF tangent(const QPointF& p) override;

private:
    Zorvan::Cn* m_angle;
};

#endif
