// SPDX-License-Identifier: MIT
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

typedef std::function<Zorvan::Interval(double, double, double, double)> BoundFunction;

class Field : public MarchingSquares
{
public:
    explicit Field(FieldFunction f, BoundFunction b = BoundFunction())
        : function(std::move(f)), bound(std::move(b))
    {
    }
    double valueAt(double x, double y) override
    {
        ++calls;
        return function(x, y);
    }
    Zorvan::Interval boundOver(double x0, double x1, double y0, double y1) override
    {
        return bound ? bound(x0, x1, y0, y1) : Zorvan::Interval::anything();
    }

    FieldFunction function;
    BoundFunction bound;
    // Counted independently of the search, so that its own evaluation statistic can be checked
    // against it.
    qint64 calls = 0;
};

// x^2 over [a, b], exactly.
Zorvan::Interval squareOf(double a, double b)
{
    const double hi = std::max(a * a, b * b);
    const double lo = a <= 0 && b >= 0 ? 0 : std::min(a * a, b * b);
    return Zorvan::Interval(lo, hi);
}

// True when the segment's ends lie on grid lines of spacing `w` from `origin` (so it came from
// a leaf whose corners lie on that grid).
bool onGrid(const MarchingSquares::Segment& s, double origin, double w)
{
    auto on = [w, origin](double v) {
        const double k = (v - origin) / w;
        return std::fabs(k - std::round(k)) < 1e-9;
    };
    return (on(s.start.x()) || on(s.start.y())) && (on(s.end.x()) || on(s.end.y()));
}

double length(const MarchingSquares::Segment& s)
{
    return std::hypot(s.end.x() - s.start.x(), s.end.y() - s.start.y());
}

double circle(double x, double y) { return x * x + y * y - 4; }
Zorvan::Interval circleBound(double x0, double x1, double y0, double y1)
{
    const Zorvan::Interval a = squareOf(x0, x1), b = squareOf(y0, y1);
    return Zorvan::Interval(a.lower + b.lower - 4 - 1e-9, a.upper + b.upper - 4 + 1e-9);
}

QPair<double, double> key(const QPointF& p)
{
    return qMakePair(p.x(), p.y());
}

} // namespace

Q_DECLARE_METATYPE(FieldFunction)
Q_DECLARE_METATYPE(BoundFunction)

class TestMarchingSquares : public QObject
{
    Q_OBJECT
private slots:
    void cellSizes_data();
    void cellSizes();
    void circleLeaves_data();
    void circleLeaves();
    void eachSegmentOnceAndJoined_data();
    void eachSegmentOnceAndJoined();
    void boundsOnlyPrune();
    void saddles_data();
    void saddles();
    void nanCornersGiveNoCrossings();
    void polesAreNoCrossings();
    void searchesThatMustEnd_data();
    void searchesThatMustEnd();
};

void TestMarchingSquares::cellSizes_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("minCellSize");
    QTest::addColumn<double>("initialCellSize");

    QTest::newRow("10: 1/256 of the side") << 10.0 << 10.0 << 0.0390625 << 1.25;
    QTest::newRow("20: clamped to 0.05") << 20.0 << 20.0 << 0.05 << 3.2;
    QTest::newRow("400: 1/256 of the side") << 400.0 << 400.0 << 1.5625 << 50.0;
    QTest::newRow("12.8: exactly 0.05") << 12.8 << 12.8 << 0.05 << 1.6;
    QTest::newRow("256: exactly 1, not clamped") << 256.0 << 256.0 << 1.0 << 32.0;
    QTest::newRow("smaller side decides") << 400.0 << 10.0 << 0.0390625 << 1.25;
    QTest::newRow("reversed bounds") << -10.0 << -10.0 << 0.0390625 << 1.25;
    QTest::newRow("tiny: tied to the region, not to 1") << 1e-6 << 1e-6 << 1e-6 / 256 << 1.25e-7;
    QTest::newRow("zero height") << 10.0 << 0.0 << 0.0 << 0.0;
}

