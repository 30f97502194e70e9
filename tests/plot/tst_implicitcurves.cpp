// SPDX-License-Identifier: MIT
#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotsfactory.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/surface.h>

#include <QtTest>

#include <cmath>
#include <functional>

using namespace Zorvan;

namespace {

// Checks drawn implicit curves and surfaces against known geometry. The plane tests build a Drawn,
// which creates a curve from a formula and updates it for a viewport; they then look for points of
// the true curve near the drawn segments, for drawn points near the zero set, or for both. The
// tolerance for closeness to a segment is the leaf width derived from the viewport. Rows of the
// _data functions reach their tests through QFETCH, so column names and types must agree on both
// sides. The surface test goes through a PlotsModel instead and compares vertex lengths with known
// radii.
typedef std::function<double(double, double)> Field;
typedef QVector<QPointF> Points;

PlaneCurve* curveFor(const QString& formula)
{
    const PlotBuilder builder = PlotsFactory::self()->requestPlot(Expression(formula), Space2D, {});
    // The cast is unchecked, so the formula must be one that yields a PlaneCurve in Space2D. The
    // caller owns the result; Drawn puts it in a scoped pointer.
    return static_cast<PlaneCurve*>(builder.create(Qt::red, QStringLiteral("c")));
}

// The leaf width of a search over the viewport: 1/256 of its smaller side, 0.05 for a middling
// one.
double leafOf(const QRectF& viewport)
{
    const double m = std::min(viewport.width(), viewport.height()) / 256;
    // A side of 20 gives 20/256 = 0.078 and is lowered to 0.05; a side of 3 gives 0.0117 and a
    // side of 2000 gives 7.8, and both stay as they are.
    return m > 0.05 && m < 1 ? 0.05 : m;
}

// The points of a zero set along rays from a centre, every 5 degrees, found by bisection of f
// between radii lo and hi (where f has opposite signs).
Points onRays(const Field& f, QPointF centre, double lo, double hi)
{
    Points out;
    for (int k = 0; k < 72; ++k) {
        const double a = k * M_PI / 36;
        const auto at = [&](double r) { return f(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a)); };
        double l = lo, h = hi;
        // Without a sign change there is nothing to bisect, so the ray adds no point and the
        // result may hold fewer than 72.
        if ((at(l) > 0) == (at(h) > 0))
            continue;
        for (int i = 0; i < 100; ++i) {
            // The end whose sign the midpoint shares moves to it, so l keeps the sign found at lo
            // and the change stays between l and h.
            const double m = (l + h) / 2;
            ((at(m) > 0) == (at(l) > 0) ? l : h) = m;
        }
        out << QPointF(centre.x() + l * std::cos(a), centre.y() + l * std::sin(a));
    }
    return out;
}

// The points of a circle every 5 degrees.
Points circle(QPointF centre, double radius)
{
    Points out;
    for (int k = 0; k < 72; ++k)
        out << centre + radius * QPointF(std::cos(k * M_PI / 36), std::sin(k * M_PI / 36));
    return out;
}

// Points are read in pairs, (0,1), (2,3) and so on, one segment each. An empty list gives
// infinity, so a curve that drew nothing fails every "less than leaf" check.
double distanceToSegments(const QPointF& p, const Points& points)
{
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i + 1 < points.size(); i += 2) {
        const QPointF a = points[i], b = points[i + 1];
        const QPointF d = b - a;
        const double l2 = QPointF::dotProduct(d, d);
        // The projection is clamped to the segment, and a segment of zero length counts as its
        // point a, which avoids 0/0. For a = (0,0), b = (2,0), p = (3,1): t = 6/4 becomes 1, the
        // nearest point is b and the distance is 1.41.
        const double t = l2 > 0 ? qBound(0.0, QPointF::dotProduct(p - a, d) / l2, 1.0) : 0.0;
        const QPointF q = a + t * d - p;
        best = std::min(best, std::hypot(q.x(), q.y()));
    }
    return best;
}

