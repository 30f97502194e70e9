// SPDX-License-Identifier: MIT
#include "backendregistry.h"
#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotsfactory.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/spacecurve.h>

#include <QtTest>

#include <cmath>
#include <limits>

using namespace Zorvan;

namespace {

// Upright, as the 2D plotter hands it to the curves: top is the smallest y.
const QRectF Viewport(-10, -10, 20, 20);
// QRectF takes a corner and a size, so this covers -5..5 on both axes, half the extent of
// Viewport.
const QRectF Viewport10(-5, -5, 10, 10);
const double Pi = M_PI;
// Marks "no interval" in the data tables. It has to be tested with std::isnan, because NaN
// compares unequal even to itself.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Lets the factory pick the curve type from the formula. The cast is unchecked, so the formula
// must be one that the factory plots as a plane curve in 2D. The caller owns the result; the tests
// hold it in a QScopedPointer.
PlaneCurve* curveFor(const QString& formula)
{
    const PlotBuilder builder = PlotsFactory::self()->requestPlot(Expression(formula), Space2D, {});
    return static_cast<PlaneCurve*>(builder.create(Qt::red, QStringLiteral("c")));
}

// A backend built straight from a lambda, for formulas the factory would give another type.
template<class Item = PlaneCurve>
Item* rawCurve(const QString& id, const QString& lambda)
{
    // The id picks the backend and Item has to agree with it: "2|2|q" goes with PlaneCurve,
    // "4|1|t" with SpaceCurve. The cast does not check this. The caller owns the result.
    return static_cast<Item*>(BackendRegistry::instance()->createPlotItem(id, Expression(lambda), {}));
}

// The angle the polyline turns through about the origin, in turns.
double windingTurns(const QVector<QPointF>& points)
{
    // Sums the signed angle between neighbouring points, counterclockwise positive with y upwards.
    // Fewer than two points give 0. The sum is right as long as neighbours lie less than half a
    // turn apart as seen from the origin.
    double total = 0;
    for (int i = 1; i < points.size(); ++i) {
        double d = std::atan2(points[i].y(), points[i].x())
                   - std::atan2(points[i - 1].y(), points[i - 1].x());
        // atan2 jumps by a full turn at the negative x axis. A step from 170 to -170 degrees reads
        // as -340 and becomes +20 here; the test below handles the other direction.
        if (d > Pi)
            d -= 2 * Pi;
        if (d < -Pi)
            d += 2 * Pi;
        total += d;
    }
    return total / (2 * Pi);
}

// Every segment of an implicit curve is a polyline of its own.
bool segmentJumps(const PlaneCurve& curve)
{
    // Each jump is the index just past a segment, so six points need the jumps 2, 4, 6, and the
    // last one equals the point count. An empty curve passes as well, so callers have to check for
    // points separately.
    const QVector<int> jumps = curve.jumps();
    if (jumps.size() * 2 != curve.points().size())
        return false;
    for (int i = 0; i < jumps.size(); ++i) {
        if (jumps[i] != 2 * (i + 1))
            return false;
    }
    return true;
}

} // namespace

// Qt Test runs the private slots as test functions. A slot with the suffix _data fills a table
// first, and its partner then runs once per row, so the two names must stay paired.
class TestCurves : public QObject
{
    Q_OBJECT
private slots:
    void examplesThroughTheModel_data();
    void examplesThroughTheModel();

    void polarSampling_data();
    void polarSampling();
    void polarNothingToSample_data();
    void polarNothingToSample();
    void polarFarViewportIsBounded();
    void polarImageAndTangent();

    void parametricPlane();
    void parametricMergesStraightRuns();
    void parametricInterval_data();
    void parametricInterval();
    void parametricImageIsAtZero();
    void parametricSpaceKeepsEverySample();

    void implicitCircle_data();
    void implicitCircle();
    void implicitNothingFound_data();
    void implicitNothingFound();
    void implicitIntervalsBoundTheRegion();
    void implicitPolarSpiral();
    void implicitPolarIgnoresIntervals();
    void implicitImageAndTangent();
};

