#include "marchingsquares.h"

#include <QDebug>
#include <QHash>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

using Zorvan::Interval;

namespace {

// Regions whose cells would be smaller than this are refined to it instead (see setRegion).
const double FinestCommonCellSize = 0.05;
const double RegionToCellRatio = 0.00390625; // 1/256
// The tiling cells: about this many along the smaller side of the region.
const int RootsAcross = 8;
// Levels below a leaf searched where the leaf's corners agree but its bound holds 0.
const int FinerLevels = 2;
const int ProjectionSteps = 60;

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

// The crossing between the ends a and b of an edge, exactly at an end where the field is 0
// there, so that every edge that meets at such a corner gives the same point.
double between(double a, double b, double t)
{
    return t == 1. ? b : a + (b - a) * t;
}

bool holdsZero(const Interval& bound)
{
    if (bound.lower != bound.lower || bound.upper != bound.upper)
        return true;
    return bound.lower <= 0. && bound.upper >= 0.;
}

// A bound that knows nothing of the field: crossings there are taken as they come.
bool knowsNothing(const Interval& bound)
{
    return bound.lower == -std::numeric_limits<double>::infinity()
        && bound.upper == std::numeric_limits<double>::infinity() && bound.mayBeUndefined
        && bound.mayBeDiscontinuous;
}

// Where the field may jump (through a pole or a step), sign changes are checked.
bool mayJump(const Interval& bound)
{
    return bound.mayBeDiscontinuous && !knowsNothing(bound);
}

// A bound that says something: the finer search and the touching test need one.
bool isInformative(const Interval& bound)
{
    return std::isfinite(bound.lower) && std::isfinite(bound.upper);
}

quint64 cornerKey(qint64 i, qint64 j)
{
    return (quint64(i) << 32) ^ quint64(quint32(j));
}

} // namespace

MarchingSquares::MarchingSquares()
    : initialCellSize(1)
    , minCellSize(FinestCommonCellSize)
    , xmin(0)
    , xmax(0)
    , ymin(0)
    , ymax(0)
{
}

MarchingSquares::~MarchingSquares() = default;

// Leaves are 1/256 of the region's smaller side, but not below 0.05 for regions between 12.8
// and 256 wide; the region is tiled by cells of a power of two leaves, about eight along its
// smaller side. A region of zero width or height gives a minimum cell size of 0, for which
// buildSegments() finds nothing.
void MarchingSquares::setRegion(double xmin, double xmax, double ymin, double ymax)
{
    const double side = std::min(std::fabs(xmax - xmin), std::fabs(ymax - ymin));
    double m = side * RegionToCellRatio;
    if (m > FinestCommonCellSize && m < 1)
        m = FinestCommonCellSize;
    minCellSize = m;
    initialCellSize = m;
    while (initialCellSize * RootsAcross < side && std::isfinite(initialCellSize))
        initialCellSize *= 2;
    this->xmin = xmin;
    this->xmax = xmax;
    this->ymin = ymin;
    this->ymax = ymax;
}

Interval MarchingSquares::boundOver(double, double, double, double)
{
    return Interval::anything();
}

void MarchingSquares::boundsOver(const double* x0, const double* x1, const double* y0,
                                 const double* y1, int count, Interval* bounds)
{
    for (int n = 0; n < count; ++n)
        bounds[n] = boundOver(x0[n], x1[n], y0[n], y1[n]);
}

void MarchingSquares::valuesAt(const double* x, const double* y, int count, double* values)
{
    for (int n = 0; n < count; ++n)
        values[n] = valueAt(x[n], y[n]);
}

bool MarchingSquares::straddlesCut(const SquareCell&) const
{
    return false;
}

double MarchingSquares::valueAcrossCut(double x, double y, const SquareCell&)
{
    return valueAt(x, y);
}

bool MarchingSquares::spend(qint64 cells)
{
    if (cells > WorkLimit - m_work) {
        m_statistics.abandoned = true;
        return false;
    }
    m_work += cells;
    return true;
}