// Leaves of 1/256 of the smaller side (clamped for middling regions), tiled by cells of a power
// of two leaves, about eight along the smaller side.
void TestMarchingSquares::cellSizes()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(double, minCellSize);
    QFETCH(double, initialCellSize);

    Field field(circle);
    field.initialCellSize = 7;
    field.setRegion(-width / 2, width / 2, 3, 3 + height);
    QCOMPARE(field.minCellSize, minCellSize);
    QCOMPARE(field.initialCellSize, initialCellSize);
    QCOMPARE(field.xmin, -width / 2);
    QCOMPARE(field.xmax, width / 2);
    QCOMPARE(field.ymin, 3.0);
    QCOMPARE(field.ymax, 3 + height);
}

void TestMarchingSquares::circleLeaves_data()
{
    QTest::addColumn<double>("half");
    QTest::addColumn<bool>("bounded");

    QTest::newRow("viewport 10") << 5.0 << false;
    QTest::newRow("viewport 10, bounded") << 5.0 << true;
    QTest::newRow("viewport 20, bounded") << 10.0 << true;
    QTest::newRow("viewport 400: leaves wider than the circle's bend") << 200.0 << true;
}

// x^2 + y^2 - 4: every segment comes from one leaf on the region's grid and lies on the circle,
// and the whole circle is found.
void TestMarchingSquares::circleLeaves()
{
    QFETCH(double, half);
    QFETCH(bool, bounded);

    Field field(circle, bounded ? BoundFunction(circleBound) : BoundFunction());
    field.setRegion(-half, half, -half, half);
    field.buildSegments();
    QVERIFY(!field.segments.isEmpty());
    QVERIFY(!field.statistics().coarse());
    const double leaf = field.minCellSize;
    for (const MarchingSquares::Segment& s : field.segments) {
        QVERIFY(onGrid(s, -half, leaf / 4)); // the finer search of a leaf halves it twice
        QVERIFY(length(s) <= leaf * std::sqrt(2.0) + 1e-12);
        for (const QPointF& p : {s.start, s.end})
            QVERIFY2(std::fabs(std::hypot(p.x(), p.y()) - 2) < std::max(leaf * 0.25, leaf * leaf),
                     qPrintable(QString::number(std::hypot(p.x(), p.y()))));
    }
    for (double angle = 0; angle < 2 * M_PI; angle += 0.1) {
        const QPointF on(2 * std::cos(angle), 2 * std::sin(angle));
        bool near = false;
        for (const MarchingSquares::Segment& s : field.segments)
            near = near || QLineF(s.start, on).length() < 2 * leaf;
        QVERIFY(near);
    }
}

void TestMarchingSquares::eachSegmentOnceAndJoined_data()
{
    QTest::addColumn<FieldFunction>("f");
    QTest::addColumn<QRectF>("region");

    QTest::newRow("circle") << FieldFunction(circle) << QRectF(-5, -5, 10, 10);
    QTest::newRow("circle, bounds that are not binary fractions")
        << FieldFunction(circle) << QRectF(-7.3, -4.2, 13.4, 14.1);
    QTest::newRow("lemniscate") << FieldFunction([](double x, double y) {
        const double r2 = x * x + y * y;
        return r2 * r2 - 8 * (x * x - y * y) + 0.5;
    }) << QRectF(-4, -4, 8, 8);
}

