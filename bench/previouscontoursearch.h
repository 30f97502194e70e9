// SPDX-License-Identifier: MIT
#ifndef ZORVAN_PREVIOUSCONTOURSEARCH_H
#define ZORVAN_PREVIOUSCONTOURSEARCH_H

#include <QHash>
#include <QPointF>
#include <QVector>
#include <QtGlobal>

// One square of the contour search: its centre, half its width, the corner sign code and the
// four corner values (digits: x side, y side; 0 low, 1 high).
struct PreviousSquareCell
{
    double cx, cy;
    double h;
    quint16 code;
    double c00, c01, c10, c11;
};

// The contour search as it was before the interval search, kept to measure against: a coarse
// search for seed cells whose corner signs differ, a four-way subdivision of every seed down to
// the minimum cell size, then one segment per leaf from the linearly interpolated crossings.
//
// Corner values are shared between cells that have the same corner (exactly the same
// coordinates), and the subtree of a cell that two overlapping seeds have in common is searched
// once and its leaves repeated; the segments are the same as when every cell evaluated its own
// corners.
class PreviousContourSearch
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
        int seedLevels = 0;       // seed levels searched
        qint64 seedCells = 0;     // cells examined by the seed search, all levels
        qint64 refinedCells = 0;  // cells examined by the subdivision
        qint64 evaluations = 0;   // calls of valueAt()
        double seedWidth = 1;     // width of the first seed level: above 1 when widened to fit
        bool abandoned = false;   // the work limit stopped the subdivision; the segments found
                                  // until then were kept
        // True when the curve is coarser than the region asks for.
        bool coarse() const { return abandoned || seedWidth > 1; }
    };

    // Cells one seed level may hold; a region that needs more gets seeds of twice the width
    // (by powers of two) until its grid fits, and so does a grid with more than AxisLimit
    // positions along one axis.
    static const qint64 SeedLimit = qint64(1) << 24;
    static const qint64 AxisLimit = qint64(1) << 20;
    // Cells the subdivision of all seeds may examine (each seed and each repeated leaf counts
    // too) before it stops, keeping what it found.
    static const qint64 WorkLimit = qint64(1) << 23;

    PreviousContourSearch();
    PreviousContourSearch(const PreviousContourSearch&) = delete;
    PreviousContourSearch& operator=(const PreviousContourSearch&) = delete;

    virtual double valueAt(double x, double y) = 0;
    virtual ~PreviousContourSearch();

    // A field with a cut (such as the jump of an angle) says which cells straddle it and
    // evaluates the corners of such a cell continuously across the cut, as seen from the cell.
    // Those corner values belong to their cell alone. By default there is no cut.
    virtual bool straddlesCut(const PreviousSquareCell& cell) const;
    virtual double valueAcrossCut(double x, double y, const PreviousSquareCell& cell);

    void setRegion(double xmin, double xmax, double ymin, double ymax);
    void buildSegments();

    const Statistics& statistics() const { return m_statistics; }

    double initialCellSize;
    double minCellSize;
    double xmin, xmax;
    double ymin, ymax;
    QVector<Segment> segments;

private:
    struct CellKey
    {
        quint64 x, y, h;
        bool operator==(const CellKey& other) const
        {
            return x == other.x && y == other.y && h == other.h;
        }
    };
    friend uint qHash(const CellKey& key, uint seed);

    // The corner values around one subdivision: the parent's four and the children's new ones.
    struct KnownValues
    {
        static const int Capacity = 20; // 4 + 4 children x 4 when no corner coincides
        struct
        {
            quint64 x, y;
            double value;
        } values[Capacity];
        int count = 0;
        void add(double x, double y, double value);
    };

    void searchSeeds();
    bool searchSeedLevel(double scale, double h, qint64 columns, qint64 rows);
    void refineSeed(const PreviousSquareCell& seed);
    void refineCell(const PreviousSquareCell& cell, int depth);
    void setCode(PreviousSquareCell& cell);
    void appendSegment(const PreviousSquareCell& cell);
    double cornerValue(double x, double y, KnownValues& known);
    double evaluate(double x, double y);
    bool spend(qint64 cells);
    static CellKey keyOf(const PreviousSquareCell& cell);

    Statistics m_statistics;
    qint64 m_work;
    // The subtrees of the children of the seeds in the current and the previous column: only
    // neighbouring seeds overlap.
    QHash<CellKey, QPair<int, int>> m_seedChildren;
    QHash<CellKey, QPair<int, int>> m_previousSeedChildren;
};

#endif
