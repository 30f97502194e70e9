#ifndef ZORVAN_FUNCTIONPOLAR_H
#define ZORVAN_FUNCTIONPOLAR_H

#include "backendregistry.h"
#include "abstractplanecurve.h"

// r = F(q) in the plane, sampled over the angle q without jump detection.
class FunctionPolar : public Zorvan::DescribedBackend<FunctionPolar, Zorvan::AbstractPlaneCurve>
{
public:
    static const Zorvan::BackendInfo Info;

    FunctionPolar(const Zorvan::Expression& e, const QSharedPointer<Zorvan::Variables>& v);

    void update(const QRectF& viewport) override;
    QPair<QPointF, QString> image(const QPointF& p) override;
    QLineF tangent(const QPointF& p) override;

private:
    Zorvan::Cn* m_angle;
};

#endif
