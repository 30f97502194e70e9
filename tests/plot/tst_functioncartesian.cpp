// SPDX-License-Identifier: MIT
#include "abstractplanecurve.h"
#include "backendregistry.h"
#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotsfactory.h>

#include <ast.h>

#include <QtTest>

#include <cmath>

using namespace Zorvan;

namespace {

const QRectF Viewport(-10, 10, 20, -20);

// Returns an object that the caller must delete; the tests hold it in a QScopedPointer. The cast
// is unchecked, so only formulas that are drawn as plane curves may be passed.
PlaneCurve* curveFor(const QString& formula, int resolution = 200)
{
    const PlotBuilder builder = PlotsFactory::self()->requestPlot(Expression(formula), Space2D, {});
    auto* curve = static_cast<PlaneCurve*>(builder.create(Qt::red, QStringLiteral("c")));
    if (curve)
        curve->setResolution(resolution);
    return curve;
}

// A backend built straight from a lambda, for formulas that the factory would not accept.
PlaneCurve* rawCurve(const QString& id, const QString& lambda)
{
    return static_cast<PlaneCurve*>(
        BackendRegistry::instance()->createPlotItem(id, Expression(lambda), {}));
}

} // namespace

// These tests look at single curves in detail: which points and jumps an update leaves, and what
// image() and tangent() answer for a position.
class TestFunctionCartesian : public QObject
{
    Q_OBJECT
private slots:
    void constantIsTwoPoints();
    void reciprocalJumpIsRefined();
    void integerFormatJumpsAtEveryStep();
    void integerFormatJumpsSkipTheNextSample();
    void jumpInvariants_data();
    void jumpInvariants();
    void nothingToSample_data();
    void nothingToSample();
    void intervalFixesTheRange();
    void functionXSwapsPoints();
    void image();
    void imageOutsideInterval_data();
    void imageOutsideInterval();
    void imageOfNonRealValue();
    void tangent_data();
    void tangent();
    void derivativeOnlyWhenAsked();
    void slopeLine();
};

void TestFunctionCartesian::constantIsTwoPoints()
{
    // A constant has no free variable for the factory: build the function of x directly.
    QScopedPointer<PlaneCurve> curve(rawCurve(QStringLiteral("2|1|x"), QStringLiteral("x->5")));
    // Built without the factory's checks, so the curve's own state is tested before it is used.
    QVERIFY(curve && curve->isCorrect());
    QCOMPARE(curve->typeName(), QStringLiteral("Plane Curve F(y)"));
    curve->update(Viewport);
    const QVector<QPointF>& points = curve->points();
    // Points between the ends of a straight level line add nothing, so only the two ends of the
    // window are kept.
    QCOMPARE(points.size(), 2);
    QCOMPARE(points.first(), QPointF(-10, 5));
    QCOMPARE(points.last(), QPointF(10, 5));
    QVERIFY(curve->jumps().isEmpty());
}

void TestFunctionCartesian::reciprocalJumpIsRefined()
{
    // No sample falls on the pole itself.
    QScopedPointer<PlaneCurve> curve(curveFor(QStringLiteral("1/x")));
    // The step is 20.05 / 200 = 0.10025, so even samples fall at x = -0.0753 and x = 0.025, on
    // either side of the pole.
    curve->update(QRectF(-10, 10, 20.05, -20));
    const QVector<QPointF>& points = curve->points();
    const QVector<int> jumps = curve->jumps();
    QCOMPARE(jumps.size(), 1);

    const int j = jumps.first();
    // The jump index j names the first point after the break; for 1/x that is the first positive
    // value.
    QVERIFY(points.at(j - 1).y() < 0);
    QVERIFY(points.at(j).y() > 0);
    QVERIFY(points.at(j - 1).x() < 0.1 && points.at(j).x() > -0.1);
    const double step = 20.05 / 200;
    // Halving the interval five times would give exactly step / 32, about 0.0031. The pole must be
    // enclosed more tightly than that, not merely by two neighbouring samples.
    QVERIFY2(points.at(j).x() - points.at(j - 1).x() < step / 32,
             qPrintable(QString::number(points.at(j).x() - points.at(j - 1).x())));
    QVERIFY(points.at(j - 1).x() < 0 && points.at(j).x() > 0);
}