// Whether p lies within `leaf` of the zero set of f: f changes sign in the disc of that radius,
// or (for a set that f only touches) |F| / |grad F|, the distance to first order, is below it.
bool nearZeroSet(const Field& f, const QPointF& p, double leaf)
{
    const double v = f(p.x(), p.y());
    for (int k = 0; k < 32; ++k) {
        const double a = k * M_PI / 16;
        if ((f(p.x() + leaf * std::cos(a), p.y() + leaf * std::sin(a)) > 0) != (v > 0))
            return true;
    }
    // The step scales with the leaf, so the central differences suit tiny and huge viewports
    // alike.
    const double step = leaf * 1e-3;
    const double gx = (f(p.x() + step, p.y()) - f(p.x() - step, p.y())) / (2 * step);
    const double gy = (f(p.x(), p.y() + step) - f(p.x(), p.y() - step)) / (2 * step);
    // The test for 0 comes first because the gradient also vanishes on a touching set, and 0/0 is
    // NaN, which compares false. For a squared field the quotient is half the distance: (x-y)^2 at
    // (1, 1.02) gives 0.0004/0.0566 = 0.007, while the line is 0.014 away.
    return v == 0 || std::fabs(v) / std::hypot(gx, gy) < leaf;
}

// A curve together with the tolerance of its viewport. The curve is deleted with this object, so
// the reference from points() must not be kept longer.
struct Drawn
{
    QScopedPointer<PlaneCurve> curve;
    double leaf;
    Drawn(const QString& formula, const QRectF& viewport)
        : curve(curveFor(formula)), leaf(leafOf(viewport))
    {
        curve->update(viewport);
    }
    const Points& points() const { return curve->points(); }
};

} // namespace

// addColumn and QFETCH need the metatype of a std::function declared, at global scope. Points
// needs no such line, as Qt registers a QVector of a known type by itself.
Q_DECLARE_METATYPE(Field)

class TestImplicitCurves : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once per
    // row, so the two names must stay in step.
    void circlesAtEveryScale_data();
    void circlesAtEveryScale();
    void everyPieceIsDrawn_data();
    void everyPieceIsDrawn();
    void nothingWhereThereIsNoZero_data();
    void nothingWhereThereIsNoZero();
    void polesAreNotCurves_data();
    void polesAreNotCurves();
    void segmentsComeOnceInPairs();
    void surfacePolesAreNotSurfaces_data();
    void surfacePolesAreNotSurfaces();
};

void TestImplicitCurves::circlesAtEveryScale_data()
{
    QTest::addColumn<double>("s");
    // The scales fall on both sides of the limits in leafOf: s = 7 and s = 50 use 0.05, while s =
    // 1 uses 2/256 = 0.0078 and s = 1000 uses 7.8.
    for (double s : {1e-6, 3e-5, 1e-3, 0.02, 0.3, 1.0, 7.0, 50.0, 1e3, 4e4, 1e6})
        QTest::newRow(qPrintable(QString::number(s))) << s;
}

// The circle of radius s/2 in the window of +-s: every 5 degrees of it lies within a leaf of a
// drawn segment, and every drawn point lies within a leaf of it.
void TestImplicitCurves::circlesAtEveryScale()
{
    QFETCH(double, s);
    const QRectF viewport(-s, -s, 2 * s, 2 * s);
    // Seventeen significant digits carry a double through text unchanged, which matters at s =
    // 1e-6, where the constant is about 2.5e-13.
    Drawn drawn(QStringLiteral("x^2+y^2=%1").arg(s * s / 4, 0, 'g', 17), viewport);
    QVERIFY(drawn.curve->isCorrect());
    QVERIFY(drawn.curve->errors().isEmpty());
    for (const QPointF& p : circle(QPointF(0, 0), s / 2))
        QVERIFY2(distanceToSegments(p, drawn.points()) < drawn.leaf,
                 qPrintable(QStringLiteral("%1 %2").arg(p.x()).arg(p.y())));
    // This loop would pass on an empty curve; the loop above rules that out, since its distances
    // would be infinite.
    for (const QPointF& p : drawn.points())
        QVERIFY(std::fabs(std::hypot(p.x(), p.y()) - s / 2) < drawn.leaf);
}

