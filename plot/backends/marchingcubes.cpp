#include "marchingcubes.h"
#include "marchingcubestables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace McTables;

namespace {

// Grid values closer to zero than this count as this, so no corner lies on the surface.
const double NearZero = 1.1920928955078125e-7;
const int InitialCapacity = 65536;
const int CapacityStep = 1024;

enum SignBits { Positive = 1, Negative = 2 };

inline double nearZeroRule(double v)
{
    return std::fabs(v) < NearZero ? NearZero : v;
}

inline quint8 signOf(double v)
{
    v = nearZeroRule(v);
    return v > 0 ? Positive : (v < 0 ? Negative : 0);
}

// Corners (A, B, C, D) of the faces 1 to 6.
const int FaceCorners[6][4] = {
    { 0, 4, 5, 1 }, { 1, 5, 6, 2 }, { 2, 6, 7, 3 }, { 3, 7, 4, 0 }, { 0, 3, 2, 1 }, { 4, 7, 6, 5 },
};

// The four cube edges along each axis, as (start corner, end corner), in cyclic order around
// the axis: the corners of every slice across that axis.
const int AxisEdges[3][4][2] = {
    { { 0, 1 }, { 3, 2 }, { 7, 6 }, { 4, 5 } },
    { { 0, 3 }, { 1, 2 }, { 5, 6 }, { 4, 7 } },
    { { 0, 4 }, { 1, 5 }, { 2, 6 }, { 3, 7 } },
};

// The axis across faces 1 to 6.
const int FaceAxis[7] = { -1, 1, 0, 1, 0, 2, 2 };

// Whether some slice across the axis, strictly inside the cube, has the bilinear topology that
// joins the two diagonal corners of the given sign. The slice corners vary linearly, the
// determinant P0·P2 − P1·P3 quadratically; between consecutive zeros of these the topology is
// constant, so one slice per piece decides.
bool sliceJoins(const double* v, int axis, bool positive)
{
    double p[4], d[4];
    for (int n = 0; n < 4; ++n) {
        p[n] = v[AxisEdges[axis][n][0]];
        d[n] = v[AxisEdges[axis][n][1]] - p[n];
    }
    double breaks[8];
    int count = 0;
    breaks[count++] = 0;
    breaks[count++] = 1;
    const auto add = [&](double t) {
        if (t > 0 && t < 1)
            breaks[count++] = t;
    };
    for (int n = 0; n < 4; ++n)
        if (d[n] != 0)
            add(-p[n] / d[n]);
    const double a = d[0] * d[2] - d[1] * d[3];
    const double b = p[0] * d[2] + p[2] * d[0] - p[1] * d[3] - p[3] * d[1];
    const double c = p[0] * p[2] - p[1] * p[3];
    if (a != 0) {
        const double discriminant = b * b - 4 * a * c;
        if (discriminant > 0) {
            const double root = std::sqrt(discriminant);
            add((-b - root) / (2 * a));
            add((-b + root) / (2 * a));
        }
    } else if (b != 0) {
        add(-c / b);
    }
    for (int m = 1; m < count; ++m)
        for (int n = m; n > 0 && breaks[n - 1] > breaks[n]; --n)
            std::swap(breaks[n - 1], breaks[n]);
    for (int m = 0; m + 1 < count; ++m) {
        const double t = (breaks[m] + breaks[m + 1]) / 2;
        double q[4];
        for (int n = 0; n < 4; ++n)
            q[n] = p[n] + d[n] * t;
        const bool diagonal = (q[0] > 0) == (q[2] > 0) && (q[1] > 0) == (q[3] > 0)
            && (q[0] > 0) != (q[1] > 0);
        if (!diagonal)
            continue;
        const double determinant = q[0] * q[2] - q[1] * q[3];
        const bool positivesJoined = q[0] > 0 ? determinant > 0 : determinant < 0;
        if (positivesJoined == positive)
            return true;
    }
    return false;
}

// The faces (bit f - 1 for face f) that hold each edge code; the centre lies on none.
const int EdgeFaces[13] = {
    0x11, 0x12, 0x14, 0x18, 0x21, 0x22, 0x24, 0x28, 0x09, 0x03, 0x06, 0x0c, 0,
};

// Whether the trilinear field has two critical points inside the cube and its values there have
// the same sign. With f = a + bx + cy + dz + exy + gxz + kyz + hxyz, the shifted coordinates
// u = hx + k, v = hy + g, w = hz + e of a critical point satisfy vw = A, uw = B, uv = C.
bool bodySaddlesAgree(const double* v)
{
    const double a = v[0], b = v[1] - v[0], c = v[3] - v[0], d = v[4] - v[0];
    const double e = v[2] - v[1] - v[3] + v[0], g = v[5] - v[1] - v[4] + v[0];
    const double k = v[7] - v[3] - v[4] + v[0];
    const double h = v[6] - v[2] - v[5] - v[7] + v[1] + v[3] + v[4] - v[0];
    const double A = e * g - b * h, B = e * k - c * h, C = g * k - d * h;
    const double product = A * B * C;
    if (h == 0 || !(product > 0))
        return false;
    const double root = std::sqrt(product);
    int inside = 0, positive = 0;
    for (const double sign : { 1.0, -1.0 }) {
        const double x = (sign * root / A - k) / h;
        const double y = (sign * root / B - g) / h;
        const double z = (sign * root / C - e) / h;
        if (!(x > 0 && x < 1 && y > 0 && y < 1 && z > 0 && z < 1))
            continue;
        ++inside;
        positive += a + b * x + c * y + d * z + e * x * y + g * x * z + k * y * z + h * x * y * z > 0;
    }
    return inside == 2 && positive != 1;
}

// Edge code -> (corner offset di, dj, dk, axis) of the grid edge that holds its vertex.
const int EdgeCells[12][4] = {
    { 0, 0, 0, 0 }, { 1, 0, 0, 1 }, { 0, 1, 0, 0 }, { 0, 0, 0, 1 },
    { 0, 0, 1, 0 }, { 1, 0, 1, 1 }, { 0, 1, 1, 0 }, { 0, 0, 1, 1 },
    { 0, 0, 0, 2 }, { 1, 0, 0, 2 }, { 1, 1, 0, 2 }, { 0, 1, 0, 2 },
};

const int VariantCounts[MarchingCubes::SubCaseCount] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 1 to 6.2
    1, 3, 3, 1, 1, 1, 1, 1, 1,    // 7.1 to 10.1.1_
    1, 1, 1, 1, 1, 1, 1, 1, 1,    // 10.1.2 to 12.2_
    1, 1, 6, 6, 12, 12, 4, 4, 4,  // 13.1 to 13.5.2
    1,                            // 14
};

