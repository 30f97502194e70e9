// SPDX-License-Identifier: MIT
#include "marchingsquares.h"

#include <QDebug>
#include <QHash>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <type_traits>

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

    std::vector<Cell> cells;
    const qint64 columns = qint64(rootCount(xmax - xmin));
    const qint64 rows = qint64(rootCount(ymax - ymin));
    // The roots' corners, each sampled once.
    m_xs.clear();
    m_ys.clear();
    for (qint64 a = 0; a <= columns; ++a) {
        for (qint64 b = 0; b <= rows; ++b) {
            m_xs.push_back(cornerX(a * span));
            m_ys.push_back(cornerY(b * span));
        }
    }
    std::vector<double> values;
    sample(values);
    const auto rootCorner = [&](qint64 a, qint64 b) { return values[size_t(a * (rows + 1) + b)]; };
    cells.reserve(size_t(columns * rows));
    for (qint64 a = 0; a < columns; ++a) {
        for (qint64 b = 0; b < rows; ++b) {
            Cell c{a * span, b * span, true, false, rootCorner(a, b), rootCorner(a, b + 1),
                   rootCorner(a + 1, b), rootCorner(a + 1, b + 1)};
            c.cut = straddlesCut(boxOf(c, span).cell);
            cells.push_back(c);
        }
    }

    bool roots = true;
    std::vector<Cell> children;
    while (span > 1) {
        if (!spend(qint64(cells.size())))
            break;
        keepCells(cells, span, roots, nullptr);
        roots = false;
        // Children that would pass the limit: the kept cells are the leaves, coarser.
        if (4 * qint64(cells.size()) > WorkLimit - m_work) {
            m_statistics.abandoned = true;
            break;
        }
        splitCells(cells, span, children);
        cells.swap(children);
        span /= 2;
    }
    if (m_statistics.abandoned)
        m_statistics.leafWidth = m_leaf * double(span);
    spend(qint64(cells.size()));
    std::vector<Interval> bounds;
    keepCells(cells, span, roots, &bounds);
    m_statistics.leaves += qint64(cells.size());
    for (size_t l = 0; l < cells.size(); ++l) {
        const Cell& leaf = cells[l];
        Box b = boxOf(leaf, span);
        if (leaf.cut) {
            sampleCorners(b);
        } else {
            b.cell.c00 = leaf.c00;
            b.cell.c01 = leaf.c01;
            b.cell.c10 = leaf.c10;
            b.cell.c11 = leaf.c11;
            b.cell.code = signCode(b.cell);
        }
        leafSegments(b, leaf.mayJump, bounds[l]);
    }
    searchFiner(m_finer);
    m_finer.clear();
    // Scratch space of a large search is not kept.
    const auto release = [](auto& v) {
        if (v.capacity() > 65536)
            std::decay_t<decltype(v)>().swap(v);
    };
    release(m_xs);
    release(m_ys);
    release(m_x0);
    release(m_x1);
    release(m_y0);
    release(m_y1);
    release(m_toBound);
    release(m_found);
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

// The values at the points (m_xs, m_ys), in one call.
void MarchingSquares::sample(std::vector<double>& values)
{
    values.resize(m_xs.size());
    valuesAt(m_xs.data(), m_ys.data(), int(m_xs.size()), values.data());
    m_statistics.evaluations += qint64(m_xs.size());
}

