// SPDX-License-Identifier: MIT
// Curve drawing, pointer read-out, slope and the pictures of the 2D plotter.
#include "tst_plotter2dfixture.h"
#include "requirement.h"

#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace Zorvan;

namespace {

// The negative height makes top() 10 and bottom() -10, so y grows upwards in world coordinates
// while pixel rows grow downwards.
const QRectF Default(QPointF(-10, 10), QSizeF(20, -20));
const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

// 400 x 400 pixels for -10..10: world x is pixel 200 + 20 x, world y is pixel 200 - 20 y.
int px(double x) { return qRound(200 + 20 * x); }
// The minus sign turns the y axis over: py(5) is row 100 and py(-5) is row 300.
int py(double y) { return qRound(200 - 20 * y); }

// A plotter that draws curves only (no grid lines, ticks or axes).
void plain(TestPlotter& plotter)
{
    plotter.setShowGrid(false);
    plotter.setShowAxes({});
    plotter.setShowTicks({});
    plotter.setShowTickLabels({});
    plotter.setViewport(Default, true);
}

// Segment k joins point k - 1 to point k; points lie at x = k - 5, y = 5.
QVector<QPointF> row(int n)
{
    // For n = 6 the points run from x = -5 to x = 0, which gives the five segments 1 to 5.
    QVector<QPointF> points;
    for (int k = 0; k < n; ++k)
        points << QPointF(k - 5, 5);
    return points;
}

bool segmentDrawn(const QImage& image, int k)
{
    // Segment k spans x = k - 6 to k - 5, so the probe sits at its middle, 10 pixels from either
    // end, where a drawn neighbour cannot colour it. For k = 1 that is x = -4.5, pixel (110, 100).
    return redness(image, px(k - 5.5), py(5)) > 0.5;
}

} // namespace

// Each test sets up a plotter, in most cases with a PlotsModel, and checks either the drawn
// picture or the value a method returns. Most curves have fixed points, so that the expected
// pixels can be worked out by hand; the last three tests go through real expressions instead.
class TestPlotter2DCurves : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void jumps_data();
    void jumps();
    void infiniteSamplesClampToTheirEdge_data();
    void infiniteSamplesClampToTheirEdge();
    void penWidth_data();
    void penWidth();
    void hiddenAndEmptyCurvesSkipped();
    void calcImage();
    void slope_data();
    void slope();
    void parabolaAndHyperbola();
    void svgIsWellFormed();
    void pdfTextExtractable();
};

void TestPlotter2DCurves::jumps_data()
{
    QTest::addColumn<QVector<QPointF>>("points");
    QTest::addColumn<QVector<int>>("jumpList");
    QTest::addColumn<QVector<int>>("drawn");
    QTest::addColumn<QVector<int>>("missing");

    QTest::newRow("no jumps") << row(6) << QVector<int>{} << QVector<int>{ 1, 2, 3, 4, 5 }
                              << QVector<int>{};
    // A jump index names the first point after the gap, so index 2 removes segment 2 between
    // points 1 and 2. Here the points stay joined in the pairs 0-1, 2-3, 4-5 and 6-7.
    QTest::newRow("pairs 2, 4, 6") << row(8) << QVector<int>{ 2, 4, 6 }
                                   << QVector<int>{ 1, 3, 5, 7 } << QVector<int>{ 2, 4, 6 };
    // Segment 6 is expected although 6 is in the list. Cutting at all three indices would leave
    // points 5 and 6 each alone, with no line to show them.
    QTest::newRow("run 5, 6, 7") << row(10) << QVector<int>{ 5, 6, 7 }
                                 << QVector<int>{ 1, 4, 6, 8, 9 } << QVector<int>{ 5, 7 };
    QVector<QPointF> nan = row(8);
    // Point 4 is the end of segment 4 and the start of segment 5, so both must go.
    nan[4].setY(NaN);
    QTest::newRow("NaN cuts both sides") << nan << QVector<int>{} << QVector<int>{ 1, 2, 3, 6, 7 }
                                         << QVector<int>{ 4, 5 };
    QVector<QPointF> infinities = row(8);
    infinities[4].setY(Inf);
    // Segment 5 has no finite end and must be missing. Segments 4 and 6 have one finite end each
    // and leave y = 5 towards an edge, so they stand in neither list.
    infinities[5].setY(-Inf);
    QTest::newRow("two infinities") << infinities << QVector<int>{} << QVector<int>{ 1, 2, 3, 7 }
                                    << QVector<int>{ 5 };
    QVector<QPointF> nanX = row(6);
    // An undefined x cuts like an undefined y: point 2 takes segments 2 and 3 with it.
    nanX[2].setX(NaN);
    QTest::newRow("NaN x") << nanX << QVector<int>{} << QVector<int>{ 1, 4, 5 }
                           << QVector<int>{ 2, 3 };
}