// Refills `segments` for the current region. Gives no segments for a region that is not finite
// or a minimum cell size that is not positive. When the work limit would be passed, the cells
// reached so far are taken as the leaves (and a region too long for its tiling gets wider
// leaves); statistics().coarse() then says the curve is coarser than asked.
//
// On every level the corners come first (shared between the cells and levels that have them):
// a cell whose corner signs differ holds a zero, or a jump, and is kept as it is; only the
// cells whose corners agree, and those whose ancestors' bound allows a jump, are bounded.
void MarchingSquares::buildSegments()
{
    segments.clear();
    m_statistics = Statistics();
    m_work = 0;
    m_corners.clear();
    if (!std::isfinite(xmin) || !std::isfinite(xmax) || !std::isfinite(ymin)
        || !std::isfinite(ymax) || !(minCellSize > 0) || !(initialCellSize >= minCellSize)
        || !std::isfinite(initialCellSize) || !(xmax > xmin) || !(ymax > ymin))
        return;

    m_leaf = minCellSize;
    qint64 span = qint64(std::llround(initialCellSize / minCellSize));
    const auto rootCount = [&](double extent) { return std::ceil(extent / (m_leaf * span)); };
    while (rootCount(xmax - xmin) * rootCount(ymax - ymin) > double(RootLimit)) {
        m_leaf *= 2;
        m_statistics.abandoned = true;
    }
    m_statistics.leafWidth = m_leaf;

    QVector<Cell> cells;
    const qint64 columns = qint64(rootCount(xmax - xmin));
    const qint64 rows = qint64(rootCount(ymax - ymin));
    for (qint64 a = 0; a < columns; ++a) {
        for (qint64 b = 0; b < rows; ++b)
            cells.append({a * span, b * span, true});
    }

    bool roots = true;
    while (span > 1) {
        if (!spend(cells.size()))
            break;
        const QVector<Cell> kept = keptCells(cells, span, roots, nullptr);
        roots = false;
        // Children that would pass the limit: the kept cells are the leaves, coarser.
        if (4 * qint64(kept.size()) > WorkLimit - m_work) {
            m_statistics.abandoned = true;
            cells = kept;
            break;
        }
        const qint64 half = span / 2;
        cells.clear();
        for (const Cell& c : kept) {
            for (int side = 0; side < 4; ++side) {
                const Cell child{c.i + (side & 2 ? half : 0), c.j + (side & 1 ? half : 0), c.mayJump};
                if (xmin + double(child.i) * m_leaf >= xmax || ymin + double(child.j) * m_leaf >= ymax)
                    continue;
                cells.append(child);
            }
        }
        span = half;
    }
    if (m_statistics.abandoned)
        m_statistics.leafWidth = m_leaf * double(span);
    spend(cells.size());
    QVector<Interval> bounds;
    const QVector<Cell> leaves = keptCells(cells, span, roots, &bounds);
    m_statistics.leaves += leaves.size();
    for (int l = 0; l < leaves.size(); ++l) {
        Box b = boxOf(leaves[l], span);
        if (straddlesCut(b.cell)) {
            sampleCorners(b);
        } else {
            b.cell.c00 = corner(leaves[l].i, leaves[l].j);
            b.cell.c01 = corner(leaves[l].i, leaves[l].j + span);
            b.cell.c10 = corner(leaves[l].i + span, leaves[l].j);
            b.cell.c11 = corner(leaves[l].i + span, leaves[l].j + span);
            b.cell.code = signCode(b.cell);
        }
        leafSegments(b, leaves[l].mayJump, bounds[l]);
    }
    searchFiner(m_finer);
    m_finer.clear();
    if (m_statistics.abandoned)
        qDebug() << "contour search kept leaves" << m_statistics.leafWidth << "wide; region"
                 << xmin << xmax << ymin << ymax << "minimum cell" << minCellSize;
}

MarchingSquares::Box MarchingSquares::boxOf(double x0, double x1, double y0, double y1)
{
    Box b{x0, x1, y0, y1, SquareCell()};
    b.cell.cx = x0 + (x1 - x0) / 2;
    b.cell.cy = y0 + (y1 - y0) / 2;
    b.cell.h = (x1 - x0) / 2;
    b.cell.code = 0;
    b.cell.c00 = b.cell.c01 = b.cell.c10 = b.cell.c11 = 0;
    return b;
}

MarchingSquares::Box MarchingSquares::boxOf(const Cell& cell, qint64 span) const
{
    return boxOf(xmin + double(cell.i) * m_leaf, xmin + double(cell.i + span) * m_leaf,
                 ymin + double(cell.j) * m_leaf, ymin + double(cell.j + span) * m_leaf);
}

