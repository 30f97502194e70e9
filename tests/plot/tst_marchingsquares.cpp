/*
 * Tests the MarchingSquares search by running it on fields whose zero curves are known and
 * checking the segments, cell sizes and statistics it reports. Field plugs a plain function into
 * the search and counts how often it is asked for a value. PlainSearch is a slow second
 * implementation that shares no results between cells, and serves as the reference for a
 * bit-for-bit comparison. Most tests take the same path: setRegion derives the minimum cell size,
 * buildSegments runs the search, then segments and statistics are read. A minimum cell size set by
 * hand therefore has to come after setRegion.
 */
#include "marchingsquares.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

typedef std::function<double(double, double)> FieldFunction;

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

class Field : public MarchingSquares
{
public:
    explicit Field(FieldFunction f) : function(std::move(f)) {}
    double valueAt(double x, double y) override
    {
        ++calls;
        return function(x, y);
    }

    FieldFunction function;
    // Counted independently of the search, so that its own evaluation statistic can be checked
    // against it.
    qint64 calls = 0;
};

// The search as plainly as it can be written: every cell evaluates its own four corners and
// every seed is refined on its own. The optimised search must give the same segments.
class PlainSearch
{
public:
    PlainSearch(FieldFunction f, double minCellSize, double xmin, double xmax, double ymin,
                double ymax)
        : f(std::move(f)), minCellSize(minCellSize), xmin(xmin), xmax(xmax), ymin(ymin), ymax(ymax)
    {
    }

    // Seeds are 1 wide but start 0.5 apart, so neighbours overlap and the same stretch of curve is
    // found more than once. The duplicates are kept, because the comparison is by index and
    // includes them.
    QVector<MarchingSquares::Segment> segments()
    {
        QVector<SquareCell> leaves;
        for (const SquareCell& seed : seeds(1))
            refine(seed, leaves);
        QVector<MarchingSquares::Segment> result;
        for (const SquareCell& c : leaves) {
            QVector<QPointF> p;
            // Zero counts as not positive, so an edge from 0 to a positive value is crossed, while
            // one from 0 to a negative value is not.
            auto crosses = [](double a, double b) { return (a > 0) != (b > 0); };
            // Fraction of the edge, measured from the corner with value a, at which the linear
            // interpolation is zero. For a = -1 and b = 3 it is |-1 / -4| = 0.25. After crosses()
            // has held, a - b cannot be zero for finite values of ordinary size.
            auto t = [](double a, double b) { return std::fabs(a / (a - b)); };
            // The edges are tested in the fixed order left, top, right, bottom. The indices into p
            // below, and the direction of each segment, depend on it.
            if (crosses(c.c00, c.c01))
                p << QPointF(c.cx - c.h, c.cy - c.h + 2 * c.h * t(c.c00, c.c01));
            if (crosses(c.c01, c.c11))
                p << QPointF(c.cx - c.h + 2 * c.h * t(c.c01, c.c11), c.cy + c.h);
            if (crosses(c.c10, c.c11))
                p << QPointF(c.cx + c.h, c.cy - c.h + 2 * c.h * t(c.c10, c.c11));
            if (crosses(c.c00, c.c10))
                p << QPointF(c.cx - c.h + 2 * c.h * t(c.c00, c.c10), c.cy - c.h);
            // Codes 5 and 10 have positive corners on one diagonal only, so all four edges are
            // crossed and p holds four points. Code 5 joins left to right and code 10 top to
            // bottom; the other two points are dropped.
            if (c.code == 5)
                result.append({p[0], p[2]});
            else if (c.code == 10)
                result.append({p[1], p[3]});
            else if (p.size() >= 2)
                result.append({p[0], p[1]});
        }
        return result;
    }

private:
    // Evaluates all four corners anew on each call. In the corner names the first digit is the x
    // side and the second the y side, so c01 is low x, high y.
    SquareCell cell(double cx, double cy, double h)
    {
        SquareCell c{cx, cy, h, 0, f(cx - h, cy - h), f(cx - h, cy + h), f(cx + h, cy - h),
                     f(cx + h, cy + h)};
        // One bit per positive corner: 8 for c01, 4 for c11, 2 for c10, 1 for c00. Code 0 means no
        // corner is positive and 15 that all are, so neither has a sign change. Positive c00 and
        // c11 alone give 1 + 4 = 5.
        c.code = quint16(8 * (c.c01 > 0) + 4 * (c.c11 > 0) + 2 * (c.c10 > 0) + (c.c00 > 0));
        return c;
    }