void TestPlotter2DCurves::jumps()
{
    QFETCH(QVector<QPointF>, points);
    QFETCH(QVector<int>, jumpList);
    QFETCH(QVector<int>, drawn);
    QFETCH(QVector<int>, missing);
    PlotsModel model;
    addFixedCurve(model, new FixedCurve(points, jumpList));
    TestPlotter plotter;
    plain(plotter);
    plotter.setModel(&model);
    const QImage image = plotter.render();
    // Segments named in neither list are not checked.
    for (int k : drawn)
        QVERIFY2(segmentDrawn(image, k), qPrintable(QString("segment %1 missing").arg(k)));
    for (int k : missing)
        QVERIFY2(!segmentDrawn(image, k), qPrintable(QString("segment %1 drawn").arg(k)));
}

void TestPlotter2DCurves::infiniteSamplesClampToTheirEdge_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("neighbour");
    QTest::addColumn<bool>("toTop");
    // The edge follows the infinite value's own sign, whichever side the neighbours are on.
    QTest::newRow("+inf, neighbours above the axis") << Inf << 5.0 << true;
    QTest::newRow("+inf, neighbours below the axis") << Inf << -5.0 << true;
    QTest::newRow("-inf, neighbours above the axis") << -Inf << 5.0 << false;
    QTest::newRow("-inf, neighbours below the axis") << -Inf << -5.0 << false;
}

void TestPlotter2DCurves::infiniteSamplesClampToTheirEdge()
{
    QFETCH(double, value);
    QFETCH(double, neighbour);
    QFETCH(bool, toTop);
    PlotsModel model;
    // The infinite sample stands at x = 0 between two finite ones, so the curve must run to an
    // edge in pixel column 200.
    addFixedCurve(model, new FixedCurve({ QPointF(-1, neighbour), QPointF(0, value),
                                          QPointF(1, neighbour) }));
    TestPlotter plotter;
    plain(plotter);
    plotter.setModel(&model);
    const QImage image = plotter.render();
    // Both rows lie two pixels inside the 400-row picture, whose rows run from 0 to 399.
    const int edge = toTop ? 2 : 397;
    const int other = toTop ? 397 : 2;
    QVERIFY(redness(image, px(0), edge) > 0.3);
    // An exact zero works here because a pixel with equal red and green reads exactly 0; even a
    // faint trace of the curve at the wrong edge fails.
    QVERIFY(redness(image, px(0), other) == 0.0);
}

void TestPlotter2DCurves::penWidth_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<bool>("current");
    QTest::addColumn<double>("width");
    QTest::newRow("96 dpi") << 96 << false << 2.0;
    QTest::newRow("96 dpi, current") << 96 << true << 3.0;
    QTest::newRow("192 dpi") << 192 << false << 4.0;
    // Being current adds one pixel at either resolution: 4 becomes 5 at 192 dpi, not 6.
    QTest::newRow("192 dpi, current") << 192 << true << 5.0;
    // The width does not follow the resolution smoothly; scaling by 140 / 96 would give about 2.9.
    QTest::newRow("140 dpi stays at 2") << 140 << false << 2.0;
}

// The line's width is the sum of its coverage across a column.
void TestPlotter2DCurves::penWidth()
{
    QFETCH(int, dpi);
    QFETCH(bool, current);
    QFETCH(double, width);
    PlotsModel model;
    // The line lies at pixel row 190, inside the rows summed below, and column 100 is x = -5, well
    // away from both ends.
    addFixedCurve(model, new FixedCurve({ QPointF(-8, 0.5), QPointF(8, 0.5) }));
    TestPlotter plotter;
    plain(plotter);
    plotter.setModel(&model);
    // The curve is row 0 of the model; -1 stands for no current curve.
    plotter.current = current ? 0 : -1;
    const QImage image = plotter.render(QSize(400, 400), dpi);
    // Partly covered rows count by their share, so a two pixel line that covers rows by 0.5, 1 and
    // 0.5 still sums to 2.
    double sum = 0;
    for (int y = 150; y < 230; ++y)
        sum += redness(image, 100, y);
    // The expected widths are whole pixels, so a tolerance of 0.25 cannot confuse one with the
    // next.
    QVERIFY2(qAbs(sum - width) < 0.25, qPrintable(QString::number(sum)));
}

