#include "functionpolar.h"

#include "backendregistry.h"
#include "planecurve.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Zorvan;

namespace {

const double Pi = 3.14159265358979323846;
const double PiSquared = 9.869604401089358;
// An interval is sampled in 16 pi^2 steps, whatever its length.
const double IntervalSteps = 157.91367041742973;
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

// With an interval of q: that interval in 16 pi^2 steps. Without: the angles -c pi .. c pi with
// c the viewport's farthest reach from the axes (at least 16), in steps of the viewport's smaller
// side over c pi^2. The end itself is never sampled. A viewport that is not finite, and a step
// that is zero, NaN, against the direction of the range or too small to move the angle, give no
// points.
void FunctionPolar::update(const QRectF& viewport)
{
    points.clear();
    jumps.clear();
    if (!m_angle || !analyzer->isCorrect())
        return;

    double start, end, step;
    if (hasIntervals()) {
        const QPair<double, double> range = interval(QStringLiteral("q"));
        start = range.first;
        end = range.second;
        step = (end - start) / IntervalSteps;
    } else {
        if (!std::isfinite(viewport.left()) || !std::isfinite(viewport.right())
            || !std::isfinite(viewport.top()) || !std::isfinite(viewport.bottom()))
            return;
        const double reach = std::max({std::fabs(viewport.top()), std::fabs(viewport.bottom()),
                                       std::fabs(viewport.right()), std::fabs(viewport.left())});
        const double c = std::max(MinimumTurns, reach);
        start = -c * Pi;
        end = c * Pi;
        step = std::min(std::fabs(viewport.width()), std::fabs(viewport.height())) / (c * PiSquared);
        if (std::isfinite(c))
            points.reserve(int(std::min(c, double(MaximumReserve) / 10)) * 10);
    }
    if (!std::isfinite(start) || !std::isfinite(end) || !(step > 0) || !(end > start))
        return;
    step = std::max(step, (end - start) / MaximumSamples);

    // The angles in chunks, each evaluated in one bulk call (the same values as one by one).
    const double limit = end - step;
    const int entry = int(analyzer->runStack().indexOf(m_angle));
    if (entry < 0)
        return;
    std::vector<const double*> arguments(size_t(entry) + 1, nullptr);
    std::vector<double> angles, radii(BulkPoints);
    angles.reserve(BulkPoints);
    double angle = start;
    for (bool more = true; more;) {
        angles.clear();
        while (int(angles.size()) < BulkPoints) {
            if (!(angle < limit) || !(angle + step > angle)) {
                more = false;
                break;
            }
            angles.push_back(angle);
            angle += step;
        }
        arguments[size_t(entry)] = angles.data();
        analyzer->calculateLambdaBulk(arguments.data(), entry + 1, int(angles.size()), radii.data());
        for (size_t n = 0; n < angles.size(); ++n)
            appendPoint(QPointF(radii[n] * std::cos(angles[n]), radii[n] * std::sin(angles[n])));
    }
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