template<typename T>
T* growBuffer(T* buffer, int& capacity, int needed)
{
    int newCapacity = capacity;
    while (newCapacity < needed)
        newCapacity += CapacityStep;
    T* grown = static_cast<T*>(std::realloc(buffer, size_t(newCapacity) * sizeof(T)));
    if (grown)
        capacity = newCapacity;
    return grown;
}

void normalise(double n[3])
{
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (float(length) > 0) {
        n[0] /= length;
        n[1] /= length;
        n[2] /= length;
    }
}

} // namespace

MarchingCubes::MarchingCubes()
    : m_sizeX(0), m_sizeY(0), m_sizeZ(0), m_grid(nullptr)
    , m_xmin(0), m_ymin(0), m_zmin(0), m_dx(0), m_dy(0), m_dz(0)
    , m_xEdges(nullptr), m_yEdges(nullptr), m_zEdges(nullptr)
    , m_vertexCount(0), m_triangleCount(0), m_vertexCapacity(0), m_triangleCapacity(0)
    , m_vertices(nullptr), m_triangles(nullptr), m_i(0), m_j(0), m_k(0), m_cube()
    , m_lutEntry(0), m_case(0), m_config(0), m_subconfig(0), m_signs(nullptr)
    , m_rowSigns(nullptr), m_centre(-1), m_cubeFaceTriangles(), m_cubeFaceTriangleCount(0)
    , m_cancelled(0)
{
    std::memset(m_subCaseCounts, 0, sizeof(m_subCaseCounts));
}

MarchingCubes::~MarchingCubes()
{
    release();
}

void MarchingCubes::release()
{
    std::free(m_grid);
    std::free(m_xEdges);
    std::free(m_yEdges);
    std::free(m_zEdges);
    std::free(m_signs);
    std::free(m_rowSigns);
    std::free(m_vertices);
    std::free(m_triangles);
    m_grid = nullptr;
    m_xEdges = m_yEdges = m_zEdges = nullptr;
    m_signs = m_rowSigns = nullptr;
    m_vertices = nullptr;
    m_triangles = nullptr;
    m_vertexCount = m_triangleCount = 0;
    m_vertexCapacity = m_triangleCapacity = 0;
}

bool MarchingCubes::allocate()
{
    const size_t points = size_t(m_sizeX) * m_sizeY * m_sizeZ;
    m_grid = static_cast<double*>(std::malloc(points * sizeof(double)));
    m_xEdges = static_cast<int*>(std::malloc(points * sizeof(int)));
    m_yEdges = static_cast<int*>(std::malloc(points * sizeof(int)));
    m_zEdges = static_cast<int*>(std::malloc(points * sizeof(int)));
    m_signs = static_cast<quint8*>(std::malloc(points));
    m_rowSigns = static_cast<quint8*>(std::malloc(size_t(m_sizeY) * m_sizeZ));
    if (m_grid && m_xEdges && m_yEdges && m_zEdges && m_signs && m_rowSigns)
        return true;
    std::free(m_grid);
    std::free(m_xEdges);
    std::free(m_yEdges);
    std::free(m_zEdges);
    std::free(m_signs);
    std::free(m_rowSigns);
    m_grid = nullptr;
    m_xEdges = m_yEdges = m_zEdges = nullptr;
    m_signs = m_rowSigns = nullptr;
    return false;
}

