// SPDX-License-Identifier: MIT
#include "printablemesh.h"

#include "coordinateformat.h"

#include <ZorvanPlot/surface.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Zorvan {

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

PrintableMesh PrintableMesh::fromSurface(const Surface& surface, Precision precision, Normals normals)
{
    return build(surface.vertices(), surface.normals(), surface.indexes(), surface.normalsPerVertex(),
                 surface.upwards(), precision, normals);
}

// The work lists are sized once and left uninitialised where every entry read is written first:
// a mesh of a plot has hundreds of thousands of triangles, and each list touched is memory the
// system hands out page by page.
PrintableMesh PrintableMesh::build(const QVector<QVector3D>& vertices, const QVector<QVector3D>& normals,
                                   const QVector<unsigned int>& indexes, bool normalsPerVertex,
                                   const QVector3D& upwards, Precision precision, Normals wanted)
{
    // 1. One vertex per finite position, numbered in the order the triangles first use them;
    // -1 for a vertex that is not finite, -2 for one not looked at yet. The positions taken are
    // found through an open-addressed table of their numbers, at most half full.
    const int sourceCount = vertices.size();
    const std::unique_ptr<int[]> weldedOf(new int[size_t(sourceCount)]);
    std::fill_n(weldedOf.get(), sourceCount, -2);
    int tableBits = 4;
    while ((size_t(1) << tableBits) < size_t(sourceCount) * 2)
        ++tableBits;
    const size_t tableMask = (size_t(1) << tableBits) - 1;
    const std::unique_ptr<int[]> table(new int[tableMask + 1]);
    std::fill_n(table.get(), tableMask + 1, -1);
    std::vector<QVector3D> positions;
    std::vector<int> firstSource;
    positions.reserve(size_t(sourceCount));
    firstSource.reserve(size_t(sourceCount));
    const QVector3D* source = vertices.constData();
    auto welded = [&](unsigned int index) {
        int& w = weldedOf[index];
        if (w != -2)
            return w;
        QVector3D v = source[index];
        if (!isFinite(v))
            return w = -1;
        if (precision == SixDigits) {
            v = QVector3D(roundedToSixDigits(v.x()), roundedToSixDigits(v.y()), roundedToSixDigits(v.z()));
            if (!isFinite(v))
                return w = -1;
        }
        const QVector3D p = v + QVector3D(0.f, 0.f, 0.f); // -0 + 0 is +0: both zeros alike
        const PositionKey key = keyOf(p);
        size_t slot = size_t(positionHash(key) >> (64 - tableBits));
        for (int taken; (taken = table[slot]) >= 0; slot = (slot + 1) & tableMask) {
            if (keyOf(positions[size_t(taken)]) == key)
                return w = taken;
        }
        table[slot] = int(positions.size());
        positions.push_back(p);
        firstSource.push_back(int(index));
        return w = table[slot];
    };

    // 2. Triangles with three distinct finite vertices. A flat one (its corners on a line) has
    // no area: the triangle across its longest side is split at its middle corner instead, so
    // that the two short sides keep a neighbour each.
    std::vector<int> tris;
    tris.reserve(size_t(indexes.size()));
    std::vector<int> flat;
    const unsigned int count = unsigned(sourceCount);
    auto hasArea = [](const Vec& n) { return dot(n, n) > 0 && std::isfinite(dot(n, n)); };
    const unsigned int* given = indexes.constData();
    for (int t = 0; t + 2 < indexes.size(); t += 3) {
        const unsigned int i0 = given[t], i1 = given[t + 1], i2 = given[t + 2];
        if (i0 >= count || i1 >= count || i2 >= count)
            continue;
        const int a = welded(i0), b = welded(i1), c = welded(i2);
        if (a < 0 || b < 0 || c < 0 || a == b || b == c || a == c)
            continue;
        std::vector<int>& to = hasArea(crossOf(positions.data(), a, b, c)) ? tris : flat;
        to.push_back(a);
        to.push_back(b);
        to.push_back(c);
    }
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

    // 3. Edges grouped by their smaller vertex (a counting sort): each as its larger vertex
    // above its triangle and whether the triangle runs it from the smaller to the larger vertex.
    // Once the edges are placed, first[v] is where the group of v + 1 starts.
    const int vertexTotal = int(positions.size());
    const std::unique_ptr<int[]> first(new int[size_t(vertexTotal) + 1]);
    std::fill_n(first.get(), vertexTotal + 1, 0);
    for (size_t i = 0; i < tris.size(); i += 3) {
        ++first[size_t(std::min(tris[i], tris[i + 1])) + 1];
        ++first[size_t(std::min(tris[i + 1], tris[i + 2])) + 1];
        ++first[size_t(std::min(tris[i + 2], tris[i])) + 1];
    }
    for (int v = 0; v < vertexTotal; ++v)
        first[size_t(v) + 1] += first[size_t(v)];
    const std::unique_ptr<std::uint64_t[]> edges(new std::uint64_t[size_t(triangles) * 3]);
    for (int t = 0; t < triangles; ++t)
        for (int k = 0; k < 3; ++k) {
            const int u = tris[size_t(3 * t + k)], v = tris[size_t(3 * t + (k + 1) % 3)];
            edges[size_t(first[size_t(std::min(u, v))]++)] =
                (std::uint64_t(std::max(u, v)) << 32) | std::uint64_t(2 * t + (u < v));
        }

    // 4. Neighbours across edges of exactly two triangles (at most one per side of a triangle,
    // kept as twice its number plus whether its winding is the opposite); a piece with any other
    // edge is open. Per triangle: its count of neighbours and, in bit 2, whether it is open.
    const std::unique_ptr<int[]> neighbour(new int[size_t(triangles) * 3]);
    const std::unique_ptr<unsigned char[]> sides(new unsigned char[size_t(triangles)]());
    const unsigned char Open = 4;
    for (int v = 0; v < vertexTotal; ++v) {
        std::uint64_t* begin = edges.get() + (v > 0 ? first[size_t(v) - 1] : 0);
        std::uint64_t* end = edges.get() + first[size_t(v)];
        // Few edges start at a vertex: an insertion sort by the other end, then the triangle.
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
                // Consistent windings run a shared edge in opposite directions.
                const int flip = ((e[0] ^ e[1]) & 1) == 0;
                for (int i = 0; i < 2; ++i) {
                    const int t = int(quint32(e[i]) >> 1);
                    neighbour[size_t(3 * t + (sides[size_t(t)]++ & 3))] = int(quint32(e[1 - i]) >> 1) * 2 + flip;
                }
            } else {
                for (std::uint64_t* i = e; i < next; ++i)
                    sides[size_t(quint32(*i) >> 1)] |= Open;
            }
            e = next;
        }
    }

    // 5. The pieces (triangles joined across shared edges), each with one winding spread from
    // its first triangle.
    const std::unique_ptr<signed char[]> flipped(new signed char[size_t(triangles)]);
    std::fill_n(flipped.get(), triangles, static_cast<signed char>(-1));
    const std::unique_ptr<int[]> pieceOf(new int[size_t(triangles)]);
    int pieceCount = 0;
    std::vector<int> stack;
    for (int seed = 0; seed < triangles; ++seed) {
        if (flipped[size_t(seed)] >= 0)
            continue;
        const int piece = pieceCount++;
        flipped[size_t(seed)] = 0;
        pieceOf[size_t(seed)] = piece;
        stack.push_back(seed);
        while (!stack.empty()) {
            const int t = stack.back();
            stack.pop_back();
            for (int k = 0; k < (sides[size_t(t)] & 3); ++k) {
                const int across = neighbour[size_t(3 * t + k)];
                const int n = across >> 1;
                if (flipped[size_t(n)] >= 0)
                    continue;
                flipped[size_t(n)] = static_cast<signed char>(flipped[size_t(t)] ^ (across & 1));
                pieceOf[size_t(n)] = piece;
                stack.push_back(n);
            }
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
    std::vector<Side> pieces(static_cast<size_t>(pieceCount));
    for (int t = 0; t < triangles; ++t) {
        Side& side = pieces[size_t(pieceOf[size_t(t)])];
        side.open = side.open || (sides[size_t(t)] & Open);
        for (int k = 0; k < 3; ++k) {
            const Vec p = toVec(positions[size_t(tris[size_t(3 * t + k)])]);
            side.centre = {side.centre.x + p.x, side.centre.y + p.y, side.centre.z + p.z};
        }
        side.corners += 3;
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
        const Vec n = faceNormals || vertexNormals ? woundCross(t) : Vec{0, 0, 0};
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
        if (faceNormals)
            outFaceNormals[t] = unit(n);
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
