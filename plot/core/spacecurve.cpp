// SPDX-License-Identifier: MIT
#include "spacecurve.h"

#include "abstractspacecurve.h"

#include <new>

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
    AbstractSpaceCurve* curve = backend() ? spaceBackend(backend()) : nullptr;
    if (!curve)
        return;
    // Out of memory, the curve is dropped and its errors say why.
    try {
        curve->update(corner1, corner2);
        curve->setOutOfMemory(false);
    } catch (const std::bad_alloc&) {
        curve->points = QVector<QVector3D>();
        curve->jumps = QVector<int>();
        curve->setOutOfMemory(true);
    }
}

} // namespace Zorvan