void TestCurves::examplesThroughTheModel_data()
{
    // The column names and types must match the QFETCH lines of the test. Enumerators are stored
    // as int, so the columns need no metatype of their own.
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("dimension");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<int>("coordinates");
    QTest::addColumn<QStringList>("parameters");
    // True where the curve is made of separate two-point segments, as the implicit types are;
    // false where one unbroken polyline without jumps is expected.
    QTest::addColumn<bool>("segments");

    const QStringList xy{QStringLiteral("x"), QStringLiteral("y")};
    QTest::newRow("implicit cubic") << "x^3-y^2+2" << int(Space2D) << "Implicit Curve"
                                    << "newimplicit" << int(CartesianCoordinates) << xy << true;
    QTest::newRow("implicit quartic") << "y^2*(y^2-10)-x^2*(x^2-9)" << int(Space2D)
                                      << "Implicit Curve" << "newimplicit"
                                      << int(CartesianCoordinates) << xy << true;
    QTest::newRow("implicit polar equation")
        << "r+p=0" << int(Space2D) << "Polar implicit Curve 0=F(r: Radial, p: Polar)" << "newpolar"
        << int(PolarCoordinates) << QStringList{QStringLiteral("r"), QStringLiteral("p")} << true;
    // The parameter keeps the name written in the formula, q, although the type name speaks of p.
    QTest::newRow("polar") << "q->3*sin(q/0.142)" << int(Space2D) << "Polar Curve r=F(p: Polar)"
                           << "newpolar" << int(PolarCoordinates) << QStringList{QStringLiteral("q")}
                           << false;
    QTest::newRow("parametric plane")
        << "t->vector {t,t**2}" << int(Space2D) << "Parametric Curve 2D" << "newparametric"
        << int(CartesianCoordinates) << QStringList{QStringLiteral("t")} << false;
    QTest::newRow("parametric space")
        << "t->vector {t,t**2,t}" << int(Space3D) << "Parametric Curve 3D" << "newparametric3d"
        << int(CartesianCoordinates) << QStringList{QStringLiteral("t")} << false;
}

// Each example becomes its type through the model and is sampled by one update.
void TestCurves::examplesThroughTheModel()
{
    QFETCH(QString, formula);
    QFETCH(int, dimension);
    QFETCH(QString, typeName);
    QFETCH(QString, icon);
    QFETCH(int, coordinates);
    QFETCH(QStringList, parameters);
    QFETCH(bool, segments);

    PlotsModel model;
    // An empty list means that the formula was accepted. QCOMPARE leaves the test on a mismatch,
    // so the row read below exists.
    QCOMPARE(model.addFunction(formula, dimension, {}), QStringList());
    QCOMPARE(model.rowCount(), 1);
    // The pointer is used while the model is alive, and the test does not delete it.
    auto* item = model.index(0, 0).data(PlotsModel::PlotItemRole).value<PlotItem*>();
    auto* graph = dynamic_cast<FunctionGraph*>(item);
    QVERIFY(graph);
    QCOMPARE(graph->typeName(), typeName);
    QCOMPARE(graph->iconName(), icon);
    QCOMPARE(int(graph->coordinateSystem()), coordinates);
    QCOMPARE(int(graph->spaceDimension()), dimension);
    QCOMPARE(graph->parameters(), parameters);

    if (auto* space = dynamic_cast<SpaceCurve*>(item)) {
        // Both corners are the origin, an empty box, and thousands of points are still expected:
        // the sampling follows the range of t, not the region.
        space->update(QVector3D(), QVector3D());
        // A lower bound, because the resolution is left at its default here; the exact count is
        // checked in parametricSpaceKeepsEverySample.
        QVERIFY(space->points().size() >= 5000);
        QVERIFY(space->jumps().isEmpty());
        return;
    }
    auto* curve = dynamic_cast<PlaneCurve*>(item);
    QVERIFY(curve);
    curve->update(Viewport);
    QVERIFY(!curve->points().isEmpty());
    QVERIFY(curve->isCorrect());
    if (segments)
        QVERIFY(segmentJumps(*curve));
    else
        QVERIFY(curve->jumps().isEmpty());
}