    // Collects the cells of width 1/n that show a sign change, and tries half the width if there
    // are none. The index grid stays the same on each level while positions are scaled by 1/n:
    // with xmin = -5 the first cell spans -5 to -4 for n = 1, and -2.5 to -2 for n = 2.
    QVector<SquareCell> seeds(double n)
    {
        const double h = 1 / (2 * n);
        QVector<SquareCell> found;
        for (int i = 0; xmin + 0.5 * i <= xmax; ++i) {
            for (int j = 0; ymin + 0.5 * j <= ymax; ++j) {
                const SquareCell c = cell(h * (2 * (xmin + 0.5 * i) + 1),
                                          h * (2 * (ymin + 0.5 * j) + 1), h);
                if (c.code != 0 && c.code != 15)
                    found.append(c);
            }
        }
        // Stops at the first width not above the minimum. For a minimum of 0.0390625, 1/16 is
        // still too wide and 1/32 is the last level.
        if (found.isEmpty() && 2 * h > minCellSize)
            return seeds(2 * n);
        return found;
    }

    // Splits a cell into quarters until its width is no more than minCellSize, dropping each one
    // whose corners show no sign change. The children are visited depth first, low x before high x
    // and low y before high y; this fixes the order of the segments, which the comparison relies
    // on.
    void refine(const SquareCell& c, QVector<SquareCell>& leaves)
    {
        const SquareCell e = cell(c.cx, c.cy, c.h);
        if (e.code == 0 || e.code == 15)
            return;
        if (minCellSize < 2 * e.h) {
            const double q = e.h / 2;
            refine(cell(e.cx - q, e.cy - q, q), leaves);
            refine(cell(e.cx - q, e.cy + q, q), leaves);
            refine(cell(e.cx + q, e.cy - q, q), leaves);
            refine(cell(e.cx + q, e.cy + q, q), leaves);
        } else {
            leaves.append(e);
        }
    }

    FieldFunction f;
    double minCellSize, xmin, xmax, ymin, ymax;
};

// Compares representations rather than values: 0.0 and -0.0 differ here although == calls them
// equal, and no tolerance is applied.
bool sameBits(const QPointF& a, const QPointF& b)
{
    const double va[2] = {a.x(), a.y()};
    const double vb[2] = {b.x(), b.y()};
    return std::memcmp(va, vb, sizeof va) == 0;
}

// True when the segment lies on a grid line of spacing `w` with both ends (so it came from a leaf
// whose corners lie on that grid).
bool onGrid(const MarchingSquares::Segment& s, double w)
{
    // A crossing lies on a cell edge, so one of its coordinates is a multiple of w while the other
    // is interpolated. That is why one matching coordinate per end is enough.
    auto on = [w](double v) { return std::fabs(v / w - std::round(v / w)) < 1e-9; };
    return (on(s.start.x()) || on(s.start.y())) && (on(s.end.x()) || on(s.end.y()));
}

double length(const MarchingSquares::Segment& s)
{
    return std::hypot(s.end.x() - s.start.x(), s.end.y() - s.start.y());
}

double circle(double x, double y) { return x * x + y * y - 4; }
double noZero(double x, double y) { return x * x + y * y + 1; }
double cubic(double x, double y) { return x * x * x - y * y + 2; }
double devil(double x, double y) { return y * y * (y * y - 10) - x * x * (x * x - 9); }

} // namespace

// Needed for the FieldFunction column of a data table, since Qt Test stores its values by
// metatype. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(FieldFunction)

class TestMarchingSquares : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the private slots as tests. A slot named with the suffix _data is not a test
    // itself: it fills the table for the slot without the suffix, which then runs once per row.
    void cellSizes_data();
    void cellSizes();
    void circleLeaves_data();
    void circleLeaves();
    void seedLevelsWithoutZero_data();
    void seedLevelsWithoutZero();
    void saddles_data();
    void saddles();
    void sameAsPlainSearch_data();
    void sameAsPlainSearch();
    void nanCornersGiveNoCrossings();
    void searchesThatMustEnd_data();
    void searchesThatMustEnd();
};

