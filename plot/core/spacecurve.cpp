/*
 * Forwards the calls for a curve in space to its AbstractSpaceCurve backend, which holds the
 * points and jumps. Without a backend the getters give empty lists and update() does nothing.
 */
#include "spacecurve.h"

#include "abstractspacecurve.h"

namespace Zorvan {

namespace {
// points() returns a reference, so its empty result must outlive the call.
const QVector<QVector3D> noPoints;

AbstractSpaceCurve* spaceBackend(AbstractFunctionGraph* backend)
{
    return static_cast<AbstractSpaceCurve*>(backend);
}
}

SpaceCurve::SpaceCurve(AbstractFunctionGraph* backend)
    : FunctionGraph(backend)
{
    Q_ASSERT(!backend || dynamic_cast<AbstractSpaceCurve*>(backend));
}

SpaceCurve::~SpaceCurve() = default;

// The backend's own list: it shows the next update at once.
const QVector<QVector3D>& SpaceCurve::points() const
{
    return backend() ? spaceBackend(backend())->points : noPoints;
}

QVector<int> SpaceCurve::jumps() const
{
    return backend() ? spaceBackend(backend())->jumps : QVector<int>();
}

void SpaceCurve::update(const QVector3D& corner1, const QVector3D& corner2)
{
    // Unlike PlaneCurve::update(), every call reaches the backend, even when points exist.
    if (backend())
        spaceBackend(backend())->update(corner1, corner2);
}

} // namespace Zorvan
