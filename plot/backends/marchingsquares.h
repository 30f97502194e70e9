#ifndef ZORVAN_MARCHINGSQUARES_H
#define ZORVAN_MARCHINGSQUARES_H

#include <QHash>
#include <QPointF>
#include <QVector>
#include <QtGlobal>

// One square of the contour search: its centre, half its width, the corner sign code and the
// four corner values (digits: x side, y side; 0 low, 1 high).
struct SquareCell
{
    double cx, cy;
    double h;
    quint16 code;
    double c00, c01, c10, c11;
};

// Extracts the zero set of a field f(x, y) inside a region as short line segments: a coarse
// search for seed cells whose corner signs differ, a four-way subdivision of every seed down to
// the minimum cell size, then one segment per leaf from the linearly interpolated crossings.
//
// Corner values are shared between cells that have the same corner (exactly the same
// coordinates), and the subtree of a cell that two overlapping seeds have in common is searched
// once and its leaves repeated; the segments are the same as when every cell evaluated its own
// corners.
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
        int seedLevels = 0;       // seed levels searched
        qint64 seedCells = 0;     // cells examined by the seed search, all levels
        qint64 refinedCells = 0;  // cells examined by the subdivision
        qint64 evaluations = 0;   // calls of valueAt()
        bool abandoned = false;   // the work limit was reached; no segments were kept
    };

    // Cells a single buildSegments() may examine (repeated leaves count too) before it gives up.
    static const qint64 WorkLimit = qint64(1) << 22;

    MarchingSquares();
    MarchingSquares(const MarchingSquares&) = delete;
    MarchingSquares& operator=(const MarchingSquares&) = delete;

    virtual double valueAt(double x, double y) = 0;
    virtual ~MarchingSquares();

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

    QVector<SquareCell> findSeedCells(double n);
    void refineCell(const SquareCell& cell, int depth);
    void appendSegment(const SquareCell& cell);
    double cornerValue(double x, double y, KnownValues& known);
    double evaluate(double x, double y);
    bool spend(qint64 cells);
    static CellKey keyOf(const SquareCell& cell);

    Statistics m_statistics;
    qint64 m_work;
    QHash<CellKey, QPair<int, int>> m_seedChildren;
};

#endif
