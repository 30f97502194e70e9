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
// A jump candidate: the curve turns back by more than this many units of the function, or its
// slope grows to more than GrowthFactor times the slope before (any change after a flat piece).
const double JumpThreshold = 3;
const double GrowthFactor = 4;
const int RefinementSteps = 5;
// Straight runs fold, so a huge resolution rarely needs its full count of points up front.
const int ReserveLimit = 1 << 20;

QPointF swapped(const QPointF& p)
{
    return QPointF(p.y(), p.x());
}

// The next values of t, t += step while t < max - step, at most chunk of them and up to the
// count of samples + 1 in all: how many were written to ts.
Q_NEVER_INLINE int fillChunk(double* ts, int chunk, double* t, double max, double step, int* count,
                             int samples)
{
    double x = *t;
    int c = *count;
    int filled = 0;
    for (; filled < chunk && x < max - step && c <= samples; x += step, ++c)
        ts[filled++] = x;
    *t = x;
    *count = c;
    return filled;
}

// The jump tests of a sample (t, v) after the segment from `before` to `last`: whether the curve
// turns back by more than the threshold there, and whether its slope grows to more than
// GrowthFactor times the segment's.
bool turnsBack(const QPointF& before, const QPointF& last, double v)
{
    const double rise = last.y() - before.y();
    const double change = v - last.y();
    return (rise > 0 && change < -JumpThreshold) || (rise < 0 && change > JumpThreshold);
}

bool outgrows(const QPointF& before, const QPointF& last, double t, double v)
{
    const double rise = (last.y() - before.y()) / (last.x() - before.x());
    const double change = (v - last.y()) / (t - last.x());
    return std::fabs(change) > GrowthFactor * std::fabs(rise);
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
        && std::fabs(points.last().x() - bounds.second) < RangeTolerance)
        return;
    sampleInterval(bounds.first, bounds.second);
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

// Samples [min, max) in resolution steps, folding straight runs, and marks a jump where the
// value's number format is not real and the value changes, or where the curve turns back by
// more than the threshold or changes much faster than before and refining does not close the
// gap. Never two jumps on consecutive samples. The loop is
// bounded by the resolution, so a step below the precision of t cannot hang it. The samples
// are evaluated in bulk calls over chunks of t values (the same values and formats as one by
// one); refining evaluates one point at a time.
void FunctionCartesian::sampleInterval(double min, double max)
{
    jumps.clear();
    points.clear();
    const int samples = resolution();
    if (samples <= 0 || !m_argument || !analyzer->isCorrect())
        return;
    const int entry = int(analyzer->runStack().indexOf(m_argument));
    if (entry < 0)
        return;
    points.reserve(qMin(samples, ReserveLimit));

    const double step = (max - min) / samples;
    m_sampler = Sampler();
    const int chunk = qMax(1, curveBulkPoints());
    m_ts.resize(size_t(chunk));
    m_values.resize(size_t(chunk));
    m_formats.resize(size_t(chunk));
    QVarLengthArray<const double*, 8> arguments(entry + 1);
    std::fill(arguments.begin(), arguments.end(), nullptr);
    arguments[entry] = m_ts.data();
    double t = min;
    int count = 0;
    int n = 0; // the points in use
    for (;;) {
        const int filled = fillChunk(m_ts.data(), chunk, &t, max, step, &count, samples);
        if (filled == 0)
            break;
        analyzer->calculateLambdaBulk(arguments.data(), entry + 1, filled, m_values.data(), nullptr,
                                      m_formats.data());
        // Room for every sample of the chunk, written in place; the unused rest goes after it.
        // The list grows by doubling, but never beyond the samples + 1 that the loop can take.
        if (points.capacity() < n + filled)
            points.reserve(int(qMax<qint64>(n + filled, qMin<qint64>(2 * qint64(points.capacity()),
                                                                      qint64(samples) + 1))));
        points.resize(n + filled);
        QPointF* p = points.data();
        for (int k = 0; k < filled; ++k) {
            const double x = m_ts[size_t(k)], v = m_values[size_t(k)];
            const Cn::ValueFormat format = m_formats[size_t(k)];
            if (!m_sampler.growthJumpBefore && n >= 3 && takeSample(p, n, x, v, format))
                continue;
            addSample(p, n, x, v, format);
        }
        points.resize(n);
    }
}