void TestImplicitCurves::everyPieceIsDrawn_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QRectF>("viewport");
    QTest::addColumn<Field>("field");
    QTest::addColumn<Points>("expected");

    const QRectF standard(-10, -10, 20, 20);
    // Each field is the left side of its formula minus the right side, written a second time in
    // C++; a change to one needs the same change in the other.
    const Field offCentre = [](double x, double y) { return (x - 5) * (x - 5) + (y - 5) * (y - 5) - 0.01; };
    QTest::newRow("small circle off the origin")
        << "(x-5)^2+(y-5)^2=0.01" << QRectF(3, 3.5, 4, 3) << offCentre << circle({5, 5}, 0.1);
    QTest::newRow("small circle off the origin, zoomed in")
        << "(x-5)^2+(y-5)^2=0.01" << QRectF(4, 4.25, 2, 1.5) << offCentre << circle({5, 5}, 0.1);
    QTest::newRow("small circle, zoomed in on the origin")
        << "x^2+y^2=0.0225" << QRectF(-0.3, -0.3, 0.6, 0.6)
        << Field([](double x, double y) { return x * x + y * y - 0.0225; }) << circle({0, 0}, 0.15);
    QTest::newRow("small circle at (3.3, 3.3)")
        << "(x-3.3)^2+(y-3.3)^2=0.01" << standard
        << Field([](double x, double y) { return (x - 3.3) * (x - 3.3) + (y - 3.3) * (y - 3.3) - 0.01; })
        << circle({3.3, 3.3}, 0.1);
    QTest::newRow("small circle at (-6.2, 2.7)")
        << "(x+6.2)^2+(y-2.7)^2=0.01" << standard
        << Field([](double x, double y) { return (x + 6.2) * (x + 6.2) + (y - 2.7) * (y - 2.7) - 0.01; })
        << circle({-6.2, 2.7}, 0.1);

    const Field loops = [](double x, double y) { return std::sin(x) * std::sin(y) - 0.98; };
    Points loopPoints;
    for (int i = -3; i < 3; ++i) {
        for (int j = -3; j < 3; ++j) {
            // At these centres the product of sines is 1 for even i + j and -1 for odd, so half of
            // the 36 centres carry a loop. The field is 0.02 there and negative at radius 0.5, the
            // bracket onRays needs; each loop has a radius of about 0.2.
            if ((i + j) % 2 == 0)
                loopPoints << onRays(loops, QPointF((i + 0.5) * M_PI, (j + 0.5) * M_PI), 0, 0.5);
        }
    }
    QTest::newRow("sin(x)*sin(y)=0.98: all 18 loops") << "sin(x)*sin(y)=0.98" << standard << loops << loopPoints;

    Points wave;
    for (double x = -9.99; x < 10; x += 0.01)
        wave << QPointF(x, std::sin(10 * x));
    QTest::newRow("y=sin(10x), every x") << "y-sin(10*x)=0" << standard
        << Field([](double x, double y) { return y - std::sin(10 * x); }) << wave;

    // Here u = ±sqrt(0.001) = ±0.0316, which gives the radii 1.0157 and 0.9841.
    const Field ring = [](double x, double y) { const double u = x * x + y * y - 1; return u * u - 0.001; };
    QTest::newRow("thin ring, both sides") << "(x^2+y^2-1)^2-0.001=0" << standard << ring
        << circle({0, 0}, std::sqrt(1 + std::sqrt(0.001))) + circle({0, 0}, std::sqrt(1 - std::sqrt(0.001)));

    // A square is never negative, so the touching rows have no sign change to find, and
    // nearZeroSet must decide by its quotient.
    QTest::newRow("touching: squared circle") << "(x^2+y^2-1)^2=0" << standard
        << Field([](double x, double y) { const double u = x * x + y * y - 1; return u * u; })
        << circle({0, 0}, 1);
    Points diagonal, shifted;
    for (double x = -9.9; x < 9.9; x += 0.1) {
        diagonal << QPointF(x, x);
        shifted << QPointF(x, x - 0.1);
    }
    QTest::newRow("touching: squared line") << "(x-y)^2=0" << standard
        << Field([](double x, double y) { return (x - y) * (x - y); }) << diagonal;
    QTest::newRow("touching: squared line off the grid") << "(x-y-0.1)^2=0" << standard
        << Field([](double x, double y) { return (x - y - 0.1) * (x - y - 0.1); }) << shifted;

    // atan2 stays within -π and π, so the radius runs from about 1.69 just below the negative x
    // axis to 2.31 on it, inside the bracket of 1 to 3 given to onRays.
    const Field polarField = [](double x, double y) { return std::hypot(x, y) - 2 - 0.1 * std::atan2(y, x); };
    QTest::newRow("polar: a spiral arc across the cut") << "r-0.1*p=2" << standard << polarField
        << onRays(polarField, QPointF(0, 0), 1, 3);
}

