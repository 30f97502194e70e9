// SPDX-License-Identifier: MIT
#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotsfactory.h>
#include <ZorvanPlot/surface.h>

#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

using namespace Zorvan;

Q_DECLARE_METATYPE(std::function<double(double, double, double)>)

namespace {

// Upright, as the 2D plotter hands it to the curves: top is the smallest y.
const QRectF Viewport10(-5, -5, 10, 10);

FunctionGraph* plotFor(const QString& formula, Dimension dimension)
{
    const PlotBuilder builder =
        PlotsFactory::self()->requestPlot(Expression(formula), dimension, {});
    if (!builder.canDraw())
        return nullptr;
    return builder.create(Qt::red, QStringLiteral("f"));
}

int finiteCount(const QVector<QPointF>& points)
{
    return int(std::count_if(points.begin(), points.end(), [](const QPointF& p) {
        return std::isfinite(p.x()) && std::isfinite(p.y());
    }));
}

int finiteCount(const QVector<QVector3D>& points)
{
    return int(std::count_if(points.begin(), points.end(), [](const QVector3D& p) {
        return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
    }));
}

// The finite points of a plane curve or the finite vertices of a surface after one update.
int drawnAfterUpdate(FunctionGraph* plot)
{
    if (auto* curve = dynamic_cast<PlaneCurve*>(plot)) {
        curve->update(Viewport10);
        return finiteCount(curve->points());
    }
    auto* surface = static_cast<Surface*>(plot);
    surface->update(QVector3D(-6, -6, -6), QVector3D(6, 6, 6));
    return finiteCount(surface->vertices());
}

} // namespace

class TestCurveFaults : public QObject
{
    Q_OBJECT

private slots:
    void evaluationErrorIsOneSample_data();
    void evaluationErrorIsOneSample();
    void wholeNumberFieldsAreFields_data();
    void wholeNumberFieldsAreFields();
    void noGeometryAtNaN_data();
    void noGeometryAtNaN();
    void implicitCurvesAtOrdinaryZoom_data();
    void implicitCurvesAtOrdinaryZoom();
    void implicitCurveInHugeViewport();
    void noSegmentAlongThePolarCut();
    void equationsAreWhereSidesAreEqual_data();
    void equationsAreWhereSidesAreEqual();
    void jumpsThatAreJumps_data();
    void jumpsThatAreJumps();
};

void TestCurveFaults::evaluationErrorIsOneSample_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("dimension");

    // The sum has too many terms, an evaluation error, wherever its argument is above 0.
    QTest::newRow("y=F(x)") << "x->sum(1 : k=0..x*1e300)" << int(Space2D);
    QTest::newRow("polar") << "q->1+sum(1 : k=0..q*1e300)" << int(Space2D);
    QTest::newRow("parametric") << "t->vector{t, sum(1 : k=0..t*1e300)}" << int(Space2D);
    QTest::newRow("implicit") << "sum(1 : k=0..x*1e300)+y^2-4" << int(Space2D);
    QTest::newRow("polar implicit") << "r-2+sum(1 : k=0..p*1e300)" << int(Space2D);
    QTest::newRow("z=F(x,y)") << "sum(1 : k=0..x*1e300)+y" << int(Space3D);
    QTest::newRow("implicit surface") << "sum(1 : k=0..x*1e300)+x^2+y^2+z^2-4" << int(Space3D);
}

// A sample that fails to evaluate breaks the curve there; the next update draws again.
void TestCurveFaults::evaluationErrorIsOneSample()
{
    QFETCH(QString, formula);
    QFETCH(int, dimension);

    std::unique_ptr<FunctionGraph> plot(plotFor(formula, Dimension(dimension)));
    QVERIFY(plot);
    const int first = drawnAfterUpdate(plot.get());
    QVERIFY(first > 0);
    QVERIFY2(plot->isCorrect(), qPrintable(plot->errors().join(", ")));
    QCOMPARE(drawnAfterUpdate(plot.get()), first);
}

void TestCurveFaults::wholeNumberFieldsAreFields_data()
{
    QTest::addColumn<QString>("formula");

    QTest::newRow("floor(x)+floor(y)") << "floor(x)+floor(y)";
    QTest::newRow("round(x)*round(y)-2") << "round(x)*round(y)-2";
}

void TestCurveFaults::wholeNumberFieldsAreFields()
{
    QFETCH(QString, formula);

    std::unique_ptr<FunctionGraph> plot(plotFor(formula, Space2D));
    QVERIFY(plot);
    QVERIFY(drawnAfterUpdate(plot.get()) > 100);
}

void TestCurveFaults::noGeometryAtNaN_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("dimension");

    QTest::newRow("sqrt(x)+y^2-4") << "sqrt(x)+y^2-4" << int(Space2D);
    QTest::newRow("overflow 1e308*x*y") << "1e308*x*y-1" << int(Space2D);
    QTest::newRow("polar sqrt(p)") << "r-sqrt(p)" << int(Space2D);
    QTest::newRow("sqrt(x)+y^2+z^2-4") << "sqrt(x)+y^2+z^2-4" << int(Space3D);
    QTest::newRow("overflow 1e308*x*y*z") << "1e308*x*y*z-1" << int(Space3D);
}

