// SPDX-License-Identifier: MIT
#ifndef ZORVAN_MARCHINGCUBES_H
#define ZORVAN_MARCHINGCUBES_H

#include "zorvanplotinternal.h"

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

struct MeshVertex
{
    double x, y, z;
    double nx, ny, nz;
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

    // Evaluates the field for one worker thread; every worker of a parallel sampling gets its own.
    class Sampler
    {
    public:
        virtual ~Sampler();
        // The field at the points (x[n], y, z) of one grid row.
        virtual void sampleRow(const double* x, int count, double y, double z, double* out) = 0;
    };

    MarchingCubes();
    virtual ~MarchingCubes();

    virtual double valueAt(double x, double y, double z) = 0;
    // A sampler for one more worker thread; null (the default) samples on the calling thread
    // through valueAt. Called on the calling thread before the workers start.
    virtual std::unique_ptr<Sampler> newSampler();
    // The field at the points (x[n], y, z) of one grid row on the calling thread's own
    // evaluator; the default asks valueAt point by point.
    virtual void sampleRow(const double* x, int count, double y, double z, double* out);

    // Whether the field may jump (through a pole or a step) on the segment between two sample
    // points; a sign change there is then no crossing. Asked on the calling thread for the edges
    // whose ends differ in sign; the default says no.
    virtual bool mayJumpAlong(double x0, double y0, double z0, double x1, double y1, double z1);
    // Whether the field may jump anywhere in the box between two corners, asked once per
    // extraction before any edge; when it says no, mayJumpAlong is never asked. The default
    // says yes, so that a field that only answers per edge is asked per edge.
    virtual bool mayJumpWithin(double x0, double y0, double z0, double x1, double y1, double z1);

    // Prepares a grid of samples³ points over the box. The buffers of the previous grid are kept
    // and reused when they are large enough.
    void setRegion(double xmin, double xmax, double ymin, double ymax, double zmin, double zmax,
                   int samples = 64);
    void buildTriangles();
    void sampleGrid();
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
    void releaseBuffers();
    static ZORVANPLOT_INTERNAL_EXPORT void failAllocationsAfter(int count);
    static bool allocationAllowed();

    int vertexCount() const { return m_vertexCount; }
    int triangleCount() const { return m_triangleCount; }
    const MeshVertex* vertices() const { return m_vertices; }
    const MeshTriangle* triangles() const { return m_triangles; }

    // How many cubes of the last extraction took a sub-case; variant selects among the rows of
    // sub-cases that have several (7.2, 7.3, 13.2, 13.3, 13.4, 13.5).
    int subCaseCount(SubCase subCase, int variant = 0) const;
    static int variantCount(SubCase subCase);

    // Bytes held per grid point by the samples and their signs, and in all by the extractor
    // apart from the mesh itself.
    size_t bytesHeld() const;

private:
    Q_DISABLE_COPY(MarchingCubes)

    class Slab;
    friend class Slab;
    struct Spare;
    static Spare& spare();
    void swapWithSpare();
    void takeSpareFor(size_t points);

    int index(int i, int j, int k) const { return i + (j + k * m_sizeY) * m_sizeX; }
    bool rowsAlike(int j, int k, int dj, int dk) const;
    int threadsFor(int layers) const;
    void classifyRows(int k0, int k1);
    void markPoles();
    bool isPoleEdge(int i, int j, int k, int axis) const
    {
        return !m_poles.empty() && (m_poles[size_t(index(i, j, k))] >> axis & 1);
    }
    bool sampleSlabs(int slabs);
    bool extractSlabs(int slabs);
    bool mergeSlabs(int count);
    QThreadPool* pool() const;

    int m_sizeX, m_sizeY, m_sizeZ;
    double m_xmin, m_xmax, m_ymin, m_ymax, m_zmin, m_zmax;
    double m_dx, m_dy, m_dz;
    // The samples in grid order; the sign of every sample after the near-zero rule; the common
    // sign of each grid row (0xff when its signs differ), to skip rows that no surface crosses.
    ScratchVector<double> m_grid;
    ScratchVector<quint8> m_signs;
    ScratchVector<quint8> m_rowSigns;
    int m_maximumThreads;
    QThreadPool* m_pool;
    // Whether the grid has the size asked for, and the last sampling and extraction had the
    // memory they needed.
    bool m_gridWhole, m_sampled, m_extracted;
    // One slab of cube layers per worker; the mesh of the first when it is the only one, else
    // the merged mesh of all.
    std::vector<std::unique_ptr<Slab>> m_slabs;
    ScratchVector<MeshVertex> m_mergedVertices;
    ScratchVector<MeshTriangle> m_mergedTriangles;
    int m_vertexCount, m_triangleCount;
    const MeshVertex* m_vertices;
    const MeshTriangle* m_triangles;
    int m_subCaseCounts[SubCaseCount][12];
    // Per sample, the edges from it (bit 0 along x, 1 along y, 2 along z) that cross a pole;
    // empty when none does.
    std::vector<quint8> m_poles;
};

#endif
