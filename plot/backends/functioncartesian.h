// SPDX-License-Identifier: MIT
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
    // Samples [min, max] in resolution steps; valueSpan is the window's extent along the
    // values, against which a gap is judged visible.
    void sampleInterval(double min, double max, double valueSpan);
    QPair<double, double> range(const QRectF& viewport) const;
    double slopeAt(double s);
    const Zorvan::Expression& derivative();

private:
    struct Sample
    {
        double t, v;
    };
    double valueAt(double t, Zorvan::Cn::ValueFormat* format = nullptr);
    void takeSample(double t, double v, Zorvan::Cn::ValueFormat format);
    void takeChunk(int filled, int& n);
    bool refineJump(Sample* left, Sample* right);
    Sample domainEdge(Sample defined, Sample undefined);
    void chooseHalving(double pointCost, bool compiled);
    template <typename ReplacesA>
    int halve(Sample& a, Sample& b, int steps, double guess, ReplacesA replacesA);
    template <typename ReplacesA>
    int halveInTrees(Sample& a, Sample& b, int done, int steps, ReplacesA replacesA);
    // Appends p to the m_count points at m_out, folding it into a straight run; a jump before it
    // when asked. sampleInterval keeps room there for the points of one more sample.
    void addPoint(const QPointF& p) { appendTo(m_out, m_count, p); }
    void addPointAfterJump(const QPointF& p)
    {
        m_out[m_count++] = p;
        jumps.append(m_count - 1);
    }
    QPointF* m_out = nullptr;
    int m_count = 0;

    // The state of the jump test from one sample to the next.
    struct Sampler
    {
        bool started = false;
        Sample last{0, 0};
        // The change from the sample before last to last; NaN when there is none to compare
        // with (at the start, after a jump or an edge).
        double change = 0;
        // Whether the last sample began a piece after a jump of a value that is not real: the
        // next change of value is then part of that piece.
        bool jumpedBefore = false;
        // The extent of the values in the window, and the visible share of it.
        double span = 1;
        double visible = 1;
    };
    Sampler m_sampler;
    // One chunk of samples: the values of t, and the values and formats there.
    std::vector<double> m_ts, m_values;
    std::vector<Zorvan::Cn::ValueFormat> m_formats;
    // Two bits per sample of a chunk: ordinary and plain (see takeChunk).
    std::vector<quint64> m_kindBits;

    // The argument's entry in the run stack, and whether halve follows likely paths and binary
    // trees in bulk calls (see chooseHalving).
    int m_entry = -1;
    bool m_pathHalving = false, m_treeHalving = false;
    unsigned m_updateCount = 0;

    QString m_parameter;
    Zorvan::Cn* m_argument;
    Zorvan::Expression m_derivative;
    bool m_derivativeTried = false;
};

// How the bisections of jumps and domain edges evaluate their midpoints: one at a time, in bulk
// calls where the formula runs in the bulk kernels and costs little enough a point there (the
// default), or in bulk calls wherever it runs in the bulk kernels. All give the same points and
// jumps.
enum class CurveHalving { OneByOne, ByCost, InBulk };
ZORVANPLOT_INTERNAL_EXPORT void setCurveHalving(CurveHalving mode);
// Whether the vector passes over a chunk of samples use the widest vectors the processor has
// (the default) or the next narrower ones (AVX2 in place of AVX-512); the same points and jumps.
ZORVANPLOT_INTERNAL_EXPORT void setCurveWidestPasses(bool on);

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
