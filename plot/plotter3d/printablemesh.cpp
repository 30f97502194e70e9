// SPDX-License-Identifier: MIT
#include "printablemesh.h"

#include "coordinateformat.h"
#include "meshpieces.h"

#include <ZorvanPlot/surface.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Zorvan {

using namespace MeshPieces;

namespace {

struct Vec
{
    double x, y, z;
};

Vec toVec(const QVector3D& v)
{
    return {double(v.x()), double(v.y()), double(v.z())};
}

Vec minus(const Vec& a, const Vec& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec cross(const Vec& a, const Vec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double dot(const Vec& a, const Vec& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

bool isFinite(const QVector3D& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// A unit vector along `v` in single precision, or the null vector when `v` has no direction.
QVector3D unit(const Vec& v)
{
    const double length = std::sqrt(dot(v, v));
    if (!(length > 0) || !std::isfinite(length))
        return QVector3D();
    return QVector3D(float(v.x / length), float(v.y / length), float(v.z / length));
}

// A position by its bits, with both zeros alike.
struct PositionKey
{
    quint32 bits[3];
    bool operator==(const PositionKey& other) const { return std::memcmp(bits, other.bits, sizeof bits) == 0; }
};

// Mixed into the high bits, which pick the slot.
std::uint64_t positionHash(const PositionKey& key)
{
    return ((std::uint64_t(key.bits[0]) << 32 | key.bits[1]) * 0x9e3779b97f4a7c15ull)
        ^ (std::uint64_t(key.bits[2]) * 0xc2b2ae3d27d4eb4full);
}

PositionKey keyOf(const QVector3D& v)
{
    PositionKey key;
    const float c[3] = {v.x() + 0.f, v.y() + 0.f, v.z() + 0.f}; // -0 + 0 is +0
    std::memcpy(key.bits, c, sizeof key.bits);
    return key;
}

std::uint64_t edgeKey(int u, int v)
{
    return (std::uint64_t(std::min(u, v)) << 32) | std::uint64_t(std::max(u, v));
}

// The cross product of the sides a-b and a-c of the triangle (a, b, c) of `positions`.
Vec crossOf(const QVector3D* positions, int a, int b, int c)
{
    const Vec pa = toVec(positions[a]);
    return cross(minus(toVec(positions[b]), pa), minus(toVec(positions[c]), pa));
}

double distance2(const QVector3D& a, const QVector3D& b)
{
    const Vec d = minus(toVec(a), toVec(b));
    return dot(d, d);
}

// For each flat triangle of `flat` (corners p, m, q on a line, m between), the triangle of
// `tris` across the side p-q becomes two, p-m and m-q, with its winding kept. A flat triangle
// with no triangle across its long side is dropped.
void splitAcrossFlat(const std::vector<QVector3D>& positions, std::vector<int>* tris, const std::vector<int>& flat)
{
    std::unordered_map<std::uint64_t, std::vector<int>> byEdge;
    auto add = [&](int t) {
        for (int k = 0; k < 3; ++k)
            byEdge[edgeKey((*tris)[size_t(3 * t + k)], (*tris)[size_t(3 * t + (k + 1) % 3)])].push_back(t);
    };
    auto remove = [&](int t) {
        for (int k = 0; k < 3; ++k) {
            std::vector<int>& list = byEdge[edgeKey((*tris)[size_t(3 * t + k)], (*tris)[size_t(3 * t + (k + 1) % 3)])];
            list.erase(std::remove(list.begin(), list.end(), t), list.end());
        }
    };
    for (int t = 0; t < int(tris->size() / 3); ++t)
        add(t);
    for (size_t f = 0; f < flat.size(); f += 3) {
        int corner[3] = {flat[f], flat[f + 1], flat[f + 2]};
        // The long side is the one opposite the middle corner.
        int middle = 0;
        double longest = -1;
        for (int k = 0; k < 3; ++k) {
            const double d = distance2(positions[size_t(corner[(k + 1) % 3])], positions[size_t(corner[(k + 2) % 3])]);
            if (d > longest) {
                longest = d;
                middle = k;
            }
        }
        const int m = corner[middle], p = corner[(middle + 1) % 3], q = corner[(middle + 2) % 3];
        const auto across = byEdge.find(edgeKey(p, q));
        if (across == byEdge.end() || across->second.empty())
            continue;
        const int t = across->second.front();
        int* tri = tris->data() + 3 * t;
        // Rotate the triangle so that it reads (u, v, d) with u-v the long side.
        int k = 0;
        while (!((tri[k] == p || tri[k] == q) && (tri[(k + 1) % 3] == p || tri[(k + 1) % 3] == q)))
            ++k;
        const int u = tri[k], v = tri[(k + 1) % 3], d = tri[(k + 2) % 3];
        remove(t);
        tri[0] = u;
        tri[1] = m;
        tri[2] = d;
        add(t);
        tris->insert(tris->end(), {m, v, d});
        add(int(tris->size() / 3) - 1);
    }
}

} // namespace

namespace {

// The printable meshes made last from surfaces, newest first, each beside the lists it was made
// from. Holding those lists keeps them from being freed, and a surface that changes a list it
// shares gets a copy of its own: a surface whose lists are these very ones (the same data) holds
// the same mesh. Together at most KeptBytes, counting the lists held; lists that no surface holds
// any more are let go of at the next look.
struct KeptMesh
{
    QVector<QVector3D> vertices;
    QVector<QVector3D> normals;
    QVector<unsigned int> indexes;
    bool normalsPerVertex;
    QVector3D upwards;
    PrintableMesh::Precision precision;
    PrintableMesh::Normals made;
    PrintableMesh mesh;
    size_t bytes;
};

const size_t KeptBytes = size_t(64) << 20;

struct KeptMeshes
{
    std::mutex mutex;
    std::list<KeptMesh> meshes;
    size_t bytes = 0;
};

KeptMeshes& keptMeshes()
{
    // Never destroyed: a host may export while the process ends.
    static KeptMeshes* const kept = new KeptMeshes;
    return *kept;
}

template<typename T>
size_t bytesOf(const QVector<T>& list)
{
    return size_t(list.size()) * sizeof(T);
}

// The mesh with only the normals asked for.
PrintableMesh withNormals(PrintableMesh mesh, PrintableMesh::Normals wanted)
{
    if (!(wanted & PrintableMesh::FaceNormals))
        mesh.faceNormals = QVector<QVector3D>();
    if (!(wanted & PrintableMesh::VertexNormals))
        mesh.vertexNormals = QVector<QVector3D>();
    return mesh;
}

} // namespace

void PrintableMesh::forgetKept()
{
    KeptMeshes& kept = keptMeshes();
    std::list<KeptMesh> gone;
    const std::lock_guard<std::mutex> lock(kept.mutex);
    gone.swap(kept.meshes);
    kept.bytes = 0;
}

// Exporting a surface again, or after the lit drawing made its mesh, takes the mesh kept from
// the last time while the surface has not changed.
PrintableMesh PrintableMesh::fromSurface(const Surface& surface, Precision precision, Normals normals)
{
    KeptMesh key{surface.vertices(), surface.normals(), surface.indexes(), surface.normalsPerVertex(),
                 surface.upwards(), precision, normals, PrintableMesh(), 0};
    auto same = [&](const KeptMesh& kept) {
        return kept.vertices.isSharedWith(key.vertices) && kept.normals.isSharedWith(key.normals)
            && kept.indexes.isSharedWith(key.indexes) && kept.normalsPerVertex == key.normalsPerVertex
            && kept.upwards == key.upwards && kept.precision == key.precision && (kept.made & normals) == normals;
    };
    KeptMeshes& kept = keptMeshes();
    {
        const std::lock_guard<std::mutex> lock(kept.mutex);
        // Lists that only this holds belong to no surface any more.
        for (auto at = kept.meshes.begin(); at != kept.meshes.end();) {
            if (at->vertices.isDetached() || at->indexes.isDetached()) {
                kept.bytes -= at->bytes;
                at = kept.meshes.erase(at);
            } else {
                ++at;
            }
        }
        for (auto at = kept.meshes.begin(); at != kept.meshes.end(); ++at) {
            if (same(*at)) {
                kept.meshes.splice(kept.meshes.begin(), kept.meshes, at);
                return withNormals(at->mesh, normals);
            }
        }
    }
    key.mesh = build(key.vertices, key.normals, key.indexes, key.normalsPerVertex, key.upwards, precision, normals);
    key.bytes = bytesOf(key.vertices) + bytesOf(key.normals) + bytesOf(key.indexes) + bytesOf(key.mesh.vertices)
        + bytesOf(key.mesh.indexes) + bytesOf(key.mesh.faceNormals) + bytesOf(key.mesh.vertexNormals);
    if (key.bytes > KeptBytes)
        return key.mesh;
    const std::lock_guard<std::mutex> lock(kept.mutex);
    // A mesh of the same surface made with other normals, or made by another thread meanwhile,
    // gives way.
    for (auto at = kept.meshes.begin(); at != kept.meshes.end();) {
        const bool sameLists = at->vertices.isSharedWith(key.vertices) && at->indexes.isSharedWith(key.indexes)
            && at->precision == precision;
        if (sameLists) {
            kept.bytes -= at->bytes;
            at = kept.meshes.erase(at);
        } else {
            ++at;
        }
    }
    kept.meshes.push_front(key);
    kept.bytes += key.bytes;
    while (kept.bytes > KeptBytes) {
        kept.bytes -= kept.meshes.back().bytes;
        kept.meshes.pop_back();
    }
    return kept.meshes.front().mesh;
}

// The work lists are sized once and left uninitialised where every entry read is written first:
// a mesh of a plot has hundreds of thousands of triangles, and each list touched is memory the
// system hands out page by page. The steps that look at each triangle or vertex alone run in
// pieces on the library's worker threads; the result is the same for any number of pieces.
PrintableMesh PrintableMesh::build(const QVector<QVector3D>& vertices, const QVector<QVector3D>& normals,
                                   const QVector<unsigned int>& indexes, bool normalsPerVertex,
                                   const QVector3D& upwards, Precision precision, Normals wanted)
{
    // 1. Each vertex's position as the file will give it back, both zeros alike; a position
    // that is not finite is marked by a NaN.
    const int sourceCount = vertices.size();
    const std::unique_ptr<PositionKey[]> keys(new PositionKey[size_t(sourceCount)]);
    const PositionKey NotFinite{{0xffffffffu, 0xffffffffu, 0xffffffffu}};
    {
        const QVector3D* source = vertices.constData();
        const int pieces = piecesFor(sourceCount, 32768);
        runPieces(pieces, [&](int piece) {
            for (int i = pieceStart(sourceCount, piece, pieces), last = pieceStart(sourceCount, piece + 1, pieces);
                 i < last; ++i) {
                QVector3D v = source[i];
                if (isFinite(v) && precision == SixDigits)
                    v = QVector3D(roundedToSixDigits(v.x()), roundedToSixDigits(v.y()), roundedToSixDigits(v.z()));
                keys[size_t(i)] = isFinite(v) ? keyOf(v) : NotFinite;
            }
        });
    }

    // 2. One vertex per finite position, numbered in the order the triangles first use them,
    // and the triangles with three distinct finite vertices. A flat one (its corners on a line)
    // has no area: the triangle across its longest side is split at its middle corner instead,
    // so that the two short sides keep a neighbour each. Each piece of the triangles numbers the
    // positions it uses in its own order of first use; the pieces' numbers in turn, each
    // position not met in an earlier piece, give the numbers of the whole.
    struct Welded
    {
        std::vector<QVector3D> positions;
        std::vector<int> firstSource;
        std::vector<int> tris;
        std::vector<int> flat;
        std::vector<int> global;
    };
    const int inputTriangles = indexes.size() / 3;
    const int weldPieces = piecesFor(inputTriangles, 16384);
    std::vector<Welded> welds(static_cast<size_t>(weldPieces));
    auto hasArea = [](const Vec& n) { return dot(n, n) > 0 && std::isfinite(dot(n, n)); };
    // Open-addressed tables of position numbers, at most half full.
    auto tableBitsFor = [](size_t entries) {
        int bits = 4;
        while ((size_t(1) << bits) < entries * 2)
            ++bits;
        return bits;
    };
    runPieces(weldPieces, [&](int piece) {
        Welded& weld = welds[size_t(piece)];
        const int first = pieceStart(inputTriangles, piece, weldPieces);
        const int last = pieceStart(inputTriangles, piece + 1, weldPieces);
        const int tableBits = tableBitsFor(std::min(size_t(sourceCount), size_t(last - first) * 3));
        const size_t tableMask = (size_t(1) << tableBits) - 1;
        const std::unique_ptr<int[]> table(new int[tableMask + 1]);
        std::fill_n(table.get(), tableMask + 1, -1);
        weld.tris.reserve(size_t(last - first) * 3);
        // The number of each vertex the piece met, for the vertices between the smallest and
        // the largest it uses when they are not many more than its corners (-2: not met).
        const unsigned int count = unsigned(sourceCount);
        const unsigned int* given = indexes.constData();
        unsigned int lowest = count, highest = 0;
        for (int i = 3 * first; i < 3 * last; ++i) {
            if (given[i] < count) {
                lowest = std::min(lowest, given[i]);
                highest = std::max(highest, given[i]);
            }
        }
        const size_t span = lowest <= highest ? size_t(highest - lowest) + 1 : 0;
        std::unique_ptr<int[]> met;
        if (span <= size_t(last - first) * 12) {
            met.reset(new int[span]);
            std::fill_n(met.get(), span, -2);
        }
        auto lookUp = [&](unsigned int index) {
            const PositionKey& key = keys[index];
            if (key == NotFinite)
                return -1;
            size_t slot = size_t(positionHash(key) >> (64 - tableBits));
            for (int taken; (taken = table[slot]) >= 0; slot = (slot + 1) & tableMask) {
                if (keyOf(weld.positions[size_t(taken)]) == key)
                    return taken;
            }
            table[slot] = int(weld.positions.size());
            QVector3D p;
            std::memcpy(static_cast<void*>(&p), key.bits, sizeof key.bits);
            weld.positions.push_back(p);
            weld.firstSource.push_back(int(index));
            return table[slot];
        };
        auto numberOf = [&](unsigned int index) {
            if (!met)
                return lookUp(index);
            int& number = met[index - lowest];
            return number != -2 ? number : (number = lookUp(index));
        };
        for (int t = 3 * first; t < 3 * last; t += 3) {
            const unsigned int i0 = given[t], i1 = given[t + 1], i2 = given[t + 2];
            if (i0 >= count || i1 >= count || i2 >= count)
                continue;
            const int a = numberOf(i0), b = numberOf(i1), c = numberOf(i2);
            if (a < 0 || b < 0 || c < 0 || a == b || b == c || a == c)
                continue;
            std::vector<int>& to = hasArea(crossOf(weld.positions.data(), a, b, c)) ? weld.tris : weld.flat;
            to.push_back(a);
            to.push_back(b);
            to.push_back(c);
        }
    });
    std::vector<QVector3D> positions;
    std::vector<int> firstSource;
    std::vector<int> tris;
    std::vector<int> flat;
    if (weldPieces == 1) {
        positions.swap(welds[0].positions);
        firstSource.swap(welds[0].firstSource);
        tris.swap(welds[0].tris);
        flat.swap(welds[0].flat);
    } else {
        size_t used = 0, kept = 0;
        for (const Welded& weld : welds) {
            used += weld.positions.size();
            kept += weld.tris.size();
        }
        const int tableBits = tableBitsFor(std::min(size_t(sourceCount), used));
        const size_t tableMask = (size_t(1) << tableBits) - 1;
        const std::unique_ptr<int[]> table(new int[tableMask + 1]);
        std::fill_n(table.get(), tableMask + 1, -1);
        positions.reserve(std::min(size_t(sourceCount), used));
        firstSource.reserve(positions.capacity());
        tris.resize(kept);
        std::vector<size_t> offsets;
        size_t offset = 0;
        for (Welded& weld : welds) {
            offsets.push_back(offset);
            offset += weld.tris.size();
            weld.global.resize(weld.positions.size());
            for (size_t l = 0; l < weld.positions.size(); ++l) {
                const PositionKey key = keyOf(weld.positions[l]);
                size_t slot = size_t(positionHash(key) >> (64 - tableBits));
                int taken;
                while ((taken = table[slot]) >= 0 && !(keyOf(positions[size_t(taken)]) == key))
                    slot = (slot + 1) & tableMask;
                if (taken < 0) {
                    taken = table[slot] = int(positions.size());
                    positions.push_back(weld.positions[l]);
                    firstSource.push_back(weld.firstSource[l]);
                }
                weld.global[l] = taken;
            }
            for (int local : weld.flat)
                flat.push_back(weld.global[size_t(local)]);
        }
        runPieces(weldPieces, [&](int piece) {
            const Welded& weld = welds[size_t(piece)];
            int* to = tris.data() + offsets[size_t(piece)];
            for (int local : weld.tris)
                *to++ = weld.global[size_t(local)];
        });
    }
    std::vector<Welded>().swap(welds);
    if (!flat.empty()) {
        // The split triangles are new and may have no area themselves.
        splitAcrossFlat(positions, &tris, flat);
        std::vector<int> kept;
        kept.reserve(tris.size());
        for (size_t t = 0; t < tris.size(); t += 3) {
            if (hasArea(crossOf(positions.data(), tris[t], tris[t + 1], tris[t + 2])))
                kept.insert(kept.end(), {tris[t], tris[t + 1], tris[t + 2]});
        }
        tris.swap(kept);
    }
    const int triangles = int(tris.size() / 3);
    auto crossOfTriangle = [&](int t) {
        return crossOf(positions.data(), tris[size_t(3 * t)], tris[size_t(3 * t + 1)], tris[size_t(3 * t + 2)]);
    };

    // 3. The sides of the triangles grouped by their smaller vertex (a counting sort in two
    // rounds: by ranges of vertices, then within each range), each as its larger vertex above
    // the side's number (three per triangle, in order), and sorted.
    // 4. Neighbours across edges of exactly two triangles, kept as twice the triangle's number
    // plus whether its winding is the opposite, or -1 for a side on any other edge (whose piece
    // is then open).
    const int vertexTotal = int(positions.size());
    const int trianglePieces = piecesFor(triangles, 16384);
    const int sideCount = 3 * triangles;
    const int rangeWidth = std::max(1, (vertexTotal + trianglePieces - 1) / trianglePieces);
    const int ranges = std::max(1, (vertexTotal + rangeWidth - 1) / rangeWidth);
    const std::unique_ptr<int[]> first(new int[size_t(vertexTotal) + 1]);
    const std::unique_ptr<std::uint64_t[]> edges(new std::uint64_t[size_t(sideCount)]);
    const std::unique_ptr<int[]> neighbour(new int[size_t(sideCount)]);
    auto smaller = [&](int side) {
        return std::min(tris[size_t(side)], tris[size_t(side - side % 3 + (side % 3 + 1) % 3)]);
    };
    auto larger = [&](int side) {
        return std::max(tris[size_t(side)], tris[size_t(side - side % 3 + (side % 3 + 1) % 3)]);
    };
    // counts[piece * ranges + range]: the sides of a piece of the triangles in a range, then
    // where they go in `byRange`, the sides ordered by range and within it as they come.
    // With one range the sides are taken as they come.
    std::vector<int> counts(size_t(trianglePieces) * size_t(ranges), 0);
    const std::unique_ptr<int[]> byRange(ranges > 1 ? new int[size_t(sideCount)] : nullptr);
    auto sideAt = [&](int i) { return ranges > 1 ? byRange[size_t(i)] : i; };
    std::vector<int> rangeStart(size_t(ranges) + 1, 0);
    rangeStart[size_t(ranges)] = sideCount;
    if (ranges > 1) {
        runPieces(trianglePieces, [&](int piece) {
            int* count = counts.data() + size_t(piece) * size_t(ranges);
            for (int side = 3 * pieceStart(triangles, piece, trianglePieces),
                     last = 3 * pieceStart(triangles, piece + 1, trianglePieces);
                 side < last; ++side)
                ++count[smaller(side) / rangeWidth];
        });
        {
            int at = 0;
            for (int range = 0; range < ranges; ++range) {
                rangeStart[size_t(range)] = at;
                for (int piece = 0; piece < trianglePieces; ++piece) {
                    int& count = counts[size_t(piece) * size_t(ranges) + size_t(range)];
                    const int n = count;
                    count = at;
                    at += n;
                }
            }
            rangeStart[size_t(ranges)] = at;
        }
        runPieces(trianglePieces, [&](int piece) {
            int* fill = counts.data() + size_t(piece) * size_t(ranges);
            for (int side = 3 * pieceStart(triangles, piece, trianglePieces),
                     last = 3 * pieceStart(triangles, piece + 1, trianglePieces);
                 side < last; ++side)
                byRange[size_t(fill[smaller(side) / rangeWidth]++)] = side;
        });
    }
    first[vertexTotal] = sideCount;
    runPieces(ranges, [&](int range) {
        const int v0 = range * rangeWidth, v1 = std::min(vertexTotal, v0 + rangeWidth);
        {
            std::vector<int> fill(size_t(v1 - v0) + 1, 0);
            for (int i = rangeStart[size_t(range)]; i < rangeStart[size_t(range) + 1]; ++i)
                ++fill[size_t(smaller(sideAt(i)) - v0) + 1];
            fill[0] = rangeStart[size_t(range)];
            for (int v = v0; v < v1; ++v) {
                fill[size_t(v - v0) + 1] += fill[size_t(v - v0)];
                first[size_t(v)] = fill[size_t(v - v0)];
            }
            for (int i = rangeStart[size_t(range)]; i < rangeStart[size_t(range) + 1]; ++i) {
                const int side = sideAt(i);
                edges[size_t(fill[size_t(smaller(side) - v0)]++)] = (std::uint64_t(larger(side)) << 32) | std::uint64_t(side);
            }
        }
        for (int v = v0; v < v1; ++v) {
            std::uint64_t* begin = edges.get() + first[size_t(v)];
            // The next range sets where the group of its first vertex starts.
            std::uint64_t* end = edges.get() + (v + 1 < v1 ? first[size_t(v) + 1] : rangeStart[size_t(range) + 1]);
            // Few edges start at a vertex: an insertion sort by the other end, then the side.
            for (std::uint64_t* e = begin + 1; e < end; ++e) {
                const std::uint64_t moved = *e;
                std::uint64_t* at = e;
                while (at > begin && at[-1] > moved) {
                    *at = at[-1];
                    --at;
                }
                *at = moved;
            }
            for (std::uint64_t* e = begin; e < end;) {
                std::uint64_t* next = e + 1;
                while (next < end && (*next >> 32) == (*e >> 32))
                    ++next;
                if (next - e == 2) {
                    const int s0 = int(quint32(e[0])), s1 = int(quint32(e[1]));
                    // Consistent windings run a shared edge in opposite directions.
                    const bool forward0 = tris[size_t(s0)] == v, forward1 = tris[size_t(s1)] == v;
                    const int flip = forward0 == forward1;
                    neighbour[size_t(s0)] = s1 / 3 * 2 + flip;
                    neighbour[size_t(s1)] = s0 / 3 * 2 + flip;
                } else {
                    for (std::uint64_t* i = e; i < next; ++i)
                        neighbour[size_t(quint32(*i))] = -1;
                }
                e = next;
            }
        }
    });

    // 5. The pieces (triangles joined across shared edges), each with one winding spread from
    // its first triangle, the neighbours of each triangle taken in the order of its sides' edges
    // (by smaller vertex, then larger). Where a piece has one winding throughout, the winding of
    // each triangle is that of any path of neighbours from the first: the pieces are first found
    // as sets joined in the order of the triangles, each triangle holding its winding relative
    // to the one above it. Only when a piece turns out to have no winding of its own (a strip
    // with a twist) is the winding spread from the first triangle in that order of neighbours.
    const std::unique_ptr<int[]> above(new int[size_t(triangles)]);
    const std::unique_ptr<signed char[]> flipped(new signed char[size_t(triangles)]);
    // The first triangle of t's set, with t's winding relative to it in `flipped`; the sets
    // passed on the way now point at it.
    auto firstOf = [&](int t) {
        int root = t;
        signed char winding = 0;
        while (above[size_t(root)] != root) {
            winding = static_cast<signed char>(winding ^ flipped[size_t(root)]);
            root = above[size_t(root)];
        }
        for (int at = t, relative = winding; at != root;) {
            const int next = above[size_t(at)];
            const signed char own = flipped[size_t(at)];
            above[size_t(at)] = root;
            flipped[size_t(at)] = static_cast<signed char>(relative);
            relative ^= own;
            at = next;
        }
        return root;
    };
    bool windingsOfTheirOwn = true;
    for (int t = 0; t < triangles; ++t) {
        above[size_t(t)] = t;
        flipped[size_t(t)] = 0;
        for (int k = 0; k < 3; ++k) {
            const int link = neighbour[size_t(3 * t + k)];
            if (link < 0 || (link >> 1) > t)
                continue;
            const int n = link >> 1;
            const int rootT = firstOf(t), rootN = firstOf(n);
            const signed char winding = static_cast<signed char>(
                (rootT == t ? 0 : flipped[size_t(t)]) ^ (rootN == n ? 0 : flipped[size_t(n)]) ^ (link & 1));
            if (rootT == rootN) {
                windingsOfTheirOwn = windingsOfTheirOwn && winding == 0;
                continue;
            }
            // The later first triangle goes below the earlier one.
            const int lower = std::max(rootT, rootN), upper = std::min(rootT, rootN);
            above[size_t(lower)] = upper;
            flipped[size_t(lower)] = winding;
        }
    }

    // 6. The side each piece faces: outwards when closed, else towards `upwards`, else along the
    // surface's own normals, else the way most of its area is wound as given.
    struct Side
    {
        double volume = 0, up = 0, normals = 0, given = 0;
        Vec centre{0, 0, 0};
        int corners = 0;
        bool open = false;
    };
    std::vector<Side> pieces;
    const std::unique_ptr<int[]> pieceOf(new int[size_t(triangles)]);
    for (int t = 0; t < triangles; ++t) {
        const int root = firstOf(t);
        if (root == t) {
            pieceOf[size_t(t)] = int(pieces.size());
            pieces.emplace_back();
            flipped[size_t(t)] = 0;
        } else {
            pieceOf[size_t(t)] = pieceOf[size_t(root)];
        }
        Side& side = pieces[size_t(pieceOf[size_t(t)])];
        side.open = side.open || neighbour[size_t(3 * t)] < 0 || neighbour[size_t(3 * t + 1)] < 0
            || neighbour[size_t(3 * t + 2)] < 0;
        for (int k = 0; k < 3; ++k) {
            const Vec p = toVec(positions[size_t(tris[size_t(3 * t + k)])]);
            side.centre = {side.centre.x + p.x, side.centre.y + p.y, side.centre.z + p.z};
        }
        side.corners += 3;
    }
    const int pieceCount = int(pieces.size());
    if (!windingsOfTheirOwn) {
        // The windings spread from each piece's first triangle, in the order of the edges.
        std::fill_n(flipped.get(), triangles, static_cast<signed char>(-1));
        std::vector<int> stack;
        for (int seed = 0; seed < triangles; ++seed) {
            if (flipped[size_t(seed)] >= 0)
                continue;
            flipped[size_t(seed)] = 0;
            stack.push_back(seed);
            while (!stack.empty()) {
                const int t = stack.back();
                stack.pop_back();
                int across[3];
                int count = 0;
                for (int k = 0; k < 3; ++k) {
                    if (neighbour[size_t(3 * t + k)] >= 0)
                        across[count++] = 3 * t + k;
                }
                auto edgeOf = [&](int side) { return (std::uint64_t(smaller(side)) << 32) | std::uint64_t(larger(side)); };
                for (int i = 1; i < count; ++i)
                    for (int j = i; j > 0 && edgeOf(across[j - 1]) > edgeOf(across[j]); --j)
                        std::swap(across[j - 1], across[j]);
                for (int i = 0; i < count; ++i) {
                    const int link = neighbour[size_t(across[i])];
                    const int n = link >> 1;
                    if (flipped[size_t(n)] >= 0)
                        continue;
                    flipped[size_t(n)] = static_cast<signed char>(flipped[size_t(t)] ^ (link & 1));
                    stack.push_back(n);
                }
            }
        }
    }
    for (Side& side : pieces) {
        if (side.corners > 0)
            side.centre = {side.centre.x / side.corners, side.centre.y / side.corners, side.centre.z / side.corners};
    }
    const Vec up = toVec(upwards);
    const bool ownNormals = normalsPerVertex && !normals.isEmpty();
    for (int t = 0; t < triangles; ++t) {
        Side& side = pieces[size_t(pieceOf[size_t(t)])];
        const double sign = flipped[size_t(t)] ? -1.0 : 1.0;
        const Vec n = crossOfTriangle(t);
        const Vec a = minus(toVec(positions[size_t(tris[size_t(3 * t)])]), side.centre);
        side.volume += sign * dot(a, n);
        side.up += sign * dot(up, n);
        side.given += sign * std::sqrt(dot(n, n));
        if (ownNormals) {
            for (int k = 0; k < 3; ++k) {
                const int source = firstSource[size_t(tris[size_t(3 * t + k)])];
                if (source < normals.size() && isFinite(normals[source]))
                    side.normals += sign * dot(toVec(normals[source]), n);
            }
        }
    }
    std::vector<char> turnPiece(static_cast<size_t>(pieceCount));
    for (int p = 0; p < pieceCount; ++p) {
        const Side& side = pieces[size_t(p)];
        if (!side.open)
            turnPiece[size_t(p)] = side.volume < 0;
        else if (side.up != 0)
            turnPiece[size_t(p)] = side.up < 0;
        else if (side.normals != 0)
            turnPiece[size_t(p)] = side.normals < 0;
        else
            turnPiece[size_t(p)] = side.given < 0;
    }

    // 7. The triangles wound as decided, and the vertices they use in the order they are first
    // used. Written through pointers into lists sized once.
    PrintableMesh mesh;
    const bool faceNormals = wanted & FaceNormals;
    const bool vertexNormals = wanted & VertexNormals;
    const std::unique_ptr<int[]> newIndex(new int[positions.size()]);
    std::fill_n(newIndex.get(), positions.size(), -1);
    std::vector<Vec> sums(vertexNormals ? positions.size() : 0);
    mesh.vertices.resize(int(positions.size()));
    mesh.indexes.resize(triangles * 3);
    if (faceNormals)
        mesh.faceNormals.resize(triangles);
    QVector3D* outVertices = mesh.vertices.data();
    unsigned int* outIndexes = mesh.indexes.data();
    QVector3D* outFaceNormals = mesh.faceNormals.data();
    // The triangle's cross product wound as written.
    auto woundCross = [&](int t) {
        const Vec n = crossOfTriangle(t);
        const bool turn = (flipped[size_t(t)] != 0) != (turnPiece[size_t(pieceOf[size_t(t)])] != 0);
        return turn ? Vec{-n.x, -n.y, -n.z} : n;
    };
    int used = 0;
    for (int t = 0; t < triangles; ++t) {
        const bool turn = (flipped[size_t(t)] != 0) != (turnPiece[size_t(pieceOf[size_t(t)])] != 0);
        int corner[3] = {tris[size_t(3 * t)], tris[size_t(3 * t + 1)], tris[size_t(3 * t + 2)]};
        if (turn)
            std::swap(corner[1], corner[2]);
        const Vec n = vertexNormals ? woundCross(t) : Vec{0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            int& index = newIndex[size_t(corner[k])];
            if (index < 0) {
                index = used++;
                outVertices[index] = positions[size_t(corner[k])];
            }
            if (vertexNormals) {
                Vec& sum = sums[size_t(index)];
                sum = {sum.x + n.x, sum.y + n.y, sum.z + n.z};
            }
            outIndexes[3 * t + k] = unsigned(index);
        }
    }
    if (faceNormals) {
        runPieces(trianglePieces, [&](int piece) {
            for (int t = pieceStart(triangles, piece, trianglePieces), last = pieceStart(triangles, piece + 1, trianglePieces);
                 t < last; ++t)
                outFaceNormals[t] = unit(woundCross(t));
        });
    }
    mesh.vertices.resize(used);
    if (!vertexNormals)
        return mesh;
    mesh.vertexNormals.resize(used);
    QVector3D* outNormals = mesh.vertexNormals.data();
    bool cancelled = false;
    for (int i = 0; i < int(positions.size()); ++i) {
        const int index = newIndex[size_t(i)];
        if (index < 0)
            continue;
        const Vec& sum = sums[size_t(index)];
        QVector3D normal;
        const int source = firstSource[size_t(i)];
        if (ownNormals && source < normals.size() && isFinite(normals[source])) {
            const Vec own = toVec(normals[source]);
            normal = unit(dot(own, sum) < 0 ? Vec{-own.x, -own.y, -own.z} : own);
        }
        if (normal.isNull())
            normal = unit(sum);
        cancelled = cancelled || normal.isNull();
        outNormals[index] = normal;
    }
    // A vertex whose faces cancel takes the normal of its first face.
    for (int t = 0; cancelled && t < triangles; ++t)
        for (int k = 0; k < 3; ++k) {
            QVector3D& normal = outNormals[outIndexes[3 * t + k]];
            if (normal.isNull())
                normal = faceNormals ? outFaceNormals[t] : unit(woundCross(t));
        }
    return mesh;
}

} // namespace Zorvan
