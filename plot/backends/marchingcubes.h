// SPDX-License-Identifier: MIT
#ifndef ZORVAN_MARCHINGCUBES_H
#define ZORVAN_MARCHINGCUBES_H

#include "zorvanplotinternal.h"

#include <QVector3D>
#include <QVector>
#include <QtGlobal>

#include <memory>
#include <vector>

class QThreadPool;

// An allocator for vectors of plain numbers that leaves new elements uninitialised: the
// extractor writes every element it reads, and zeroing a grid of many megabytes first would
// cost as much as sampling part of it.
template<typename T>
struct UninitialisedAllocator : std::allocator<T>
{
    template<typename U>
    struct rebind { using other = UninitialisedAllocator<U>; };
    UninitialisedAllocator() = default;
    template<typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template<typename U>
    void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template<typename U, typename... Args>
    void construct(U* p, Args&&... args) { ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...); }
};

template<typename T>
using ScratchVector = std::vector<T, UninitialisedAllocator<T>>;

// A vertex as the surface stores it: computed in double precision, kept in single.
struct MeshVertex
{
    float x, y, z;
    float nx, ny, nz;
};

struct MeshTriangle
{
    int v1, v2, v3;
};

// Extracts the zero set of a field sampled on a regular grid as an indexed triangle mesh, with
// the topologically consistent case procedure of Marching Cubes 33 and the lookup tables of its
// efficient implementation (Lewiner et al. 2003); the interior tests of cases 6, 7, 12 and 13
// are our own, since the published ones never find those tunnels. Vertices lie on grid edges,
// are shared by the cubes around the edge and carry the normalised field gradient; some
// sub-cases add a vertex inside the cube.
class MarchingCubes
{
public:
    // The tiling rows a cube can take, for the statistics of subCaseCount().
    enum SubCase {
        Case1, Case2, Case3_1, Case3_2, Case4_1, Case4_2, Case5, Case6_1_1, Case6_1_2, Case6_2,
        Case7_1, Case7_2, Case7_3, Case7_4_1, Case7_4_2, Case8, Case9, Case10_1_1, Case10_1_1_,
        Case10_1_2, Case10_2, Case10_2_, Case11, Case12_1_1, Case12_1_1_, Case12_1_2, Case12_2,
        Case12_2_, Case13_1, Case13_1_, Case13_2, Case13_2_, Case13_3, Case13_3_, Case13_4,
        Case13_5_1, Case13_5_2, Case14, SubCaseCount
    };

    // Evaluates the field for one thread at a time; the threads of a parallel sampling take
    // turns with the samplers there are.
    class Sampler
    {
    public:
        virtual ~Sampler();
        // The field at the points (x[n], y, z) of one grid row.
        virtual void sampleRow(const double* x, int count, double y, double z, double* out) = 0;
        // The field at the points (x[i], y[j], z) of one grid layer, at out[i + j * nx]; the
        // default asks sampleRow row by row.
        virtual void sampleLayer(const double* x, int nx, const double* y, int ny, double z,
                                 double* out);
    };

    MarchingCubes();
    virtual ~MarchingCubes();

    virtual double valueAt(double x, double y, double z) = 0;
    // A sampler for one more worker thread; null (the default) leaves all sampling to
    // sampleRow, one thread at a time. Called on the calling thread before the workers start.
    virtual std::unique_ptr<Sampler> newSampler();
    // The field at the points (x[n], y, z) of one grid row on the extractor's own evaluator,
    // which one thread at a time uses (not always the calling one); the default asks valueAt
    // point by point.
    virtual void sampleRow(const double* x, int count, double y, double z, double* out);
    // The field at the points (x[i], y[j], z) of one grid layer, at out[i + j * nx], on the same
    // evaluator as sampleRow; the default asks sampleRow row by row.
    virtual void sampleLayer(const double* x, int nx, const double* y, int ny, double z,
                             double* out);

    // Whether the field may jump (through a pole or a step) on the segment between two sample
    // points; a sign change there is then no crossing. Asked on the calling thread for the edges
    // whose ends differ in sign; the default says no.
    virtual bool mayJumpAlong(double x0, double y0, double z0, double x1, double y1, double z1);
    // Whether the field may jump anywhere in the box between two corners, asked once per
    // extraction before any edge; when it says no, mayJumpAlong is never asked. The default
    // says yes, so that a field that only answers per edge is asked per edge.
    virtual bool mayJumpWithin(double x0, double y0, double z0, double x1, double y1, double z1);

    // Prepares a grid of samples³ points over the box; the samples themselves are taken when
    // the extraction needs them.
    void setRegion(double xmin, double xmax, double ymin, double ymax, double zmin, double zmax,
                   int samples = 64);
    // Samples the grid and extracts the mesh. The grid is sampled layer by layer as the slabs
    // of the extraction reach it and each layer is let go once the slabs that read it are
    // done, so that only a few layers per thread are held at a time; beyond a budget of about
    // 2 bytes a grid point a layer that only a slab yet to reach it needs is let go and sampled
    // again, and no more slabs run at once than the budget holds. A field that may jump in
    // the box is sampled whole first, for the pass that finds the edges through its poles.
    void buildTriangles();
    // Samples the whole grid and keeps it, so that extractSurface() can run again on the same
    // samples (for benchmarks of the extraction alone).
    void sampleGrid();
    // Extracts the mesh from the samples sampleGrid() kept, or samples as it goes.
    void extractSurface();