// Keeps the table's size, so that the next search of a like region grows it no more.
void MarchingSquares::CornerTable::clear()
{
    if (keys.empty()) {
        keys.assign(1024, EmptyKey);
        values.assign(1024, 0.);
    } else {
        std::fill(keys.begin(), keys.end(), EmptyKey);
    }
    count = 0;
}

namespace {

inline size_t slotHash(quint64 key, size_t mask)
{
    key *= 0x9e3779b97f4a7c15ull;
    return size_t(key ^ (key >> 29)) & mask;
}

} // namespace

// Room for `more` keys without moving any: the table at most half full after them.
void MarchingSquares::CornerTable::reserve(size_t more)
{
    size_t size = keys.size();
    while (2 * (count + more) > size)
        size *= 2;
    if (size != keys.size())
        grow(size);
}

void MarchingSquares::CornerTable::grow(size_t size)
{
    {
        std::vector<quint64> oldKeys(size, EmptyKey);
        std::vector<double> oldValues(size, 0.);
        oldKeys.swap(keys);
        oldValues.swap(values);
        const size_t mask = keys.size() - 1;
        for (size_t n = 0; n < oldKeys.size(); ++n) {
            if (oldKeys[n] == EmptyKey)
                continue;
            size_t s = slotHash(oldKeys[n], mask);
            while (keys[s] != EmptyKey)
                s = (s + 1) & mask;
            keys[s] = oldKeys[n];
            values[s] = oldValues[n];
        }
    }
}

size_t MarchingSquares::CornerTable::slot(quint64 key, bool* added)
{
    if (2 * (count + 1) > keys.size())
        grow(2 * keys.size());
    const size_t mask = keys.size() - 1;
    size_t s = slotHash(key, mask);
    while (keys[s] != EmptyKey && keys[s] != key)
        s = (s + 1) & mask;
    *added = keys[s] == EmptyKey;
    if (*added) {
        keys[s] = key;
        values[s] = 0.;
        ++count;
    }
    return s;
}

double MarchingSquares::CornerTable::value(quint64 key) const
{
    const size_t mask = keys.size() - 1;
    size_t s = slotHash(key, mask);
    while (keys[s] != EmptyKey && keys[s] != key)
        s = (s + 1) & mask;
    return values[s];
}

double MarchingSquares::corner(qint64 i, qint64 j) const
{
    return m_corners.value(cornerKey(i, j));
}

// The cells that may hold a piece of the curve, with their corners sampled. A cell across the
// cut, one that may jump and every root is bounded; so is one whose corners agree, and it is
// dropped when its bound is free of 0. With `bounds`, the kept cells' bounds (anything for those
// not bounded) are given too.
QVector<MarchingSquares::Cell> MarchingSquares::keptCells(const QVector<Cell>& cells, qint64 span,
                                                          bool always, QVector<Interval>* bounds)
{
    // Corners not sampled yet, of the cells that are not across the cut. The table is made
    // large enough first, so that the slots found stay where they are.
    QVector<double> xs, ys;
    QVector<size_t> newSlots;
    QVector<size_t> cornerSlots(4 * cells.size());
    QVector<bool> cut(cells.size());
    m_corners.reserve(4 * size_t(cells.size()));
    for (int k = 0; k < cells.size(); ++k) {
        const Cell& c = cells[k];
        cut[k] = straddlesCut(boxOf(c, span).cell);
        if (cut[k])
            continue;
        const qint64 is[2] = {c.i, c.i + span}, js[2] = {c.j, c.j + span};
        for (int a = 0; a < 2; ++a) {
            for (int b = 0; b < 2; ++b) {
                bool added;
                const size_t slot = m_corners.slot(cornerKey(is[a], js[b]), &added);
                cornerSlots[4 * k + 2 * a + b] = slot;
                if (!added)
                    continue;
                newSlots.append(slot);
                xs.append(xmin + double(is[a]) * m_leaf);
                ys.append(ymin + double(js[b]) * m_leaf);
            }
        }
    }
    QVector<double> values(xs.size());
    valuesAt(xs.constData(), ys.constData(), xs.size(), values.data());
    m_statistics.evaluations += xs.size();
    for (int n = 0; n < newSlots.size(); ++n)
        m_corners.values[newSlots[n]] = values[n];
    const auto cornerOf = [&](int k, int which) { return m_corners.values[cornerSlots[4 * k + which]]; };

    QVector<int> toBound;
    QVector<bool> keep(cells.size(), false);
    for (int k = 0; k < cells.size(); ++k) {
        const Cell& c = cells[k];
        bool sameSigns = true;
        if (!cut[k]) {
            SquareCell s;
            s.c00 = cornerOf(k, 0);
            s.c01 = cornerOf(k, 1);
            s.c10 = cornerOf(k, 2);
            s.c11 = cornerOf(k, 3);
            const quint16 code = signCode(s);
            sameSigns = code == 0 || code == 15;
        }
        if (always || cut[k] || c.mayJump || sameSigns)
            toBound.append(k);
        else
            keep[k] = true;
    }
    const int n = toBound.size();
    QVector<double> x0(n), x1(n), y0(n), y1(n);
    QVector<Interval> found(n);
    for (int m = 0; m < n; ++m) {
        const Cell& c = cells[toBound[m]];
        x0[m] = xmin + double(c.i) * m_leaf;
        x1[m] = xmin + double(c.i + span) * m_leaf;
        y0[m] = ymin + double(c.j) * m_leaf;
        y1[m] = ymin + double(c.j + span) * m_leaf;
    }
    boundsOver(x0.constData(), x1.constData(), y0.constData(), y1.constData(), n, found.data());
    m_statistics.boundedCells += n;
    QVector<Interval> cellBounds(cells.size(), Interval::anything());
    QVector<Cell> flagged = cells;
    for (int m = 0; m < n; ++m) {
        const int k = toBound[m];
        cellBounds[k] = found[m];
        flagged[k].mayJump = mayJump(found[m]);
        keep[k] = holdsZero(found[m]);
    }
    QVector<Cell> out;
    if (bounds)
        bounds->clear();
    for (int k = 0; k < cells.size(); ++k) {
        if (!keep[k])
            continue;
        out.append(flagged[k]);
        if (bounds)
            bounds->append(cellBounds[k]);
    }
    return out;
}

