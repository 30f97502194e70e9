// SPDX-License-Identifier: MIT
#include "segmentjoin.h"

#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotsfactory.h>

#include <QtTest>

#include <algorithm>

using namespace Zorvan;

namespace {

// Feeds joinSegments loose two-point segments and checks that they come back as connected
// polylines with no segment lost, added or moved. Hand-made lines pass through asSegments and
// sampled implicit curves come from curveFor; both arrive as points plus jumps, each jump being
// the index one past a polyline's last point. segmentsOf then reduces input and output to sorted
// lists, so that order and direction don't matter. Input of other shapes must come back unchanged.
PlaneCurve* curveFor(const QString& formula)
{
    const PlotBuilder builder = PlotsFactory::self()->requestPlot(Expression(formula), Space2D, {});
    return static_cast<PlaneCurve*>(builder.create(Qt::red, QStringLiteral("c")));
}

// The segments of polylines, each as its ends in order, orientation ignored.
QVector<QPair<QPair<double, double>, QPair<double, double>>> segmentsOf(const Polylines& p)
{
    QVector<QPair<QPair<double, double>, QPair<double, double>>> out;
    int start = 0;
    for (int end : p.jumps) {
        // Starts at the polyline's second point, so no segment bridges two polylines: jumps {2, 4}
        // give 0-1 and 2-3, never 1-2. Points after the last jump are not looked at.
        for (int i = start + 1; i < end; ++i) {
            auto a = qMakePair(p.points[i - 1].x(), p.points[i - 1].y());
            auto b = qMakePair(p.points[i].x(), p.points[i].y());
            // The smaller end goes first, so a segment and its reverse give the same entry.
            // Duplicates stay in the list and count in the comparison.
            out.append(b < a ? qMakePair(b, a) : qMakePair(a, b));
        }
        start = end;
    }
    std::sort(out.begin(), out.end());
    return out;
}

Polylines asSegments(const QVector<QLineF>& lines)
{
    Polylines p;
    for (const QLineF& l : lines) {
        p.points << l.p1() << l.p2();
        p.jumps << p.points.size();
    }
    return p;
}

} // namespace

class TestSegmentJoin : public QObject
{
    Q_OBJECT
private slots:
    void joinsWhatSharesEnds_data();
    void joinsWhatSharesEnds();
    void closedLoopsOfImplicitCurves_data();
    void closedLoopsOfImplicitCurves();
    void otherCurvesStayAsTheyAre();
};

void TestSegmentJoin::joinsWhatSharesEnds_data()
{
    QTest::addColumn<QVector<QLineF>>("segments");
    QTest::addColumn<int>("polylines");

    QTest::newRow("a path in order") << QVector<QLineF>{{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 2, 1}} << 1;
    QTest::newRow("a path out of order, some reversed")
        << QVector<QLineF>{{1, 1, 2, 1}, {1, 0, 0, 0}, {1, 0, 1, 1}} << 1;
    QTest::newRow("a closed square") << QVector<QLineF>{{0, 0, 1, 0}, {1, 1, 1, 0}, {1, 1, 0, 1}, {0, 1, 0, 0}} << 1;
    QTest::newRow("two apart") << QVector<QLineF>{{0, 0, 1, 0}, {5, 5, 6, 6}} << 2;
    QTest::newRow("ends that differ in the last bit stay apart")
        << QVector<QLineF>{{0, 0, 1, 0}, {std::nextafter(1.0, 2.0), 0, 2, 0}} << 2;
    // The four outer ends each belong to one segment, and a polyline has only two ends, so two is
    // the fewest possible.
    QTest::newRow("a crossing of four") << QVector<QLineF>{{-1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}} << 2;
}

// Every segment appears once in the polylines, and segments that share an end are joined.
void TestSegmentJoin::joinsWhatSharesEnds()
{
    QFETCH(QVector<QLineF>, segments);
    QFETCH(int, polylines);
    const Polylines in = asSegments(segments);
    const Polylines out = joinSegments(in.points, in.jumps);
    QCOMPARE(out.jumps.size(), polylines);
    // A failing QCOMPARE returns, so the count above has ruled out an empty list before last() is
    // called.
    QCOMPARE(out.jumps.last(), out.points.size());
    QCOMPARE(segmentsOf(out), segmentsOf(in));
}

void TestSegmentJoin::closedLoopsOfImplicitCurves_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("loops");
    QTest::newRow("circle") << "x^2+y^2=25" << 1;
    QTest::newRow("two circles") << "((x-3)^2+y^2-4)*((x+3)^2+y^2-4)=0" << 2;
}

// The contour of a closed curve becomes one closed polyline per loop.
void TestSegmentJoin::closedLoopsOfImplicitCurves()
{
    QFETCH(QString, formula);
    QFETCH(int, loops);
    QScopedPointer<PlaneCurve> curve(curveFor(formula));
    curve->update(QRectF(-10, -10, 20, 20));
    const Polylines in{curve->points(), curve->jumps()};
    // Shows that the curve arrives in many pieces; one already joined would prove nothing.
    QVERIFY(in.jumps.size() > 100);
    const Polylines out = joinSegments(in.points, in.jumps);
    QCOMPARE(out.jumps.size(), loops);
    int start = 0;
    for (int end : out.jumps) {
        QCOMPARE(out.points[start], out.points[end - 1]);
        start = end;
    }
    QCOMPARE(segmentsOf(out), segmentsOf(in));
}

void TestSegmentJoin::otherCurvesStayAsTheyAre()
{
    const QVector<QPointF> points{{0, 0}, {1, 1}, {2, 0}, {3, 1}};
    // No jumps, a jump short of the four points, and polylines of three points and one.
    for (const QVector<int>& jumps : {QVector<int>{}, QVector<int>{2}, QVector<int>{3, 4}}) {
        const Polylines out = joinSegments(points, jumps);
        QCOMPARE(out.points, points);
        QCOMPARE(out.jumps, jumps);
    }
    QVERIFY(joinSegments({}, {}).points.isEmpty());
}

QTEST_GUILESS_MAIN(TestSegmentJoin)
#include "tst_segmentjoin.moc"