void TestCurves::polarSampling_data()
{
    QTest::addColumn<QRectF>("viewport");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    // The steps are rounded up and the end adds one sample. For the viewport reaching 40, 80 pi /
    // (10 / (40 pi^2)) = 320 pi^3 = 9922.01, hence 9923 steps and 9924 samples.
    QTest::addColumn<int>("samples");
    QTest::addColumn<double>("startAngle");
    QTest::addColumn<double>("turns");

    const double none = NaN;
    // 32 pi over 20 / (16 pi^2) per step: 25.6 pi^3 = 793.8, so 794 steps through the end.
    QTest::newRow("16 turns within 16 of the origin")
        << Viewport << none << none << 795 << -16 * Pi << 16.0;
    // The viewport reaches 40: c = 40, 80 pi over 10 / (40 pi^2) per step.
    QTest::newRow("viewport reaching 40")
        << QRectF(30, -5, 10, 10) << none << none << 9924 << -40 * Pi << 40.0;
    // An interval takes the viewport's step: 2 pi / (20 / (16 pi^2)) = 49.6, so 50 steps.
    QTest::newRow("interval 0..2pi") << Viewport << 0.0 << 2 * Pi << 51 << 0.0 << 1.0;
    // pi / (20 / (16 pi^2)) = 24.8, so 25 steps and 26 samples. The start is the lower bound -2
    // pi, and half a turn forward is expected, not backward.
    QTest::newRow("interval below zero runs upwards")
        << Viewport << -2 * Pi << -Pi << 26 << -2 * Pi << 0.5;
}

// The unit circle r = 1: every sample is a point of its own, in increasing angle.
void TestCurves::polarSampling()
{
    QFETCH(QRectF, viewport);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(int, samples);
    QFETCH(double, startAngle);
    QFETCH(double, turns);

    // With r = 1 the position of a sample depends on its angle alone, so the checks below can
    // recover the sampled range from the points.
    QScopedPointer<PlaneCurve> curve(rawCurve(QStringLiteral("2|2|q"), QStringLiteral("q->1")));
    QVERIFY(curve && curve->isCorrect());
    if (!std::isnan(from))
        QVERIFY(curve->setInterval(QStringLiteral("q"), from, to));
    curve->setResolution(500); // the step of the viewport's measure
    curve->update(viewport);

    const QVector<QPointF>& points = curve->points();
    QCOMPARE(points.size(), samples);
    QVERIFY(curve->jumps().isEmpty());
    // sin(-16 pi) comes out as a tiny residue, not 0. The comparison of QPointF is approximate and
    // lets that pass.
    QCOMPARE(points.first(), QPointF(std::cos(startAngle), std::sin(startAngle)));
    for (const QPointF& p : points)
        QVERIFY(std::fabs(std::hypot(p.x(), p.y()) - 1) < 1e-12);
    // The full range, through its end: a closed curve closes.
    const double wound = windingTurns(points);
    // The sign shows that the angle increases, the amount that the end is reached. In the first
    // row, losing the last of the 794 steps would cost about 0.02 of a turn, far above the
    // tolerance.
    QVERIFY2(std::fabs(wound - turns) < 1e-9, qPrintable(QString::number(wound)));
}

void TestCurves::polarNothingToSample_data()
{
    QTest::addColumn<QRectF>("viewport");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");

    const double none = NaN;
    QTest::newRow("zero width") << QRectF(-5, -5, 0, 10) << none << none;
    QTest::newRow("zero height") << QRectF(-5, -5, 10, 0) << none << none;
    QTest::newRow("NaN viewport") << QRectF(NaN, -5, 10, 10) << none << none;
    QTest::newRow("infinite viewport")
        << QRectF(-5, -5, std::numeric_limits<double>::infinity(), 10) << none << none;
    // The viewport is a good one here, so it is the interval of length zero that has to stop the
    // sampling.
    QTest::newRow("empty interval") << Viewport << 2.0 << 2.0;
}