void TestFunctionCartesian::integerFormatJumpsAtEveryStep()
{
    QScopedPointer<PlaneCurve> curve(curveFor(QStringLiteral("floor(x)")));
    curve->update(Viewport);
    const QVector<QPointF>& points = curve->points();
    const QVector<int> jumps = curve->jumps();

    // Values -10 .. 10: one jump per change of value, none refined.
    QCOMPARE(jumps.size(), 20);
    for (int j : jumps) {
        QCOMPARE(points.at(j).y() - points.at(j - 1).y(), 1.);
        // The samples are 20 / 200 = 0.1 apart, so the two points beside a jump are still plain
        // neighbours.
        QVERIFY(qAbs(points.at(j).x() - points.at(j - 1).x() - 0.1) < 1e-9);
    }
    // Each flat step folds to its two ends.
    QVERIFY(points.size() <= 2 * 21);
}

void TestFunctionCartesian::integerFormatJumpsSkipTheNextSample()
{
    // floor(5x^2) changes on every sample of [2, 10): about every other sample is a jump, the
    // ones in between are skipped.
    QScopedPointer<PlaneCurve> curve(curveFor(QStringLiteral("floor(5*x*x)"), 80));
    // The step is 8 / 80 = 0.1. From x = 2.0 to 2.1 the value 5x^2 already goes from 20 to 22.05,
    // and it grows faster further on.
    curve->update(QRectF(2, 10, 8, -20));
    const QVector<int> jumps = curve->jumps();
    // The upper bound is half of the 80 steps, which is what one jump for every two samples
    // allows.
    QVERIFY(jumps.size() > 25 && jumps.size() <= 40);
    for (int i = 1; i < jumps.size(); ++i)
        QVERIFY(jumps.at(i) > jumps.at(i - 1));
}

void TestFunctionCartesian::jumpInvariants_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("jumps");

    QTest::newRow("sin") << "sin(x)" << false;
    QTest::newRow("parabola") << "x*x" << false;
    QTest::newRow("tan") << "tan(x)" << true;
    QTest::newRow("reciprocal") << "1/x" << true;
    QTest::newRow("floor") << "floor(x)" << true;
    QTest::newRow("sign") << "sign(x)" << true;
    // Undefined values are not jumps: neither a curve without any defined point nor the edge of
    // sqrt(x) at 0 may be listed.
    QTest::newRow("nan everywhere") << "sqrt(-1-x*x)" << false;
    QTest::newRow("nan half") << "sqrt(x)" << false;
}

void TestFunctionCartesian::jumpInvariants()
{
    QFETCH(QString, formula);
    QFETCH(bool, jumps);

    QScopedPointer<PlaneCurve> curve(curveFor(formula, 500));
    curve->update(Viewport);
    const QVector<int> list = curve->jumps();
    QCOMPARE(!list.isEmpty(), jumps);
    for (int i = 0; i < list.size(); ++i) {
        // A jump index needs a point before it, so 0 is not valid, and it must refer to an
        // existing point.
        QVERIFY(list.at(i) >= 1 && list.at(i) < curve->points().size());
        if (i > 0)
            QVERIFY(list.at(i) > list.at(i - 1));
    }
    // The x must strictly increase, with no point repeated by refinement. Written as a negation,
    // the condition lets a comparison with NaN pass.
    for (int i = 1; i < curve->points().size(); ++i)
        QVERIFY(!(curve->points().at(i).x() <= curve->points().at(i - 1).x()));
}

void TestFunctionCartesian::nothingToSample_data()
{
    QTest::addColumn<QRectF>("viewport");
    QTest::addColumn<int>("resolution");
    QTest::addColumn<int>("maxPoints");

    // A maximum of 0 asks for no points and no jumps. The resolution or the range is unusable in
    // these rows: no steps, zero or negative width, or ends that are not finite.
    QTest::newRow("resolution 0") << Viewport << 0 << 0;
    QTest::newRow("negative resolution") << Viewport << -5 << 0;
    QTest::newRow("min equals max") << QRectF(3, 1, 0, -2) << 200 << 0;
    QTest::newRow("reversed") << QRectF(3, 1, -2, -2) << 200 << 0;
    QTest::newRow("nan") << QRectF(qQNaN(), 1, 2, -2) << 200 << 0;
    QTest::newRow("infinite") << QRectF(-qInf(), 1, qInf(), -2) << 200 << 0;
    // Both ends: a line.
    QTest::newRow("resolution 1") << Viewport << 1 << 2;
    // A step below the precision of x must not hang the loop.
    QTest::newRow("step below precision") << QRectF(1e17, 1, 1, -2) << 200 << 201;
}

void TestFunctionCartesian::nothingToSample()
{
    QFETCH(QRectF, viewport);
    QFETCH(int, resolution);
    QFETCH(int, maxPoints);

    QScopedPointer<PlaneCurve> curve(curveFor(QStringLiteral("sin(x)"), resolution));
    curve->update(viewport);
    QVERIFY(curve->points().size() <= maxPoints);
    if (maxPoints == 0)
        QVERIFY(curve->jumps().isEmpty());
}

