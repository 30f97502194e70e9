// SPDX-License-Identifier: MIT
#ifndef ZORVAN_SURFACE_H
#define ZORVAN_SURFACE_H

#include <ZorvanPlot/functiongraph.h>

#include <QVector3D>
#include <QVector>

namespace Zorvan {

/**
 * A triangle mesh for the 3D plotter and the surface export.
 *
 * Made by PlotBuilder::create() for surfaces; the caller owns it until it adds it to a
 * PlotsModel. Not thread-safe: one thread at a time updates and reads it; an update of an
 * implicit surface shares its work with the library's own worker threads (as many as
 * maximumWorkerThreads() allows) and returns when they are done. Out of memory, an update leaves the mesh empty and errors() says why.
 */
class ZORVANPLOT_EXPORT Surface : public FunctionGraph
{
public:
    ~Surface() override;

    /// The vertices of the last update.
    QVector<QVector3D> vertices() const;
    /// The unit normals of the last update, per vertex or per triangle (normalsPerVertex()).
    QVector<QVector3D> normals() const;
    /// The triangles, three indexes into vertices() each.
    QVector<unsigned int> indexes() const;

    /// Builds the mesh again inside the box with the opposite corners `corner1` and `corner2`.
    void update(const QVector3D& corner1, const QVector3D& corner2);

    /// Whether normals() holds one normal per vertex (implicit surfaces) rather than one per
    /// triangle (the grid surfaces).
    bool normalsPerVertex() const;
    /// The axis an explicit surface faces along (z for z = F(x, y)), or the null vector.
    QVector3D upwards() const;

    /// The points per axis of the grid that implicit surfaces are sampled on, as set (0: the
    /// default, 64).
    int gridResolution() const;
    /// Sets gridResolution() for the next update: a negative count is stored as 0, and the
    /// update keeps the count from 2 to maximumGridResolution().
    void setGridResolution(int samples);
    /// The largest gridResolution(); 0 for surfaces without a grid.
    int maximumGridResolution() const;

    /// The most threads the library's own workers use beside the calling thread for an update
    /// of an implicit surface, in the whole process: 0 (the default) for as many as the machine
    /// has cores. Any thread may set it; updates that have started keep the count they took.
    static int maximumWorkerThreads();
    /// Sets maximumWorkerThreads(); a negative count is stored as 0, and 1 makes every update
    /// run on its calling thread alone.
    static void setMaximumWorkerThreads(int count);

private:
    friend struct FunctionGraphAccess;
    // Takes ownership of `backend`, which must be of this item's kind.
    explicit Surface(AbstractFunctionGraph* backend);
};

} // namespace Zorvan

#endif
