#include "functionparametric.h"

#include "backendregistry.h"
#include "planecurve.h"
#include "spacecurve.h"

#include <QCoreApplication>

#include <cmath>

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

// Calls sample(t) for t = start, start + step, ... below end, with step = (end - start) / 5000.
// An empty, reversed or non-finite range, or a step too small to move t, samples nothing.
template<typename Sample>
void sampleRange(QPair<double, double> range, Sample sample)
{
    const double start = range.first;
    const double end = range.second;
    if (!std::isfinite(start) || !std::isfinite(end) || !(end > start))
        return;
    const double step = (end - start) / Samples;
    for (double t = start; t < end; t += step) {
        if (!(t + step > t))
            return;
        sample(t);
    }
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
    points.reserve(Samples);
    sampleRange(parameterRange(this), [this](double t) { appendPoint(pointAt(t)); });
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
    points.reserve(Samples);
    const QPair<double, double> range = parameterRange(this);
    parameter->setValue(range.first);
    sampleRange(range, [this, parameter](double t) {
        parameter->setValue(t);
        bool failed = false;
        const Expression& r = calculateSample(&failed);
        if (failed) {
            points.append(QVector3D(NAN, NAN, NAN));
            return;
        }
        points.append(QVector3D(float(r.elementAt(0).toReal().value()),
                                float(r.elementAt(1).toReal().value()),
                                float(r.elementAt(2).toReal().value())));
    });
}