void TestCurves::polarNothingToSample()
{
    QFETCH(QRectF, viewport);
    QFETCH(double, from);
    QFETCH(double, to);

    QScopedPointer<PlaneCurve> curve(rawCurve(QStringLiteral("2|2|q"), QStringLiteral("q->1")));
    // setInterval must accept even the empty interval 2..2; it is update that then yields no
    // points.
    if (!std::isnan(from))
        QVERIFY(curve->setInterval(QStringLiteral("q"), from, to));
    curve->update(viewport);
    QVERIFY(curve->points().isEmpty());
    QVERIFY(curve->jumps().isEmpty());
}

// A viewport panned 1e9 away asks for c = 1e9 turns in steps of 20 / (c pi^2): about 3e18
// samples. The step is widened instead, so that the update stays bounded.
void TestCurves::polarFarViewportIsBounded()
{
    QScopedPointer<PlaneCurve> curve(rawCurve(QStringLiteral("2|2|q"), QStringLiteral("q->1")));
    curve->update(QRectF(1e9, -10, 20, 20));
    const QVector<QPointF>& points = curve->points();
    // Guards the other side of the bound: widening the step must not shrink the curve to a handful
    // of points.
    QVERIFY(points.size() > 1000);
    // At most 2^18 = 262144 steps, plus the sample at the end.
    QVERIFY(points.size() <= (1 << 18) + 1);
    QVERIFY(curve->jumps().isEmpty());
}

void TestCurves::polarImageAndTangent()
{
    QScopedPointer<PlaneCurve> curve(curveFor(QStringLiteral("q->3*sin(q/0.142)")));
    // No update has run, so the answer cannot rest on sampled points. The pointer comes back
    // unchanged, with an empty text.
    QCOMPARE(curve->image(QPointF(1.5, -2)), qMakePair(QPointF(1.5, -2), QString()));
    QVERIFY(curve->tangent(QPointF(1.5, -2)).isNull());
}

// t -> (t, t^2) over +-5 * 3.1415 in ten times the resolution of steps, through the end; a
// parabola has no straight run to merge.
void TestCurves::parametricPlane()
{
    QScopedPointer<PlaneCurve> curve(curveFor(QStringLiteral("t->vector {t,t**2}")));
    curve->setResolution(500);
    curve->update(Viewport);
    const QVector<QPointF>& points = curve->points();
    QCOMPARE(points.size(), 5001);
    // The range uses 3.1415 rather than pi: 5 * 3.1415 = 15.7075. That lies outside the viewport's
    // -10..10, so the samples are not clipped to it.
    QCOMPARE(points.first(), QPointF(-15.707500000000001, 15.707500000000001 * 15.707500000000001));
    QCOMPARE(points.last(), QPointF(15.707500000000001, 15.707500000000001 * 15.707500000000001));
    curve->setResolution(2);
    curve->update(Viewport);
    // 2 * 10 steps and the end give 21. The second update replaces the 5001 points of the first
    // instead of adding to them.
    QCOMPARE(curve->points().size(), 21);
    QVERIFY(curve->jumps().isEmpty());
}

// A line folds into its two ends; |t| into its two straight pieces around the corner.
void TestCurves::parametricMergesStraightRuns()
{
    QScopedPointer<PlaneCurve> line(curveFor(QStringLiteral("t->vector {t,2*t+1}")));
    line->update(Viewport);
    // Both coordinates are linear in t, so all inner samples drop out. The first end is t =
    // -15.7075 with y = 2 * -15.7075 + 1 = -30.415.
    QCOMPARE(line->points().size(), 2);
    QCOMPARE(line->points().first(), QPointF(-15.7075, -30.415));

    QScopedPointer<PlaneCurve> corner(curveFor(QStringLiteral("t->vector {t,abs(t)}")));
    corner->update(Viewport);
    // Two ends and the corner make three. A fourth is allowed because rounding in t may miss 0 and
    // leave a point on either side of it.
    QVERIFY(corner->points().size() >= 3 && corner->points().size() <= 4);
    QVERIFY(corner->jumps().isEmpty());
}