// Crossings towards a sample that is not finite are left out, never stored as NaN: every point
// and vertex of the implicit backends is finite, and the rest of the curve is still there.
void TestCurveFaults::noGeometryAtNaN()
{
    QFETCH(QString, formula);
    QFETCH(int, dimension);

    std::unique_ptr<FunctionGraph> plot(plotFor(formula, Dimension(dimension)));
    QVERIFY(plot);
    const int finite = drawnAfterUpdate(plot.get());
    QVERIFY(finite > 0);
    if (auto* curve = dynamic_cast<PlaneCurve*>(plot.get()))
        QCOMPARE(curve->points().size(), finite);
    else
        QCOMPARE(static_cast<Surface*>(plot.get())->vertices().size(), finite);
}

void TestCurveFaults::implicitCurvesAtOrdinaryZoom_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("half");

    // Each drew nothing under the former work limit of 2^22 cells: the first had too many seed
    // cells, the second too many cells to refine.
    QTest::newRow("x^2+y^2-4 over +-520") << "x^2+y^2-4" << 520.0;
    QTest::newRow("sin(x)*sin(y) over +-100") << "sin(x)*sin(y)" << 100.0;
}

void TestCurveFaults::implicitCurvesAtOrdinaryZoom()
{
    QFETCH(QString, formula);
    QFETCH(double, half);

    std::unique_ptr<FunctionGraph> plot(plotFor(formula, Space2D));
    auto* curve = static_cast<PlaneCurve*>(plot.get());
    curve->update(QRectF(-half, -half, 2 * half, 2 * half));
    QVERIFY(!curve->points().isEmpty());
    QVERIFY2(curve->isCorrect(), qPrintable(curve->errors().join(", ")));
}

// The search is tied to the region: far beyond ordinary sizes it draws the curve at the
// region's detail and says nothing. A field without a useful bound over a region too long for
// the work limit is drawn coarser than asked, and says so until the next update.
void TestCurveFaults::implicitCurveInHugeViewport()
{
    std::unique_ptr<FunctionGraph> plot(plotFor(QStringLiteral("x^2+y^2-1e16"), Space2D));
    auto* curve = static_cast<PlaneCurve*>(plot.get());
    curve->update(QRectF(-1e9, -1e9, 2e9, 2e9));
    QVERIFY(curve->points().size() > 100);
    for (const QPointF& p : curve->points())
        QVERIFY(std::fabs(std::hypot(p.x(), p.y()) - 1e8) < 2e9 / 256);
    QVERIFY2(curve->isCorrect(), qPrintable(curve->errors().join(", ")));

    std::unique_ptr<FunctionGraph> unbounded(plotFor(QStringLiteral("y-sum(k*x : k=1..1)"), Space2D));
    auto* line = static_cast<PlaneCurve*>(unbounded.get());
    line->update(QRectF(-20000, -5, 40000, 10));
    QVERIFY(!line->points().isEmpty());
    QVERIFY(!line->isCorrect());
    QVERIFY2(line->errors().join(' ').contains("coarser than asked"),
             qPrintable(line->errors().join(", ")));
    line->update(QRectF(-5, -5, 10, 10));
    QVERIFY(!line->points().isEmpty());
    QVERIFY2(line->isCorrect(), qPrintable(line->errors().join(", ")));
}

// r = p turns from p = pi above the negative x axis to p = -pi below it: the jump of the angle
// is no zero of r - p, and no segment may lie along that axis. r + p = 0 still ends on it.
void TestCurveFaults::noSegmentAlongThePolarCut()
{
    const auto onAxis = [](const QPointF& p) {
        return std::fabs(p.y()) < 0.1 && p.x() < -0.3 && p.x() > -M_PI + 0.3;
    };
    std::unique_ptr<FunctionGraph> plot(plotFor(QStringLiteral("r-p"), Space2D));
    auto* curve = static_cast<PlaneCurve*>(plot.get());
    curve->update(Viewport10);
    const QVector<QPointF>& points = curve->points();
    QVERIFY(points.size() > 100);
    for (int i = 0; i + 1 < points.size(); i += 2)
        QVERIFY2(!(onAxis(points[i]) && onAxis(points[i + 1])),
                 qPrintable(QStringLiteral("%1,%2").arg(points[i].x()).arg(points[i].y())));

    plot.reset(plotFor(QStringLiteral("r+p=0"), Space2D));
    curve = static_cast<PlaneCurve*>(plot.get());
    curve->update(Viewport10);
    QVERIFY(std::any_of(curve->points().begin(), curve->points().end(), [](const QPointF& p) {
        return QLineF(p, QPointF(-M_PI, 0)).length() < 0.1;
    }));
}

