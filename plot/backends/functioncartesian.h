#ifndef ZORVAN_FUNCTIONCARTESIAN_H
#define ZORVAN_FUNCTIONCARTESIAN_H

#include "backendregistry.h"
#include "abstractplanecurve.h"

#include <vector>

// A plane curve given as an explicit function of one Cartesian coordinate, sampled with
// detection and refinement of jumps.
class FunctionCartesian : public Zorvan::AbstractPlaneCurve
{
public:
    FunctionCartesian(const Zorvan::Expression& e, const QSharedPointer<Zorvan::Variables>& v,
                      const QString& parameter);
    ~FunctionCartesian() override;

    void update(const QRectF& viewport) override;
    QPair<QPointF, QString> image(const QPointF& p) override;
    QLineF tangent(const QPointF& p) override;

protected:
    void sampleInterval(double min, double max);
    QPair<double, double> range(const QRectF& viewport) const;
    double slopeAt(double s);
    const Zorvan::Expression& derivative();

private:
    double valueAt(double t, Zorvan::Cn::ValueFormat* format = nullptr);
    void addSample(QPointF* p, int& count, double t, double v, Zorvan::Cn::ValueFormat format);
    bool takeSample(QPointF* p, int& n, double t, double v, Zorvan::Cn::ValueFormat format);
    bool refineJump(QPointF* p, int n);

    // The state of the jump test from one sample to the next.
    struct Sampler
    {
        bool jumpedBefore = true;
        // The jump on the previous sample when only the growth test found it, with its two
        // points as they were sampled: a turn on this sample takes its place (a pole seen from
        // one side first, such as 1/x, keeps the jump across it).
        bool growthJumpBefore = false;
        QPointF sampledLeft, sampledRight;
    };
    Sampler m_sampler;
    // One chunk of samples: the values of t, and the values and formats there.
    std::vector<double> m_ts, m_values;
    std::vector<Zorvan::Cn::ValueFormat> m_formats;

    QString m_parameter;
    Zorvan::Cn* m_argument;
    Zorvan::Expression m_derivative;
    bool m_derivativeTried = false;
};

// y = F(x)
class FunctionY : public Zorvan::DescribedBackend<FunctionY, FunctionCartesian>
{
public:
    static const Zorvan::BackendInfo Info;

    FunctionY(const Zorvan::Expression& e, const QSharedPointer<Zorvan::Variables>& v);
};

// x = F(y): sampled over y, points stored as (F(y), y).
class FunctionX : public Zorvan::DescribedBackend<FunctionX, FunctionCartesian>
{
public:
    static const Zorvan::BackendInfo Info;

    FunctionX(const Zorvan::Expression& e, const QSharedPointer<Zorvan::Variables>& v);

    void update(const QRectF& viewport) override;
    QPair<QPointF, QString> image(const QPointF& p) override;
    QLineF tangent(const QPointF& p) override;
};

#endif