void TestCurves::parametricInterval_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    // A range rather than one count, for the sake of the last row: 5000 steps over 1e5 would be 20
    // each, far below the spacing of 16384, so adding one would not change t. About 1e5 / 16384 =
    // 6 spacings fit in the interval.
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");

    QTest::newRow("0..1") << 0.0 << 1.0 << 5001 << 5001;
    QTest::newRow("empty") << 1.0 << 1.0 << 0 << 0;
    // The doubles there lie 16384 apart: the few of the interval are sampled.
    QTest::newRow("step below the precision of t") << 1e20 << 1e20 + 1e5 << 2 << 8;
}

void TestCurves::parametricInterval()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(int, minimum);
    QFETCH(int, maximum);

    QScopedPointer<PlaneCurve> plane(curveFor(QStringLiteral("t->vector {t,t**2}")));
    QVERIFY(plane->setInterval(QStringLiteral("t"), from, to));
    plane->setResolution(500);
    plane->update(Viewport);
    QVERIFY2(plane->points().size() >= minimum && plane->points().size() <= maximum,
             qPrintable(QString::number(plane->points().size())));
    // The first component is t itself, so this checks that no sample oversteps either end. For the
    // empty interval there is nothing to loop over.
    for (const QPointF& p : plane->points())
        QVERIFY(p.x() >= from && p.x() <= to);

    QScopedPointer<SpaceCurve> space(rawCurve<SpaceCurve>(QStringLiteral("4|1|t"),
                                                           QStringLiteral("t->vector {t,t**2,t}")));
    QVERIFY(space->setInterval(QStringLiteral("t"), from, to));
    space->setResolution(500);
    space->update(QVector3D(), QVector3D());
    // Just the count is compared. QVector3D holds floats, and the float nearest to 1e20 lies about
    // 2e12 above it, outside the interval, so the bounds check used for the plane curve would not
    // hold here.
    QVERIFY(space->points().size() >= minimum && space->points().size() <= maximum);
}

void TestCurves::parametricImageIsAtZero()
{
    QScopedPointer<PlaneCurve> curve(curveFor(QStringLiteral("t->vector {t+1,t**2+2}")));
    // The image is the point at t = 0, (0 + 1, 0 + 2), wherever the pointer is; two different
    // pointers show that it has no influence.
    for (const QPointF& pointer : {QPointF(0, 0), QPointF(7, -3)})
        QCOMPARE(curve->image(pointer), qMakePair(QPointF(1, 2), QString()));
    QVERIFY(curve->tangent(QPointF(7, -3)).isNull());
}

// No merging in space: a straight line still has a point per sample, in single precision.
void TestCurves::parametricSpaceKeepsEverySample()
{
    QScopedPointer<SpaceCurve> curve(rawCurve<SpaceCurve>(QStringLiteral("4|1|t"),
                                                           QStringLiteral("t->vector {t,2*t,3*t}")));
    QVERIFY(curve && curve->isCorrect());
    curve->setResolution(500);
    // The corners run from high to low, and the full set of samples is still expected.
    curve->update(QVector3D(100, 100, 100), QVector3D(-100, -100, -100));
    const QVector<QVector3D>& points = curve->points();
    QCOMPARE(points.size(), 5001);
    // The products are formed in double and rounded once to float, to match the single precision
    // of the stored points.
    QCOMPARE(points.first(), QVector3D(-15.7075f, float(2 * -15.7075), float(3 * -15.7075)));
    QVERIFY(curve->jumps().isEmpty());
}