void TestFunctionCartesian::intervalFixesTheRange()
{
    QScopedPointer<PlaneCurve> curve(curveFor(QStringLiteral("x*x")));
    // The interval takes the place of the window's -10 to 10, so the ends expected below are the
    // values of x*x at 1 and 3.
    QVERIFY(curve->setInterval(QStringLiteral("x"), 1., 3.));
    curve->update(Viewport);
    QCOMPARE(curve->points().first(), QPointF(1, 1));
    QCOMPARE(curve->points().last(), QPointF(3, 9));
    for (const QPointF& p : curve->points())
        QVERIFY(p.x() >= 1 && p.x() <= 3);
}

void TestFunctionCartesian::functionXSwapsPoints()
{
    QScopedPointer<PlaneCurve> curve(curveFor(QStringLiteral("y*y")));
    QCOMPARE(curve->typeName(), QStringLiteral("Plane Curve F(x)"));
    // y runs over the viewport's vertical extent.
    curve->update(QRectF(-2, 10, 4, -20));
    const QVector<QPointF>& points = curve->points();
    QVERIFY(points.size() > 100);
    // Points are stored as (F(y), y) and ordered by y from the lowest to the highest, so both ends
    // have x = 100.
    QCOMPARE(points.first(), QPointF(100, -10));
    QCOMPARE(points.last(), QPointF(100, 10));
    for (const QPointF& p : points) {
        QVERIFY(p.y() >= -10 && p.y() <= 10);
        QCOMPARE(p.x(), p.y() * p.y());
    }

    // Always resampled, also for the same viewport.
    curve->setResolution(10);
    curve->update(QRectF(-2, 10, 4, -20));
    // Ten steps give at most 11 points, where the first update gave more than 100; points kept
    // from before would show.
    QVERIFY(curve->points().size() <= 11);

    QScopedPointer<PlaneCurve> steps(curveFor(QStringLiteral("floor(y)")));
    steps->update(Viewport);
    QCOMPARE(steps->jumps().size(), 20);
    // The function's value is the x coordinate here, so the step of 1 appears in x, not in y.
    for (int j : steps->jumps())
        QCOMPARE(steps->points().at(j).x() - steps->points().at(j - 1).x(), 1.);
}

void TestFunctionCartesian::image()
{
    QScopedPointer<PlaneCurve> y(curveFor(QStringLiteral("x*x")));
    // The given x is kept and the y of 7 is replaced by the curve's value, 1. For x = F(y), below,
    // y is kept and x is replaced.
    QCOMPARE(y->image(QPointF(1, 7)), qMakePair(QPointF(1, 1), QStringLiteral("x=1.00 y=1.00")));
    QCOMPARE(y->image(QPointF(-0.5, 0)).second, QStringLiteral("x=-0.50 y=0.25"));

    QScopedPointer<PlaneCurve> x(curveFor(QStringLiteral("y*y")));
    QCOMPARE(x->image(QPointF(7, 2)), qMakePair(QPointF(4, 2), QStringLiteral("x=4 y=2")));
    QVERIFY(x->setInterval(QStringLiteral("y"), 0., 1.));
    QCOMPARE(x->image(QPointF(7, 2)).first, QPointF(4, 2));
    QVERIFY(y->errors().isEmpty() && x->errors().isEmpty());
}

void TestFunctionCartesian::imageOutsideInterval_data()
{
    QTest::addColumn<double>("x");
    // The bounds themselves count as outside: image() answers only strictly between 0 and 2.
    QTest::newRow("lower bound") << 0.;
    QTest::newRow("upper bound") << 2.;
    QTest::newRow("outside") << 5.;
    QTest::newRow("nan") << qQNaN();
}

void TestFunctionCartesian::imageOutsideInterval()
{
    QFETCH(double, x);
    QScopedPointer<PlaneCurve> curve(curveFor(QStringLiteral("x*x")));
    QVERIFY(curve->setInterval(QStringLiteral("x"), 0., 2.));
    // The answer for a position without a value is the origin with an empty text. The text tells
    // it apart from a curve that really passes through (0, 0).
    QCOMPARE(curve->image(QPointF(x, 1)), qMakePair(QPointF(0, 0), QString()));
    QCOMPARE(curve->image(QPointF(1, 1)).first, QPointF(1, 1));
}

