// SPDX-License-Identifier: MIT
#ifndef ZORVAN_FUNCTIONPOLAR_H
#define ZORVAN_FUNCTIONPOLAR_H

#include "backendregistry.h"
#include "abstractplanecurve.h"
#include "parametercurve.h"

#include <vector>

// r = F(q) in the plane, sampled over the angle q; the line breaks at jumps.
class FunctionPolar : public Zorvan::DescribedBackend<FunctionPolar, ParameterCurve>
{
public:
    static const Zorvan::BackendInfo Info;

    FunctionPolar(const Zorvan::Expression& e, const QSharedPointer<Zorvan::Variables>& v);

    void update(const QRectF& viewport) override;
    QPair<QPointF, QString> image(const QPointF& p) override;
    QLineF tangent(const QPointF& p) override;

private:
    Zorvan::Cn* m_angle;
    // Every sample of an update, for the jump test.
    std::vector<double> m_angles;
    std::vector<QPointF> m_samples;
};

#endif