void TestMarchingSquares::cellSizes_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("minCellSize");

    QTest::newRow("10: 1/256 of the side") << 10.0 << 10.0 << 0.0390625;
    // 20 / 256 is 0.078125, which lies between 0.05 and 1 and becomes 0.05. Quotients below 0.05
    // or from 1 upwards are expected unchanged, as the rows for 10, 256 and 400 show.
    QTest::newRow("20: clamped to 0.05") << 20.0 << 20.0 << 0.05;
    QTest::newRow("400: 1/256 of the side") << 400.0 << 400.0 << 1.5625;
    QTest::newRow("12.8: exactly 0.05") << 12.8 << 12.8 << 0.05;
    QTest::newRow("256: exactly 1, not clamped") << 256.0 << 256.0 << 1.0;
    QTest::newRow("smaller side decides") << 400.0 << 10.0 << 0.0390625;
    QTest::newRow("reversed bounds") << -10.0 << -10.0 << 0.0390625;
    QTest::newRow("zero height") << 10.0 << 0.0 << 0.0;
}

void TestMarchingSquares::cellSizes()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(double, minCellSize);

    Field field(circle);
    // A value other than the expected 1, so the check below passes only if setRegion resets it.
    field.initialCellSize = 7;
    field.setRegion(-width / 2, width / 2, 3, 3 + height);
    QCOMPARE(field.initialCellSize, 1.0);
    QCOMPARE(field.minCellSize, minCellSize);
    QCOMPARE(field.xmin, -width / 2);
    QCOMPARE(field.xmax, width / 2);
    QCOMPARE(field.ymin, 3.0);
    QCOMPARE(field.ymax, 3 + height);
}

void TestMarchingSquares::circleLeaves_data()
{
    QTest::addColumn<double>("half");
    QTest::addColumn<double>("leafWidth");
    QTest::addColumn<double>("cornerSpacing");

    // The minimum is 10 / 256 = 0.0390625 here and 0.05 in the next row. Halving from 1 first gets
    // to or below either of them at 1/32.
    QTest::newRow("viewport 10") << 5.0 << 1.0 / 32 << 1.0 / 32;
    QTest::newRow("viewport 20") << 10.0 << 1.0 / 32 << 1.0 / 32;
    // The seeds overlap by half, so their corners lie 0.5 apart.
    QTest::newRow("viewport 400: seeds are leaves") << 200.0 << 1.0 << 0.5;
}

// x^2 + y^2 - 4: every segment comes from one leaf of the expected width and lies on the circle.
void TestMarchingSquares::circleLeaves()
{
    QFETCH(double, half);
    QFETCH(double, leafWidth);
    QFETCH(double, cornerSpacing);

    Field field(circle);
    field.setRegion(-half, half, -half, half);
    field.buildSegments();
    QVERIFY(!field.segments.isEmpty());
    QCOMPARE(field.statistics().seedLevels, 1);
    if (leafWidth == 1.0)
        QCOMPARE(field.statistics().refinedCells, qint64(0));
    for (const MarchingSquares::Segment& s : field.segments) {
        QVERIFY(onGrid(s, cornerSpacing));
        // The longest segment that fits in a leaf is its diagonal.
        QVERIFY(length(s) <= leafWidth * std::sqrt(2.0) + 1e-12);
        for (const QPointF& p : {s.start, s.end})
            QVERIFY2(std::fabs(std::hypot(p.x(), p.y()) - 2) < leafWidth * 0.25,
                     qPrintable(QString::number(std::hypot(p.x(), p.y()))));
    }
    // The whole circle is found: its angular extent is covered in every quadrant.
    for (double angle = 0; angle < 2 * M_PI; angle += 0.1) {
        // Sample points are 0.1 radians apart on the circle of radius 2; each needs a segment
        // starting within two leaf widths, so a gap in the curve fails even if all segments found
        // are correct.
        const QPointF on(2 * std::cos(angle), 2 * std::sin(angle));
        bool near = false;
        for (const MarchingSquares::Segment& s : field.segments)
            near = near || QLineF(s.start, on).length() < 2 * leafWidth;
        QVERIFY(near);
    }
}

