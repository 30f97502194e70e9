// SPDX-License-Identifier: MIT
#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/pointsofinterest.h>

#include <QtTest>

#include <cmath>

using namespace Zorvan;

// The test tables below hold lists of x in typed columns, which go through Qt's meta-type system.
// The macro specialises a template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QVector<double>)

namespace {

// The height is negative, so top is the larger y: x runs from -10 to 10 and y from 10 down to -10.
const QRectF Window(-10, 10, 20, -20);

// The model's plane curve of `formula`, sampled in `window`.
PlaneCurve* curveOf(PlotsModel* model, const QString& formula, const QRectF& window = Window)
{
    // The result is not checked here. The lookup below takes the last row, so it relies on the new
    // function being appended there.
    model->addFunction(formula, Space2D, {});
    auto* curve = dynamic_cast<PlaneCurve*>(model->index(model->rowCount() - 1, 0)
                                                .data(PlotsModel::PlotItemRole).value<PlotItem*>());
    // Null when the row holds no plane curve; callers check this before using the pointer.
    if (curve)
        curve->update(window);
    return curve;
}

// Keeps the order of the points, so a comparison with an ascending list also checks the order
// within one kind.
QVector<double> xsOf(const QVector<PointOfInterest>& points, PointOfInterest::Kind kind)
{
    QVector<double> xs;
    for (const PointOfInterest& p : points) {
        if (p.kind == kind)
            xs.append(p.position.x());
    }
    return xs;
}

QString listed(const QVector<double>& xs)
{
    QStringList texts;
    // 17 significant digits tell any two doubles apart, so a miss just beyond 1e-12 still shows in
    // the message.
    for (double x : xs)
        texts << QString::number(x, 'g', 17);
    return texts.join(QLatin1String(", "));
}

// A failing QVERIFY2 returns from this helper only, and the calling test goes on with its next
// check. The sizes are compared first, so at(i) stays in range for both lists.
void compareAll(const QVector<double>& got, const QVector<double>& expected)
{
    QVERIFY2(got.size() == expected.size(), qPrintable(listed(got) + QLatin1String(" against ") + listed(expected)));
    for (int i = 0; i < got.size(); ++i)
        QVERIFY2(std::abs(got.at(i) - expected.at(i)) <= 1e-12, qPrintable(listed(got) + QLatin1String(" against ") + listed(expected)));
}

} // namespace

class TestPointsOfInterest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rootsAndExtrema_data();
    void rootsAndExtrema();
    void intersections_data();
    void intersections();
    void onlyGraphsOfX_data();
    void onlyGraphsOfX();
};

// Qt Test pairs this with rootsAndExtrema() by its name and runs that once per row. The column
// names and types must match the QFETCH lines there.
void TestPointsOfInterest::rootsAndExtrema_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QVector<double>>("roots");
    QTest::addColumn<QVector<double>>("minima");
    QTest::addColumn<QVector<double>>("maxima");

    const double r2 = std::sqrt(2.), pi = M_PI;
    QTest::newRow("x^2-2") << "x^2-2" << QVector<double>{-r2, r2} << QVector<double>{0} << QVector<double>{};
    // -10..10 holds π/2 + kπ for k = -3..2 and kπ for k = -3..3.
    QTest::newRow("sin(x)") << "sin(x)" << QVector<double>{-3 * pi, -2 * pi, -pi, 0, pi, 2 * pi, 3 * pi}
                            << QVector<double>{-5 * pi / 2, -pi / 2, 3 * pi / 2}
                            << QVector<double>{-3 * pi / 2, pi / 2, 5 * pi / 2};
    // A pole is no root: the sign change of 1/x at 0 lies across a jump.
    QTest::newRow("1/x") << "1/x" << QVector<double>{} << QVector<double>{} << QVector<double>{};
    // The kink of |x-1| has no derivative that changes sign there.
    QTest::newRow("abs(x-1)-3") << "abs(x-1)-3" << QVector<double>{-2, 4} << QVector<double>{1} << QVector<double>{};
    // A parameter is read from the model's definitions.
    QTest::newRow("parameter") << "x^2-a" << QVector<double>{-1, 1} << QVector<double>{0} << QVector<double>{};
    // The derivative is zero throughout, which must not count as a minimum or maximum at each
    // sample.
    QTest::newRow("constant") << "0*x+3" << QVector<double>{} << QVector<double>{} << QVector<double>{};
    // The value is exactly 0 at the root, and the root must be listed once, not once for each
    // side.
    QTest::newRow("zero at a sample") << "x" << QVector<double>{0} << QVector<double>{} << QVector<double>{};
}