// Closed curves that stay inside the region: no segment twice, and every end point is the end
// of exactly two segments, so that the segments join into closed loops.
void TestMarchingSquares::eachSegmentOnceAndJoined()
{
    QFETCH(FieldFunction, f);
    QFETCH(QRectF, region);

    Field field(f);
    field.setRegion(region.left(), region.right(), region.top(), region.bottom());
    field.buildSegments();
    QVERIFY(field.segments.size() > 50);
    QSet<QPair<QPair<double, double>, QPair<double, double>>> seen;
    QHash<QPair<double, double>, int> ends;
    for (const MarchingSquares::Segment& s : field.segments) {
        auto a = key(s.start), b = key(s.end);
        if (b < a)
            std::swap(a, b);
        QVERIFY2(!seen.contains(qMakePair(a, b)), qPrintable(QStringLiteral("%1 %2 %3 %4").arg(a.first, 0, 'g', 17).arg(a.second, 0, 'g', 17).arg(b.first, 0, 'g', 17).arg(b.second, 0, 'g', 17)));
        seen.insert(qMakePair(a, b));
        ++ends[a];
        ++ends[b];
    }
    for (auto it = ends.constBegin(); it != ends.constEnd(); ++it)
        QVERIFY2(it.value() == 2, qPrintable(QStringLiteral("%1 %2: %3").arg(it.key().first)
                                                 .arg(it.key().second).arg(it.value())));
}

// A sound bound drops cells without zeros and keeps every segment of the unbounded search,
// with a fraction of the work.
void TestMarchingSquares::boundsOnlyPrune()
{
    Field plain(circle);
    Field bounded(circle, circleBound);
    for (Field* f : {&plain, &bounded}) {
        f->setRegion(-10, 10, -10, 10);
        f->buildSegments();
    }
    QSet<QPair<QPair<double, double>, QPair<double, double>>> found;
    for (const MarchingSquares::Segment& s : bounded.segments)
        found.insert(qMakePair(key(s.start), key(s.end)));
    for (const MarchingSquares::Segment& s : plain.segments)
        QVERIFY(found.contains(qMakePair(key(s.start), key(s.end))));
    QVERIFY(bounded.calls * 10 < plain.calls);
}

void TestMarchingSquares::saddles_data()
{
    QTest::addColumn<double>("sign");
    QTest::addColumn<double>("shift");

    QTest::newRow("code 5 and code 10, centre on one side") << 1.0 << 0.001;
    QTest::newRow("code 10 and code 5, centre on one side") << -1.0 << 0.001;
    QTest::newRow("centre on the other side") << 1.0 << -0.001;
}