// Releases the previous buffers and prepares a grid of samples³ points over the box; the step
// is a samples-th of each extent, so the upper bounds themselves are never sampled. When memory
// runs short the grid is halved (keeping the step) until it fits; below 2 points per axis the
// grid stays empty.
void MarchingCubes::setRegion(double xmin, double xmax, double ymin, double ymax, double zmin,
                              double zmax, int samples)
{
    release();
    samples = qMax(samples, 0);
    m_sizeX = m_sizeY = m_sizeZ = samples;
    m_xmin = xmin;
    m_ymin = ymin;
    m_zmin = zmin;
    m_dx = (xmax - xmin) / samples;
    m_dy = (ymax - ymin) / samples;
    m_dz = (zmax - zmin) / samples;

    while (m_sizeX >= 2 && !allocate()) {
        m_sizeX /= 2;
        m_sizeY /= 2;
        m_sizeZ /= 2;
    }
    if (m_sizeX < 2) {
        m_sizeX = m_sizeY = m_sizeZ = 0;
        return;
    }
    const size_t points = size_t(m_sizeX) * m_sizeY * m_sizeZ;
    std::memset(m_xEdges, 0xff, points * sizeof(int));
    std::memset(m_yEdges, 0xff, points * sizeof(int));
    std::memset(m_zEdges, 0xff, points * sizeof(int));

    m_vertices = static_cast<MeshVertex*>(std::malloc(InitialCapacity * sizeof(MeshVertex)));
    m_triangles = static_cast<MeshTriangle*>(std::malloc(InitialCapacity * sizeof(MeshTriangle)));
    m_vertexCapacity = m_vertices ? InitialCapacity : 0;
    m_triangleCapacity = m_triangles ? InitialCapacity : 0;
}

void MarchingCubes::buildTriangles()
{
    sampleGrid();
    extractSurface();
}

void MarchingCubes::sampleGrid()
{
    int n = 0;
    for (int k = 0; k < m_sizeZ; ++k) {
        const double z = m_zmin + k * m_dz;
        for (int j = 0; j < m_sizeY; ++j) {
            const double y = m_ymin + j * m_dy;
            for (int i = 0; i < m_sizeX; ++i, ++n)
                m_grid[n] = valueAt(m_xmin + i * m_dx, y, z);
        }
    }
}

// Places the edge vertices and tiles every cube of the sampled grid. Can be run again on the
// same samples: it starts from an empty mesh.
void MarchingCubes::extractSurface()
{
    m_vertexCount = m_triangleCount = 0;
    std::memset(m_subCaseCounts, 0, sizeof(m_subCaseCounts));
    if (m_sizeX < 2 || !m_vertices || !m_triangles)
        return;
    const size_t points = size_t(m_sizeX) * m_sizeY * m_sizeZ;
    std::memset(m_xEdges, 0xff, points * sizeof(int));
    std::memset(m_yEdges, 0xff, points * sizeof(int));
    std::memset(m_zEdges, 0xff, points * sizeof(int));
    const int rows = m_sizeY * m_sizeZ;
    for (int row = 0; row < rows; ++row) {
        const double* values = m_grid + size_t(row) * m_sizeX;
        quint8* signs = m_signs + size_t(row) * m_sizeX;
        quint8 any = 0, all = 0xff;
        for (int i = 0; i < m_sizeX; ++i) {
            signs[i] = signOf(values[i]);
            any |= signs[i];
            all &= signs[i];
        }
        // A row of NaN samples is never skipped: they make vertices towards negative ones.
        m_rowSigns[row] = any == all && any != 0 ? any : 0xff;
    }

    m_faceTriangles.clear();
    m_cubeFaceTriangleCount = 0;
    m_cancelled = 0;
    placeEdgeVertices();
    processCubes();
    dropCancelledTriangles();
}

// True when the rows (j, k) and (j + dj, k + dk) have one and the same sign throughout (or the
// second lies outside the grid), so that no edge between them is crossed.
bool MarchingCubes::rowsAlike(int j, int k, int dj, int dk) const
{
    const quint8 sign = m_rowSigns[j + k * m_sizeY];
    if (sign == 0xff)
        return false;
    if (j + dj >= m_sizeY || k + dk >= m_sizeZ)
        return true;
    return m_rowSigns[j + dj + (k + dk) * m_sizeY] == sign;
}

