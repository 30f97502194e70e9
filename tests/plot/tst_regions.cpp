// SPDX-License-Identifier: MIT
#include "planeregion.h"

#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotsfactory.h>

#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>

using namespace Zorvan;

namespace {

// The expected answer at a point (x, y), written in C++ apart from the formula's own evaluation.
// As a std::function it can be a column of a data table.
typedef std::function<bool(double, double)> Truth;

// Makes the curve without computing it: callers run update() with a window before they read points
// or cells. The caller owns the result and holds it in a QScopedPointer. The cast is not checked
// at run time, so the formula must be one that gives a PlaneCurve.
PlaneCurve* curveFor(const QString& formula)
{
    const PlotBuilder builder = PlotsFactory::self()->requestPlot(Expression(formula), Space2D, {});
    return static_cast<PlaneCurve*>(builder.create(Qt::red, QStringLiteral("c")));
}

// All four sides count as part of a cell, so a point on the side shared by two cells is found and
// no gap opens between them.
bool inAny(const QVector<QRectF>& cells, const QPointF& p)
{
    for (const QRectF& r : cells) {
        if (p.x() >= r.left() && p.x() <= r.right() && p.y() >= r.top() && p.y() <= r.bottom())
            return true;
    }
    return false;
}

// Whether the truth is the same all around p, within `radius`.
bool awayFromBoundary(const Truth& truth, const QPointF& p, double radius)
{
    // Tries 24 points on the circle, 15 degrees apart, and compares each with the centre. For the
    // disc of radius 3 and a radius of 0.0586, p = (2.97, 0) is turned down: its first neighbour
    // is at x = 3.0286, outside the disc.
    const bool here = truth(p.x(), p.y());
    for (int k = 0; k < 24; ++k) {
        const double a = k * M_PI / 12;
        if (truth(p.x() + radius * std::cos(a), p.y() + radius * std::sin(a)) != here)
            return false;
    }
    return true;
}

} // namespace

Q_DECLARE_METATYPE(Truth)

class TestRegions : public QObject
{
    Q_OBJECT
private slots:
    // The slots down to curvesWithoutRegion() ask the curve in this process. The picture slots run
    // the command-line tool and look at the file it writes.
    void membership_data();
    void membership();
    void boundaryStyle_data();
    void boundaryStyle();
    void regionsOfOneCoordinate();
    void curvesWithoutRegion();
    void pictures_data();
    void pictures();
    void onePathPerRegionInSvg();
};

// Formula and truth of a row must say the same thing, since membership() holds one against the
// other.
void TestRegions::membership_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<Truth>("truth");
    QTest::addColumn<QString>("typeName");

    const QString region = QStringLiteral("Region");
    QTest::newRow("below a parabola") << "y<x^2" << Truth([](double x, double y) { return y < x * x; }) << region;
    QTest::newRow("a closed disc") << "x^2+y^2<=9" << Truth([](double x, double y) { return x * x + y * y <= 9; }) << region;
    QTest::newRow("a diamond") << "abs(x)+abs(y)<1"
        << Truth([](double x, double y) { return std::fabs(x) + std::fabs(y) < 1; }) << region;
    QTest::newRow("and: a ring") << "x^2+y^2>=4 and x^2+y^2<=16"
        << Truth([](double x, double y) { const double r = x * x + y * y; return r >= 4 && r <= 16; }) << region;
    QTest::newRow("or: two half planes") << "x<-2 or y>3"
        << Truth([](double x, double y) { return x < -2 || y > 3; }) << region;
    QTest::newRow("not: outside a disc") << "not x^2+y^2<4"
        << Truth([](double x, double y) { return !(x * x + y * y < 4); }) << region;
    QTest::newRow("quadrants") << "x*y>0" << Truth([](double x, double y) { return x * y > 0; }) << region;
    // For x < 0 the root is NaN and the comparison false, so the region ends at x = 0. The truth
    // spells this out with x >= 0.
    QTest::newRow("undefined counts as false") << "sqrt(x)>y"
        << Truth([](double x, double y) { return x >= 0 && std::sqrt(x) > y; }) << region;
    // In the polar rows r is the distance from the origin and p the angle as atan2 gives it, from
    // -pi to pi.
    QTest::newRow("polar: inside a limacon") << "r<2+cos(p)"
        << Truth([](double x, double y) { return std::hypot(x, y) < 2 + std::cos(std::atan2(y, x)); })
        << QStringLiteral("Polar Region");
    // The wedge lies around the negative x axis, where the angle jumps from pi to -pi. The point
    // (-4, 1) has p = 2.90 and (-4, -1) has p = -2.90, so each half of the formula holds on one
    // side of the cut only.
    QTest::newRow("polar: a wedge across the cut") << "p>2.5 or p<-2.5"
        << Truth([](double x, double y) { const double p = std::atan2(y, x); return p > 2.5 || p < -2.5; })
        << QStringLiteral("Polar Region");
}