// A leaf with a sign change gives its crossings; one without, whose bound holds 0, may still
// hold a thin piece of the curve or a zero set that the field touches.
void MarchingSquares::leafSegments(Box& box, bool jumps, const Interval& bound)
{
    if (box.cell.code != 0 && box.cell.code != 15) {
        appendCrossings(box, jumps);
        return;
    }
    if (isInformative(bound))
        m_finer.append(box);
}

// The corners, and the code, of a box sampled on their own (across the cut where it straddles).
void MarchingSquares::sampleCorners(Box& b)
{
    const bool cut = straddlesCut(b.cell);
    b.cell.c00 = fieldAt(b.x0, b.y0, b.cell, cut);
    b.cell.c01 = fieldAt(b.x0, b.y1, b.cell, cut);
    b.cell.c10 = fieldAt(b.x1, b.y0, b.cell, cut);
    b.cell.c11 = fieldAt(b.x1, b.y1, b.cell, cut);
    b.cell.code = signCode(b.cell);
}

// The leaves whose corners agree while their bound holds 0, a level finer at a time, all of a
// level bounded and sampled in one call: sub-cells with a sign change give their crossings, and
// the finest ones whose bound still holds 0 (continuously) are tried for a touching zero set.
void MarchingSquares::searchFiner(QVector<Box> boxes)
{
    QVector<double> x0, x1, y0, y1, xs, ys, values;
    QVector<Interval> bounds;
    for (int depth = 1; depth <= FinerLevels && !boxes.isEmpty(); ++depth) {
        QVector<Box> children;
        for (const Box& box : qAsConst(boxes)) {
            if (!spend(4))
                break;
            const double xm = box.x0 + (box.x1 - box.x0) / 2;
            const double ym = box.y0 + (box.y1 - box.y0) / 2;
            for (int side = 0; side < 4; ++side)
                children.append(boxOf(side & 2 ? xm : box.x0, side & 2 ? box.x1 : xm,
                                      side & 1 ? ym : box.y0, side & 1 ? box.y1 : ym));
        }
        const int n = children.size();
        x0.resize(n);
        x1.resize(n);
        y0.resize(n);
        y1.resize(n);
        bounds.resize(n);
        for (int k = 0; k < n; ++k) {
            x0[k] = children[k].x0;
            x1[k] = children[k].x1;
            y0[k] = children[k].y0;
            y1[k] = children[k].y1;
        }
        boundsOver(x0.constData(), x1.constData(), y0.constData(), y1.constData(), n, bounds.data());
        m_statistics.boundedCells += n;
        QVector<int> kept;
        xs.clear();
        ys.clear();
        for (int k = 0; k < n; ++k) {
            if (!holdsZero(bounds[k]) || !isInformative(bounds[k]))
                continue;
            kept.append(k);
            if (straddlesCut(children[k].cell))
                continue;
            const Box& b = children[k];
            xs << b.x0 << b.x0 << b.x1 << b.x1;
            ys << b.y0 << b.y1 << b.y0 << b.y1;
        }
        values.resize(xs.size());
        valuesAt(xs.constData(), ys.constData(), xs.size(), values.data());
        m_statistics.evaluations += xs.size();
        QVector<Box> next;
        int sampled = 0;
        for (int k : qAsConst(kept)) {
            Box& child = children[k];
            if (straddlesCut(child.cell)) {
                sampleCorners(child);
            } else {
                child.cell.c00 = values[sampled++];
                child.cell.c01 = values[sampled++];
                child.cell.c10 = values[sampled++];
                child.cell.c11 = values[sampled++];
                child.cell.code = signCode(child.cell);
            }
            if (child.cell.code != 0 && child.cell.code != 15)
                appendCrossings(child, mayJump(bounds[k]));
            else if (depth < FinerLevels)
                next.append(child);
            else if (bounds[k].isContinuous())
                appendTouching(child);
        }
        boxes = next;
    }
}