// A vertex goes on every grid edge whose ends have opposite signs. A NaN sample counts as
// positive towards its upper neighbours, so that it makes no vertex towards a positive one.
void MarchingCubes::placeEdgeVertices()
{
    const int layer = m_sizeX * m_sizeY;
    // Count first, so the vertex buffer grows once instead of step by step.
    int crossings = 0;
    for (int k = 0; k < m_sizeZ; ++k)
        for (int j = 0; j < m_sizeY; ++j) {
            if (rowsAlike(j, k, 0, 0) && rowsAlike(j, k, 1, 0) && rowsAlike(j, k, 0, 1))
                continue;
            const quint8* s = m_signs + index(0, j, k);
            const bool up = j + 1 < m_sizeY, above = k + 1 < m_sizeZ;
            for (int i = 0; i < m_sizeX; ++i) {
                const quint8 wanted = s[i] == Negative ? Positive : Negative;
                crossings += (i + 1 < m_sizeX && s[i + 1] == wanted)
                    + (up && s[i + m_sizeX] == wanted) + (above && s[i + layer] == wanted);
            }
        }
    if (crossings > m_vertexCapacity) {
        MeshVertex* grown = growBuffer(m_vertices, m_vertexCapacity, crossings);
        if (!grown)
            return;
        m_vertices = grown;
    }
    const int estimate = 2 * crossings + 2 * CapacityStep;
    if (estimate > m_triangleCapacity) {
        if (MeshTriangle* grown = growBuffer(m_triangles, m_triangleCapacity, estimate))
            m_triangles = grown;
    }

    for (int k = 0; k < m_sizeZ; ++k)
        for (int j = 0; j < m_sizeY; ++j) {
            if (rowsAlike(j, k, 0, 0) && rowsAlike(j, k, 1, 0) && rowsAlike(j, k, 0, 1))
                continue;
            const int row = index(0, j, k);
            const quint8* s = m_signs + row;
            const double* g = m_grid + row;
            const bool up = j + 1 < m_sizeY, above = k + 1 < m_sizeZ;
            for (int i = 0; i < m_sizeX; ++i) {
                const quint8 wanted = s[i] == Negative ? Positive : Negative;
                const bool x = i + 1 < m_sizeX && s[i + 1] == wanted;
                const bool y = up && s[i + m_sizeX] == wanted;
                const bool z = above && s[i + layer] == wanted;
                if (!(x || y || z))
                    continue;
                const double c0 = nearZeroRule(g[i]);
                if (x)
                    m_xEdges[row + i] = addEdgeVertex(i, j, k, 0, c0, nearZeroRule(g[i + 1]));
                if (y)
                    m_yEdges[row + i] = addEdgeVertex(i, j, k, 1, c0, nearZeroRule(g[i + m_sizeX]));
                if (z)
                    m_zEdges[row + i] = addEdgeVertex(i, j, k, 2, c0, nearZeroRule(g[i + layer]));
            }
        }
}

// Central differences in index units, one-sided at the first and last index; raw samples.
void MarchingCubes::gradient(int i, int j, int k, double g[3]) const
{
    const int n = index(i, j, k);
    const int layer = m_sizeX * m_sizeY;
    if (i == 0)
        g[0] = m_grid[n + 1] - m_grid[n];
    else if (i == m_sizeX - 1)
        g[0] = m_grid[n] - m_grid[n - 1];
    else
        g[0] = (m_grid[n + 1] - m_grid[n - 1]) / 2;
    if (j == 0)
        g[1] = m_grid[n + m_sizeX] - m_grid[n];
    else if (j == m_sizeY - 1)
        g[1] = m_grid[n] - m_grid[n - m_sizeX];
    else
        g[1] = (m_grid[n + m_sizeX] - m_grid[n - m_sizeX]) / 2;
    if (k == 0)
        g[2] = m_grid[n + layer] - m_grid[n];
    else if (k == m_sizeZ - 1)
        g[2] = m_grid[n] - m_grid[n - layer];
    else
        g[2] = (m_grid[n + layer] - m_grid[n - layer]) / 2;
}

int MarchingCubes::addEdgeVertex(int i, int j, int k, int axis, double c0, double c1)
{
    const int v = newVertex();
    if (v < 0)
        return -1;
    const double u = c0 / (c0 - c1);
    MeshVertex& vertex = m_vertices[v];
    vertex.x = (i + (axis == 0 ? u : 0.0)) * m_dx + m_xmin;
    vertex.y = (j + (axis == 1 ? u : 0.0)) * m_dy + m_ymin;
    vertex.z = (k + (axis == 2 ? u : 0.0)) * m_dz + m_zmin;

    double g0[3], g1[3];
    gradient(i, j, k, g0);
    gradient(i + (axis == 0), j + (axis == 1), k + (axis == 2), g1);
    double n[3] = { u * g1[0] + (1 - u) * g0[0], u * g1[1] + (1 - u) * g0[1],
                    u * g1[2] + (1 - u) * g0[2] };
    normalise(n);
    vertex.nx = n[0];
    vertex.ny = n[1];
    vertex.nz = n[2];
    return v;
}

