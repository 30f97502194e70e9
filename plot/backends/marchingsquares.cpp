#include "marchingsquares.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Regions whose cells would be smaller than this are refined to it instead (see setRegion).
const double FinestCommonCellSize = 0.05;
const double RegionToCellRatio = 0.00390625; // 1/256
const double SeedSpacing = 0.5;

quint64 bitsOf(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Orders by value, and -0 before +0, so that sorting and searching keep every bit pattern apart:
// two coordinates are the same corner only when they are the same double.
bool coordinateLess(double a, double b)
{
    return a < b || (a == b && std::signbit(a) && !std::signbit(b));
}

bool sameCoordinate(double a, double b)
{
    return bitsOf(a) == bitsOf(b);
}

quint16 signCode(const SquareCell& c)
{
    return quint16(8 * (c.c01 > 0) + 4 * (c.c11 > 0) + 2 * (c.c10 > 0) + (c.c00 > 0));
}

// An edge with an end that is not finite (NaN, or a field that overflowed) has no crossing.
bool crosses(double a, double b)
{
    return (a > 0) != (b > 0) && std::isfinite(a) && std::isfinite(b);
}

bool isFinite(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

double crossingFraction(double a, double b)
{
    return std::fabs(a / (a - b));
}

// How many of the positions start, start + 0.5, start + 1, ... are not above end; more than
// `limit` is reported as limit + 1.
qint64 positionCount(double start, double end, qint64 limit)
{
    if (!(end >= start))
        return 0;
    const double estimate = std::floor((end - start) / SeedSpacing) + 1;
    if (!(estimate <= double(limit)))
        return limit + 1;
    qint64 count = qint64(estimate);
    while (count > 0 && !(start + SeedSpacing * double(count - 1) <= end))
        --count;
    while (start + SeedSpacing * double(count) <= end)
        ++count;
    return count;
}

// The distinct corner coordinates of a row of cells centred at h(2b + 1), sorted, and for every
// cell the index of its low and its high corner among them.
struct CornerAxis
{
    QVector<double> centres;
    QVector<double> coordinates;
    QVector<int> low, high;

    CornerAxis(double start, qint64 count, double h)
    {
        centres.resize(int(count));
        const int n = int(count);
        QVector<double> lows(n), highs(n);
        for (int i = 0; i < count; ++i) {
            const double b = start + SeedSpacing * i;
            centres[i] = h * (2 * b + 1);
            lows[i] = centres[i] - h;
            highs[i] = centres[i] + h;
        }
        coordinates = lows + highs;
        std::sort(coordinates.begin(), coordinates.end(), coordinateLess);
        coordinates.erase(std::unique(coordinates.begin(), coordinates.end(), sameCoordinate),
                          coordinates.end());
        low = indexesOf(lows);
        high = indexesOf(highs);
    }

    QVector<int> indexesOf(const QVector<double>& values) const
    {
        QVector<int> indexes(values.size());
        for (int i = 0; i < values.size(); ++i)
            indexes[i] = int(std::lower_bound(coordinates.begin(), coordinates.end(), values[i],
                                              coordinateLess)
                             - coordinates.begin());
        return indexes;
    }
};

} // namespace

void MarchingSquares::KnownValues::add(double x, double y, double value)
{
    Q_ASSERT(count < Capacity);
    values[count++] = {bitsOf(x), bitsOf(y), value};
}

uint qHash(const MarchingSquares::CellKey& key, uint seed)
{
    return qHash(key.x, seed) ^ (qHash(key.y, seed) * 31u) ^ (qHash(key.h, seed) * 131u);
}

MarchingSquares::MarchingSquares()
    : initialCellSize(1)
    , minCellSize(FinestCommonCellSize)
    , xmin(0)
    , xmax(0)
    , ymin(0)
    , ymax(0)
    , m_work(0)
{
}

MarchingSquares::~MarchingSquares() = default;

// The seeds are 1 wide; cells are refined down to 1/256 of the region's smaller side, but not
// below 0.05 for regions between 12.8 and 256 wide. A region of zero width or height gives a
// minimum cell size of 0, for which buildSegments() finds nothing.
void MarchingSquares::setRegion(double xmin, double xmax, double ymin, double ymax)
{
    initialCellSize = 1;
    double m = std::min(std::fabs(xmax - xmin), std::fabs(ymax - ymin)) * RegionToCellRatio;
    if (m > FinestCommonCellSize && m < 1)
        m = FinestCommonCellSize;
    minCellSize = m;
    this->xmin = xmin;
    this->xmax = xmax;
    this->ymin = ymin;
    this->ymax = ymax;
}

// Refills `segments` for the current region, one segment per leaf, in seed order. Leaves that
// overlapping seeds share give their segment once per seed. Gives no segments for a region that is not
// finite, a minimum cell size that is not positive, or when the work limit is reached (a debug
// line says so).
void MarchingSquares::buildSegments()
{
    segments.clear();
    m_statistics = Statistics();
    m_work = 0;
    m_seedChildren.clear();
    if (!std::isfinite(xmin) || !std::isfinite(xmax) || !std::isfinite(ymin)
        || !std::isfinite(ymax) || !(minCellSize > 0) || !(initialCellSize > 0))
        return;

    const QVector<SquareCell> seeds = findSeedCells(std::max(1.0, std::trunc(initialCellSize)));
    for (const SquareCell& seed : seeds) {
        refineCell(seed, 0);
        if (m_statistics.abandoned)
            break;
    }
    m_seedChildren.clear();
    if (m_statistics.abandoned) {
        segments.clear();
        qDebug() << "contour search abandoned after" << WorkLimit << "cells; region" << xmin
                 << xmax << ymin << ymax << "minimum cell" << minCellSize;
    }
}

// The segment of a leaf between its crossings, found by linear interpolation along the edges;
// none where a crossing would lie on an edge with an end that is not finite.
void MarchingSquares::appendSegment(const SquareCell& c)
{
    QPointF crossing[4];
    int count = 0;
    const double w = 2 * c.h;
    if (crosses(c.c00, c.c01))
        crossing[count++] = QPointF(c.cx - c.h, c.cy - c.h + w * crossingFraction(c.c00, c.c01));
    if (crosses(c.c01, c.c11))
        crossing[count++] = QPointF(c.cx - c.h + w * crossingFraction(c.c01, c.c11), c.cy + c.h);
    if (crosses(c.c10, c.c11))
        crossing[count++] = QPointF(c.cx + c.h, c.cy - c.h + w * crossingFraction(c.c10, c.c11));
    if (crosses(c.c00, c.c10))
        crossing[count++] = QPointF(c.cx - c.h + w * crossingFraction(c.c00, c.c10), c.cy - c.h);

    // The saddles have all four crossings, in the order left, top, right, bottom, unless a
    // corner is not finite.
    Segment segment;
    if (c.code == 5 && count == 4)
        segment = {crossing[0], crossing[2]};
    else if (c.code == 10 && count == 4)
        segment = {crossing[1], crossing[3]};
    else if (count >= 2)
        segment = {crossing[0], crossing[1]};
    else
        return;
    if (isFinite(segment.start) && isFinite(segment.end))
        segments.append(segment);
}

// The first level, from cells initialCellSize / n wide, that has cells whose corner signs differ.
// Every level covers the same grid of indexes b = xmin, xmin + 0.5, ... (and likewise d) with
// cells centred at (h(2b + 1), h(2d + 1)); finer levels are tried while the cells are wider
// than the minimum cell size.
QVector<SquareCell> MarchingSquares::findSeedCells(double n)
{
    QVector<SquareCell> seeds;
    const qint64 columns = positionCount(xmin, xmax, WorkLimit);
    const qint64 rows = positionCount(ymin, ymax, WorkLimit);
    if (columns == 0 || rows == 0)
        return seeds;

    for (;; n *= 2) {
        const double h = initialCellSize / (2 * n);
        if (!spend(columns * rows))
            return seeds;
        ++m_statistics.seedLevels;
        m_statistics.seedCells += columns * rows;

        const CornerAxis xs(xmin, columns, h);
        const CornerAxis ys(ymin, rows, h);
        const int stride = ys.coordinates.size();
        QVector<double> values(xs.coordinates.size() * stride);
        for (int i = 0; i < xs.coordinates.size(); ++i)
            for (int j = 0; j < stride; ++j)
                values[i * stride + j] = evaluate(xs.coordinates[i], ys.coordinates[j]);

        for (int i = 0; i < columns; ++i) {
            const int low = xs.low[i] * stride;
            const int high = xs.high[i] * stride;
            for (int j = 0; j < rows; ++j) {
                SquareCell cell;
                cell.cx = xs.centres[i];
                cell.cy = ys.centres[j];
                cell.h = h;
                cell.c00 = values[low + ys.low[j]];
                cell.c01 = values[low + ys.high[j]];
                cell.c10 = values[high + ys.low[j]];
                cell.c11 = values[high + ys.high[j]];
                cell.code = signCode(cell);
                if (cell.code != 0 && cell.code != 15)
                    seeds.append(cell);
            }
        }
        if (!seeds.isEmpty() || !(2 * h > minCellSize))
            return seeds;
    }
}

// Appends the segments of the leaves of `cell`, whose corners are known: nothing when its corner
// signs agree, the cell's own segment once it is no wider than the minimum cell size, else those
// of its four children (low x low y, low x high y, high x low y, high x high y).
void MarchingSquares::refineCell(const SquareCell& cell, int depth)
{
    if (cell.code == 0 || cell.code == 15)
        return;
    if (!(minCellSize < 2 * cell.h)) {
        appendSegment(cell);
        return;
    }

    const double h = cell.h;
    KnownValues known;
    known.add(cell.cx - h, cell.cy - h, cell.c00);
    known.add(cell.cx - h, cell.cy + h, cell.c01);
    known.add(cell.cx + h, cell.cy - h, cell.c10);
    known.add(cell.cx + h, cell.cy + h, cell.c11);

    static const int Sides[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (const auto& side : Sides) {
        SquareCell child;
        child.h = h / 2;
        child.cx = side[0] < 0 ? cell.cx - h / 2 : cell.cx + h / 2;
        child.cy = side[1] < 0 ? cell.cy - h / 2 : cell.cy + h / 2;
        if (!spend(1))
            return;

        // Overlapping seeds share their children; the segments of a shared child are repeated.
        if (depth == 0) {
            const auto memo = m_seedChildren.constFind(keyOf(child));
            if (memo != m_seedChildren.constEnd()) {
                if (!spend(memo->second - memo->first))
                    return;
                for (int i = memo->first; i < memo->second; ++i)
                    segments.append(Segment(segments.at(i)));
                continue;
            }
        }

        ++m_statistics.refinedCells;
        child.c00 = cornerValue(child.cx - child.h, child.cy - child.h, known);
        child.c01 = cornerValue(child.cx - child.h, child.cy + child.h, known);
        child.c10 = cornerValue(child.cx + child.h, child.cy - child.h, known);
        child.c11 = cornerValue(child.cx + child.h, child.cy + child.h, known);
        child.code = signCode(child);
        const int first = segments.size();
        refineCell(child, depth + 1);
        if (m_statistics.abandoned)
            return;
        if (depth == 0)
            m_seedChildren.insert(keyOf(child), qMakePair(first, segments.size()));
    }
}

double MarchingSquares::cornerValue(double x, double y, KnownValues& known)
{
    const quint64 bx = bitsOf(x);
    const quint64 by = bitsOf(y);
    for (int i = 0; i < known.count; ++i) {
        if (known.values[i].x == bx && known.values[i].y == by)
            return known.values[i].value;
    }
    const double v = evaluate(x, y);
    known.add(x, y, v);
    return v;
}

double MarchingSquares::evaluate(double x, double y)
{
    ++m_statistics.evaluations;
    return valueAt(x, y);
}

bool MarchingSquares::spend(qint64 cells)
{
    if (m_statistics.abandoned || cells > WorkLimit - m_work) {
        m_statistics.abandoned = true;
        return false;
    }
    m_work += cells;
    return true;
}

MarchingSquares::CellKey MarchingSquares::keyOf(const SquareCell& cell)
{
    return {bitsOf(cell.cx), bitsOf(cell.cy), bitsOf(cell.h)};
}
