// SPDX-License-Identifier: MIT
#include "segmentjoin.h"

#include <QHash>

#include <cstring>

namespace Zorvan {

namespace {

struct EndKey
{
    quint64 x, y;
    explicit EndKey(const QPointF& p)
    {
        const double v[2] = {p.x(), p.y()};
        std::memcpy(&x, &v[0], sizeof x);
        std::memcpy(&y, &v[1], sizeof y);
    }
    bool operator==(const EndKey& other) const { return x == other.x && y == other.y; }
};

uint qHash(const EndKey& key, uint seed)
{
    return ::qHash(key.x, seed) ^ (::qHash(key.y, seed) * 0x9e3779b9u);
}

bool isSegmentList(const QVector<QPointF>& points, const QVector<int>& jumps)
{
    if (points.isEmpty() || points.size() % 2 != 0 || jumps.size() * 2 != points.size())
        return false;
    for (int i = 0; i < jumps.size(); ++i) {
        if (jumps[i] != 2 * (i + 1))
            return false;
    }
    return true;
}

} // namespace

// Each segment is used once; a chain grows from its first segment forwards, then backwards,
// taking at every shared end a segment not used yet.
Polylines joinSegments(const QVector<QPointF>& points, const QVector<int>& jumps)
{
    if (!isSegmentList(points, jumps))
        return {points, jumps};
    const int count = points.size() / 2;
    // The segments at each end point, as point indexes (2s for a start, 2s + 1 for an end).
    QHash<EndKey, QVector<int>> at;
    at.reserve(points.size());
    for (int i = 0; i < points.size(); ++i)
        at[EndKey(points[i])].append(i);
    QVector<bool> used(count, false);
    // The other end of a segment, not used yet, that meets the given point.
    const auto nextFrom = [&](const QPointF& p) -> int {
        for (int i : at.value(EndKey(p))) {
            if (!used[i / 2]) {
                used[i / 2] = true;
                return i ^ 1;
            }
        }
        return -1;
    };

    Polylines out;
    out.points.reserve(points.size());
    QVector<QPointF> backwards;
    for (int s = 0; s < count; ++s) {
        if (used[s])
            continue;
        used[s] = true;
        QVector<QPointF> chain{points[2 * s], points[2 * s + 1]};
        for (int i = nextFrom(chain.last()); i >= 0; i = nextFrom(chain.last()))
            chain.append(points[i]);
        backwards.clear();
        for (int i = nextFrom(chain.first()); i >= 0; i = nextFrom(backwards.isEmpty() ? chain.first() : backwards.last()))
            backwards.append(points[i]);
        for (int i = backwards.size() - 1; i >= 0; --i)
            out.points.append(backwards[i]);
        out.points += chain;
        out.jumps.append(out.points.size());
    }
    return out;
}

} // namespace Zorvan