int MarchingCubes::newVertex()
{
    if (m_vertexCount == m_vertexCapacity) {
        MeshVertex* grown = growBuffer(m_vertices, m_vertexCapacity, m_vertexCount + 1);
        if (!grown)
            return -1;
        m_vertices = grown;
    }
    return m_vertexCount++;
}

int MarchingCubes::newTriangle()
{
    if (m_triangleCount == m_triangleCapacity) {
        MeshTriangle* grown = growBuffer(m_triangles, m_triangleCapacity, m_triangleCount + 1);
        if (!grown)
            return -1;
        m_triangles = grown;
    }
    return m_triangleCount++;
}

void MarchingCubes::processCubes()
{
    const int layer = m_sizeX * m_sizeY;
    for (int k = 0; k + 1 < m_sizeZ; ++k)
        for (int j = 0; j + 1 < m_sizeY; ++j) {
            if (rowsAlike(j, k, 0, 0) && rowsAlike(j, k, 1, 0) && rowsAlike(j, k, 0, 1)
                && rowsAlike(j, k, 1, 1))
                continue;
            const quint8* s0 = m_signs + index(0, j, k);
            const quint8* s3 = s0 + m_sizeX;
            const quint8* s4 = s0 + layer;
            const quint8* s7 = s4 + m_sizeX;
            for (int i = 0; i + 1 < m_sizeX; ++i) {
                const int entry = (s0[i] & Positive) | (s0[i + 1] & Positive) << 1
                    | (s3[i + 1] & Positive) << 2 | (s3[i] & Positive) << 3
                    | (s4[i] & Positive) << 4 | (s4[i + 1] & Positive) << 5
                    | (s7[i + 1] & Positive) << 6 | (s7[i] & Positive) << 7;
                if (entry == 0 || entry == 255)
                    continue;
                m_i = i;
                m_j = j;
                m_k = k;
                m_lutEntry = quint8(entry);
                const int n = index(i, j, k);
                m_cube[0] = nearZeroRule(m_grid[n]);
                m_cube[1] = nearZeroRule(m_grid[n + 1]);
                m_cube[2] = nearZeroRule(m_grid[n + m_sizeX + 1]);
                m_cube[3] = nearZeroRule(m_grid[n + m_sizeX]);
                m_cube[4] = nearZeroRule(m_grid[n + layer]);
                m_cube[5] = nearZeroRule(m_grid[n + layer + 1]);
                m_cube[6] = nearZeroRule(m_grid[n + layer + m_sizeX + 1]);
                m_cube[7] = nearZeroRule(m_grid[n + layer + m_sizeX]);
                classifyCube();
                if (m_cubeFaceTriangleCount)
                    matchFaceTriangles();
            }
        }
}

