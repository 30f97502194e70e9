// SPDX-License-Identifier: MIT
#ifndef ZORVAN_IMPLICITPOLAR_H
#define ZORVAN_IMPLICITPOLAR_H

#include "backendregistry.h"
#include "abstractplanecurve.h"
#include "functionimplicit.h"
#include "marchingsquares.h"

// The curve F(r, p) = 0 with r and p the polar coordinates of the point, drawn as the separate
// segments of a marching squares search over the viewport.
class ImplicitPolar
    : public Zorvan::DescribedBackend<ImplicitPolar, Zorvan::AbstractPlaneCurve>,
      public MarchingSquares
{
public:
    static const Zorvan::BackendInfo Info;

    ImplicitPolar(const Zorvan::Expression& e, const QSharedPointer<Zorvan::Variables>& v);

    void update(const QRectF& viewport) override;
    QPair<QPointF, QString> image(const QPointF& p) override;
    QLineF tangent(const QPointF& p) override;

    double valueAt(double x, double y) override;
    bool straddlesCut(const SquareCell& cell) const override;
    double valueAcrossCut(double x, double y, const SquareCell& cell) override;
    void valuesAt(const double* x, const double* y, int count, double* values) override;
    Zorvan::Interval boundOver(double x0, double x1, double y0, double y1) override;
    void boundsOver(const double* x0, const double* x1, const double* y0, const double* y1,
                    int count, Zorvan::Interval* bounds) override;

private:
    Zorvan::Cn* m_radius;
    Zorvan::Cn* m_angle;
    LambdaSampler m_sampler;
    QVector<double> m_rs, m_ps;
    QVector<Zorvan::Interval> m_radii, m_angles;
};

// The ranges of r and p (as the polar backends evaluate them) over the box [x0, x1] x [y0, y1],
// and whether a cell reaches across the negative x axis, where atan2 jumps.
Zorvan::Interval polarRadiiOf(double x0, double x1, double y0, double y1);
Zorvan::Interval polarAnglesOf(double x0, double x1, double y0, double y1, bool acrossCut);
bool polarCutStraddled(const SquareCell& cell);

#endif