void TestCurveFaults::equationsAreWhereSidesAreEqual_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("dimension");
    QTest::addColumn<QString>("typeName");
    // How far a point (x, y, z) lies from the set the equation describes.
    QTest::addColumn<std::function<double(double, double, double)>>("distance");

    using Distance = std::function<double(double, double, double)>;
    const QString implicit = QStringLiteral("Implicit Curve");
    // A lone coordinate on one side is the explicit plot of that coordinate.
    QTest::newRow("y=2: horizontal line") << "y=2" << int(Space2D) << "Plane Curve F(y)"
                                         << Distance([](double, double y, double) { return y - 2; });
    QTest::newRow("x=2: vertical line") << "x=2" << int(Space2D) << "Plane Curve F(x)"
                                       << Distance([](double x, double, double) { return x - 2; });
    QTest::newRow("x^2=4: two lines") << "x^2=4" << int(Space2D) << implicit
        << Distance([](double x, double, double) { return std::fabs(x) - 2; });
    QTest::newRow("declared y=2") << "g := y = 2" << int(Space2D) << "Plane Curve F(y)"
                                  << Distance([](double, double y, double) { return y - 2; });
    QTest::newRow("r=2: circle") << "r=2" << int(Space2D) << "Polar Curve r=F(p: Polar)"
        << Distance([](double x, double y, double) { return std::hypot(x, y) - 2; });
    QTest::newRow("x^2+y^2=4 in space: cylinder") << "x^2+y^2=4" << int(Space3D)
        << "Implicit Surface"
        << Distance([](double x, double y, double) { return std::hypot(x, y) - 2; });
    QTest::newRow("x^2+y^2=9 stays the circle") << "x^2+y^2=9" << int(Space2D) << implicit
        << Distance([](double x, double y, double) { return std::hypot(x, y) - 3; });
}

// An equation is drawn where its two sides are equal.
void TestCurveFaults::equationsAreWhereSidesAreEqual()
{
    QFETCH(QString, formula);
    QFETCH(int, dimension);
    QFETCH(QString, typeName);
    QFETCH(std::function<double(double, double, double)>, distance);

    std::unique_ptr<FunctionGraph> plot(plotFor(formula, Dimension(dimension)));
    QVERIFY(plot);
    QCOMPARE(plot->typeName(), typeName);
    // A straight line folds to its two ends.
    QVERIFY(drawnAfterUpdate(plot.get()) >= 2);
    if (auto* curve = dynamic_cast<PlaneCurve*>(plot.get())) {
        for (const QPointF& p : curve->points())
            QVERIFY(std::fabs(distance(p.x(), p.y(), 0)) < 0.05);
    } else {
        for (const QVector3D& v : static_cast<Surface*>(plot.get())->vertices())
            QVERIFY(std::fabs(distance(v.x(), v.y(), v.z())) < 0.1);
    }
}

void TestCurveFaults::jumpsThatAreJumps_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("half");
    QTest::addColumn<int>("jumpCount");
    QTest::addColumn<double>("lowest"); // the curve's minimum lies below this

    // Steep pieces of continuous curves: no jump, and the curve keeps its minimum.
    QTest::newRow("x^2 over +-1000, regression: jump at the vertex") << "x^2" << 1000.0 << 0 << 16.0;
    QTest::newRow("100x^2 over +-10") << "100*x^2" << 10.0 << 0 << 0.16;
    QTest::newRow("exp(x) over +-1000") << "exp(x)" << 1000.0 << 0 << 1.0;
    // Monotone risers, and drops smaller than 3: one jump at every integer inside the view.
    QTest::newRow("floor(x)+0.5, regression: risers drawn") << "floor(x)+0.5" << 10.0 << 19 << -9.0;
    QTest::newRow("mod(x,1)") << "mod(x,1)" << 10.0 << 19 << 0.1;
    QTest::newRow("x+floor(x)") << "x+floor(x)" << 10.0 << 19 << -19.0;
}

// A jump is recorded where the refined samples still differ by half the height; its two points
// are then at most 1/32 of a step apart.
void TestCurveFaults::jumpsThatAreJumps()
{
    QFETCH(QString, formula);
    QFETCH(double, half);
    QFETCH(int, jumpCount);
    QFETCH(double, lowest);

    std::unique_ptr<FunctionGraph> plot(plotFor(formula, Space2D));
    auto* curve = static_cast<PlaneCurve*>(plot.get());
    curve->setResolution(500);
    curve->update(QRectF(-half, -half, 2 * half, 2 * half));
    const QVector<QPointF>& points = curve->points();
    const QVector<int> jumps = curve->jumps();
    QVERIFY2(std::abs(jumps.size() - jumpCount) <= 1, qPrintable(QString::number(jumps.size())));
    const double step = 2 * half / 500;
    for (int j : jumps) {
        // exp overflows: the infinite values stand apart.
        if (std::isinf(points[j].y()) || std::isinf(points[j - 1].y()))
            continue;
        QVERIFY(points[j].x() - points[j - 1].x() < step / 32 + 1e-9);
        QVERIFY(std::fabs(points[j].y() - points[j - 1].y()) > 0.4);
    }
    const auto minimum = std::min_element(points.begin(), points.end(),
        [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
    QVERIFY2(minimum->y() < lowest, qPrintable(QString::number(minimum->y())));
}

QTEST_GUILESS_MAIN(TestCurveFaults)
#include "tst_curvefaults.moc"