double MarchingSquares::fieldAt(double x, double y, const SquareCell& cell, bool acrossCut)
{
    ++m_statistics.evaluations;
    return acrossCut ? valueAcrossCut(x, y, cell) : valueAt(x, y);
}

// A sign change between corners a and b is a crossing when the field at the interpolated
// point p has come down towards 0; through a pole or a step it is at least as large there as
// at the nearer corner.
bool MarchingSquares::isCrossing(const SquareCell& cell, const QPointF& p, double a, double b)
{
    const double v = fieldAt(p.x(), p.y(), cell, straddlesCut(cell));
    // (A pole at a corner puts the crossing at the other corner, no nearer to 0 than it.)
    if (v == 0. || (std::isfinite(v) && std::fabs(v) < std::min(std::fabs(a), std::fabs(b))))
        return true;
    ++m_statistics.poles;
    return false;
}

// The segments of a cell from its edge crossings: one, or two for a saddle (split as the
// centre value says). Where the bound allows a pole or a step, every crossing is checked.
void MarchingSquares::appendCrossings(const Box& b, bool checkPoles)
{
    const SquareCell& c = b.cell;
    QPointF crossing[4];
    bool valid[4] = {false, false, false, false};
    const double ends[4][2] = {{c.c00, c.c01}, {c.c01, c.c11}, {c.c10, c.c11}, {c.c00, c.c10}};
    if (crosses(c.c00, c.c01)) {
        crossing[0] = QPointF(b.x0, between(b.y0, b.y1, crossingFraction(c.c00, c.c01)));
        valid[0] = true;
    }
    if (crosses(c.c01, c.c11)) {
        crossing[1] = QPointF(between(b.x0, b.x1, crossingFraction(c.c01, c.c11)), b.y1);
        valid[1] = true;
    }
    if (crosses(c.c10, c.c11)) {
        crossing[2] = QPointF(b.x1, between(b.y0, b.y1, crossingFraction(c.c10, c.c11)));
        valid[2] = true;
    }
    if (crosses(c.c00, c.c10)) {
        crossing[3] = QPointF(between(b.x0, b.x1, crossingFraction(c.c00, c.c10)), b.y0);
        valid[3] = true;
    }
    for (int e = 0; e < 4; ++e) {
        if (valid[e] && (!isFinite(crossing[e])
                         || (checkPoles && !isCrossing(c, crossing[e], ends[e][0], ends[e][1]))))
            valid[e] = false;
    }
    // A crossing at a corner of value 0 is shared by the cells around it: no segment of no
    // length there.
    const auto add = [&](int a, int b) {
        if (valid[a] && valid[b]
            && (crossing[a].x() != crossing[b].x() || crossing[a].y() != crossing[b].y()))
            segments.append({crossing[a], crossing[b]});
    };
    // Edges: 0 left, 1 top, 2 right, 3 bottom.
    if (c.code == 5 || c.code == 10) {
        const double centre = fieldAt(c.cx, c.cy, c, straddlesCut(c));
        // The corners of the centre's sign are joined through the middle.
        if ((centre > 0) == (c.code == 5)) {
            add(0, 1);
            add(2, 3);
        } else {
            add(0, 3);
            add(1, 2);
        }
        return;
    }
    int first = -1;
    for (int e = 0; e < 4; ++e) {
        if (valid[e]) {
            if (first < 0) {
                first = e;
            } else {
                add(first, e);
                return;
            }
        }
    }
}