void TestCurves::implicitCircle_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("lambda");

    QTest::newRow("Cartesian") << "2|1|x,y" << "(x,y)->x^2+y^2-4";
    // The id lists the arguments as p,r while the lambda takes (r,p); the two orders are
    // independent and both are needed as written.
    QTest::newRow("polar") << "2|2|p,r" << "(r,p)->r-2";
}

// The circle of radius 2 over -5..5: two points per segment, on the circle to within the
// interpolation error of a 1/32 leaf, around the whole circle.
void TestCurves::implicitCircle()
{
    QFETCH(QString, id);
    QFETCH(QString, lambda);

    QScopedPointer<PlaneCurve> curve(rawCurve(id, lambda));
    QVERIFY(curve && curve->isCorrect());
    curve->update(Viewport10);
    QVERIFY(curve->points().size() > 100);
    QVERIFY(segmentJumps(*curve));
    QCOMPARE(curve->jumps().last(), curve->points().size());
    // Linear interpolation of x^2 over an edge of 1/32 is off by at most (1/32)^2 / 4 = 0.00024.
    // The field rises by 4 per unit at radius 2, so the Cartesian points miss by about 0.00006,
    // well within 0.01.
    for (const QPointF& p : curve->points())
        QVERIFY(std::fabs(std::hypot(p.x(), p.y()) - 2) < 0.01);
    // The radius check alone would pass for half a circle. These 64 places lie 2 * pi / 32 = 0.196
    // apart, so a missing arc longer than about 0.4 leaves one of them without a point within 0.1.
    for (int i = 0; i < 64; ++i) {
        const QPointF on(2 * std::cos(i * Pi / 32), 2 * std::sin(i * Pi / 32));
        QVERIFY(std::any_of(curve->points().begin(), curve->points().end(),
                            [on](const QPointF& p) { return QLineF(p, on).length() < 0.1; }));
    }
}

void TestCurves::implicitNothingFound_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("lambda");
    QTest::addColumn<QRectF>("viewport");

    const QString cartesian = QStringLiteral("2|1|x,y");
    QTest::newRow("no zero: x^2+y^2+1") << cartesian << "(x,y)->x^2+y^2+1" << Viewport;
    QTest::newRow("circle panned out of view") << cartesian << "(x,y)->x^2+y^2-4"
                                               << QRectF(50, 50, 20, 20);
    // x = y does pass through this region, at (1, 1), so the result is empty because the region
    // has no area and not because there is no zero. The polar row is alike: r = 2 crosses y = 1
    // near x = 1.73 and x = -1.73.
    QTest::newRow("zero width viewport") << cartesian << "(x,y)->x-y" << QRectF(1, -5, 0, 10);
    QTest::newRow("polar, zero height viewport") << "2|2|p,r" << "(r,p)->r-2" << QRectF(-5, 1, 10, 0);
}

void TestCurves::implicitNothingFound()
{
    QFETCH(QString, id);
    QFETCH(QString, lambda);
    QFETCH(QRectF, viewport);

    QScopedPointer<PlaneCurve> curve(rawCurve(id, lambda));
    QVERIFY(curve && curve->isCorrect());
    curve->update(viewport);
    QVERIFY(curve->points().isEmpty());
    QVERIFY(curve->jumps().isEmpty());
    // Finding nothing is a valid result and must not be reported as an error.
    QVERIFY(curve->isCorrect());
}

// The search starts at the low bounds, so no point lies below an interval; an argument without
// an interval keeps the viewport's extent.
void TestCurves::implicitIntervalsBoundTheRegion()
{
    QScopedPointer<PlaneCurve> both(rawCurve(QStringLiteral("2|1|x,y"), QStringLiteral("(x,y)->x^2+y^2-4")));
    QVERIFY(both->setInterval(QStringLiteral("x"), 0, 5));
    QVERIFY(both->setInterval(QStringLiteral("y"), 0, 5));
    both->update(Viewport10);
    QVERIFY(!both->points().isEmpty());
    QVERIFY(segmentJumps(*both));
    // No tolerance: interpolated points stay between the cell corners, and the first corners lie
    // on the bound 0 itself.
    for (const QPointF& p : both->points())
        QVERIFY(p.x() >= 0 && p.y() >= 0);

    QScopedPointer<PlaneCurve> xOnly(rawCurve(QStringLiteral("2|1|x,y"), QStringLiteral("(x,y)->x^2+y^2-4")));
    QVERIFY(xOnly->setInterval(QStringLiteral("x"), 0, 5));
    xOnly->update(Viewport10);
    bool below = false;
    for (const QPointF& p : xOnly->points()) {
        QVERIFY(p.x() >= 0);
        // The right half of the circle reaches down to (0, -2). A point below -1 proves that the
        // interval of x did not restrict y.
        below = below || p.y() < -1;
    }
    QVERIFY(below);
}