// The case procedure of Marching Cubes 33: ambiguous faces and interiors are resolved by the
// tests the tables name, and the resulting sub-case gives the tiling row.
void MarchingCubes::classifyCube()
{
    m_case = quint8(cases[m_lutEntry][0]);
    m_config = quint8(cases[m_lutEntry][1]);
    m_subconfig = 0;
    m_centre = -1;
    const int c = m_config;

    switch (m_case) {
    case 1:
        addTriangles(tiling1[c], 1, Case1);
        break;
    case 2:
        addTriangles(tiling2[c], 2, Case2);
        break;
    case 3:
        if (testFace(test3[c]))
            addTriangles(tiling3_2[c], 4, Case3_2);
        else
            addTriangles(tiling3_1[c], 2, Case3_1);
        break;
    case 4:
        if (testInterior(test4[c]))
            addTriangles(tiling4_1[c], 2, Case4_1);
        else
            addTriangles(tiling4_2[c], 6, Case4_2);
        break;
    case 5:
        addTriangles(tiling5[c], 3, Case5);
        break;
    case 6:
        if (testFace(test6[c][0]))
            addTriangles(tiling6_2[c], 5, Case6_2);
        else if (testInterior(test6[c][1]))
            addTriangles(tiling6_1_1[c], 3, Case6_1_1);
        else
            addTriangles(tiling6_1_2[c], 9, Case6_1_2);
        break;
    case 7:
        if (testFace(test7[c][0]))
            m_subconfig += 1;
        if (testFace(test7[c][1]))
            m_subconfig += 2;
        if (testFace(test7[c][2]))
            m_subconfig += 4;
        switch (m_subconfig) {
        case 0:
            addTriangles(tiling7_1[c], 3, Case7_1);
            break;
        case 1:
        case 2:
        case 4:
            addTriangles(tiling7_2[c][m_subconfig >> 1], 5, Case7_2, m_subconfig >> 1);
            break;
        case 3:
        case 5:
        case 6:
            addTriangles(tiling7_3[c][(m_subconfig >> 1) - 1], 9, Case7_3, (m_subconfig >> 1) - 1);
            break;
        default:
            if (testInterior(test7[c][3]))
                addTriangles(tiling7_4_2[c], 9, Case7_4_2);
            else
                addTriangles(tiling7_4_1[c], 5, Case7_4_1);
        }
        break;
    case 8:
        addTriangles(tiling8[c], 2, Case8);
        break;
    case 9:
        addTriangles(tiling9[c], 4, Case9);
        break;
    case 10:
        if (testFace(test10[c][0])) {
            if (testFace(test10[c][1]))
                addTriangles(tiling10_1_1_[c], 4, Case10_1_1_);
            else
                addTriangles(tiling10_2[c], 8, Case10_2);
        } else if (testFace(test10[c][1])) {
            addTriangles(tiling10_2_[c], 8, Case10_2_);
        } else if (testInterior(test10[c][2])) {
            addTriangles(tiling10_1_1[c], 4, Case10_1_1);
        } else {
            addTriangles(tiling10_1_2[c], 8, Case10_1_2);
        }
        break;
    case 11:
        addTriangles(tiling11[c], 4, Case11);
        break;
    case 12:
        if (testFace(test12[c][0])) {
            if (testFace(test12[c][1]))
                addTriangles(tiling12_1_1_[c], 4, Case12_1_1_);
            else
                addTriangles(tiling12_2[c], 8, Case12_2);
        } else if (testFace(test12[c][1])) {
            addTriangles(tiling12_2_[c], 8, Case12_2_);
        } else if (testInterior(test12[c][2])) {
            addTriangles(tiling12_1_1[c], 4, Case12_1_1);
        } else {
            addTriangles(tiling12_1_2[c], 8, Case12_1_2);
        }
        break;
    case 13: {
        for (int f = 0; f < 6; ++f)
            if (testFace(test13[c][f]))
                m_subconfig += 1 << f;
        const int sub = subConfiguration13();
        if (sub < 0)
            break;
        if (sub == 0) {
            addTriangles(tiling13_1[c], 4, Case13_1);
        } else if (sub <= 6) {
            addTriangles(tiling13_2[c][sub - 1], 6, Case13_2, sub - 1);
        } else if (sub <= 18) {
            addTriangles(tiling13_3[c][sub - 7], 10, Case13_3, sub - 7);
        } else if (sub <= 22) {
            addTriangles(tiling13_4[c][sub - 19], 12, Case13_4, sub - 19);
        } else if (sub <= 26) {
            // The interior test reads its reference edge from the row of this sub-case.
            m_subconfig = quint8(sub - 23);
            if (testInterior(test13[c][6]))
                addTriangles(tiling13_5_1[c][m_subconfig], 6, Case13_5_1, m_subconfig);
            else
                addTriangles(tiling13_5_2[c][m_subconfig], 10, Case13_5_2, m_subconfig);
        } else if (sub <= 38) {
            addTriangles(tiling13_3_[c][sub - 27], 10, Case13_3_, sub - 27);
        } else if (sub <= 44) {
            addTriangles(tiling13_2_[c][sub - 39], 6, Case13_2_, sub - 39);
        } else {
            addTriangles(tiling13_1_[c], 4, Case13_1_);
        }
        break;
    }
    case 14:
        addTriangles(tiling14[c], 4, Case14);
        break;
    default:
        break;
    }
}

// The face's decider A·C − B·D, and how far it lies from a tie relative to its terms.
double MarchingCubes::faceDecider(int face, double* margin) const
{
    const int* corners = FaceCorners[std::abs(face) - 1];
    const double A = m_cube[corners[0]], B = m_cube[corners[1]];
    const double C = m_cube[corners[2]], D = m_cube[corners[3]];
    const double decider = A * C - B * D;
    if (margin)
        *margin = std::fabs(decider) / (std::fabs(A * C) + std::fabs(B * D));
    return decider;
}

// True when the face's contour joins the corners of the positive side as the face's sign says:
// the asymptotic decider of the face, inverted for a negative face number.
bool MarchingCubes::testFace(int face) const
{
    const int* corners = FaceCorners[std::abs(face) - 1];
    return face * m_cube[corners[0]] * faceDecider(face) >= 0;
}

// The row of case 13 for the face tests in m_subconfig. The six tests depend on each other, and
// the combinations the table marks -1 cannot arise from exact corner values; rounding makes them
// arise on faces whose decider is all but zero (a field such as sin x·sin y·sin z has a zero
// decider on every face). Such a combination takes the nearest valid one: the least decided
// face read the other way. -1 when no single face makes it valid.
int MarchingCubes::subConfiguration13()
{
    if (subconfig13[m_subconfig] >= 0)
        return subconfig13[m_subconfig];
    int best = -1;
    double bestMargin = 0;
    for (int f = 0; f < 6; ++f) {
        const int other = m_subconfig ^ (1 << f);
        if (subconfig13[other] < 0)
            continue;
        double margin = 0;
        faceDecider(test13[m_config][f], &margin);
        if (best < 0 || margin < bestMargin) {
            best = other;
            bestMargin = margin;
        }
    }
    if (best < 0)
        return -1;
    m_subconfig = quint8(best);
    return subconfig13[best];
}