// Points at random in the window are inside the drawn region (a cell proven inside, or a
// boundary cell filled) exactly when the formula holds there, away from the boundary by a leaf.
void TestRegions::membership()
{
    QFETCH(QString, formula);
    QFETCH(Truth, truth);
    QFETCH(QString, typeName);

    const QRectF viewport(-5, -5, 10, 10);
    // The window is 10 wide, so a leaf is 10 / 256, about 0.039.
    const double leaf = 10.0 / 256;
    QScopedPointer<PlaneCurve> curve(curveFor(formula));
    QVERIFY(curve);
    QCOMPARE(curve->typeName(), typeName);
    // The cells and errors read below are those of this window.
    curve->update(viewport);
    QVERIFY2(curve->errors().isEmpty(), qPrintable(curve->errors().join(' ')));
    // Read as a host reads it.
    QVERIFY(curve->hasRegion());
    const QVector<QRectF> inside = curve->regionCells(PlaneCurve::InsideCells);
    const QVector<QRectF> filled = curve->regionCells(PlaneCurve::FilledBoundaryCells);
    QVERIFY(!inside.isEmpty() || !filled.isEmpty());
    // The cells given to a host must be the very ones the region itself holds.
    QCOMPARE(curve->regionCells(PlaneCurve::BoundaryCells), regionOf(curve.data())->boundary);
    // Seeded from the formula, so that rows use different points while an equal hash gives the
    // same points again.
    QRandomGenerator random(qHash(formula));
    int checked = 0;
    for (int n = 0; n < 2000; ++n) {
        const QPointF p(-5 + 10 * random.generateDouble(), -5 + 10 * random.generateDouble());
        // A boundary cell is filled whole or not at all, so the drawing may differ from the
        // formula within such a cell. A square of one leaf is 1.41 leaves across its diagonal,
        // just under the 1.5 left out here.
        if (!awayFromBoundary(truth, p, 1.5 * leaf))
            continue;
        ++checked;
        const bool drawn = inAny(inside, p) || inAny(filled, p);
        QVERIFY2(drawn == truth(p.x(), p.y()),
                 qPrintable(QStringLiteral("(%1, %2): drawn %3").arg(p.x()).arg(p.y()).arg(drawn)));
    }
    // Guards against passing for lack of points: fewer than 500 of the 2000 may be skipped as too
    // near the boundary.
    QVERIFY(checked > 1500);
    // Proven cells are whole: inside cells lie where the formula holds at their corners.
    for (const QRectF& r : inside) {
        QVERIFY(truth(r.center().x(), r.center().y()));
        // An inside cell within the window is no narrower than a leaf, with one percent allowed
        // for rounding. Cells that reach past the window are exempt.
        QVERIFY(r.width() >= leaf * 0.99 || !viewport.contains(r));
    }
}

// A region has one flag for its whole boundary, so a formula that mixes open and closed sides has
// to settle on one style, as the last row shows.
void TestRegions::boundaryStyle_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("strict");
    QTest::newRow("<") << "y<x^2" << true;
    QTest::newRow(">") << "y>x^2" << true;
    QTest::newRow("<=") << "x^2+y^2<=9" << false;
    QTest::newRow(">=") << "x>=1" << false;
    // Negation turns the strictness round: not x<1 is x>=1, which holds its boundary, although the
    // formula is written with an open sign.
    QTest::newRow("not < is >=") << "not x<1" << false;
    QTest::newRow("not <= is >") << "not x<=1" << true;
    QTest::newRow("strict and strict") << "x<1 and y>0" << true;
    QTest::newRow("a closed side makes it solid") << "x<1 and y>=0" << false;
}