void TestPlotter2DCurves::hiddenAndEmptyCurvesSkipped()
{
    PlotsModel model;
    addFixedCurve(model, new FixedCurve(row(6)))->setVisible(false);
    // A curve without points must also get through drawing without adding any red.
    addFixedCurve(model, new FixedCurve({}));
    TestPlotter plotter;
    plain(plotter);
    plotter.setModel(&model);
    const QImage image = plotter.render();
    for (int k = 1; k < 6; ++k)
        QVERIFY(!segmentDrawn(image, k));
}

void TestPlotter2DCurves::calcImage()
{
    PlotsModel model;
    addFixedCurve(model, new FixedCurve(row(3)));
    addFixedCurve(model, new FixedCurve(row(3)))->setVisible(false);
    // Row 2 is visible but belongs to 3D space, so visibility alone must not be enough for a
    // read-out.
    addFixedCurve(model, new FixedCurve(row(3), {}, CartesianCoordinates, Space3D));
    TestPlotter plotter;
    plotter.setViewport(Default, true);
    const QPair<QPointF, QString> none(QPointF(0, 0), QString());
    // No model is set yet, so this call checks that the read-out copes without one.
    QCOMPARE(plotter.calcImage(QPointF(2, 3)), none);
    plotter.setModel(&model);
    // With a model but current still at -1 there is no curve to ask.
    QCOMPARE(plotter.calcImage(QPointF(2, 3)), none);
    plotter.current = 0;
    // The fixed backend answers (x, x), so the pointer at (2, 3) is moved to (2, 2).
    QCOMPARE(plotter.calcImage(QPointF(2, 3)), qMakePair(QPointF(2, 2), QString("on the curve")));
    plotter.current = 1;
    QCOMPARE(plotter.calcImage(QPointF(2, 3)), none);
    plotter.current = 2;
    QCOMPARE(plotter.calcImage(QPointF(2, 3)), none);
    // The model has three rows, so index 7 is past its end and must give the empty answer.
    plotter.current = 7;
    QCOMPARE(plotter.calcImage(QPointF(2, 3)), none);
}

void TestPlotter2DCurves::slope_data()
{
    QTest::addColumn<QLineF>("tangent");
    QTest::addColumn<int>("current");
    QTest::addColumn<QLineF>("expected");
    // About 4.243, so that the ends (c, c) and (-c, -c) each lie 6 units from the origin on the
    // line y = x.
    const double c = 6 * std::cos(M_PI / 4);
    QTest::newRow("no current plot") << QLineF() << -1 << QLineF();
    QTest::newRow("own tangent") << QLineF(-1, -2, 1, 2) << 0 << QLineF(-1, -2, 1, 2);
    // Without a tangent of its own the slope has to be estimated. The curve's points lie flat at y
    // = 5, so a slope of 1 can only come from image(), which answers on y = x.
    QTest::newRow("estimated slope 1") << QLineF() << 0 << QLineF(c, c, -c, -c);
    QTest::newRow("hidden plot") << QLineF(-1, -2, 1, 2) << 1 << QLineF();
}

void TestPlotter2DCurves::slope()
{
    QFETCH(QLineF, tangent);
    QFETCH(int, current);
    QFETCH(QLineF, expected);
    PlotsModel model;
    auto visible = new FixedCurve(row(3));
    auto hidden = new FixedCurve(row(3));
    // Both curves get the same tangent, so the hidden row differs from the visible one in
    // visibility alone.
    visible->tangentLine = hidden->tangentLine = tangent;
    addFixedCurve(model, visible);
    addFixedCurve(model, hidden)->setVisible(false);
    TestPlotter plotter;
    plotter.setViewport(Default, true);
    plotter.setModel(&model);
    plotter.current = current;
    const QLineF line = plotter.slope(QPointF(1, 1));
    // A null QLineF has four zero coordinates, so the same comparison also covers the rows that
    // expect no line.
    QVERIFY2(qAbs(line.x1() - expected.x1()) < 1e-9 && qAbs(line.y1() - expected.y1()) < 1e-9
                 && qAbs(line.x2() - expected.x2()) < 1e-9
                 && qAbs(line.y2() - expected.y2()) < 1e-9,
             qPrintable(QString("%1 %2 %3 %4").arg(line.x1()).arg(line.y1()).arg(line.x2())
                            .arg(line.y2())));
}