// Whether the cube's interior joins the components the sub-case separates, tested on the plane
// through the saddle of the trilinear field (cases 4 and 10), on the slices parallel to the
// ambiguous faces (cases 6, 7 and 12) or at the critical points of the field (case 13); the
// answer is expressed relative to the sign the table gives.
bool MarchingCubes::testInterior(int sign) const
{
    const double* v = m_cube;
    if (m_case == 6 || m_case == 7 || m_case == 12) {
        // The published test for these cases looks at the slice through the crossing on a
        // reference edge, where the signs a tunnel needs contradict the failed face tests: it
        // never finds the tunnels of 6.1.2, 7.4.2 and 12.1.2. A tunnel exists when a slice
        // parallel to an ambiguous face joins the parts that the face separates: those of the
        // table's sign for cases 6 and 12, of the other sign for case 7.
        const qint32* faces = m_case == 6 ? test6[m_config] : m_case == 7 ? test7[m_config]
                                                                         : test12[m_config];
        const int faceCount = m_case == 6 ? 1 : m_case == 7 ? 3 : 2;
        const bool positive = (sign > 0) != (m_case == 7);
        bool tunnel = false;
        for (int f = 0; f < faceCount && !tunnel; ++f)
            tunnel = sliceJoins(v, FaceAxis[std::abs(faces[f])], positive);
        return m_case == 7 ? tunnel : !tunnel;
    }
    if (m_case == 13) {
        // Likewise the reference-edge test never finds the tunnel of 13.5.2; it shows as two
        // critical points of the field inside the cube whose values have the same sign.
        return !bodySaddlesAgree(v);
    }
    if (m_case != 4 && m_case != 10)
        return sign > 0;

    const double a = (v[4] - v[0]) * (v[6] - v[2]) - (v[7] - v[3]) * (v[5] - v[1]);
    const double b = v[2] * (v[4] - v[0]) + v[0] * (v[6] - v[2]) - v[1] * (v[7] - v[3])
        - v[3] * (v[5] - v[1]);
    const double t = -b / (2 * a);
    if (t < 0 || t > 1)
        return sign > 0;
    const double At = v[0] + (v[4] - v[0]) * t;
    const double Bt = v[3] + (v[7] - v[3]) * t;
    const double Ct = v[2] + (v[6] - v[2]) * t;
    const double Dt = v[1] + (v[5] - v[1]) * t;

    const int test = (At >= 0) | (Bt >= 0) << 1 | (Ct >= 0) << 2 | (Dt >= 0) << 3;
    switch (test) {
    case 5:
        return At * Ct - Bt * Dt < 0 ? sign > 0 : sign < 0;
    case 10:
        return At * Ct - Bt * Dt >= 0 ? sign > 0 : sign < 0;
    case 7:
    case 11:
    case 13:
    case 14:
    case 15:
        return sign < 0;
    default:
        return sign > 0;
    }
}

// The centre vertex: the mean of the cube's edge vertices, with their summed normals.
int MarchingCubes::centreVertex()
{
    if (m_centre >= 0)
        return m_centre;
    double x = 0, y = 0, z = 0;
    double n[3] = { 0, 0, 0 };
    int count = 0;
    for (int code = 0; code < 12; ++code) {
        const int v = vertexFor(code);
        if (v < 0)
            continue;
        const MeshVertex& e = m_vertices[v];
        x += e.x;
        y += e.y;
        z += e.z;
        n[0] += e.nx;
        n[1] += e.ny;
        n[2] += e.nz;
        ++count;
    }
    const int c = newVertex();
    if (c < 0)
        return -1;
    normalise(n);
    MeshVertex& centre = m_vertices[c];
    centre.x = count ? x / count : (m_i + 0.5) * m_dx + m_xmin;
    centre.y = count ? y / count : (m_j + 0.5) * m_dy + m_ymin;
    centre.z = count ? z / count : (m_k + 0.5) * m_dz + m_zmin;
    centre.nx = n[0];
    centre.ny = n[1];
    centre.nz = n[2];
    m_centre = c;
    return c;
}

int MarchingCubes::vertexFor(int code)
{
    if (code == 12)
        return centreVertex();
    const int* cell = EdgeCells[code];
    const int n = index(m_i + cell[0], m_j + cell[1], m_k + cell[2]);
    switch (cell[3]) {
    case 0: return m_xEdges[n];
    case 1: return m_yEdges[n];
    default: return m_zEdges[n];
    }
}