// The boundary is dashed (strict) where the region leaves it out, solid where it holds it.
void TestRegions::boundaryStyle()
{
    QFETCH(QString, formula);
    QFETCH(bool, strict);
    QScopedPointer<PlaneCurve> curve(curveFor(formula));
    // Checked before update(), so the region must be there from the curve's creation; it is also
    // dereferenced below.
    QVERIFY(curve && regionOf(curve.data()));
    curve->update(QRectF(-5, -5, 10, 10));
    QCOMPARE(regionOf(curve.data())->strict, strict);
    QCOMPARE(curve->isRegionStrict(), strict);
    // Without boundary points there would be no line to dash or draw solid.
    QVERIFY(!curve->points().isEmpty());
}

// x >= 1 is a half plane: the boundary is the line x = 1 across the window.
void TestRegions::regionsOfOneCoordinate()
{
    QScopedPointer<PlaneCurve> curve(curveFor(QStringLiteral("x>=1")));
    curve->update(QRectF(-5, -5, 10, 10));
    // Each starts at the opposite end of the window. If the curve had no points, low would stay 5
    // and the last check would fail.
    double low = 5, high = -5;
    for (const QPointF& p : curve->points()) {
        // The tight limit asks for points on the line itself, not on the side of a cell: in steps
        // of 10 / 256 from -5, x = 1 is 153.6 steps in and on no side.
        QVERIFY(std::fabs(p.x() - 1) < 1e-9);
        low = std::min(low, p.y());
        high = std::max(high, p.y());
    }
    QVERIFY(low < -4.9 && high > 4.9);
}

// An equation's curve bounds no region: a host reads no cells and no strictness.
void TestRegions::curvesWithoutRegion()
{
    QScopedPointer<PlaneCurve> curve(curveFor(QStringLiteral("x^2+y^2=4")));
    QVERIFY(curve);
    curve->update(QRectF(-5, -5, 10, 10));
    // Shows that the curve was really computed, so the empty cell lists below do not come from an
    // update that did nothing.
    QVERIFY(!curve->points().isEmpty());
    QVERIFY(!curve->hasRegion());
    QVERIFY(!curve->isRegionStrict());
    for (PlaneCurve::RegionCells cells : {PlaneCurve::InsideCells, PlaneCurve::BoundaryCells, PlaneCurve::FilledBoundaryCells})
        QVERIFY(curve->regionCells(cells).isEmpty());
}

void TestRegions::pictures_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QVector<QPointF>>("shaded");
    QTest::addColumn<QVector<QPointF>>("clear");

    // None of the points lies on an axis, whose line would hide the shading. The nearest to the
    // parabola is (0.5, -0.5), where x^2 = 0.25.
    const QVector<QPointF> belowParabola{{0.5, -3.5}, {3.5, 1.5}, {-3.5, 4.5}, {0.5, -0.5}};
    const QVector<QPointF> aboveParabola{{0.5, 3.5}, {1.5, 4.5}, {-0.5, 1.5}};
    QTest::newRow("y<x^2, PNG") << "y<x^2" << "png" << belowParabola << aboveParabola;
    QTest::newRow("y<x^2, PDF") << "y<x^2" << "pdf" << belowParabola << aboveParabola;
    // The points lie on both sides of the circle: (-1.5, 2.5) gives 8.5, just inside 9, and (3.5,
    // -0.5) gives 12.5, outside.
    QTest::newRow("x^2+y^2<=9, PNG") << "x^2+y^2<=9" << "png"
        << QVector<QPointF>{{0.5, 0.5}, {-1.5, 2.5}, {2.5, -0.5}}
        << QVector<QPointF>{{4.5, 4.5}, {-3.5, 3.5}, {3.5, -0.5}, {0.5, 4.5}};
}

