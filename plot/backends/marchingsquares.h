// SPDX-License-Identifier: MIT
#ifndef ZORVAN_MARCHINGSQUARES_H
#define ZORVAN_MARCHINGSQUARES_H

#include <Zorvan/interval.h>

#include <QHash>
#include <QPointF>
#include <QVector>
#include <QtGlobal>

#include <vector>

// One square of the contour search: its centre, half its width, the corner sign code and the
// four corner values (digits: x side, y side; 0 low, 1 high).
struct SquareCell
{
    double cx, cy;
    double h;
    quint16 code;
    double c00, c01, c10, c11;
};

// Extracts the zero set of a field f(x, y) inside a region as short line segments. Square cells
// tile the region; a cell whose bound of f holds 0 is split in four, one that is proven free of
// zeros is dropped, down to leaves of the minimum cell size. A leaf whose corner signs differ
// gives its segments from the linearly interpolated crossings; one whose corners agree while
// its bound holds 0 is searched a little finer, for thin pieces and for zero sets that f
// touches without changing sign. Each leaf is visited once, so no segment is repeated, and
// neighbouring leaves compute the crossing of their common edge alike, so that segments meet
// end to end.
class MarchingSquares
{
public:
    struct Segment
    {
        QPointF start;
        QPointF end;
    };

    // What the last buildSegments() did.
    struct Statistics
    {
        qint64 boundedCells = 0; // cells whose bound was computed
        qint64 leaves = 0;       // leaves whose corners were sampled
        qint64 evaluations = 0;  // calls of valueAt()
        qint64 touching = 0;     // segments of zero sets without a sign change
        qint64 poles = 0;        // crossings refused as jumps through a pole or a step
        double leafWidth = 0;    // the width of the leaves searched
        bool abandoned = false;  // the work limit kept the leaves wider than asked
        // True when the curve is coarser than the region asks for.
        bool coarse() const { return abandoned; }
    };

    // Cells one search may bound and sample before it keeps its leaves wider than asked.
    static const qint64 WorkLimit = qint64(1) << 22;
    // Cells that tile the region at the start, at most.
    static const qint64 RootLimit = qint64(1) << 16;

    MarchingSquares();
    MarchingSquares(const MarchingSquares&) = delete;
    MarchingSquares& operator=(const MarchingSquares&) = delete;

    virtual double valueAt(double x, double y) = 0;
    virtual ~MarchingSquares();

    // A bound of f over the box [x0, x1] x [y0, y1] (see Zorvan::Interval); the default knows
    // nothing, so that every cell is searched down to the leaves. A cell across the field's cut
    // is bounded as the field runs on across the cut, seen from the cell.
    virtual Zorvan::Interval boundOver(double x0, double x1, double y0, double y1);
    // The bounds of count boxes; by default boundOver() box by box.
    virtual void boundsOver(const double* x0, const double* x1, const double* y0,
                            const double* y1, int count, Zorvan::Interval* bounds);
    // f at count points; by default valueAt() point by point.
    virtual void valuesAt(const double* x, const double* y, int count, double* values);

    // A field with a cut (such as the jump of an angle) says which cells straddle it and
    // evaluates the corners of such a cell continuously across the cut, as seen from the cell.
    // Those corner values belong to their cell alone; a cell inside one that does not
    // straddle the cut does not straddle it either. By default there is no cut.
    virtual bool straddlesCut(const SquareCell& cell) const;
    virtual double valueAcrossCut(double x, double y, const SquareCell& cell);

    void setRegion(double xmin, double xmax, double ymin, double ymax);
    void buildSegments();

    const Statistics& statistics() const { return m_statistics; }

    double initialCellSize; // the width of the cells that tile the region
    double minCellSize;
    double xmin, xmax;
    double ymin, ymax;
    QVector<Segment> segments;

private:
    struct Cell
    {
        qint64 i, j;  // the low corner, in leaves from (xmin, ymin)
        bool mayJump; // as the last bound over it (or an ancestor) says
        bool cut;     // straddles the field's cut: its corners are its own, sampled as a leaf
        double c00, c01, c10, c11; // the corner values, unless across the cut
    };
    // A cell's edges as the search computes them, so that neighbours share their common edge
    // bit for bit, with the cell in the form the field's cut is asked about.
    struct Box
    {
        double x0, x1, y0, y1;
        SquareCell cell;
    };

    bool spend(qint64 cells);
    void keepCells(std::vector<Cell>& cells, qint64 span, bool always,
                   std::vector<Zorvan::Interval>* bounds);
    void splitCells(const std::vector<Cell>& parents, qint64 span, std::vector<Cell>& children);
    double cornerX(qint64 i) const { return xmin + double(i) * m_leaf; }
    double cornerY(qint64 j) const { return ymin + double(j) * m_leaf; }
    void sample(std::vector<double>& values);
    Box boxOf(const Cell& cell, qint64 span) const;
    static Box boxOf(double x0, double x1, double y0, double y1);
    void leafSegments(Box& box, bool jumps, const Zorvan::Interval& bound);
    void searchFiner(QVector<Box> boxes);
    void sampleCorners(Box& box);
    void appendCrossings(const Box& box, bool checkPoles);
    bool isCrossing(const SquareCell& cell, const QPointF& p, double a, double b);
    void appendTouching(const Box& box);
    double fieldAt(double x, double y, const SquareCell& cell, bool acrossCut);
    void gradientAt(double x, double y, double step, const SquareCell& cell, bool acrossCut,
                    double* gx, double* gy);

    Statistics m_statistics;
    qint64 m_work = 0;
    double m_leaf = 0;
    // Scratch space of the search, kept between searches.
    std::vector<double> m_xs, m_ys, m_x0, m_x1, m_y0, m_y1;
    std::vector<int> m_toBound;
    std::vector<Zorvan::Interval> m_found;
    // The leaves to search finer, once all leaves are done.
    QVector<Box> m_finer;
};

#endif