// y = x^2 and 1/x sampled by the real backend: the parabola's pixels are there, and nothing
// joins the two branches of the hyperbola across its pole.
void TestPlotter2DCurves::parabolaAndHyperbola()
{
    PlotsModel model;
    QVERIFY(model.addFunction("x^2", Space2D, {}).isEmpty());
    QVERIFY(model.addFunction("1/x", Space2D, {}).isEmpty());
    QCOMPARE(model.rowCount(), 2);
    auto parabola = model.data(model.index(0, 0), PlotsModel::PlotItemRole).value<PlotItem*>();
    auto hyperbola = model.data(model.index(1, 0), PlotsModel::PlotItemRole).value<PlotItem*>();
    parabola->setColor(QColor(255, 0, 0));
    hyperbola->setColor(QColor(0, 0, 255));

    TestPlotter plotter;
    plain(plotter);
    plotter.setModel(&model);
    const QImage image = plotter.render();
    for (double x = -3; x <= 3; x += 0.25) {
        // The steps of 0.25 are exact in binary, so x reaches exactly 1 and the comparison is
        // reliable.
        if (x == 1)
            continue; // where the hyperbola crosses, drawn over the parabola
        QVERIFY2(redness(image, px(x), py(x * x)) > 0.4, qPrintable(QString::number(x)));
    }
    auto blue = [&image](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        // White gives 0 and pure red -255, so neither the background nor the parabola passes as
        // blue.
        return c.blue() - c.red() > 100;
    };
    for (double x = 1; x <= 9; x += 0.5) {
        QVERIFY(blue(px(x), py(1 / x)));
        QVERIFY(blue(px(-x), py(-1 / x)));
    }
    // Near the pole the branches are beyond |y| = 3; a joining line would cross this band.
    for (int x = px(-0.3); x <= px(0.3); ++x) {
        // py(2) is row 160 and py(-2) row 240, so this runs downwards. At x = 0.3 the branch is at
        // y = 3.33, row 133, outside the band.
        for (int y = py(2); y <= py(-2); ++y)
            QVERIFY2(!blue(x, y), qPrintable(QString("%1,%2").arg(x).arg(y)));
    }
}

void TestPlotter2DCurves::svgIsWellFormed()
{
    PlotsModel model;
    QVERIFY(model.addFunction("sin(x)", Space2D, {}).isEmpty());
    TestPlotter plotter;
    plotter.setViewport(Default, true);
    plotter.setModel(&model);
    const QByteArray svg = plotter.svg();
    QXmlStreamReader reader(svg);
    int paths = 0;
    // The reader also reports its end after an error, so the loop stops on malformed input and
    // hasError() must be asked afterwards.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("polyline"))
            ++paths;
    }
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QVERIFY(paths > 0);
    const QStringList texts = svgTexts(svg);
    for (const char* label : { "1", "5", "-5", "9", "x", "y" })
        QVERIFY2(texts.contains(label), label);
}

// Grid and curves share one painter, so the PDF holds one page with the labels as text.
void TestPlotter2DCurves::pdfTextExtractable()
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    ZORVAN_REQUIRE(!pdftotext.isEmpty(), "pdftotext (poppler-utils)");
    QTemporaryDir dir;
    const QString path = dir.filePath("plot.pdf");
    PlotsModel model;
    QVERIFY(model.addFunction("x^2", Space2D, {}).isEmpty());
    {
        // The inner block destroys the printer before pdftotext opens the file.
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setResolution(96);
        printer.setFullPage(true);
        // 300 points at 96 dpi are 300 / 72 * 96 = 400 pixels, the size the other tests draw at.
        printer.setPageSize(QPageSize(QSizeF(300, 300), QPageSize::Point));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // The page size, margins and resolution must be set first, since width() and height()
        // depend on them.
        TestPlotter plotter(QSizeF(printer.width(), printer.height()));
        plotter.setViewport(Default, true);
        plotter.setModel(&model);
        plotter.drawFunctions(&printer);
    }
    QProcess process;
    // The "-" sends the extracted text to standard output instead of a file.
    process.start(pdftotext, { path, "-" });
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    // Splitting at white space makes each label match as a whole word, so "3" is not found inside
    // "-3".
    const QStringList words = text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    for (const char* label : { "3", "-7", "x", "y", "10" })
        QVERIFY2(words.contains(label), qPrintable(QString(label) + " not in " + text));
    // pdftotext ends each page with a form feed, so one of them means one page.
    QCOMPARE(text.count(QChar('\f')), 1);
}

QTEST_MAIN(TestPlotter2DCurves)
#include "tst_plotter2dcurves.moc"