void TestFunctionCartesian::imageOfNonRealValue()
{
    // The lambda gives a vector where a number is needed, which shows only when it is evaluated.
    QScopedPointer<PlaneCurve> curve(rawCurve(QStringLiteral("2|1|x"), QStringLiteral("x->vector {x, x}")));
    QVERIFY(curve);
    curve->image(QPointF(1, 1));
    curve->image(QPointF(2, 1));
    QVERIFY(!curve->isCorrect());
    // Two failing calls leave one message, so moving the mouse along such a curve would not pile
    // up copies.
    QCOMPARE(curve->errors().count(QStringLiteral("We can only draw Real results.")), 1);
}

void TestFunctionCartesian::tangent_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<double>("slope");

    QTest::newRow("parabola at 1") << "x*x" << QPointF(1, 0) << 2.;
    QTest::newRow("parabola at -2") << "x*x" << QPointF(-2, 0) << -4.;
    QTest::newRow("sine at 0") << "sin(x)" << QPointF(0, 0) << 1.;
    QTest::newRow("parabola at 0") << "x*x" << QPointF(0, 5) << 0.;
    // The term 0*x keeps a variable in the formula, so the factory accepts it although the value
    // is constant.
    QTest::newRow("constant") << "0*x+5" << QPointF(3, 0) << 0.;
    // For x = F(y) the slope is dx/dy, here 2 at y = 1.
    QTest::newRow("x = y*y at 1") << "y*y" << QPointF(0, 1) << 2.;
}

void TestFunctionCartesian::tangent()
{
    QFETCH(QString, formula);
    QFETCH(QPointF, at);
    QFETCH(double, slope);

    QScopedPointer<PlaneCurve> curve(curveFor(formula));
    const QLineF line = curve->tangent(at);
    QLineF expected = Zorvan::slopeLine(slope);
    // A curve x = F(y) is the mirror image of y = F(x), so the expected line has x and y exchanged
    // at both ends.
    if (formula.contains(QLatin1Char('y')))
        expected = QLineF(expected.y1(), expected.x1(), expected.y2(), expected.x2());
    // The tolerance leaves room for a derivative that is found numerically.
    QVERIFY2(qAbs(line.x1() - expected.x1()) < 1e-4 && qAbs(line.y1() - expected.y1()) < 1e-4,
             qPrintable(QStringLiteral("(%1, %2)").arg(line.x1()).arg(line.y1())));
    // The line is centred on the origin, not on the point of contact: one end is the negative of
    // the other.
    QVERIFY(qAbs(line.x2() + line.x1()) < 1e-9 && qAbs(line.y2() + line.y1()) < 1e-9);
}

// Drawing never builds the symbolic derivative, which for a long product is far larger than
// the formula; the first tangent does.
void TestFunctionCartesian::derivativeOnlyWhenAsked()
{
    QStringList factors;
    // By the product rule the derivative of 300 factors is a sum of 300 products of 300 factors
    // each, about 90000 factors against the 300 of the formula.
    for (int k = 1; k <= 300; ++k)
        factors << QStringLiteral("sin(%1*x/300)").arg(k);
    // The counter is a running total, so it is read before the formula is parsed and later
    // compared by difference.
    const qint64 start = Ast::nodesBuilt();
    QScopedPointer<PlaneCurve> curve(curveFor(factors.join(QLatin1Char('*'))));
    QVERIFY(curve && curve->isCorrect());
    curve->update(Viewport);
    QVERIFY(!curve->points().isEmpty());
    const qint64 drawn = Ast::nodesBuilt() - start;
    QVERIFY2(drawn < 20000, qPrintable(QString::number(drawn)));
    curve->tangent(QPointF(1, 0));
    // The first tangent must build far more than parsing and drawing did together, which shows
    // that the derivative was really put off until now.
    QVERIFY(Ast::nodesBuilt() - start > 5 * drawn);
}

void TestFunctionCartesian::slopeLine()
{
    QVERIFY(Zorvan::slopeLine(0).isNull());
    const QLineF one = Zorvan::slopeLine(1);
    // At slope 1 the line lies at 45 degrees, and each half is 6 long: 6 * cos(pi/4) is about 4.24
    // in both x and y, so the whole line is 12 long.
    const double half = 6 * std::cos(M_PI / 4);
    QVERIFY(qAbs(one.x1() - half) < 1e-12 && qAbs(one.y1() - half) < 1e-12);
    QCOMPARE(one.p2(), -one.p1());
    QVERIFY(Zorvan::slopeLine(-1).x1() < 0);
}

QTEST_GUILESS_MAIN(TestFunctionCartesian)
#include "tst_functioncartesian.moc"
