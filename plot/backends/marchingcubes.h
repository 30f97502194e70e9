#ifndef ZORVAN_MARCHINGCUBES_H
#define ZORVAN_MARCHINGCUBES_H

#include <QtGlobal>

#include <unordered_map>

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

    MarchingCubes();
    virtual ~MarchingCubes();

    virtual double valueAt(double x, double y, double z) = 0;

    void setRegion(double xmin, double xmax, double ymin, double ymax, double zmin, double zmax,
                   int samples = 64);
    void buildTriangles();
    void sampleGrid();
    void extractSurface();

    int vertexCount() const { return m_vertexCount; }
    int triangleCount() const { return m_triangleCount; }
    const MeshVertex* vertices() const { return m_vertices; }
    const MeshTriangle* triangles() const { return m_triangles; }

    // How many cubes of the last extraction took a sub-case; variant selects among the rows of
    // sub-cases that have several (7.2, 7.3, 13.2, 13.3, 13.4, 13.5).
    int subCaseCount(SubCase subCase, int variant = 0) const;
    static int variantCount(SubCase subCase);

private:
    Q_DISABLE_COPY(MarchingCubes)

    int index(int i, int j, int k) const { return i + (j + k * m_sizeY) * m_sizeX; }
    bool allocate();
    bool rowsAlike(int j, int k, int dj, int dk) const;
    void release();
    void placeEdgeVertices();
    void processCubes();
    int addEdgeVertex(int i, int j, int k, int axis, double c0, double c1);
    void gradient(int i, int j, int k, double g[3]) const;
    int centreVertex();
    void classifyCube();
    double faceDecider(int face, double* margin = nullptr) const;
    bool testFace(int face) const;
    int subConfiguration13();
    bool testInterior(int sign) const;
    void addTriangles(const qint32* codes, int count, SubCase subCase, int variant = 0);
    int vertexFor(int code);
    int newVertex();
    int newTriangle();
    void noteFaceTriangle(int faces, int triangle);
    void matchFaceTriangles();
    void dropCancelledTriangles();

    int m_sizeX, m_sizeY, m_sizeZ;
    double* m_grid;
    double m_xmin, m_ymin, m_zmin;
    double m_dx, m_dy, m_dz;
    int* m_xEdges;
    int* m_yEdges;
    int* m_zEdges;
    int m_vertexCount, m_triangleCount;
    int m_vertexCapacity, m_triangleCapacity;
    MeshVertex* m_vertices;
    MeshTriangle* m_triangles;
    int m_i, m_j, m_k;
    double m_cube[8];
    quint8 m_lutEntry, m_case, m_config, m_subconfig;

    // Sign of every grid value after the near-zero rule; the common sign of each grid row
    // (0xff when its signs differ), to skip rows that no surface crosses; the centre vertex of
    // the current cube (-1 until a sub-case asks for it).
    quint8* m_signs;
    quint8* m_rowSigns;
    int m_centre;
    int m_subCaseCounts[SubCaseCount][12];
    // Triangles laid flat in a cube face: those of the current cube, and those of earlier cubes
    // by face, waiting for the cube on the other side.
    struct FaceCover
    {
        int triangles[2];
        int count;
    };
    struct FaceTriangle
    {
        qint64 face;
        int triangle;
    };
    FaceTriangle m_cubeFaceTriangles[16];
    int m_cubeFaceTriangleCount;
    std::unordered_map<qint64, FaceCover> m_faceTriangles;
    int m_cancelled;
};

#endif
