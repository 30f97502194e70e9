// SPDX-License-Identifier: MIT
#ifndef ZORVAN_FUNCTIONPARAMETRIC_H
#define ZORVAN_FUNCTIONPARAMETRIC_H

#include "backendregistry.h"
#include "abstractplanecurve.h"
#include "parametercurve.h"
#include "abstractspacecurve.h"

#include <vector>

// t -> (x(t), y(t)) in the plane, sampled over t; the line breaks at jumps.
class FunctionParametric
    : public Zorvan::DescribedBackend<FunctionParametric, ParameterCurve>
{
public:
    static const Zorvan::BackendInfo Info;

    FunctionParametric(const Zorvan::Expression& e, const QSharedPointer<Zorvan::Variables>& v);

    void update(const QRectF& viewport) override;
    QPair<QPointF, QString> image(const QPointF& p) override;
    QLineF tangent(const QPointF& p) override;

private:
    QPointF pointAt(double t);

    Zorvan::Cn* m_parameter;
    // One chunk of samples: the values of t, and the components there.
    std::vector<double> m_ts, m_values[2];
    // The samples that the jump test still reads (see update()).
    std::vector<double> m_windowTs;
    std::vector<QPointF> m_windowPoints;
};

// t -> (x(t), y(t), z(t)) in space; every sample is kept.
class ParametricCurve3D
    : public Zorvan::DescribedBackend<ParametricCurve3D, Zorvan::AbstractSpaceCurve>
{
public:
    static const Zorvan::BackendInfo Info;

    ParametricCurve3D(const Zorvan::Expression& e, const QSharedPointer<Zorvan::Variables>& v);

    void update(const QVector3D& corner1, const QVector3D& corner2) override;

private:
    std::vector<double> m_ts, m_values[3];
};

#endif
