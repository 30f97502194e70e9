// SPDX-License-Identifier: MIT
#include "functioncartesian.h"

#include "backendregistry.h"
#include "planecurve.h"

#include <QCoreApplication>
#include <QVarLengthArray>
#include <QDebug>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Zorvan;

namespace {

// Within this distance the stored range is taken as the requested one.
const double RangeTolerance = 1e-7;
// A change between two samples is visible when it is more than this share of the window's
// extent along the values (a few pixels at any ordinary size); see isJumpCandidate.
const double VisibleShare = 1.0 / 200;
const double GrowthFactor = 4;
// A candidate is a jump when halving the step this many times leaves at least half its height.
const int RefinementSteps = 5;
// A candidate that passes is halved this many times more, and must still keep half its height.
const int ConfirmationSteps = 25;
// Samples whose room is reserved up front, at most: 512 MB of points.
const int ReserveLimit = 1 << 25;
// The most points that one sample adds: the narrowed sides of a jump and the sample itself.
const int MostPointsOfASample = 3;
// Halvings of the step that find the edge of the domain: to 1/4096 of a step.
const int EdgeSteps = 12;

QPointF swapped(const QPointF& p)
{
    return QPointF(p.y(), p.x());
}

} // namespace

const BackendInfo FunctionY::Info = {
    QT_TRANSLATE_NOOP("QCoreApplication", "Plane Curve F(y)"),
    "newfunction", Space2D, CartesianCoordinates,
    {QStringLiteral("x")}, &functionType<1>,
    {QStringLiteral("x"), QStringLiteral("x*x"), QStringLiteral("x+4")},
};

const BackendInfo FunctionX::Info = {
    QT_TRANSLATE_NOOP("QCoreApplication", "Plane Curve F(x)"),
    "newfunction", Space2D, CartesianCoordinates,
    {QStringLiteral("y")}, &functionType<1>,
    {QStringLiteral("y"), QStringLiteral("y*y"), QStringLiteral("y+4")},
};

namespace {

const bool functionYRegistered = registerBackend<FunctionY, PlaneCurve>();
const bool functionXRegistered = registerBackend<FunctionX, PlaneCurve>();

} // namespace

FunctionCartesian::FunctionCartesian(const Expression& e, const QSharedPointer<Variables>& v,
                                     const QString& parameter)
    : AbstractPlaneCurve(e, v)
    , m_parameter(parameter)
    , m_argument(argumentValue(parameter))
{
}

// The symbolic derivative, built when a slope is first asked for: drawing the curve never needs
// it. One that cannot be built is empty, and its errors stay out of the curve's: the slope then
// falls back to the engine's numeric derivative.
const Expression& FunctionCartesian::derivative()
{
    if (!m_derivativeTried && analyzer->isCorrect()) {
        m_derivativeTried = true;
        Analyzer deriver(analyzer->variables());
        deriver.setExpression(analyzer->expression());
        m_derivative = deriver.derivative(m_parameter);
        if (!deriver.isCorrect() || !m_derivative.isCorrect())
            m_derivative = Expression();
    }
    return m_derivative;
}

FunctionCartesian::~FunctionCartesian() = default;

// The evaluated interval of the parameter when the curve has intervals, else the viewport's
// horizontal extent.
QPair<double, double> FunctionCartesian::range(const QRectF& viewport) const
{
    if (hasIntervals())
        return interval(m_parameter);
    return qMakePair(viewport.left(), viewport.right());
}

void FunctionCartesian::update(const QRectF& viewport)
{
    const QPair<double, double> bounds = range(viewport);
    if (!points.isEmpty() && std::fabs(points.first().x() - bounds.first) < RangeTolerance
        && std::fabs(points.last().x() - bounds.second) < RangeTolerance && !isIncomplete())
        return;
    sampleInterval(bounds.first, bounds.second, std::fabs(viewport.height()));
}

double FunctionCartesian::valueAt(double t, Cn::ValueFormat* format)
{
    m_argument->setValue(t);
    bool failed = false;
    const Cn value = calculateSample(&failed).toReal();
    if (format)
        *format = failed ? Cn::Real : value.format();
    return failed ? std::numeric_limits<double>::quiet_NaN() : value.value();
}