// Keeps the cells that may hold a piece of the curve. A cell across the cut, one that may jump
// and every root is bounded; so is one whose corners agree, and it is dropped when its bound is
// free of 0. A cell whose corners differ holds a zero, or a jump, and is kept unbounded. With
// `bounds`, the kept cells' bounds (anything for those not bounded) are given too.
void MarchingSquares::keepCells(std::vector<Cell>& cells, qint64 span, bool always,
                                std::vector<Interval>* bounds)
{
    m_toBound.clear();
    m_x0.clear();
    m_x1.clear();
    m_y0.clear();
    m_y1.clear();
    for (int k = 0; k < int(cells.size()); ++k) {
        const Cell& c = cells[k];
        if (!(always || c.cut || c.mayJump)) {
            const bool high = c.c00 > 0;
            if ((c.c01 > 0) != high || (c.c10 > 0) != high || (c.c11 > 0) != high)
                continue;
        }
        m_toBound.push_back(k);
        m_x0.push_back(cornerX(c.i));
        m_x1.push_back(cornerX(c.i + span));
        m_y0.push_back(cornerY(c.j));
        m_y1.push_back(cornerY(c.j + span));
    }
    const int n = int(m_toBound.size());
    m_found.resize(size_t(n));
    boundsOver(m_x0.data(), m_x1.data(), m_y0.data(), m_y1.data(), n, m_found.data());
    m_statistics.boundedCells += n;
    if (bounds)
        bounds->clear();
    size_t out = 0;
    int m = 0;
    for (int k = 0; k < int(cells.size()); ++k) {
        Cell c = cells[k];
        const bool bounded = m < n && m_toBound[m] == k;
        if (bounded) {
            const Interval& found = m_found[m++];
            if (!holdsZero(found))
                continue;
            c.mayJump = mayJump(found);
        }
        if (bounds)
            bounds->push_back(bounded ? m_found[m - 1] : Interval::anything());
        cells[out++] = c;
    }
    cells.resize(out);
}

// The four children of each parent that lie in the region, with their corners: those of the
// parent, and the midpoints of its edges and its centre, sampled in one call. The children of
// a cell across the cut that are not across it have all four sampled.
void MarchingSquares::splitCells(const std::vector<Cell>& parents, qint64 span,
                                 std::vector<Cell>& children)
{
    const qint64 half = span / 2;
    children.clear();
    m_xs.clear();
    m_ys.clear();
    const auto point = [&](qint64 i, qint64 j) {
        m_xs.push_back(cornerX(i));
        m_ys.push_back(cornerY(j));
    };
    for (const Cell& p : parents) {
        if (!p.cut) {
            point(p.i + half, p.j);
            point(p.i, p.j + half);
            point(p.i + half, p.j + half);
            point(p.i + span, p.j + half);
            point(p.i + half, p.j + span);
        }
        for (int side = 0; side < 4; ++side) {
            Cell child{p.i + (side & 2 ? half : 0), p.j + (side & 1 ? half : 0), p.mayJump, false,
                       0, 0, 0, 0};
            if (cornerX(child.i) >= xmax || cornerY(child.j) >= ymax)
                continue;
            child.cut = p.cut && straddlesCut(boxOf(child, half).cell);
            if (p.cut && !child.cut) {
                point(child.i, child.j);
                point(child.i, child.j + half);
                point(child.i + half, child.j);
                point(child.i + half, child.j + half);
            }
            children.push_back(child);
        }
    }
    std::vector<double> values;
    sample(values);
    size_t v = 0;
    size_t c = 0;
    for (const Cell& p : parents) {
        // The parent's 3 x 3 corners, by x then y step.
        double g[3][3] = {};
        if (!p.cut) {
            g[0][0] = p.c00;
            g[0][2] = p.c01;
            g[2][0] = p.c10;
            g[2][2] = p.c11;
            g[1][0] = values[v++];
            g[0][1] = values[v++];
            g[1][1] = values[v++];
            g[2][1] = values[v++];
            g[1][2] = values[v++];
        }
        for (; c < children.size(); ++c) {
            Cell& child = children[c];
            const qint64 a = child.i - p.i, b = child.j - p.j;
            if (a < 0 || a >= span || b < 0 || b >= span)
                break; // the next parent's
            if (child.cut)
                continue;
            if (p.cut) {
                child.c00 = values[v++];
                child.c01 = values[v++];
                child.c10 = values[v++];
                child.c11 = values[v++];
            } else {
                const int x = a ? 1 : 0, y = b ? 1 : 0;
                child.c00 = g[x][y];
                child.c01 = g[x][y + 1];
                child.c10 = g[x + 1][y];
                child.c11 = g[x + 1][y + 1];
            }
        }
    }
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