// Appends count triangles given as edge codes; a triangle that names an edge without a vertex
// (a NaN sample makes the two sign tests disagree) is dropped.
void MarchingCubes::addTriangles(const qint32* codes, int count, SubCase subCase, int variant)
{
    ++m_subCaseCounts[subCase][variant];
    for (int t = 0; t < count; ++t, codes += 3) {
        const int a = vertexFor(codes[0]);
        const int b = vertexFor(codes[1]);
        const int c = vertexFor(codes[2]);
        if (a < 0 || b < 0 || c < 0)
            continue;
        const int n = newTriangle();
        if (n < 0)
            return;
        m_triangles[n] = { a, b, c };
        if (const int faces = EdgeFaces[codes[0]] & EdgeFaces[codes[1]] & EdgeFaces[codes[2]])
            noteFaceTriangle(faces, n);
    }
}

// Some tunnel tilings (10.1.2, 7.4.2, 12.1.2) lay one or two triangles flat in a cube face. When
// the cube on the other side covers the same face polygon too, the two covers would make each
// of its edges non-manifold; both are dropped instead, which joins the two surfaces across the
// face. noteFaceTriangle records a flat triangle of the current cube (faces: the bits of the
// faces holding it); matchFaceTriangles settles the current cube's covers.
void MarchingCubes::noteFaceTriangle(int faces, int triangle)
{
    if (m_cubeFaceTriangleCount == 16)
        return;
    int f = 0;
    while (!(faces & (1 << f)))
        ++f;
    // Face f + 1 lies across the axis at the cube's lower or upper corner.
    static const int Axis[6] = { 1, 0, 1, 0, 2, 2 };
    static const int Upper[6] = { 0, 1, 1, 0, 0, 1 };
    const int axis = Axis[f];
    const int corner = index(m_i + (axis == 0 && Upper[f]), m_j + (axis == 1 && Upper[f]),
                             m_k + (axis == 2 && Upper[f]));
    m_cubeFaceTriangles[m_cubeFaceTriangleCount++] = { qint64(corner) * 3 + axis, triangle };
}

namespace {

void sortedVertices(const MeshTriangle* triangles, const int* list, int count, int out[6])
{
    int n = 0;
    for (int t = 0; t < count; ++t) {
        const MeshTriangle& triangle = triangles[list[t]];
        out[n++] = triangle.v1;
        out[n++] = triangle.v2;
        out[n++] = triangle.v3;
    }
    std::sort(out, out + n);
    std::fill(out + n, out + 6, -1);
}

} // namespace

void MarchingCubes::matchFaceTriangles()
{
    for (int n = 0; n < m_cubeFaceTriangleCount; ++n) {
        const qint64 face = m_cubeFaceTriangles[n].face;
        if (face < 0)
            continue;
        FaceCover mine = { { -1, -1 }, 0 };
        for (int m = n; m < m_cubeFaceTriangleCount; ++m)
            if (m_cubeFaceTriangles[m].face == face) {
                if (mine.count < 2)
                    mine.triangles[mine.count] = m_cubeFaceTriangles[m].triangle;
                ++mine.count;
                m_cubeFaceTriangles[m].face = -1;
            }
        if (mine.count > 2)
            continue;
        const auto it = m_faceTriangles.find(face);
        if (it == m_faceTriangles.end()) {
            m_faceTriangles.emplace(face, mine);
            continue;
        }
        const FaceCover theirs = it->second;
        m_faceTriangles.erase(it);
        if (theirs.count != mine.count)
            continue;
        int a[6], b[6];
        sortedVertices(m_triangles, theirs.triangles, theirs.count, a);
        sortedVertices(m_triangles, mine.triangles, mine.count, b);
        // The same polygon: one triangle each, or the same four corners split either way.
        std::unique(a, a + 6);
        std::unique(b, b + 6);
        if (!std::equal(a, a + 4, b))
            continue;
        for (int t = 0; t < mine.count; ++t) {
            m_triangles[mine.triangles[t]].v1 = -1;
            m_triangles[theirs.triangles[t]].v1 = -1;
            m_cancelled += 2;
        }
    }
    m_cubeFaceTriangleCount = 0;
}

void MarchingCubes::dropCancelledTriangles()
{
    if (m_cancelled == 0)
        return;
    int kept = 0;
    for (int t = 0; t < m_triangleCount; ++t)
        if (m_triangles[t].v1 >= 0)
            m_triangles[kept++] = m_triangles[t];
    m_triangleCount = kept;
    m_cancelled = 0;
}

int MarchingCubes::subCaseCount(SubCase subCase, int variant) const
{
    if (subCase < 0 || subCase >= SubCaseCount || variant < 0 || variant >= VariantCounts[subCase])
        return 0;
    return m_subCaseCounts[subCase][variant];
}

int MarchingCubes::variantCount(SubCase subCase)
{
    return subCase >= 0 && subCase < SubCaseCount ? VariantCounts[subCase] : 0;
}