// Samples min, min + step, ... through max itself, in resolution steps, at the positions the
// doubles allow (in a window far from zero several steps may round to one position, which is
// sampled once). Straight runs fold into one segment. The line breaks at every jump: where a
// value that is not real changes visibly, or where a real one changes visibly and much more
// than before and halving the step five times leaves at least half of the change. Where a
// sample is defined and its neighbour is not (NaN or infinite), the edge of the domain is found
// by bisection and the curve ends there. The samples are evaluated in bulk calls over chunks of
// t values (the same values and formats as one by one); refining evaluates one point at a time.
// The update stops at its budget, keeping what it has.
void FunctionCartesian::sampleInterval(double min, double max, double valueSpan)
{
    jumps.clear();
    points.clear();
    const int samples = resolution();
    beginUpdate(qint64(qMax(samples, 0)) + 1);
    if (samples <= 0 || !m_argument || !analyzer->isCorrect())
        return;
    const int entry = int(analyzer->runStack().indexOf(m_argument));
    const double step = (max - min) / samples;
    if (entry < 0 || !(min < max) || !std::isfinite(step) || !std::isfinite(min))
        return;
    // Room for every sample up front (up to a bound that any resolution the tools take stays
    // under): a list that grows is copied at each step, the old list and the new held at once.
    // Pages that straight runs leave unused are never touched.
    points.reserve(int(std::min<qint64>(qint64(samples) + 1, ReserveLimit)));

    m_sampler = Sampler();
    m_sampler.span = std::isfinite(valueSpan) && valueSpan > 0 ? valueSpan : max - min;
    m_sampler.visible = VisibleShare * m_sampler.span;
    const int chunk = qMax(1, curveBulkPoints());
    m_ts.resize(size_t(chunk));
    m_values.resize(size_t(chunk));
    m_formats.resize(size_t(chunk));
    QVarLengthArray<const double*, 8> arguments(entry + 1);
    std::fill(arguments.begin(), arguments.end(), nullptr);
    arguments[entry] = m_ts.data();
    int k = 0;
    int n = 0; // the points in use; within a chunk the list holds room for its samples after them
    double last = -std::numeric_limits<double>::infinity();
    while (k <= samples) {
        const int wanted = affordable(chunk);
        if (wanted == 0)
            break;
        int filled = 0;
        for (; filled < wanted && k <= samples; ++k) {
            const double t = k == samples ? max : min + k * step;
            if (t > last)
                m_ts[size_t(filled++)] = last = t;
        }
        if (filled == 0)
            break;
        analyzer->calculateLambdaBulk(arguments.data(), entry + 1, filled, m_values.data(), nullptr,
                                      m_formats.data());
        spent(filled);
        // Room for the chunk's samples and for the points one more sample may add.
        if (points.size() < n + filled + MostPointsOfASample)
            points.resize(n + filled + MostPointsOfASample);
        takeChunk(filled, n);
    }
    points.resize(n);
    m_out = nullptr;
}

namespace {

// A change between two real samples is a candidate for a jump when it is visible and either
// grows to more than GrowthFactor times the change before (any visible change after a flat
// piece, or where there is none before) or turns back after it by more than it.
inline bool isJumpCandidate(double before, double change, double visible)
{
    const double size = std::fabs(change);
    if (!(size > visible))
        return false;
    if (std::isnan(before) || size > GrowthFactor * std::fabs(before))
        return true;
    return ((before > 0 && change < 0) || (before < 0 && change > 0)) && size > std::fabs(before);
}

inline bool isFinite(double v)
{
    return std::fabs(v) <= std::numeric_limits<double>::max();
}

} // namespace

// The `filled` samples of a chunk, appended to the n points of the list, which has room for
// them and for the points one more sample may add. The common sample, a defined one after a
// defined one that is no candidate for a jump, is folded or appended right here, the sampler's
// state and the last two points held in locals; every other goes to takeSample.
void FunctionCartesian::takeChunk(int filled, int& n)
{
    Sampler& s = m_sampler;
    QPointF* p = points.data();
    const double visible = s.visible;
    bool started = s.started, jumpedBefore = s.jumpedBefore;
    double lastT = s.last.t, lastV = s.last.v, lastChange = s.change;
    // The last two points, p[n - 2] and p[n - 1], where there are as many.
    QPointF before, last;
    const auto loadEnds = [&] {
        if (n >= 1)
            last = p[n - 1];
        if (n >= 2)
            before = p[n - 2];
    };
    loadEnds();
    const double* const ts = m_ts.data();
    const double* const values = m_values.data();
    const Cn::ValueFormat* const formats = m_formats.data();
    for (int i = 0; i < filled; ++i) {
        const double t = ts[i], v = values[i];
        const Cn::ValueFormat format = formats[i];
        if (started && isFinite(v) && isFinite(lastV)) {
            const double change = v - lastV;
            // Whole numbers and other formats step where their value changes visibly.
            const bool ordinary = format != Cn::Real
                ? !(v != lastV && !jumpedBefore && std::fabs(change) > visible)
                : !isJumpCandidate(lastChange, change, visible);
            if (ordinary) {
                const QPointF point(t, v);
                if (n >= 2 && continues(before, last, point)) {
                    p[n - 1] = point;
                } else {
                    p[n++] = point;
                    before = last;
                }
                last = point;
                jumpedBefore = false;
                lastT = t;
                lastV = v;
                lastChange = change;
                continue;
            }
        }
        s.started = started;
        s.jumpedBefore = jumpedBefore;
        s.last = Sample{lastT, lastV};
        s.change = lastChange;
        m_out = p;
        m_count = n;
        takeSample(t, v, format);
        n = m_count;
        if (points.size() < n + (filled - i - 1) + MostPointsOfASample) {
            points.resize(n + (filled - i - 1) + MostPointsOfASample);
            p = points.data();
        }
        started = s.started;
        jumpedBefore = s.jumpedBefore;
        lastT = s.last.t;
        lastV = s.last.v;
        lastChange = s.change;
        loadEnds();
    }
    s.started = started;
    s.jumpedBefore = jumpedBefore;
    s.last = Sample{lastT, lastV};
    s.change = lastChange;
}