// Every sampled point of the true curve lies within a leaf of a drawn segment, and every drawn
// point lies within a leaf of the true curve (by |F| / |grad F|).
void TestImplicitCurves::everyPieceIsDrawn()
{
    QFETCH(QString, formula);
    QFETCH(QRectF, viewport);
    QFETCH(Field, field);
    QFETCH(Points, expected);

    Drawn drawn(formula, viewport);
    QVERIFY(drawn.curve->isCorrect());
    QVERIFY2(drawn.curve->errors().isEmpty(), qPrintable(drawn.curve->errors().join(' ')));
    // With no expected points the loop below would pass without testing anything.
    QVERIFY(!expected.isEmpty());
    int missed = 0;
    QString first;
    for (const QPointF& p : expected) {
        if (!viewport.contains(p))
            continue;
        if (distanceToSegments(p, drawn.points()) >= drawn.leaf) {
            // The old count is tested, so only the first miss is recorded, while the loop goes on
            // to count them all for the message.
            if (!missed++)
                first = QStringLiteral("%1 %2").arg(p.x()).arg(p.y());
        }
    }
    QVERIFY2(missed == 0, qPrintable(QStringLiteral("%1 of %2 missed, first at %3")
                                         .arg(missed).arg(expected.size()).arg(first)));
    for (const QPointF& p : drawn.points())
        QVERIFY2(nearZeroSet(field, p, drawn.leaf),
                 qPrintable(QStringLiteral("%1 %2").arg(p.x()).arg(p.y())));
}

void TestImplicitCurves::nothingWhereThereIsNoZero_data()
{
    QTest::addColumn<QString>("formula");
    QTest::newRow("small positive minimum") << "x^2+y^2+0.01=0";
    // The lowest value is 0.0001, at r = 1: tiny, yet not a zero.
    QTest::newRow("squared circle lifted") << "(x^2+y^2-1)^2+0.0001=0";
    QTest::newRow("NaN everywhere") << "sqrt(-1-x^2)-y=0";
}

// Fields that come near 0 without reaching it draw nothing, and say nothing.
void TestImplicitCurves::nothingWhereThereIsNoZero()
{
    QFETCH(QString, formula);
    Drawn drawn(formula, QRectF(-10, -10, 20, 20));
    QVERIFY(drawn.curve->isCorrect());
    QCOMPARE(drawn.points().size(), 0);
    QVERIFY(drawn.curve->errors().isEmpty());
}

void TestImplicitCurves::polesAreNotCurves_data()
{
    // Both numbers are radii about the origin: drawn points must lie near no pole, and the circle
    // of radius zero must be covered. A negative zero means that the formula has none.
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("zero");
    QTest::addColumn<double>("pole");
    // 1/(5-4) = 1 puts the zero at sqrt(5) = 2.236, far enough from the pole at 2 for the margin
    // of 0.1 used in the test.
    QTest::newRow("Cartesian") << "1/(x^2+y^2-4)=1" << std::sqrt(5.0) << 2.0;
    // The grid of the window +-10 has corners on the pole, such as (1.6, 1.2).
    QTest::newRow("Cartesian, poles at corners") << "1/(x^2+y^2-4)=1" << std::sqrt(5.0) << 2.0;
    QTest::newRow("polar") << "1/(r-2)=1" << 3.0 << 2.0;
    // floor takes whole values only and so never equals 2.5; it steps from 2 to 3 at r^2 = 3,
    // where the difference changes sign without a zero.
    QTest::newRow("through a step") << "floor(x^2+y^2)=2.5" << -1.0 << std::sqrt(3.0);
}