void TestMarchingSquares::seedLevelsWithoutZero_data()
{
    QTest::addColumn<double>("half");
    QTest::addColumn<int>("levels");

    // Widths 1, 1/2, ..., 1/32: the last one is the first not wider than the minimum cell size.
    QTest::newRow("viewport 10") << 5.0 << 6;
    // The minimum is 0.05 here, but 1/16 = 0.0625 is still wider, so it also takes six levels.
    QTest::newRow("viewport 20") << 10.0 << 6;
    QTest::newRow("viewport 400") << 200.0 << 1;
}

// x^2 + y^2 + 1 has no zero: no segments, and each level searches the same fixed grid of
// (side / 0.5 + 1)^2 cells, with at most four evaluations per cell.
void TestMarchingSquares::seedLevelsWithoutZero()
{
    QFETCH(double, half);
    QFETCH(int, levels);

    Field field(noZero);
    field.setRegion(-half, half, -half, half);
    field.buildSegments();
    QVERIFY(field.segments.isEmpty());
    // Both bounds are included, hence the + 1. For half = 5 this is 21 * 21 = 441 cells, or 2646
    // over six levels.
    const qint64 perLevel = qint64(2 * half / 0.5 + 1) * qint64(2 * half / 0.5 + 1);
    QCOMPARE(field.statistics().seedLevels, levels);
    QCOMPARE(field.statistics().seedCells, levels * perLevel);
    QCOMPARE(field.statistics().refinedCells, qint64(0));
    QCOMPARE(field.statistics().evaluations, field.calls);
    QVERIFY(field.calls <= 4 * levels * perLevel);
}

void TestMarchingSquares::saddles_data()
{
    QTest::addColumn<double>("sign");
    QTest::addColumn<QVector<QLineF>>("expected");

    // Each segment is listed twice, because the two cells centred at y = 0 and y = 0.5 both
    // contain the line y = 0.4. For the cell centred at (0, 0) the left corners are 0.72 and
    // -0.08, so the crossing is at -0.5 + 0.72 / 0.8 = 0.4.
    QTest::newRow("code 5: left to right crossing")
        << 1.0
        << QVector<QLineF>{{-0.5, 0.4, 0.5, 0.4}, {-0.5, 0.4, 0.5, 0.4}, {0, 0.4, 1, 0.4}, {0, 0.4, 1, 0.4}};
    QTest::newRow("code 10: top to bottom crossing")
        << -1.0
        << QVector<QLineF>{{0.3, 0.5, 0.3, -0.5}, {0.3, 0.5, 0.3, -0.5}, {0.3, 1, 0.3, 0}, {0.3, 1, 0.3, 0}};
}

// (x - 0.3)(y - 0.4) has a saddle at (0.3, 0.4). With a region of 256 the seeds (1 wide, centred
// 0.5 apart) are leaves; the four around the saddle, centred at 0 and 0.5 on both axes, give
// one segment each through it: along y = 0.4 for code 5, along x = 0.3 for code 10, and no
// second segment.
void TestMarchingSquares::saddles()
{
    QFETCH(double, sign);
    QFETCH(QVector<QLineF>, expected);

    Field field([sign](double x, double y) { return sign * (x - 0.3) * (y - 0.4); });
    field.setRegion(-128, 128, -128, 128);
    field.buildSegments();

    const double tolerance = 1e-9;
    auto near = [tolerance](const QPointF& a, const QPointF& b) {
        return std::fabs(a.x() - b.x()) < tolerance && std::fabs(a.y() - b.y()) < tolerance;
    };
    // The field is zero along the whole of both lines, so many other cells give segments too. Only
    // those through the saddle are kept; as they run parallel to an axis, their bounding box is
    // the segment itself. It has to be normalized because code 10 runs from high to low y.
    QVector<QLineF> through;
    for (const MarchingSquares::Segment& s : field.segments) {
        const QRectF box = QRectF(s.start, s.end).normalized();
        if (box.left() - tolerance <= 0.3 && 0.3 <= box.right() + tolerance
            && box.top() - tolerance <= 0.4 && 0.4 <= box.bottom() + tolerance)
            through.append(QLineF(s.start, s.end));
    }
    QCOMPARE(through.size(), expected.size());
    for (const QLineF& line : expected) {
        const auto match = std::find_if(through.begin(), through.end(), [&](const QLineF& l) {
            return near(l.p1(), line.p1()) && near(l.p2(), line.p2());
        });
        QVERIFY2(match != through.end(), qPrintable(QStringLiteral("%1,%2 -> %3,%4")
            .arg(line.x1()).arg(line.y1()).arg(line.x2()).arg(line.y2())));
        // Removing the match makes the duplicates count: an entry expected twice needs two
        // separate segments.
        through.erase(match);
    }
}

