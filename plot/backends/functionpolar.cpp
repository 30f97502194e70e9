// SPDX-License-Identifier: MIT
#include "functionpolar.h"

#include "backendregistry.h"
#include "planecurve.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace Zorvan;

namespace {

const double Pi = 3.14159265358979323846;
const double PiSquared = 9.869604401089358;
// An interval the viewport cannot measure is sampled in 16 pi^2 steps.
const double IntervalSteps = 157.91367041742973;
// The resolution at which the steps are those of the viewport's measure.
const double ReferenceResolution = 500;
// Without an interval the curve turns at least this many times each way.
const double MinimumTurns = 16;
// Far-reaching viewports would ask for more samples than this; the step is widened to keep
// one update bounded.
const double MaximumSamples = 1 << 18;
const int MaximumReserve = 1 << 16;
// Angles per bulk evaluation.
const int BulkPoints = 1024;

} // namespace

const BackendInfo FunctionPolar::Info = {
    QT_TRANSLATE_NOOP("QCoreApplication", "Polar Curve r=F(p: Polar)"),
    "newpolar", Space2D, PolarCoordinates,
    {QStringLiteral("q")}, &functionType<1>,
    {QStringLiteral("q->3*sin(q/0.142)"), QStringLiteral("q->q+3")},
};

namespace {

const bool functionPolarRegistered = registerBackend<FunctionPolar, PlaneCurve>();

} // namespace

FunctionPolar::FunctionPolar(const Expression& e, const QSharedPointer<Variables>& v)
    : DescribedBackend(e, v)
    , m_angle(argumentValue(QStringLiteral("q")))
{
}

// The angles -c pi .. c pi, with c the viewport's farthest reach from the axes (at least 16), or
// the interval of q, through the end, in steps of the viewport's smaller side over c pi^2 at
// the resolution of 500 (finer in proportion to a higher resolution, coarser to a lower one).
// An interval the viewport cannot measure (zero or not finite) is taken in 16 pi^2 steps. A
// viewport that is not finite without an interval, and an empty or reversed range, give no
// points. The line breaks at jumps, judged against the viewport's size.
void FunctionPolar::update(const QRectF& viewport)
{
    points.clear();
    jumps.clear();
    beginUpdate(qint64(MaximumSamples) + 1);
    if (!m_angle || !analyzer->isCorrect())
        return;

    const double width = std::fabs(viewport.width()), height = std::fabs(viewport.height());
    const double reach = std::max({std::fabs(viewport.top()), std::fabs(viewport.bottom()),
                                   std::fabs(viewport.right()), std::fabs(viewport.left())});
    const double c = std::max(MinimumTurns, reach);
    const double resolutionFactor = ReferenceResolution / std::max(1, resolution());
    double step = std::min(width, height) / (c * PiSquared) * resolutionFactor;
    double start, end;
    if (hasIntervals()) {
        const QPair<double, double> range = interval(QStringLiteral("q"));
        start = range.first;
        end = range.second;
        if (!(step > 0) || !std::isfinite(step))
            step = (end - start) / IntervalSteps;
    } else {
        if (!std::isfinite(viewport.left()) || !std::isfinite(viewport.right())
            || !std::isfinite(viewport.top()) || !std::isfinite(viewport.bottom()))
            return;
        start = -c * Pi;
        end = c * Pi;
    }
    if (!std::isfinite(start) || !std::isfinite(end) || !(step > 0) || !(end > start)
        || !std::isfinite(end - start))
        return;
    const int steps = int(std::min(MaximumSamples, std::max(1.0, std::ceil((end - start) / step))));

    // The angles in chunks, each evaluated in one bulk call (the same values as one by one).
    const int entry = int(analyzer->runStack().indexOf(m_angle));
    if (entry < 0)
        return;
    std::vector<const double*> arguments(size_t(entry) + 1, nullptr);
    std::vector<double> radii(BulkPoints);
    m_angles.clear();
    m_samples.clear();
    double last = -std::numeric_limits<double>::infinity();
    std::vector<double> angles;
    angles.reserve(BulkPoints);
    int k = 0;
    while (k <= steps) {
        const int wanted = affordable(BulkPoints);
        if (wanted == 0)
            break;
        angles.clear();
        for (; int(angles.size()) < wanted && k <= steps; ++k) {
            const double angle = k == steps ? end : start + (end - start) * (double(k) / steps);
            if (angle > last)
                angles.push_back(last = angle);
        }
        arguments[size_t(entry)] = angles.data();
        analyzer->calculateLambdaBulk(arguments.data(), entry + 1, int(angles.size()), radii.data());
        clearUpperHalves();
        spent(int(angles.size()));
        for (size_t n = 0; n < angles.size(); ++n) {
            m_angles.push_back(angles[n]);
            m_samples.push_back(QPointF(radii[n] * std::cos(angles[n]), radii[n] * std::sin(angles[n])));
        }
    }
    double scale = std::min(width, height);
    if (!(scale > 0) || !std::isfinite(scale))
        scale = 20;
    points.reserve(int(std::min<size_t>(m_samples.size(), MaximumReserve)));
    appendSamples(m_angles, m_samples, 0, int(m_samples.size()), scale, [this](double angle) {
        m_angle->setValue(angle);
        const double r = sampleValue();
        return QPointF(r * std::cos(angle), r * std::sin(angle));
    });
}

QPair<QPointF, QString> FunctionPolar::image(const QPointF& p)
{
    return qMakePair(p, QString());
}

// No slope of its own: the plotter estimates one.
QLineF FunctionPolar::tangent(const QPointF&)
{
    return QLineF();
}