// The sign change through a pole (or the jump of a step) is not drawn; the true zero is.
void TestImplicitCurves::polesAreNotCurves()
{
    QFETCH(QString, formula);
    QFETCH(double, zero);
    QFETCH(double, pole);
    // The window depends on the row's name: one containing "corners" gets ±10, the others ±5, so
    // renaming a row can change what it tests.
    const double half = QByteArray(QTest::currentDataTag()).contains("corners") ? 10 : 5;
    Drawn drawn(formula, QRectF(-half, -half, 2 * half, 2 * half));
    QVERIFY(drawn.curve->isCorrect());
    for (const QPointF& p : drawn.points())
        QVERIFY2(std::fabs(std::hypot(p.x(), p.y()) - pole) > 0.1,
                 qPrintable(QStringLiteral("%1 %2").arg(p.x()).arg(p.y())));
    if (zero > 0) {
        for (const QPointF& p : circle(QPointF(0, 0), zero))
            QVERIFY(distanceToSegments(p, drawn.points()) < drawn.leaf);
    }
}

// Two points per segment, jumps 2, 4, ..., and no segment twice.
void TestImplicitCurves::segmentsComeOnceInPairs()
{
    Drawn drawn(QStringLiteral("x^2+y^2=25"), QRectF(-10, -10, 20, 20));
    const Points& p = drawn.points();
    const QVector<int>& jumps = drawn.curve->jumps();
    QCOMPARE(jumps.size() * 2, p.size());
    QSet<QPair<QPair<double, double>, QPair<double, double>>> seen;
    for (int i = 0; i < jumps.size(); ++i) {
        // Each jump is the index just past its segment: three segments have six points and the
        // jumps 2, 4, 6.
        QCOMPARE(jumps[i], 2 * (i + 1));
        auto a = qMakePair(p[2 * i].x(), p[2 * i].y()), b = qMakePair(p[2 * i + 1].x(), p[2 * i + 1].y());
        // The ends are put in order so that a segment repeated in the opposite direction is
        // recognised as the same one.
        if (b < a)
            std::swap(a, b);
        QVERIFY(!seen.contains(qMakePair(a, b)));
        seen.insert(qMakePair(a, b));
    }
}

void TestImplicitCurves::surfacePolesAreNotSurfaces_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("zero");
    QTest::addColumn<double>("pole");
    QTest::newRow("pole at r = 2") << "1/(x^2+y^2+z^2-4)=1" << std::sqrt(5.0) << 2.0;
    // A length is never negative, so a pole of -1 is always at least 1 away and the pole check
    // cannot fail for this row.
    QTest::newRow("no pole: the sphere stays whole") << "x^2+y^2+z^2=4" << 2.0 << -1.0;
}

// Marching cubes: a sign change through a pole makes no surface; the true surface is whole.
void TestImplicitCurves::surfacePolesAreNotSurfaces()
{
    QFETCH(QString, formula);
    QFETCH(double, zero);
    QFETCH(double, pole);
    PlotsModel model;
    QVERIFY(model.addFunction(formula, Space3D, {}).isEmpty());
    auto* surface = dynamic_cast<Surface*>(
        model.index(0, 0).data(PlotsModel::PlotItemRole).value<PlotItem*>());
    // The cast above gives null for an item that is not a Surface, so this must come before the
    // first use.
    QVERIFY(surface);
    surface->update(QVector3D(), QVector3D());
    int onZero = 0;
    for (const QVector3D& v : surface->vertices()) {
        QVERIFY2(std::fabs(v.length() - pole) > 0.1, qPrintable(QString::number(v.length())));
        onZero += std::fabs(v.length() - zero) < 0.05;
    }
    // The comparison below also holds for an empty mesh, 0 = 0, so a minimum count is required
    // first.
    QVERIFY(onZero > 1000);
    QCOMPARE(onZero, surface->vertices().size());
}

// The guiless main creates a QCoreApplication, so the test needs no display. The moc file is
// included after it because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestImplicitCurves)
#include "tst_implicitcurves.moc"