void TestMarchingSquares::sameAsPlainSearch_data()
{
    QTest::addColumn<FieldFunction>("f");
    QTest::addColumn<QRectF>("region");

    QTest::newRow("circle, viewport 10") << FieldFunction(circle) << QRectF(-5, -5, 10, 10);
    QTest::newRow("cubic, viewport 20") << FieldFunction(cubic) << QRectF(-10, -10, 20, 20);
    QTest::newRow("devil, viewport 20") << FieldFunction(devil) << QRectF(-10, -10, 20, 20);
    // Positions such as -7.3 + 0.5 * i are rounded, so equal bits also require both searches to
    // compute them in the same way.
    QTest::newRow("bounds that are not binary fractions")
        << FieldFunction(cubic) << QRectF(-7.3, -4.2, 13.4, 14.1);
    QTest::newRow("small circle found on a finer level")
        << FieldFunction([](double x, double y) { return x * x + y * y - 0.01; })
        << QRectF(-5, -5, 10, 10);
    // The value jumps by 2 pi across the cut. Closer than pi to the origin this changes the sign
    // without a zero, and both searches have to treat that alike.
    QTest::newRow("polar arctangent, cut along the negative x axis")
        << FieldFunction([](double x, double y) { return std::hypot(x, y) + std::atan2(y, x); })
        << QRectF(-6, -6, 12, 12);
    // Only one column of seeds fits, spanning x from -3 to -2, where the cubic is negative. The
    // next level scales it to -1.5 to -1, where the sign does change, so this row also covers a
    // second seed level.
    QTest::newRow("narrow region") << FieldFunction(cubic) << QRectF(-3, -1.5, 0.3, 3);
    // More cells than the former work limit of 2^22, which left this region empty.
    QTest::newRow("circle, viewport 1040") << FieldFunction(circle) << QRectF(-520, -520, 1040, 1040);
}

// Shared corners and shared seed children change how often the field is evaluated, never the
// segments: same values bit for bit, in the same order, duplicates included.
void TestMarchingSquares::sameAsPlainSearch()
{
    QFETCH(FieldFunction, f);
    QFETCH(QRectF, region);

    Field field(f);
    // QRectF counts y downwards, so top() is the smaller y and serves as ymin.
    field.setRegion(region.left(), region.right(), region.top(), region.bottom());
    field.buildSegments();
    // Takes the minimum that setRegion has just computed, so both searches stop at the same leaf
    // width.
    PlainSearch plain(f, field.minCellSize, region.left(), region.right(), region.top(),
                      region.bottom());
    const QVector<MarchingSquares::Segment> expected = plain.segments();

    // Without this, two empty results would pass as equal.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(field.segments.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QVERIFY2(sameBits(field.segments[i].start, expected[i].start)
                     && sameBits(field.segments[i].end, expected[i].end),
                 qPrintable(QStringLiteral("segment %1").arg(i)));
    }
}

// An edge towards a NaN corner has no crossing: the border of the NaN region is not drawn,
// the true zero beside it is.
void TestMarchingSquares::nanCornersGiveNoCrossings()
{
    Field field([](double x, double) { return x < 0.2 ? NaN : x - 1; });
    field.setRegion(-5, 5, -5, 5);
    field.buildSegments();
    QVERIFY(!field.segments.isEmpty());
    for (const MarchingSquares::Segment& s : field.segments) {
        QVERIFY(qAbs(s.start.x() - 1) < 1e-9 && qAbs(s.end.x() - 1) < 1e-9);
        // A NaN in x already fails the comparison above, but y is not otherwise checked.
        QVERIFY(std::isfinite(s.start.y()) && std::isfinite(s.end.y()));
    }
}

