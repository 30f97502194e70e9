// SPDX-License-Identifier: MIT
#include "surface.h"

#include "abstractsurface.h"
#include "marchingcubes.h"

#include <new>

namespace Zorvan {

namespace {
// The cast is unchecked in release builds: it relies on the constructor's assertion that every
// non-null backend is an AbstractSurface.
AbstractSurface* surfaceBackend(AbstractFunctionGraph* backend)
{
    return static_cast<AbstractSurface*>(backend);
}
}

Surface::Surface(AbstractFunctionGraph* backend)
    : FunctionGraph(backend)
{
    Q_ASSERT(!backend || dynamic_cast<AbstractSurface*>(backend));
}

Surface::~Surface() = default;

// The copy shares its data with the backend until one of them changes, so a list taken before
// update() keeps the old mesh, unlike the reference from SpaceCurve::points().
QVector<QVector3D> Surface::vertices() const
{
    return backend() ? surfaceBackend(backend())->vertices : QVector<QVector3D>();
}

QVector<QVector3D> Surface::normals() const
{
    return backend() ? surfaceBackend(backend())->normals : QVector<QVector3D>();
}

QVector<unsigned int> Surface::indexes() const
{
    return backend() ? surfaceBackend(backend())->indexes : QVector<unsigned int>();
}

int Surface::gridResolution() const
{
    return backend() ? surfaceBackend(backend())->gridResolution() : 0;
}

void Surface::setGridResolution(int samples)
{
    if (backend())
        surfaceBackend(backend())->setGridResolution(samples);
}

int Surface::maximumGridResolution() const
{
    return backend() ? surfaceBackend(backend())->maximumGridResolution() : 0;
}

// Without a backend this is false, which goes with the empty lists of the other getters.
bool Surface::normalsPerVertex() const
{
    return backend() && surfaceBackend(backend())->normalsPerVertex();
}

QVector3D Surface::upwards() const
{
    return backend() ? surfaceBackend(backend())->upwards() : QVector3D();
}

void Surface::update(const QVector3D& corner1, const QVector3D& corner2)
{
    AbstractSurface* surface = backend() ? surfaceBackend(backend()) : nullptr;
    if (!surface)
        return;
    // Out of memory, the mesh is dropped and its errors say why.
    try {
        surface->update(corner1, corner2);
        // Reached only when the update did not throw, so a success clears the mark of an earlier
        // failure.
        surface->setOutOfMemory(false);
    } catch (const std::bad_alloc&) {
        // Fresh empty vectors need no allocation, so this cannot throw again, and they let go of
        // the old storage. All three go together, so no index outlives its vertex.
        surface->vertices = QVector<QVector3D>();
        surface->normals = QVector<QVector3D>();
        surface->indexes = QVector<unsigned int>();
        surface->setOutOfMemory(true);
    }
}

int Surface::maximumWorkerThreads()
{
    return MarchingCubes::defaultMaximumThreads();
}

// Static because the limit belongs to the process, not to one surface.
void Surface::setMaximumWorkerThreads(int count)
{
    MarchingCubes::setDefaultMaximumThreads(count);
}

} // namespace Zorvan