// The gradient by central differences.
void MarchingSquares::gradientAt(double x, double y, double step, const SquareCell& cell,
                                 bool acrossCut, double* gx, double* gy)
{
    *gx = (fieldAt(x + step, y, cell, acrossCut) - fieldAt(x - step, y, cell, acrossCut)) / (2 * step);
    *gy = (fieldAt(x, y + step, cell, acrossCut) - fieldAt(x, y - step, cell, acrossCut)) / (2 * step);
}

// A zero set that the field reaches without changing sign: from the cell's centre, Newton
// steps p - F grad F / |grad F|^2 run to a point where |F| / |grad F| (the distance to the set
// to first order) is a tiny part of the cell; a field with a positive minimum never gets
// there. The cell then draws the set's tangent through that point, across the cell.
void MarchingSquares::appendTouching(const Box& box)
{
    const SquareCell& c = box.cell;
    const bool cut = straddlesCut(c);
    const double w = 2 * c.h;
    const double step = w * 1e-3;
    double px = c.cx, py = c.cy;
    bool found = false;
    for (int k = 0; k < ProjectionSteps; ++k) {
        const double v = fieldAt(px, py, c, cut);
        if (v == 0.) {
            found = true;
            break;
        }
        double gx, gy;
        gradientAt(px, py, std::min(step, std::fabs(v) + w * 1e-9), c, cut, &gx, &gy);
        const double g2 = gx * gx + gy * gy;
        if (!std::isfinite(v) || !(g2 > 0) || !std::isfinite(g2))
            break;
        if (std::fabs(v) < w * 1e-6 * std::sqrt(g2)) {
            found = true;
            break;
        }
        px -= v * gx / g2;
        py -= v * gy / g2;
        if (std::fabs(px - c.cx) > 2 * w || std::fabs(py - c.cy) > 2 * w)
            break;
    }
    // A set that only grazes the cell may project just outside it, where the neighbour's own
    // projection misses it too: the cell reaches a quarter of its width further.
    const double reach = 0.25 * w;
    const double x0 = box.x0 - reach, x1 = box.x1 + reach, y0 = box.y0 - reach, y1 = box.y1 + reach;
    if (!found || !(px >= x0 && px <= x1 && py >= y0 && py <= y1))
        return;

    // The normal: the main axis of the gradients around the cell, which point away from the
    // set on both of its sides.
    double sxx = 0, sxy = 0, syy = 0;
    for (int k = 0; k < 4; ++k) {
        double gx, gy;
        gradientAt(c.cx + (k & 1 ? 0.25 : -0.25) * w, c.cy + (k & 2 ? 0.25 : -0.25) * w, step, c,
                   cut, &gx, &gy);
        if (!std::isfinite(gx) || !std::isfinite(gy))
            return;
        sxx += gx * gx;
        sxy += gx * gy;
        syy += gy * gy;
    }
    const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy); // of the normal
    const double tx = -std::sin(angle), ty = std::cos(angle);
    // A set that the field crosses there (through a corner of value 0, say) is drawn by the
    // cells with a sign change around it.
    const double a = fieldAt(px + 0.5 * w * ty, py - 0.5 * w * tx, c, cut);
    const double b = fieldAt(px - 0.5 * w * ty, py + 0.5 * w * tx, c, cut);
    if ((a > 0 && b < 0) || (a < 0 && b > 0))
        return;
    // The tangent line through p, clipped to the cell.
    double t0 = -std::numeric_limits<double>::infinity();
    double t1 = std::numeric_limits<double>::infinity();
    const auto clip = [&](double p, double d, double lo, double hi) {
        if (d == 0.)
            return p >= lo && p <= hi;
        double a = (lo - p) / d, b = (hi - p) / d;
        if (a > b)
            std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        return true;
    };
    if (!clip(px, tx, x0, x1) || !clip(py, ty, y0, y1) || !(t0 < t1))
        return;
    segments.append({QPointF(px + t0 * tx, py + t0 * ty), QPointF(px + t1 * tx, py + t1 * ty)});
    ++m_statistics.touching;
}
