// SPDX-License-Identifier: MIT
#include "previouscontoursearch.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace previous {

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

quint16 signCode(const PreviousSquareCell& c)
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

} // namespace previous

using namespace previous;

void PreviousContourSearch::KnownValues::add(double x, double y, double value)
{
    Q_ASSERT(count < Capacity);
    values[count++] = {bitsOf(x), bitsOf(y), value};
}

uint qHash(const PreviousContourSearch::CellKey& key, uint seed)
{
    return qHash(key.x, seed) ^ (qHash(key.y, seed) * 31u) ^ (qHash(key.h, seed) * 131u);
}

PreviousContourSearch::PreviousContourSearch()
    : initialCellSize(1)
    , minCellSize(FinestCommonCellSize)
    , xmin(0)
    , xmax(0)
    , ymin(0)
    , ymax(0)
    , m_work(0)
{
}

PreviousContourSearch::~PreviousContourSearch() = default;

// The seeds are 1 wide; cells are refined down to 1/256 of the region's smaller side, but not
// below 0.05 for regions between 12.8 and 256 wide. A region of zero width or height gives a
// minimum cell size of 0, for which buildSegments() finds nothing.
void PreviousContourSearch::setRegion(double xmin, double xmax, double ymin, double ymax)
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
// overlapping seeds share give their segment once per seed. Gives no segments for a region that
// is not finite or a minimum cell size that is not positive. A region whose seed grid would be
// too large is searched with wider seeds, and a subdivision that reaches the work limit stops
// with the segments found so far; statistics().coarse() then says the curve is coarser than
// asked (and a debug line says why).
void PreviousContourSearch::buildSegments()
{
    segments.clear();
    m_statistics = Statistics();
    m_work = 0;
    m_seedChildren.clear();
    m_previousSeedChildren.clear();
    if (!std::isfinite(xmin) || !std::isfinite(xmax) || !std::isfinite(ymin)
        || !std::isfinite(ymax) || !(minCellSize > 0) || !(initialCellSize > 0)
        || !std::isfinite(initialCellSize))
        return;

    searchSeeds();
    m_seedChildren.clear();
    m_previousSeedChildren.clear();
    if (m_statistics.abandoned)
        qDebug() << "contour search stopped after" << WorkLimit << "cells; region" << xmin
                 << xmax << ymin << ymax << "minimum cell" << minCellSize;
    if (m_statistics.seedWidth > 1)
        qDebug() << "contour search with seeds" << m_statistics.seedWidth << "wide; region"
                 << xmin << xmax << ymin << ymax;
}

// The segment of a leaf between its crossings, found by linear interpolation along the edges;
// none where a crossing would lie on an edge with an end that is not finite.
void PreviousContourSearch::appendSegment(const PreviousSquareCell& c)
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

// The seed levels, from cells initialCellSize wide: every level covers the same grid of indexes
// b = xmin, xmin + 0.5, ... (and likewise d) with cells centred at (h(2b + 1), h(2d + 1)), h half
// the cell width; finer levels are tried while no seed was found and the cells are wider than
// the minimum cell size. The seeds of the first level that has any are refined as they are
// found. When the grid would hold more than SeedLimit cells (or an axis more than AxisLimit
// positions), indexes and widths are scaled by the first power of two that makes it fit.
void PreviousContourSearch::searchSeeds()
{
    double scale = 1;
    qint64 columns = 0, rows = 0;
    for (;; scale *= 2) {
        if (!std::isfinite(scale))
            return;
        columns = positionCount(xmin / scale, xmax / scale, AxisLimit);
        rows = positionCount(ymin / scale, ymax / scale, AxisLimit);
        if (columns == 0 || rows == 0)
            return;
        if (columns <= AxisLimit && rows <= AxisLimit && columns * rows <= SeedLimit)
            break;
    }
    m_statistics.seedWidth = scale * initialCellSize;

    for (double n = std::max(1.0, std::trunc(initialCellSize)) / initialCellSize;; n *= 2) {
        const double h = scale / (2 * n);
        ++m_statistics.seedLevels;
        m_statistics.seedCells += columns * rows;
        if (searchSeedLevel(scale, h, columns, rows) || m_statistics.abandoned)
            return;
        if (!(2 * h > minCellSize) || !(h > 0))
            return;
    }
}

// One seed level; true when it had seeds. Corner values are computed column by column: the low
// and high corners of a column of cells lie a few corner columns apart and move right with it.
bool PreviousContourSearch::searchSeedLevel(double scale, double h, qint64 columns, qint64 rows)
{
    const CornerAxis xs(xmin / scale, columns, h);
    const CornerAxis ys(ymin / scale, rows, h);
    const int stride = ys.coordinates.size();
    std::map<int, QVector<double>> window;
    const auto column = [&](int index) -> const QVector<double>& {
        auto it = window.find(index);
        if (it != window.end())
            return it->second;
        QVector<double> values(stride);
        for (int j = 0; j < stride; ++j)
            values[j] = evaluate(xs.coordinates[index], ys.coordinates[j]);
        return window.emplace(index, std::move(values)).first->second;
    };

    bool found = false;
    for (int i = 0; i < columns; ++i) {
        window.erase(window.begin(), window.lower_bound(xs.low[i]));
        const QVector<double>& low = column(xs.low[i]);
        const QVector<double>& high = column(xs.high[i]);
        m_previousSeedChildren = std::move(m_seedChildren);
        m_seedChildren.clear();
        for (int j = 0; j < rows; ++j) {
            PreviousSquareCell cell;
            cell.cx = xs.centres[i];
            cell.cy = ys.centres[j];
            cell.h = h;
            cell.c00 = low[ys.low[j]];
            cell.c01 = low[ys.high[j]];
            cell.c10 = high[ys.low[j]];
            cell.c11 = high[ys.high[j]];
            setCode(cell);
            if (cell.code == 0 || cell.code == 15)
                continue;
            found = true;
            refineSeed(cell);
            if (m_statistics.abandoned)
                return true;
        }
    }
    return found;
}