// r + p = 0 with p = atan2(y, x) in (-pi, pi]: the spiral r = -p lies in the lower half plane;
// the upper half has r + p > 0 everywhere (only the cut along the negative x axis changes sign).
void TestCurves::implicitPolarSpiral()
{
    QScopedPointer<PlaneCurve> curve(curveFor(QStringLiteral("r+p=0")));
    QVERIFY(curve && curve->isCorrect());
    curve->update(Viewport);
    QVERIFY(segmentJumps(*curve));
    int onSpiral = 0;
    for (const QPointF& p : curve->points()) {
        // The spiral touches the x axis at the origin and at (-pi, 0), so a small overshoot is
        // allowed.
        QVERIFY2(p.y() < 0.1, qPrintable(QStringLiteral("%1 %2").arg(p.x()).arg(p.y())));
        // Close to the negative x axis, atan2 flips from -pi to pi: a point just above (-pi, 0)
        // would give r + p near 2 pi instead of 0. Such points are left out of the equation check.
        if (p.y() < -0.1) {
            QVERIFY(std::fabs(std::hypot(p.x(), p.y()) + std::atan2(p.y(), p.x())) < 0.01);
            ++onSpiral;
        }
    }
    // Without a count the loop would also pass for a curve with no points, or with points near the
    // axis alone.
    QVERIFY(onSpiral > 100);
}

void TestCurves::implicitPolarIgnoresIntervals()
{
    QScopedPointer<PlaneCurve> plain(curveFor(QStringLiteral("r+p=0")));
    QScopedPointer<PlaneCurve> bounded(curveFor(QStringLiteral("r+p=0")));
    // If applied, these bounds would cut the spiral r = -p off at r = 1, while the whole one runs
    // to r = pi. Both calls must still report success.
    QVERIFY(bounded->setInterval(QStringLiteral("r"), 0, 1));
    QVERIFY(bounded->setInterval(QStringLiteral("p"), -1, 0));
    plain->update(Viewport);
    bounded->update(Viewport);
    // Keeps the comparison below from passing on two empty curves.
    QVERIFY(!bounded->points().isEmpty());
    QCOMPARE(bounded->points(), plain->points());
    QCOMPARE(bounded->jumps(), plain->jumps());
}

void TestCurves::implicitImageAndTangent()
{
    QScopedPointer<PlaneCurve> cartesian(curveFor(QStringLiteral("x^3-y^2+2")));
    QScopedPointer<PlaneCurve> polar(curveFor(QStringLiteral("r+p=0")));
    // On neither curve: 1.25^3 - 9 + 2 is about -5.05, and r + p is about 3.25 - 1.18 = 2.07. An
    // image that snapped to the curve would show.
    const QPointF pointer(1.25, -3);
    // The Cartesian backend answers with the origin and the polar one with the pointer itself; the
    // difference is expected.
    QCOMPARE(cartesian->image(pointer), qMakePair(QPointF(0, 0), QString()));
    QCOMPARE(polar->image(pointer), qMakePair(pointer, QString()));
    QVERIFY(cartesian->tangent(pointer).isNull());
    QVERIFY(polar->tangent(pointer).isNull());
}

// Supplies a main without a GUI application. The moc include after it is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCurves)
#include "tst_curves.moc"
