// SPDX-License-Identifier: MIT
#include "printablemesh.h"

#include "coordinateformat.h"

#include <ZorvanPlot/surface.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

struct PositionHash
{
    size_t operator()(const PositionKey& key) const
    {
        std::uint64_t h = 1469598103934665603ull;
        for (quint32 b : key.bits)
            h = (h ^ b) * 1099511628211ull;
        return size_t(h ^ (h >> 29));
    }
};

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

PrintableMesh PrintableMesh::fromSurface(const Surface& surface, Precision precision)
{
    return build(surface.vertices(), surface.normals(), surface.indexes(), surface.normalsPerVertex(),
                 surface.upwards(), precision);
}

PrintableMesh PrintableMesh::build(const QVector<QVector3D>& vertices, const QVector<QVector3D>& normals,
                                   const QVector<unsigned int>& indexes, bool normalsPerVertex,
                                   const QVector3D& upwards, Precision precision)
{
    // 1. One vertex per finite position; -1 for a vertex that is not finite, -2 for one not
    // looked at yet. The positions taken are in an open-addressed table, at most half full,
    // whose slots hold the position's bits beside its vertex.
    const int sourceCount = vertices.size();
    std::vector<int> weldedOf(size_t(sourceCount), -2);
    struct Slot
    {
        PositionKey key;
        int vertex;
    };
    size_t tableSize = 16;
    while (tableSize < size_t(sourceCount) * 2)
        tableSize *= 2;
    std::vector<Slot> table(tableSize, Slot{{{0, 0, 0}}, -1});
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
        const PositionKey key = keyOf(v);
        size_t slot = PositionHash()(key) & (tableSize - 1);
        while (table[slot].vertex >= 0) {
            if (table[slot].key == key)
                return w = table[slot].vertex;
            slot = (slot + 1) & (tableSize - 1);
        }
        table[slot] = {key, int(positions.size())};
        positions.push_back(v + QVector3D(0.f, 0.f, 0.f));
        firstSource.push_back(int(index));
        return w = table[slot].vertex;
    };

    // 2. Triangles with three distinct finite vertices. A flat one (its corners on a line) has
    // no area: the triangle across its longest side is split at its middle corner instead, so
    // that the two short sides keep a neighbour each.
    std::vector<int> tris;
    tris.reserve(size_t(indexes.size()));
    std::vector<Vec> crosses;
    crosses.reserve(size_t(indexes.size() / 3));
    std::vector<int> flat;
    const unsigned int count = unsigned(sourceCount);
    auto crossOf = [&](int a, int b, int c) {
        const Vec pa = toVec(positions[size_t(a)]);
        return cross(minus(toVec(positions[size_t(b)]), pa), minus(toVec(positions[size_t(c)]), pa));
    };
    auto hasArea = [](const Vec& n) { return dot(n, n) > 0 && std::isfinite(dot(n, n)); };
    const unsigned int* given = indexes.constData();
    for (int t = 0; t + 2 < indexes.size(); t += 3) {
        const unsigned int i0 = given[t], i1 = given[t + 1], i2 = given[t + 2];
        if (i0 >= count || i1 >= count || i2 >= count)
            continue;
        const int a = welded(i0), b = welded(i1), c = welded(i2);
        if (a < 0 || b < 0 || c < 0 || a == b || b == c || a == c)
            continue;
        const Vec n = crossOf(a, b, c);
        if (hasArea(n)) {
            tris.push_back(a);
            tris.push_back(b);
            tris.push_back(c);
            crosses.push_back(n);
        } else {
            flat.push_back(a);
            flat.push_back(b);
            flat.push_back(c);
        }
    }
    if (!flat.empty()) {
        // The split triangles are new and may have no area themselves.
        splitAcrossFlat(positions, &tris, flat);
        crosses.clear();
        std::vector<int> kept;
        kept.reserve(tris.size());
        for (size_t t = 0; t < tris.size(); t += 3) {
            const Vec n = crossOf(tris[t], tris[t + 1], tris[t + 2]);
            if (!hasArea(n))
                continue;
            kept.insert(kept.end(), {tris[t], tris[t + 1], tris[t + 2]});
            crosses.push_back(n);
        }
        tris.swap(kept);
    }
    const int triangles = int(crosses.size());

    // 3. Edges grouped by their smaller vertex (a counting sort): each with its larger vertex,
    // its triangle and whether the triangle runs it from the smaller to the larger vertex.
    struct Edge
    {
        int other;
        int triangle;
        bool forward;
    };
    const int vertexTotal = int(positions.size());
    std::vector<int> first(size_t(vertexTotal) + 1, 0);
    for (size_t i = 0; i < tris.size(); i += 3) {
        ++first[size_t(std::min(tris[i], tris[i + 1])) + 1];
        ++first[size_t(std::min(tris[i + 1], tris[i + 2])) + 1];
        ++first[size_t(std::min(tris[i + 2], tris[i])) + 1];
    }
    for (int v = 0; v < vertexTotal; ++v)
        first[size_t(v) + 1] += first[size_t(v)];
    std::vector<Edge> edges(size_t(triangles) * 3);
    {
        std::vector<int> fill(first.begin(), first.end() - 1);
        for (int t = 0; t < triangles; ++t)
            for (int k = 0; k < 3; ++k) {
                const int u = tris[size_t(3 * t + k)], v = tris[size_t(3 * t + (k + 1) % 3)];
                edges[size_t(fill[size_t(std::min(u, v))]++)] = {std::max(u, v), t, u < v};
            }
    }

    // 4. Neighbours across edges of exactly two triangles (at most one per side of a triangle,
    // with whether its winding is the opposite); a piece with any other edge is open.
    std::vector<int> neighbour(size_t(triangles) * 3, -1);
    std::vector<char> flipAcross(size_t(triangles) * 3, 0);
    std::vector<unsigned char> sideCount(size_t(triangles), 0);
    std::vector<char> openTriangle(size_t(triangles), 0);
    for (int v = 0; v < vertexTotal; ++v) {
        Edge* begin = edges.data() + first[size_t(v)];
        Edge* end = edges.data() + first[size_t(v) + 1];
        // Few edges start at a vertex: an insertion sort by the other end, then the triangle.
        for (Edge* e = begin + 1; e < end; ++e) {
            const Edge moved = *e;
            Edge* at = e;
            while (at > begin && (at[-1].other > moved.other
                                  || (at[-1].other == moved.other && at[-1].triangle > moved.triangle))) {
                *at = at[-1];
                --at;
            }
            *at = moved;
        }
        for (Edge* e = begin; e < end;) {
            Edge* next = e + 1;
            while (next < end && next->other == e->other)
                ++next;
            if (next - e == 2) {
                // Consistent windings run a shared edge in opposite directions.
                const char flip = e[0].forward == e[1].forward;
                for (int i = 0; i < 2; ++i) {
                    const int t = e[i].triangle;
                    const size_t slot = size_t(3 * t + sideCount[size_t(t)]++);
                    neighbour[slot] = e[1 - i].triangle;
                    flipAcross[slot] = flip;
                }
            } else {
                for (Edge* i = e; i < next; ++i)
                    openTriangle[size_t(i->triangle)] = 1;
            }
            e = next;
        }
    }

    // 5. The pieces (triangles joined across shared edges), each with one winding spread from
    // its first triangle.
    std::vector<signed char> flipped(size_t(triangles), -1);
    std::vector<int> pieceOf(size_t(triangles), -1);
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
            for (int k = 0; k < sideCount[size_t(t)]; ++k) {
                const int n = neighbour[size_t(3 * t + k)];
                if (flipped[size_t(n)] >= 0)
                    continue;
                flipped[size_t(n)] = static_cast<signed char>(flipped[size_t(t)] ^ flipAcross[size_t(3 * t + k)]);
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
    std::vector<Side> sides(static_cast<size_t>(pieceCount));
    for (int t = 0; t < triangles; ++t) {
        Side& side = sides[size_t(pieceOf[size_t(t)])];
        side.open = side.open || openTriangle[size_t(t)];
        for (int k = 0; k < 3; ++k) {
            const Vec p = toVec(positions[size_t(tris[size_t(3 * t + k)])]);
            side.centre = {side.centre.x + p.x, side.centre.y + p.y, side.centre.z + p.z};
        }
        side.corners += 3;
    }
    for (Side& side : sides) {
        if (side.corners > 0)
            side.centre = {side.centre.x / side.corners, side.centre.y / side.corners, side.centre.z / side.corners};
    }
    const Vec up = toVec(upwards);
    const bool ownNormals = normalsPerVertex && !normals.isEmpty();
    for (int t = 0; t < triangles; ++t) {
        Side& side = sides[size_t(pieceOf[size_t(t)])];
        const double sign = flipped[size_t(t)] ? -1.0 : 1.0;
        const Vec& n = crosses[size_t(t)];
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
        const Side& side = sides[size_t(p)];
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
    std::vector<int> newIndex(positions.size(), -1);
    std::vector<Vec> sums(positions.size());
    mesh.vertices.resize(int(positions.size()));
    mesh.indexes.resize(triangles * 3);
    mesh.faceNormals.resize(triangles);
    QVector3D* outVertices = mesh.vertices.data();
    unsigned int* outIndexes = mesh.indexes.data();
    QVector3D* outFaceNormals = mesh.faceNormals.data();
    int used = 0;
    for (int t = 0; t < triangles; ++t) {
        const bool turn = (flipped[size_t(t)] != 0) != (turnPiece[size_t(pieceOf[size_t(t)])] != 0);
        int corner[3] = {tris[size_t(3 * t)], tris[size_t(3 * t + 1)], tris[size_t(3 * t + 2)]};
        Vec n = crosses[size_t(t)];
        if (turn) {
            std::swap(corner[1], corner[2]);
            n = {-n.x, -n.y, -n.z};
        }
        for (int k = 0; k < 3; ++k) {
            int& index = newIndex[size_t(corner[k])];
            if (index < 0) {
                index = used++;
                outVertices[index] = positions[size_t(corner[k])];
            }
            Vec& sum = sums[size_t(index)];
            sum = {sum.x + n.x, sum.y + n.y, sum.z + n.z};
            outIndexes[3 * t + k] = unsigned(index);
        }
        outFaceNormals[t] = unit(n);
    }
    mesh.vertices.resize(used);
    mesh.vertexNormals.resize(used);
    QVector3D* outNormals = mesh.vertexNormals.data();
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
        outNormals[index] = normal;
    }
    // A vertex whose faces cancel takes the normal of its first face.
    for (int t = 0; t < triangles; ++t)
        for (int k = 0; k < 3; ++k) {
            QVector3D& normal = outNormals[outIndexes[3 * t + k]];
            if (normal.isNull())
                normal = outFaceNormals[t];
        }
    return mesh;
}

} // namespace Zorvan
