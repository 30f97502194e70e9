#include "planecurve.h"

#include "abstractplanecurve.h"

#include <new>

namespace Zorvan {

namespace {
const QVector<QPointF> noPoints;
}

PlaneCurve::PlaneCurve(AbstractFunctionGraph* backend)
    : FunctionGraph(backend)
{
    Q_ASSERT(!backend || dynamic_cast<AbstractPlaneCurve*>(backend));
}

PlaneCurve::~PlaneCurve() = default;

static AbstractPlaneCurve* planeBackend(AbstractFunctionGraph* backend)
{
    return static_cast<AbstractPlaneCurve*>(backend);
}

// The backend's own list: it shows the next update at once.
const QVector<QPointF>& PlaneCurve::points() const
{
    return backend() ? planeBackend(backend())->points : noPoints;
}

QVector<int> PlaneCurve::jumps() const
{
    return backend() ? planeBackend(backend())->jumps : QVector<int>();
}

// A curve with a fixed interval does not depend on the viewport: once sampled it keeps its points.
void PlaneCurve::update(const QRectF& viewport)
{
    AbstractPlaneCurve* curve = planeBackend(backend());
    if (!curve || (curve->hasIntervals() && !curve->points.isEmpty()))
        return;
    // Out of memory, the curve is dropped and its errors say why.
    try {
        curve->update(viewport);
        curve->setOutOfMemory(false);
    } catch (const std::bad_alloc&) {
        curve->points = QVector<QPointF>();
        curve->jumps = QVector<int>();
        curve->setOutOfMemory(true);
    }
}

QPair<QPointF, QString> PlaneCurve::image(const QPointF& point)
{
    AbstractPlaneCurve* curve = planeBackend(backend());
    return curve ? curve->image(point) : qMakePair(QPointF(), QString());
}

QLineF PlaneCurve::tangent(const QPointF& point)
{
    AbstractPlaneCurve* curve = planeBackend(backend());
    return curve ? curve->tangent(point) : QLineF();
}

} // namespace Zorvan