// One sample of sampleInterval, in increasing t.
void FunctionCartesian::takeSample(double t, double v, Cn::ValueFormat format)
{
    Sampler& s = m_sampler;
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const Sample sample{t, v};
    if (!s.started) {
        s.started = true;
        s.last = sample;
        s.change = NaN;
        addPoint(QPointF(t, v));
        return;
    }
    const Sample last = s.last;
    s.last = sample;
    const bool definedBefore = std::isfinite(last.v);
    const bool defined = std::isfinite(v);
    if (definedBefore != defined) {
        // The curve ends (or starts) at the edge of its domain; an infinite value stands apart.
        const Sample edge = definedBefore ? domainEdge(last, sample) : domainEdge(sample, last);
        if (definedBefore) {
            if (edge.t != last.t)
                addPoint(QPointF(edge.t, edge.v));
            if (std::isinf(v))
                addPointAfterJump(QPointF(t, v));
            else
                addPoint(QPointF(t, v));
        } else {
            if (std::isinf(last.v))
                addPointAfterJump(QPointF(edge.t, edge.v));
            else
                addPoint(QPointF(edge.t, edge.v));
            if (edge.t != t)
                addPoint(QPointF(t, v));
        }
        s.change = NaN;
        s.jumpedBefore = false;
        return;
    }
    if (!defined) {
        addPoint(QPointF(t, v));
        return;
    }

    const double change = v - last.v;
    if (format != Cn::Real) {
        // Whole numbers and other formats step where their value changes.
        if (v != last.v && !s.jumpedBefore && std::fabs(change) > s.visible) {
            addPointAfterJump(QPointF(t, v));
            s.jumpedBefore = true;
            s.change = NaN;
            return;
        }
        s.jumpedBefore = false;
        addPoint(QPointF(t, v));
        s.change = change;
        return;
    }
    s.jumpedBefore = false;
    if (isJumpCandidate(s.change, change, s.visible)) {
        Sample left = last, right = sample;
        if (refineJump(&left, &right)) {
            addPoint(QPointF(left.t, left.v));
            addPointAfterJump(QPointF(right.t, right.v));
            if (right.t != t)
                addPoint(QPointF(t, v));
            s.change = NaN;
            return;
        }
    }
    addPoint(QPointF(t, v));
    s.change = change;
}

// Halves the gap between left and right five times, keeping the discontinuity between them. A
// true jump keeps at least half of its height, also when halved on to the precision of t: then
// the narrowed samples replace the two and the answer is true. A gap that closes as the step shrinks is a steep piece of a continuous
// curve, whose samples stay as they were.
bool FunctionCartesian::refineJump(Sample* left, Sample* right)
{
    if (affordable(RefinementSteps) < RefinementSteps)
        return false;
    Sample l = *left, r = *right;
    const double height = std::fabs(r.v - l.v);
    for (int i = 0; i < RefinementSteps; ++i) {
        const double tm = (r.t - l.t) * 0.5 + l.t;
        // Two neighbouring doubles: nothing tells a jump from a steep piece there.
        if (tm == l.t || tm == r.t) {
            spent(i);
            return false;
        }
        const Sample m{tm, valueAt(tm)};
        if (std::fabs(r.v - m.v) > std::fabs(l.v - m.v))
            l = m;
        else
            r = m;
    }
    spent(RefinementSteps);
    if (!(std::fabs(r.v - l.v) >= 0.5 * height))
        return false;
    // A very steep piece of a continuous curve (atan(1000x)) may keep half its height over five
    // halvings; a true jump keeps it down to the precision of t.
    const int further = affordable(ConfirmationSteps);
    for (int i = 0; i < further; ++i) {
        const double tm = (r.t - l.t) * 0.5 + l.t;
        if (tm == l.t || tm == r.t)
            break;
        const Sample m{tm, valueAt(tm)};
        if (std::fabs(r.v - m.v) > std::fabs(l.v - m.v))
            l = m;
        else
            r = m;
    }
    spent(further);
    if (!(std::fabs(r.v - l.v) >= 0.5 * height))
        return false;
    *left = l;
    *right = r;
    return true;
}