void TestMarchingSquares::searchesThatMustEnd_data()
{
    QTest::addColumn<QRectF>("region");
    // Where this is false, the minCellSize column is ignored and the value from setRegion stays.
    QTest::addColumn<bool>("setMinimum");
    QTest::addColumn<double>("minCellSize");
    QTest::addColumn<bool>("coarse");

    const QRectF ten(-5, -5, 10, 10);
    QTest::newRow("zero width") << QRectF(1, -5, 0, 10) << false << 0.0 << false;
    QTest::newRow("zero height") << QRectF(-5, 1, 10, 0) << false << 0.0 << false;
    QTest::newRow("zero minimum cell size") << ten << true << 0.0 << false;
    QTest::newRow("negative minimum cell size") << ten << true << -1.0 << false;
    QTest::newRow("NaN minimum cell size") << ten << true << NaN << false;
    // The right edge is -Inf + Inf, so the upper x bound reaches setRegion as NaN.
    QTest::newRow("infinite region") << QRectF(-Inf, -5, Inf, 10) << false << 0.0 << false;
    QTest::newRow("NaN region") << QRectF(NaN, -5, 10, 10) << false << 0.0 << false;
    // At 0.5 spacing this would take about 4 million seeds per side, or 1.6e13 in all.
    QTest::newRow("huge region") << QRectF(-1e6, -1e6, 2e6, 2e6) << false << 0.0 << true;
    // At this magnitude adding 0.5 to a double leaves it unchanged.
    QTest::newRow("enormous region") << QRectF(-1e300, -1e300, 2e300, 2e300) << false << 0.0 << true;
    // The left bound is close to the largest finite double, so merely doubling it overflows to
    // infinity.
    QTest::newRow("region as wide as the doubles")
        << QRectF(-1.7e308, -5, 1.7e308, 10) << false << 0.0 << true;
    // The minimum is about 3.9e-12, some 38 halvings below the seed width of 1, and the line x = y
    // runs along the seed's diagonal through about 2^38 cells of that size.
    QTest::newRow("tiny region, refined across a whole seed")
        << QRectF(0.5, 0.5, 1e-9, 1e-9) << false << 0.0 << true;
}

// Regions and cell sizes that would make the search endless give no segments; regions too
// large for the work limit are searched coarser, within the limits, and what they find lies on
// the curve x = y.
void TestMarchingSquares::searchesThatMustEnd()
{
    QFETCH(QRectF, region);
    QFETCH(bool, setMinimum);
    QFETCH(double, minCellSize);
    QFETCH(bool, coarse);

    Field field([](double x, double y) { return x - y; });
    field.setRegion(region.left(), region.right(), region.top(), region.bottom());
    // Has to follow setRegion, which computes minCellSize itself.
    if (setMinimum)
        field.minCellSize = minCellSize;
    field.buildSegments();
    const MarchingSquares::Statistics& statistics = field.statistics();
    QCOMPARE(statistics.coarse(), coarse);
    // In these rows the coarse flag also tells whether anything is found: the rejected inputs give
    // neither segments nor a coarse search.
    QCOMPARE(field.segments.isEmpty(), !coarse);
    QVERIFY(statistics.refinedCells <= MarchingSquares::WorkLimit);
    QVERIFY(statistics.seedCells <= statistics.seedLevels * MarchingSquares::SeedLimit);
    // The tolerance grows with the coordinates, since rounding errors do: at 1e6 it is about
    // 0.001. The constant part covers points near the origin.
    for (const MarchingSquares::Segment& s : field.segments)
        for (const QPointF& p : {s.start, s.end})
            QVERIFY(std::fabs(p.x() - p.y()) <= 1e-9 * std::fabs(p.x()) + 1e-12);
}

// Runs the tests without creating an application object. The class is declared in a source file,
// so the moc output has to be included here for its meta-object to be compiled.
QTEST_APPLESS_MAIN(TestMarchingSquares)
#include "tst_marchingsquares.moc"
