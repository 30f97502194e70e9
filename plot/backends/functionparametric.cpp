// SPDX-License-Identifier: MIT
#include "functionparametric.h"

#include "backendregistry.h"
#include "planecurve.h"
#include "spacecurve.h"

#include <QCoreApplication>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace Zorvan;

namespace {

// Without an interval t runs over +-5 times this shortened pi.
const double ShortPi = 3.1415;
const double DefaultReach = 5 * ShortPi;
// Steps of t per unit of resolution: the default resolution of 500 takes 5000 steps.
const int StepsPerResolution = 10;
// At most this many steps, whatever the resolution asks (the samples are held while the jump
// test reads them).
const int MaximumSteps = 1 << 22;

// The interval of t when the curve has intervals, else the default range.
QPair<double, double> parameterRange(const AbstractFunctionGraph* curve)
{
    if (curve->hasIntervals())
        return curve->interval(QStringLiteral("t"));
    return qMakePair(-DefaultReach, DefaultReach);
}

int stepsFor(int resolution)
{
    return int(std::min<qint64>(MaximumSteps, std::max<qint64>(1, qint64(resolution) * StepsPerResolution)));
}

// Calls sample(ts, count) for t = start + k (end - start) / steps, k = 0 .. steps (through the
// end itself, at the positions the doubles allow), in chunks that the curve's budget allows, of
// at most curveBulkPoints() values. An empty, reversed or non-finite range samples nothing.
template<typename Sample>
void sampleRange(AbstractFunctionGraph* curve, QPair<double, double> range, int steps,
                 std::vector<double>& ts, Sample sample, const std::function<int(int)>& affordable)
{
    const double start = range.first;
    const double end = range.second;
    if (!std::isfinite(start) || !std::isfinite(end) || !(end > start))
        return;
    const double step = (end - start) / steps;
    if (!std::isfinite(step))
        return;
    Q_UNUSED(curve);
    const int chunk = qMax(1, curveBulkPoints());
    ts.resize(size_t(chunk));
    double last = -std::numeric_limits<double>::infinity();
    int k = 0;
    while (k <= steps) {
        const int wanted = affordable(chunk);
        if (wanted == 0)
            return;
        int filled = 0;
        for (; filled < wanted && k <= steps; ++k) {
            const double t = k == steps ? end : start + k * step;
            if (t > last)
                ts[size_t(filled++)] = last = t;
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

// Ten times the resolution in steps over the interval of t, or over +-5 * 3.1415, through the
// end; the line breaks at jumps, judged against the viewport's size.
void FunctionParametric::update(const QRectF& viewport)
{
    points.clear();
    jumps.clear();
    const int steps = stepsFor(resolution());
    beginUpdate(steps + 1);
    if (!m_parameter || !analyzer->isCorrect())
        return;
    const int entry = int(analyzer->runStack().indexOf(m_parameter));
    if (entry < 0)
        return;
    double scale = std::min(std::fabs(viewport.width()), std::fabs(viewport.height()));
    if (!(scale > 0) || !std::isfinite(scale))
        scale = 20;
    // Room for every sample up front: a list that grows is copied, the old and the new held at
    // once. The samples go through the jump test chunk by chunk, in a window that keeps the
    // three last samples, the last of them not yet taken: the test of a step reads the steps
    // before and after it.
    points.reserve(steps + 1);
    m_windowTs.clear();
    m_windowPoints.clear();
    int next = 0;
    const std::function<QPointF(double)> curveAt = [this](double t) { return pointAt(t); };
    sampleRange(this, parameterRange(this), steps, m_ts, [&](const double* ts, int count) {
        evaluateChunk(analyzer, entry, ts, count, 2, m_values);
        clearUpperHalves();
        spent(count);
        const double* xs = m_values[0].data();
        const double* ys = m_values[1].data();
        const size_t kept = m_windowTs.size();
        m_windowTs.resize(kept + size_t(count));
        m_windowPoints.resize(kept + size_t(count));
        std::copy(ts, ts + count, m_windowTs.begin() + std::ptrdiff_t(kept));
        QPointF* const window = m_windowPoints.data() + kept;
        for (int k = 0; k < count; ++k)
            window[k] = QPointF(xs[k], ys[k]);
        const int size = int(m_windowTs.size());
        appendSamples(m_windowTs, m_windowPoints, next, size - 1, scale, curveAt);
        const int keep = std::min(3, size);
        m_windowTs.erase(m_windowTs.begin(), m_windowTs.end() - keep);
        m_windowPoints.erase(m_windowPoints.begin(), m_windowPoints.end() - keep);
        next = keep - 1;
    }, [this](int wanted) { return affordable(wanted); });
    appendSamples(m_windowTs, m_windowPoints, next, int(m_windowTs.size()), scale, curveAt);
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

// Ten times the resolution in steps over the interval of t, or +-5 * 3.1415, through the end;
// the corners play no part.
void ParametricCurve3D::update(const QVector3D&, const QVector3D&)
{
    points.clear();
    jumps.clear();
    const int steps = stepsFor(resolution());
    beginUpdate(steps + 1);
    Cn* parameter = argumentValue(QStringLiteral("t"));
    if (!parameter || !analyzer->isCorrect())
        return;
    const int entry = int(analyzer->runStack().indexOf(parameter));
    if (entry < 0)
        return;
    // Room for every sample up front, so that the list never grows by a copy.
    points.reserve(steps + 1);
    const QPair<double, double> range = parameterRange(this);
    parameter->setValue(range.first);
    sampleRange(this, range, steps, m_ts, [this, entry](const double* ts, int count) {
        evaluateChunk(analyzer, entry, ts, count, 3, m_values);
        spent(count);
        for (int n = 0; n < count; ++n)
            points.append(QVector3D(float(m_values[0][size_t(n)]), float(m_values[1][size_t(n)]),
                                    float(m_values[2][size_t(n)])));
    }, [this](int wanted) { return affordable(wanted); });
}