// The defined point nearest to the edge of the domain between a sample where the formula is
// defined (a finite value) and one where it is not, to 1/4096 of their distance.
FunctionCartesian::Sample FunctionCartesian::domainEdge(Sample defined, Sample undefined)
{
    const int halvings = affordable(EdgeSteps);
    for (int i = 0; i < halvings; ++i) {
        const double tm = (undefined.t - defined.t) * 0.5 + defined.t;
        if (tm == defined.t || tm == undefined.t)
            break;
        const Sample m{tm, valueAt(tm)};
        if (std::isfinite(m.v))
            defined = m;
        else
            undefined = m;
    }
    spent(halvings);
    return defined;
}

// Outside an interval of the curve, the point (0, 0) and no caption. A value that is not real
// adds "We can only draw Real results." to the errors.
QPair<QPointF, QString> FunctionCartesian::image(const QPointF& p)
{
    if (hasIntervals()) {
        const QPair<double, double> bounds = interval(m_parameter);
        if (!(p.x() > bounds.first && p.x() < bounds.second))
            return qMakePair(QPointF(0, 0), QString());
    }
    if (!m_argument)
        return qMakePair(QPointF(0, 0), QString());
    m_argument->setValue(p.x());
    const Expression& result = calculateSample();
    if (!result.isReal())
        errorList += QCoreApplication::tr("We can only draw Real results.");
    const double y = result.toReal().value();
    const QString caption = QStringLiteral("x=%1 y=%2")
                                .arg(p.x(), 3, 'f', 2, QLatin1Char(' '))
                                .arg(y, 3, 'f', 2, QLatin1Char(' '));
    return qMakePair(QPointF(p.x(), y), caption);
}

// The symbolic derivative's value at s; when that is exactly 0 (or there is none), the
// engine's numeric derivative.
double FunctionCartesian::slopeAt(double s)
{
    if (!m_argument)
        return 0;
    Analyzer slope(analyzer->variables());
    double m = 0;
    if (derivative().isCorrect()) {
        m_argument->setValue(s);
        slope.setExpression(m_derivative);
        slope.setStack(QVector<Object*>{m_argument});
        if (slope.isCorrect())
            m = slope.calculateLambda().toReal().value();
        if (!slope.isCorrect()) {
            qDebug() << "Derivative error: " << slope.errors();
            m = 0;
        }
    }
    if (m == 0) {
        slope.setExpression(analyzer->expression());
        Cn at(s);
        m = slope.derivative(QVector<Object*>{&at});
    }
    return m;
}

QLineF FunctionCartesian::tangent(const QPointF& p)
{
    return slopeLine(slopeAt(p.x()));
}

FunctionY::FunctionY(const Expression& e, const QSharedPointer<Variables>& v)
    : DescribedBackend(e, v, QStringLiteral("x"))
{
}

FunctionX::FunctionX(const Expression& e, const QSharedPointer<Variables>& v)
    : DescribedBackend(e, v, QStringLiteral("y"))
{
}

// y runs over the interval of y, else the viewport's vertical extent; always resampled.
void FunctionX::update(const QRectF& viewport)
{
    const QPair<double, double> bounds = hasIntervals()
        ? interval(QStringLiteral("y"))
        : qMakePair(std::min(viewport.top(), viewport.bottom()), std::max(viewport.top(), viewport.bottom()));
    sampleInterval(bounds.first, bounds.second, std::fabs(viewport.width()));
    for (QPointF& p : points)
        p = swapped(p);
}

QPair<QPointF, QString> FunctionX::image(const QPointF& p)
{
    Cn* argument = argumentValue(QStringLiteral("y"));
    if (!argument)
        return qMakePair(QPointF(0, 0), QString());
    argument->setValue(p.y());
    const Expression& result = calculateSample();
    if (!result.isReal())
        errorList += QCoreApplication::tr("We can only draw Real results.");
    const double x = result.toReal().value();
    return qMakePair(QPointF(x, p.y()), QCoreApplication::tr("x=%1 y=%2").arg(x).arg(p.y()));
}

QLineF FunctionX::tangent(const QPointF& p)
{
    const QLineF line = slopeLine(slopeAt(p.y()));
    return QLineF(swapped(line.p1()), swapped(line.p2()));
}