    // The most threads that sampling and extraction use on grids above 64³; 0 (the default)
    // takes the processor count. The result does not depend on it.
    void setMaximumThreads(int threads) { m_maximumThreads = threads; }
    // The threads every extractor without a count of its own uses, in the whole process; 0 for
    // one a core.
    static int defaultMaximumThreads();
    static void setDefaultMaximumThreads(int threads);
    // The pool whose threads help the calling one; null (the default) takes the extractor's own.
    void setThreadPool(QThreadPool* pool) { m_pool = pool; }

    bool isComplete() const;
    // Lets go of the samples and the mesh; the next setRegion() starts afresh.
    void releaseBuffers();
    static ZORVANPLOT_INTERNAL_EXPORT void failAllocationsAfter(int count);
    static bool allocationAllowed();

    // Writes the mesh of the last extraction as a surface stores it, in parallel and straight
    // from the slabs: a vertex whose position is not finite (next to a NaN sample) is left out
    // with its triangles and the others renumbered, a normal that is not finite is the null
    // vector. The mesh moves: the slabs let go of each part once it is written, so that the
    // mesh is held about once and a half at most, and afterwards the extractor has none. False,
    // with the vectors empty, when memory runs out.
    bool writeMesh(QVector<QVector3D>& vertices, QVector<QVector3D>& normals,
                   QVector<unsigned int>& indexes);

    // The mesh of the last extraction with every vertex the slabs placed, gathered on first use.
    int vertexCount() const;
    int triangleCount() const;
    const MeshVertex* vertices() const;
    const MeshTriangle* triangles() const;

    // How many cubes of the last extraction took a sub-case; variant selects among the rows of
    // sub-cases that have several (7.2, 7.3, 13.2, 13.3, 13.4, 13.5).
    int subCaseCount(SubCase subCase, int variant = 0) const;
    static int variantCount(SubCase subCase);

    // Bytes the extractor holds apart from the mesh: the samples kept, the row signs and the
    // slabs' scratch.
    size_t bytesHeld() const;
    // The most bytes of samples held at once during the last extraction.
    size_t peakSampleBytes() const { return m_peakSampleBytes; }
    // The layers of samples the last extraction took again, after it had let them go to stay
    // within its budget of layers.
    int resampledLayers() const { return m_resampledLayers; }
    // Test hook: the most layers of samples an extraction holds before it lets go of those
    // that only slabs yet to reach them need; 0 (the default) sizes the budget from the grid.
    void setLayerBudget(int layers) { m_layerBudget = qMax(0, layers); }

private:
    Q_DISABLE_COPY(MarchingCubes)

    class Slab;
    friend class Slab;
    class Layers;
    friend class Layers;

    int index(int i, int j, int k) const { return i + (j + k * m_sizeY) * m_sizeX; }
    bool rowsAlike(int j, int k, int dj, int dk) const;
    int threadsFor() const;
    void markPoles();
    bool isPoleEdge(int i, int j, int k, int axis) const
    {
        return !m_poles.empty() && (m_poles[size_t(index(i, j, k))] >> axis & 1);
    }
    size_t layerBudget() const;
    bool prepareLayers(bool keep, int threads);
    bool extractSlabs(int slabs, int threads);
    void settleSlabFaces();
    void gatherMesh();
    QThreadPool* pool() const;

    int m_sizeX, m_sizeY, m_sizeZ;
    double m_xmin, m_xmax, m_ymin, m_ymax, m_zmin, m_zmax;
    double m_dx, m_dy, m_dz;
    // The common sign of each grid row (0xff when its signs differ), to skip rows that no
    // surface crosses; written as each layer is sampled.
    ScratchVector<quint8> m_rowSigns;
    std::unique_ptr<Layers> m_layers;
    int m_maximumThreads;
    QThreadPool* m_pool;
    // Whether the grid has the size asked for, and the last sampling and extraction had the
    // memory they needed.
    bool m_gridWhole, m_sampled, m_extracted;
    // The slabs of cube layers of the last extraction, each with its part of the mesh.
    std::vector<std::unique_ptr<Slab>> m_slabs;
    int m_slabCount;
    bool m_facesSettled;
    // The mesh gathered from the slabs for vertices() and triangles(), when asked for.
    bool m_gathered;
    ScratchVector<MeshVertex> m_mergedVertices;
    ScratchVector<MeshTriangle> m_mergedTriangles;
    int m_subCaseCounts[SubCaseCount][12];
    size_t m_peakSampleBytes;
    int m_resampledLayers = 0;
    int m_layerBudget = 0;
    // Per sample, the edges from it (bit 0 along x, 1 along y, 2 along z) that cross a pole;
    // empty when none does.
    std::vector<quint8> m_poles;
};

#endif