// (x - 0.3)(y - 0.4) + shift has a saddle near (0.3, 0.4): its leaf gives two segments, which
// join the crossing lines without crossing each other, and both lines are drawn across the
// region.
void TestMarchingSquares::saddles()
{
    QFETCH(double, sign);
    QFETCH(double, shift);

    Field field([sign, shift](double x, double y) { return sign * (x - 0.3) * (y - 0.4) + shift; });
    field.setRegion(-2, 2, -2, 2);
    field.buildSegments();
    for (double t = -1.9; t < 1.9; t += 0.05) {
        bool vertical = false, horizontal = false;
        for (const MarchingSquares::Segment& s : field.segments) {
            vertical = vertical || QLineF(s.start, QPointF(0.3, t)).length() < 0.05;
            horizontal = horizontal || QLineF(s.start, QPointF(t, 0.4)).length() < 0.05;
        }
        QVERIFY2(vertical && horizontal, qPrintable(QString::number(t)));
    }
    for (const MarchingSquares::Segment& s : field.segments) {
        const double v = sign * (0.5 * (s.start.x() + s.end.x()) - 0.3)
                         * (0.5 * (s.start.y() + s.end.y()) - 0.4) + shift;
        QVERIFY2(std::fabs(v) < 0.01, qPrintable(QString::number(v)));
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

// 1/(x - 1) - 1 changes sign at its pole x = 1 and at its zero x = 2: where the bound says the
// field may jump, only the zero is drawn.
void TestMarchingSquares::polesAreNoCrossings()
{
    Field field([](double x, double) { return 1 / (x - 1) - 1; },
                [](double x0, double x1, double, double) {
                    Zorvan::Interval b = Zorvan::Interval::anything();
                    if (x0 > 1 || x1 < 1)
                        b = Zorvan::Interval(std::min(1 / (x0 - 1), 1 / (x1 - 1)) - 1 - 1e-9,
                                             std::max(1 / (x0 - 1), 1 / (x1 - 1)) - 1 + 1e-9);
                    b.mayBeUndefined = false;
                    b.mayBeDiscontinuous = !(x0 > 1 || x1 < 1);
                    return b;
                });
    field.setRegion(-4.1, 4.1, -4.1, 4.1);
    field.buildSegments();
    QVERIFY(field.segments.size() > 100);
    QVERIFY(field.statistics().poles > 0);
    for (const MarchingSquares::Segment& s : field.segments)
        QVERIFY2(qAbs(s.start.x() - 2) < 1e-3, qPrintable(QString::number(s.start.x())));
}

void TestMarchingSquares::searchesThatMustEnd_data()
{
    QTest::addColumn<QRectF>("region");
    QTest::addColumn<bool>("setMinimum");
    QTest::addColumn<double>("minCellSize");
    QTest::addColumn<bool>("coarse");
    QTest::addColumn<bool>("found");

    const QRectF ten(-5, -5, 10, 10);
    QTest::newRow("zero width") << QRectF(1, -5, 0, 10) << false << 0.0 << false << false;
    QTest::newRow("zero height") << QRectF(-5, 1, 10, 0) << false << 0.0 << false << false;
    QTest::newRow("zero minimum cell size") << ten << true << 0.0 << false << false;
    QTest::newRow("negative minimum cell size") << ten << true << -1.0 << false << false;
    QTest::newRow("NaN minimum cell size") << ten << true << NaN << false << false;
    QTest::newRow("infinite region") << QRectF(-Inf, -5, Inf, 10) << false << 0.0 << false << false;
    QTest::newRow("NaN region") << QRectF(NaN, -5, 10, 10) << false << 0.0 << false << false;
    QTest::newRow("huge region") << QRectF(-1e6, -1e6, 2e6, 2e6) << false << 0.0 << false << true;
    QTest::newRow("enormous region") << QRectF(-1e300, -1e300, 2e300, 2e300) << false << 0.0 << false << true;
    QTest::newRow("region as wide as the doubles")
        << QRectF(-1.7e308, -5, 1.7e308, 10) << false << 0.0 << true << true;
    QTest::newRow("long region: more leaves than the work limit")
        << QRectF(-2000, -5, 4000, 10) << false << 0.0 << true << true;
    QTest::newRow("tiny region") << QRectF(0.5, 0.5, 1e-9, 1e-9) << false << 0.0 << false << true;
}

// Regions and cell sizes that would make the search endless give no segments; regions too
// large for the work limit are searched coarser, within the limits, and still draw what they
// find, on the curve x = y. The field has no bound, so every cell is searched.
void TestMarchingSquares::searchesThatMustEnd()
{
    QFETCH(QRectF, region);
    QFETCH(bool, setMinimum);
    QFETCH(double, minCellSize);
    QFETCH(bool, coarse);
    QFETCH(bool, found);

    Field field([](double x, double y) { return x - y; });
    field.setRegion(region.left(), region.right(), region.top(), region.bottom());
    if (setMinimum)
        field.minCellSize = minCellSize;
    field.buildSegments();
    const MarchingSquares::Statistics& statistics = field.statistics();
    QCOMPARE(statistics.coarse(), coarse);
    QCOMPARE(!field.segments.isEmpty(), found);
    QVERIFY(statistics.boundedCells <= MarchingSquares::WorkLimit + MarchingSquares::RootLimit);
    for (const MarchingSquares::Segment& s : field.segments)
        for (const QPointF& p : {s.start, s.end})
            QVERIFY(std::fabs(p.x() - p.y())
                    <= 1e-9 * std::max(std::fabs(p.x()), statistics.leafWidth) + 1e-12);
}

// Runs the tests without creating an application object. The class is declared in a source file,
// so the moc output has to be included here for its meta-object to be compiled.
QTEST_APPLESS_MAIN(TestMarchingSquares)
#include "tst_marchingsquares.moc"
