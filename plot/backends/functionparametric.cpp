#include "functionparametric.h"

#include "backendregistry.h"
#include "planecurve.h"
#include "spacecurve.h"

#include <QCoreApplication>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Zorvan;

namespace {

// Without an interval t runs over +-5 times this shortened pi.
const double ShortPi = 3.1415;
const double DefaultReach = 5 * ShortPi;
const int Samples = 5000;

// The interval of t when the curve has intervals, else the default range.
QPair<double, double> parameterRange(const AbstractFunctionGraph* curve)
{
    if (curve->hasIntervals())
        return curve->interval(QStringLiteral("t"));
    return qMakePair(-DefaultReach, DefaultReach);
}

// Calls sample(ts, count) for t = start, start + step, ... below end, with step = (end - start)
// / 5000, in chunks of at most curveBulkPoints() values. An empty, reversed or non-finite range,
// or a step too small to move t, samples nothing more.
template<typename Sample>
void sampleRange(QPair<double, double> range, std::vector<double>& ts, Sample sample)
{
    const double start = range.first;
    const double end = range.second;
    if (!std::isfinite(start) || !std::isfinite(end) || !(end > start))
        return;
    const double step = (end - start) / Samples;
    const int chunk = qMax(1, curveBulkPoints());
    ts.resize(size_t(chunk));
    double t = start;
    for (bool more = true; more;) {
        int filled = 0;
        for (;; t += step) {
            if (!(t < end) || !(t + step > t)) {
                more = false;
                break;
            }
            if (filled == chunk)
                break;
            ts[size_t(filled++)] = t;
        }
        if (filled > 0)
            sample(ts.data(), filled);
    }
}

// The samples of a parametric curve at ts: components of the lambda at each, all NaN where
// the evaluation failed.
void evaluateChunk(Analyzer* analyzer, int entry, const double* ts, int count, int components,
                   std::vector<double>* values)
{
    QVarLengthArray<const double*, 8> arguments(entry + 1);
    std::fill(arguments.begin(), arguments.end(), nullptr);
    arguments[entry] = ts;
    double* results[3];
    for (int i = 0; i < components; ++i) {
        values[i].resize(size_t(count));
        results[i] = values[i].data();
    }
    analyzer->calculateLambdaBulk(arguments.data(), entry + 1, count, components, results);
}

} // namespace

const BackendInfo FunctionParametric::Info = {
    QT_TRANSLATE_NOOP("QCoreApplication", "Parametric Curve 2D"),
    "newparametric", Space2D, CartesianCoordinates,
    {QStringLiteral("t")}, &functionType<1, 2>,
    {QStringLiteral("t->vector {t,t**2}")},
};

const BackendInfo ParametricCurve3D::Info = {
    QT_TRANSLATE_NOOP("QCoreApplication", "Parametric Curve 3D"),
    "newparametric3d", Space3D, CartesianCoordinates,
    {QStringLiteral("t")}, &functionType<1, 3>,
    {QStringLiteral("t->vector {t,t**2,t}")},
};

namespace {

const bool functionParametricRegistered = registerBackend<FunctionParametric, PlaneCurve>();
const bool parametricCurve3DRegistered = registerBackend<ParametricCurve3D, SpaceCurve>();

} // namespace

FunctionParametric::FunctionParametric(const Expression& e, const QSharedPointer<Variables>& v)
    : DescribedBackend(e, v)
    , m_parameter(argumentValue(QStringLiteral("t")))
{
}

QPointF FunctionParametric::pointAt(double t)
{
    m_parameter->setValue(t);
    bool failed = false;
    const Expression& r = calculateSample(&failed);
    if (failed)
        return QPointF(NAN, NAN);
    return QPointF(r.elementAt(0).toReal().value(), r.elementAt(1).toReal().value());
}

// About 5000 samples of the interval of t, or of +-5 * 3.1415; the viewport plays no part.
void FunctionParametric::update(const QRectF&)
{
    points.clear();
    jumps.clear();
    if (!m_parameter || !analyzer->isCorrect())
        return;
    const int entry = int(analyzer->runStack().indexOf(m_parameter));
    if (entry < 0)
        return;
    points.reserve(Samples);
    int n = 0; // the points in use
    sampleRange(parameterRange(this), m_ts, [this, entry, &n](const double* ts, int count) {
        evaluateChunk(analyzer, entry, ts, count, 2, m_values);
        // Room for every sample of the chunk, written in place; the unused rest goes after it.
        points.resize(n + count);
        QPointF* p = points.data();
        const double* xs = m_values[0].data();
        const double* ys = m_values[1].data();
        for (int k = 0; k < count; ++k)
            appendTo(p, n, QPointF(xs[k], ys[k]));
        points.resize(n);
    });
}

// The point at t = 0, wherever the pointer is.
QPair<QPointF, QString> FunctionParametric::image(const QPointF&)
{
    if (!m_parameter || !analyzer->isCorrect())
        return qMakePair(QPointF(0, 0), QString());
    return qMakePair(pointAt(0), QString());
}

// No slope of its own: the plotter estimates one.
QLineF FunctionParametric::tangent(const QPointF&)
{
    return QLineF();
}

ParametricCurve3D::ParametricCurve3D(const Expression& e, const QSharedPointer<Variables>& v)
    : DescribedBackend(e, v)
{
}

// About 5000 samples over the interval of t, or +-5 * 3.1415; the corners play no part.
void ParametricCurve3D::update(const QVector3D&, const QVector3D&)
{
    points.clear();
    jumps.clear();
    Cn* parameter = argumentValue(QStringLiteral("t"));
    if (!parameter || !analyzer->isCorrect())
        return;
    const int entry = int(analyzer->runStack().indexOf(parameter));
    if (entry < 0)
        return;
    points.reserve(Samples);
    const QPair<double, double> range = parameterRange(this);
    parameter->setValue(range.first);
    sampleRange(range, m_ts, [this, entry](const double* ts, int count) {
        evaluateChunk(analyzer, entry, ts, count, 3, m_values);
        for (int n = 0; n < count; ++n)
            points.append(QVector3D(float(m_values[0][size_t(n)]), float(m_values[1][size_t(n)]),
                                    float(m_values[2][size_t(n)])));
    });
}