// Through `zorvan plot`: the region is shaded with its colour, under a quarter opacity, where
// the formula holds, and the background shows where it does not. A PDF page is read back
// through pdftoppm.
void TestRegions::pictures()
{
    QFETCH(QString, formula);
    QFETCH(QString, suffix);
    QFETCH(QVector<QPointF>, shaded);
    QFETCH(QVector<QPointF>, clear);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("region.") + suffix);
    QProcess tool;
    // The window is passed in full and the legend left out, so that a plot point can be found by
    // its share of the picture. Pure blue makes shading show as a blue value above the red one.
    tool.start(QStringLiteral(ZORVAN_TOOL),
               {QStringLiteral("plot"), QStringLiteral("--size"), QStringLiteral("400x400"),
                QStringLiteral("--viewport"), QStringLiteral("-5,5,-5,5"), QStringLiteral("--no-legend"),
                QStringLiteral("--colors"), QStringLiteral("#0000ff"), QStringLiteral("-o"), file, formula});
    // The limit is in milliseconds. The wait also returns false if the tool could not be started.
    QVERIFY(tool.waitForFinished(60000));
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
    QString png = file;
    if (suffix == QLatin1String("pdf")) {
        QProcess convert;
        // With -singlefile pdftoppm adds no page number to the name, so the output is page.png.
        convert.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"),
                                                   QStringLiteral("72"), QStringLiteral("-singlefile"),
                                                   file, dir.filePath(QStringLiteral("page"))});
        QVERIFY(convert.waitForFinished(60000));
        QCOMPARE(convert.exitCode(), 0);
        png = dir.filePath(QStringLiteral("page.png"));
    }
    const QImage image(png);
    QVERIFY(!image.isNull());
    // The window fills the picture: plot (x, y) is at pixel ((x + 5) / 10, (5 - y) / 10) of it.
    const auto pixel = [&](const QPointF& p) {
        // Uses the size of the image read, since a page turned into pixels need not be 400 wide.
        // In a 400 x 400 picture (0.5, -3.5) is at column 5.5 / 10 * 400 = 220 and row 8.5 / 10 *
        // 400 = 340; rows count downwards, hence 5 - y.
        return QColor(image.pixel(int((p.x() + 5) / 10 * image.width()), int((5 - p.y()) / 10 * image.height())));
    };
    for (const QPointF& p : shaded) {
        const QColor c = pixel(p);
        // A quarter of #0000ff over white leaves red at about 191 and blue at 255. The limits on
        // red rule out both the bare background and an opaque fill.
        QVERIFY2(c.blue() > c.red() + 20 && c.red() > 120 && c.red() < 235,
                 qPrintable(QStringLiteral("(%1, %2) is %3").arg(p.x()).arg(p.y()).arg(c.name())));
    }
    for (const QPointF& p : clear) {
        const QColor c = pixel(p);
        // Bare background is bright and nearly grey, so red and blue must be close together.
        QVERIFY2(std::abs(c.blue() - c.red()) < 20 && c.red() > 200,
                 qPrintable(QStringLiteral("(%1, %2) is %3").arg(p.x()).arg(p.y()).arg(c.name())));
    }
}

// Each region is one filled path in a vector picture, not a rectangle per cell.
void TestRegions::onePathPerRegionInSvg()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("regions.svg"));
    QProcess tool;
    // Two formulas with a colour each, so that the fill of each region can be told apart in the
    // text.
    tool.start(QStringLiteral(ZORVAN_TOOL),
               {QStringLiteral("plot"), QStringLiteral("--viewport"), QStringLiteral("-5,5,-5,5"),
                QStringLiteral("--no-legend"), QStringLiteral("--colors"), QStringLiteral("#0000ff,#ff0000"),
                QStringLiteral("-o"), file, QStringLiteral("x^2+y^2<=9"), QStringLiteral("y<x^2")});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    QFile svg(file);
    QVERIFY(svg.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(svg.readAll());
    for (const QString& colour : {QStringLiteral("#0000ff"), QStringLiteral("#ff0000")}) {
        // The closing quote of the opacity is left off, so a value written with more digits after
        // 0.25 matches as well.
        const QString fill = QStringLiteral("fill=\"%1\" fill-opacity=\"0.25").arg(colour);
        QCOMPARE(text.count(fill), 1);
        const int group = text.indexOf(fill);
        // Counts the paths between the fill and the end of its group. A region drawn cell by cell
        // would show many here, or none if it used other elements.
        const int end = text.indexOf(QStringLiteral("</g>"), group);
        QCOMPARE(text.mid(group, end - group).count(QStringLiteral("<path")), 1);
    }
}

// This main makes an application object without a GUI, which is enough: the curves are only
// computed here, and QImage reads files without a window system.
QTEST_GUILESS_MAIN(TestRegions)
#include "tst_regions.moc"