// addSample's most frequent cases, decided in place: a sample that folds into the last
// segment, one right after a jump, and a real one that neither turns back nor outgrows the
// slope before. False, with nothing changed, for addSample to take the sample. Needs three
// points and no growth jump on the previous sample.
inline bool FunctionCartesian::takeSample(QPointF* p, int& n, double t, double v,
                                          Cn::ValueFormat format)
{
    const QPointF last = p[n - 1], before = p[n - 2];
    if (continues(before, last, QPointF(t, v))) {
        p[n - 1] = QPointF(t, v);
        m_sampler.jumpedBefore = false;
        return true;
    }
    if (m_sampler.jumpedBefore) {
        p[n++] = QPointF(t, v);
        m_sampler.jumpedBefore = false;
        return true;
    }
    if (format != Cn::Real)
        return false;
    // The tests of addSample with the appended sample as the last point.
    if (turnsBack(before, last, v) || outgrows(before, last, t, v))
        return false;
    p[n++] = QPointF(t, v);
    return true;
}

// One sample of sampleInterval: appends it to the n points at p (with room for it) and tests
// it for a jump.
void FunctionCartesian::addSample(QPointF* p, int& count, double t, double v, Cn::ValueFormat format)
{
    Sampler& s = m_sampler;
    const bool appended = appendTo(p, count, QPointF(t, v));
    const bool afterGrowthJump = s.growthJumpBefore;
    const bool test = appended && (!s.jumpedBefore || afterGrowthJump);
    s.jumpedBefore = false;
    s.growthJumpBefore = false;
    if (!test)
        return;

    const int n = count;
    if (format != Cn::Real && !(v == p[n - 2].y())) {
        if (afterGrowthJump)
            return;
        jumps.append(n - 1);
        s.jumpedBefore = true;
        return;
    }
    if (n < 4)
        return;
    if (afterGrowthJump) {
        const QPointF refinedLeft = p[n - 3], refinedRight = p[n - 2];
        p[n - 3] = s.sampledLeft;
        p[n - 2] = s.sampledRight;
        if (turnsBack(p[n - 3], p[n - 2], v) && refineJump(p, n)) {
            jumps.last() = n - 1;
            s.jumpedBefore = true;
        } else {
            p[n - 3] = refinedLeft;
            p[n - 2] = refinedRight;
        }
        return;
    }

    // Against the segment before, as straight runs before this sample are folded into one.
    const bool turns = turnsBack(p[n - 3], p[n - 2], v);
    if (!turns && !outgrows(p[n - 3], p[n - 2], t, v))
        return;
    const QPointF left = p[n - 2], right = p[n - 1];
    if (!refineJump(p, n))
        return;
    jumps.append(n - 1);
    s.jumpedBefore = true;
    if (!turns) {
        s.growthJumpBefore = true;
        s.sampledLeft = left;
        s.sampledRight = right;
    }
}

// Halves the gap between the last two of the n points at p five times, keeping the
// discontinuity between them. A true jump keeps at least half of its height: then the narrowed
// points replace the last two and the answer is true. A gap that closes as the step shrinks is
// a steep piece of a continuous curve, whose samples stay as they were.
bool FunctionCartesian::refineJump(QPointF* p, int n)
{
    QPointF left = p[n - 2];
    QPointF right = p[n - 1];
    const double height = std::fabs(right.y() - left.y());
    for (int i = 0; i < RefinementSteps; ++i) {
        const double xm = (right.x() - left.x()) * 0.5 + left.x();
        const double ym = valueAt(xm);
        if (std::fabs(right.y() - ym) > std::fabs(left.y() - ym))
            left = QPointF(xm, ym);
        else
            right = QPointF(xm, ym);
    }
    if (!(std::fabs(right.y() - left.y()) >= 0.5 * height))
        return false;
    p[n - 2] = left;
    p[n - 1] = right;
    return true;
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

// The viewport's horizontal extent is used for y too; always resampled.
void FunctionX::update(const QRectF& viewport)
{
    const QPair<double, double> bounds = range(viewport);
    sampleInterval(bounds.first, bounds.second);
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