void PreviousContourSearch::refineSeed(const PreviousSquareCell& seed)
{
    if (spend(1))
        refineCell(seed, 0);
}

// The sign code; a cell across the field's cut takes its corners from valueAcrossCut().
void PreviousContourSearch::setCode(PreviousSquareCell& cell)
{
    if (straddlesCut(cell)) {
        m_statistics.evaluations += 4;
        cell.c00 = valueAcrossCut(cell.cx - cell.h, cell.cy - cell.h, cell);
        cell.c01 = valueAcrossCut(cell.cx - cell.h, cell.cy + cell.h, cell);
        cell.c10 = valueAcrossCut(cell.cx + cell.h, cell.cy - cell.h, cell);
        cell.c11 = valueAcrossCut(cell.cx + cell.h, cell.cy + cell.h, cell);
    }
    cell.code = signCode(cell);
}

bool PreviousContourSearch::straddlesCut(const PreviousSquareCell&) const
{
    return false;
}

double PreviousContourSearch::valueAcrossCut(double x, double y, const PreviousSquareCell&)
{
    return valueAt(x, y);
}

// Appends the segments of the leaves of `cell`, whose corners are known: nothing when its corner
// signs agree, the cell's own segment once it is no wider than the minimum cell size, else those
// of its four children (low x low y, low x high y, high x low y, high x high y).
void PreviousContourSearch::refineCell(const PreviousSquareCell& cell, int depth)
{
    if (cell.code == 0 || cell.code == 15)
        return;
    if (!(minCellSize < 2 * cell.h)) {
        appendSegment(cell);
        return;
    }

    const double h = cell.h;
    KnownValues known;
    if (!straddlesCut(cell)) {
        known.add(cell.cx - h, cell.cy - h, cell.c00);
        known.add(cell.cx - h, cell.cy + h, cell.c01);
        known.add(cell.cx + h, cell.cy - h, cell.c10);
        known.add(cell.cx + h, cell.cy + h, cell.c11);
    }

    static const int Sides[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (const auto& side : Sides) {
        PreviousSquareCell child;
        child.h = h / 2;
        child.cx = side[0] < 0 ? cell.cx - h / 2 : cell.cx + h / 2;
        child.cy = side[1] < 0 ? cell.cy - h / 2 : cell.cy + h / 2;
        if (!spend(1))
            return;

        // Overlapping seeds share their children; the segments of a shared child are repeated.
        if (depth == 0) {
            const CellKey key = keyOf(child);
            auto memo = m_seedChildren.constFind(key);
            bool known = memo != m_seedChildren.constEnd();
            if (!known) {
                memo = m_previousSeedChildren.constFind(key);
                known = memo != m_previousSeedChildren.constEnd();
            }
            if (known) {
                const QPair<int, int> range = *memo;
                if (!spend(range.second - range.first))
                    return;
                for (int i = range.first; i < range.second; ++i)
                    segments.append(Segment(segments.at(i)));
                continue;
            }
        }

        ++m_statistics.refinedCells;
        if (straddlesCut(child)) {
            setCode(child);
        } else {
            child.c00 = cornerValue(child.cx - child.h, child.cy - child.h, known);
            child.c01 = cornerValue(child.cx - child.h, child.cy + child.h, known);
            child.c10 = cornerValue(child.cx + child.h, child.cy - child.h, known);
            child.c11 = cornerValue(child.cx + child.h, child.cy + child.h, known);
            child.code = signCode(child);
        }
        const int first = segments.size();
        refineCell(child, depth + 1);
        if (m_statistics.abandoned)
            return;
        if (depth == 0)
            m_seedChildren.insert(keyOf(child), qMakePair(first, segments.size()));
    }
}

double PreviousContourSearch::cornerValue(double x, double y, KnownValues& known)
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

double PreviousContourSearch::evaluate(double x, double y)
{
    ++m_statistics.evaluations;
    return valueAt(x, y);
}

bool PreviousContourSearch::spend(qint64 cells)
{
    if (m_statistics.abandoned || cells > WorkLimit - m_work) {
        m_statistics.abandoned = true;
        return false;
    }
    m_work += cells;
    return true;
}

PreviousContourSearch::CellKey PreviousContourSearch::keyOf(const PreviousSquareCell& cell)
{
    return {bitsOf(cell.cx), bitsOf(cell.cy), bitsOf(cell.h)};
}