void TestPointsOfInterest::rootsAndExtrema()
{
    QFETCH(QString, formula);
    QFETCH(QVector<double>, roots);
    QFETCH(QVector<double>, minima);
    QFETCH(QVector<double>, maxima);

    // Each row gets a fresh model. The row x^2-a gives a no value itself; its expected roots -1
    // and 1 hold only while a is 1 in such a model.
    PlotsModel model;
    PlaneCurve* curve = curveOf(&model, formula);
    QVERIFY(curve);
    QVERIFY(PointsOfInterest::canFind(curve));
    const QVector<PointOfInterest> points = PointsOfInterest::find(curve, Window);
    compareAll(xsOf(points, PointOfInterest::Root), roots);
    compareAll(xsOf(points, PointOfInterest::Minimum), minima);
    compareAll(xsOf(points, PointOfInterest::Maximum), maxima);
    // A root must have y equal to 0 exactly, since the fuzzy comparison of doubles leaves no
    // tolerance around zero. Extrema are evaluated again on the curve instead.
    for (const PointOfInterest& p : points) {
        if (p.kind == PointOfInterest::Root)
            QCOMPARE(p.position.y(), 0.);
        else
            QVERIFY(std::abs(p.position.y() - curve->image(QPointF(p.position.x(), 0)).first.y()) <= 1e-12);
    }
    // The kinds come merged in one list by x, as for sin(x): root -3π, minimum -5π/2, root -2π.
    // Equal x is allowed.
    for (int i = 1; i < points.size(); ++i)
        QVERIFY(points.at(i - 1).position.x() <= points.at(i).position.x());
}

void TestPointsOfInterest::intersections_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QRectF>("window");
    QTest::addColumn<QVector<double>>("xs");

    // x^2 = x+2 gives x = -1 and 2. Swapping the curves must not change this, and a window from 0
    // to 10 leaves only 2.
    QTest::newRow("x^2 and x+2") << "x^2" << "x+2" << Window << QVector<double>{-1, 2};
    QTest::newRow("the other way round") << "x+2" << "x^2" << Window << QVector<double>{-1, 2};
    // Only the crossings inside the window.
    QTest::newRow("window") << "x^2" << "x+2" << QRectF(0, 10, 10, -20) << QVector<double>{2};
    // The difference is 2 everywhere, so it never changes sign.
    QTest::newRow("parallel") << "x+1" << "x-1" << Window << QVector<double>{};
    // The difference also changes sign across the poles of tan(x): no crossing there.
    QTest::newRow("across poles") << "tan(x)" << "0*x+1" << QRectF(-2, 10, 4, -20) << QVector<double>{M_PI / 4};
}

void TestPointsOfInterest::intersections()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QRectF, window);
    QFETCH(QVector<double>, xs);

    PlotsModel model;
    PlaneCurve* a = curveOf(&model, first, window);
    PlaneCurve* b = curveOf(&model, second, window);
    QVERIFY(a && b);
    const QVector<PointOfInterest> points = PointsOfInterest::intersections(a, b, window);
    compareAll(xsOf(points, PointOfInterest::Intersection), xs);
    // xsOf() drops other kinds without notice, so the kind is checked here too. The y is held
    // against the second curve, which shows that the point lies on it.
    for (const PointOfInterest& p : points) {
        QCOMPARE(p.kind, PointOfInterest::Intersection);
        QVERIFY(std::abs(p.position.y() - b->image(QPointF(p.position.x(), 0)).first.y()) <= 1e-12);
    }
}

void TestPointsOfInterest::onlyGraphsOfX_data()
{
    QTest::addColumn<QString>("formula");
    QTest::newRow("polar") << "q->2";
    QTest::newRow("parametric") << "t->vector{t,t^2}";
    QTest::newRow("implicit") << "x^2+y^2=4";
    QTest::newRow("x of y") << "y->y^2";
}

// Other curves get no points (and no crossings), rather than wrong ones.
void TestPointsOfInterest::onlyGraphsOfX()
{
    QFETCH(QString, formula);
    PlotsModel model;
    PlaneCurve* curve = curveOf(&model, formula);
    // A plain graph of x, so an empty list of crossings below can only be due to the other curve,
    // passed as the second argument.
    PlaneCurve* line = curveOf(&model, QStringLiteral("x"));
    QVERIFY(curve && line);
    QVERIFY(!PointsOfInterest::canFind(curve));
    QVERIFY(PointsOfInterest::find(curve, Window).isEmpty());
    QVERIFY(PointsOfInterest::intersections(line, curve, Window).isEmpty());
}

// Runs with a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(TestPointsOfInterest)
#include "tst_pointsofinterest.moc"
