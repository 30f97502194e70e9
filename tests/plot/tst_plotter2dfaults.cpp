// SPDX-License-Identifier: MIT
// The grid, labels, overrides and curve drawing of the 2D plotter in the cases that used to draw
// nothing, or too much.
#include "tst_plotter2dfixture.h"

#include <ZorvanPlot/plotsfactory.h>

#include <QPaintEngine>
#include <QPainter>
#include <QtTest>

#include <cmath>

using namespace Zorvan;

namespace {

QRectF view(double left, double top, double width, double height)
{
    return QRectF(QPointF(left, top), QSizeF(width, -height));
}

// Records the length of every line the plotter strokes in one pen colour.
class StrokeCounter : public QPaintEngine
{
public:
    StrokeCounter() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyPen)
            counting = state.pen().color() == colour;
    }
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; counting && i < count; ++i) {
            length += lines[i].length();
            lines_ << lines[i];
        }
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        for (int i = 1; counting && i < count; ++i) {
            length += QLineF(points[i - 1], points[i]).length();
            // A polyline starts on its first point twice; that is no stroke.
            if (points[i - 1].x() != points[i].x() || points[i - 1].y() != points[i].y())
                lines_ << QLineF(points[i - 1], points[i]);
        }
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override {}
    Type type() const override { return User; }

    QColor colour = Qt::red;
    bool counting = false;
    double length = 0;
    QVector<QLineF> lines_;
};

class CountingDevice : public QPaintDevice
{
public:
    explicit CountingDevice(const QSize& size) : size(size) {}
    QPaintEngine* paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return size.width();
        case PdmHeight: return size.height();
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }
    QSize size;
    mutable StrokeCounter engine;
};

struct Text
{
    QRect rect;
    QString text;
};

// The texts of an SVG picture with the rectangles they cover.
QVector<Text> svgTextRects(const QByteArray& svg)
{
    QVector<Text> texts;
    QXmlStreamReader reader(svg);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != QLatin1String("text"))
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        QFont font(a.value("font-family").toString());
        font.setPixelSize(a.value("font-size").toInt());
        const QFontMetrics fm(font);
        const QPoint at(a.value("x").toInt(), a.value("y").toInt());
        const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        texts.append({fm.boundingRect(text).translated(at), text});
    }
    return texts;
}

} // namespace

// A plotter whose grid step is overridden in the two ways a host may do it.
class OverridingPlotter : public TestPlotter
{
public:
    bool ownPainter = true;

protected:
    void drawGrid(QPaintDevice* device) override
    {
        TestPlotter::drawGrid(device);
        QPainter own;
        QPainter* painter = activePainter();
        if (!painter && ownPainter && own.begin(device))
            painter = &own;
        if (painter)
            painter->fillRect(QRectF(10, 10, 20, 20), Qt::blue);
    }
};

class TestPlotter2DFaults : public QObject
{
    Q_OBJECT

private slots:
    void gridAtAnyZoom_data();
    void gridAtAnyZoom();
    void edgeValuesAmongLabelsNameTheirAxis_data();
    void edgeValuesAmongLabelsNameTheirAxis();
    void circlesOfAnySize();
    void tickLabelsNeverOverlap_data();
    void tickLabelsNeverOverlap();
    void overridesOfTheGridDraw();
    void denseCurvesDrawBoundedWork_data();
    void denseCurvesDrawBoundedWork();
    void implicitSegmentsDrawnOnce();
};

void TestPlotter2DFaults::gridAtAnyZoom_data()
{
    QTest::addColumn<QRectF>("viewport");
    QTest::addColumn<QStringList>("labels");

    // Each drew no grid at all: an index beyond 2^26 on one axis emptied both. The x labels
    // are offsets from the value written once at the axis' end. The left edge value stands in
    // the column of the y labels, so it names its axis.
    QTest::newRow("x near 7e7, 20 wide") << view(7e7 - 10, 10, 20, 20)
        << QStringList{"x = 69999990", "70000010", "+7e7", "-5", "5", "2", "-9"};
    // The labels and both edge values read "1" with six digits.
    QTest::newRow("x in [1, 1 + 2e-7]")
        << view(1, 1e-7, 2e-7, 2e-7)
        << QStringList{"x = 1", "1.0000002", "+1", "5e-8", "1.5e-7", "2e-8", "-9e-8"};
}

void TestPlotter2DFaults::gridAtAnyZoom()
{
    QFETCH(QRectF, viewport);
    QFETCH(QStringList, labels);

    TestPlotter plotter;
    plotter.setViewport(viewport, true);
    const QStringList texts = svgTexts(plotter.svg());
    for (const QString& label : labels)
        QVERIFY2(texts.contains(label), qPrintable(label + " missing in " + texts.join(' ')));
}

void TestPlotter2DFaults::edgeValuesAmongLabelsNameTheirAxis_data()
{
    QTest::addColumn<QRectF>("viewport");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    // With both axes in view, the edge values stand apart from every row of labels.
    QTest::newRow("axes in view") << view(-10, 10, 20, 20) << QStringList{"-10", "10"}
                                  << QStringList{"x = -10", "y = -10", "x = 10", "y = 10"};
    // Axes along the bottom and the left edge: the bottom value (a y) among the x labels, the
    // left value (an x) among the y labels.
    QTest::newRow("axes at the bottom left") << view(0, 0.3, 0.3, 0.3)
        << QStringList{"y = 0", "x = 0", "0.3"} << QStringList{"y = 0.3", "x = 0.3"};
    // Axes beyond the top and the right edge.
    QTest::newRow("axes beyond the top right") << view(-5, -1, 4, 2)
        << QStringList{"y = -1", "x = -1", "-5", "-3"} << QStringList{"x = -5", "y = -3"};
}

// An edge value that stands among the tick labels of the other axis would read as one of them
// ("0.14 0 0.18" along x, where the 0 is the y of the bottom edge): it names its axis there.
void TestPlotter2DFaults::edgeValuesAmongLabelsNameTheirAxis()
{
    QFETCH(QRectF, viewport);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    TestPlotter plotter;
    plotter.setKeepAspectRatio(false);
    plotter.setViewport(viewport, false);
    const QStringList texts = svgTexts(plotter.svg());
    for (const QString& text : present)
        QVERIFY2(texts.contains(text), qPrintable(text + " missing in " + texts.join(' ')));
    for (const QString& text : absent)
        QVERIFY2(!texts.contains(text), qPrintable(text + " drawn in " + texts.join(' ')));
}

// A view 1 wide at x = 1e5: the circles through it are 8e7 pixels wide, beyond the raster
// engine's reach, and were left out.
void TestPlotter2DFaults::circlesOfAnySize()
{
    TestPlotter plotter;
    plotter.setAutoGridStyle(false);
    plotter.setGridStyleHint(CircleGrid);
    plotter.setShowTickLabels({});
    plotter.setShowAxes({});
    plotter.setGridColor(Qt::green);
    plotter.setViewport(view(1e5, 0.5, 1, 1), true);
    const QImage image = plotter.render();
    int columns = 0;
    for (int x = 0; x < image.width(); ++x)
        columns += image.pixelColor(x, 200) == QColor(Qt::green);
    // Ten major circles and their minor ones cross the middle row.
    QVERIFY2(columns >= 10, qPrintable(QString::number(columns)));
}

void TestPlotter2DFaults::tickLabelsNeverOverlap_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRectF>("viewport");

    QTest::newRow("200 x 150") << QSize(200, 150) << view(-10, 10, 20, 20);
    QTest::newRow("far out, 400 x 400") << QSize(400, 400) << view(7e7 - 10, 10, 20, 20);
    QTest::newRow("deep, 400 x 400") << QSize(400, 400) << view(1, 1e-7, 2e-7, 2e-7);
}

// Along each axis no label runs into the one before or into an edge value; some are drawn.
void TestPlotter2DFaults::tickLabelsNeverOverlap()
{
    QFETCH(QSize, size);
    QFETCH(QRectF, viewport);

    TestPlotter plotter(size);
    plotter.setViewport(viewport, true);
    QVector<Text> texts = svgTextRects(plotter.svg(size));
    // Drawing order: the axis names, the four edge values, the x labels (one baseline), the y
    // labels.
    QVERIFY(texts.size() > 8);
    const QVector<Text> corners = texts.mid(2, 4);
    // The bases of offset labels ("+7e7") stand apart from the labels' row.
    QVector<Text> labels = texts.mid(6);
    labels.erase(std::remove_if(labels.begin(), labels.end(), [](const Text& t) {
        return t.text.startsWith(QLatin1Char('+')) || t.text.startsWith(QChar(0x2212));
    }), labels.end());
    int xCount = 0;
    while (xCount < labels.size() && labels[xCount].rect.bottom() == labels[0].rect.bottom())
        ++xCount;
    QVERIFY(xCount >= 2 && labels.size() - xCount >= 2);
    for (int i = 0; i < labels.size(); ++i) {
        for (const Text& corner : corners)
            QVERIFY2(!labels[i].rect.intersects(corner.rect),
                     qPrintable(labels[i].text + " on " + corner.text));
        for (int j = i + 1; j < labels.size(); ++j) {
            if ((i < xCount) != (j < xCount))
                continue;
            QVERIFY2(!labels[i].rect.intersects(labels[j].rect),
                     qPrintable(labels[i].text + " on " + labels[j].text));
        }
    }
}

// An override of drawGrid may open its own painter on a picture, or use the one open on a
// document; either way its drawing and the curves are there.
void TestPlotter2DFaults::overridesOfTheGridDraw()
{
    PlotsModel model;
    OverridingPlotter plotter;
    plotter.setModel(&model);
    addFixedCurve(model, new FixedCurve({QPointF(-10, 0), QPointF(10, 0.5)}));
    plotter.setViewport(view(-10, 10, 20, 20), true);
    const QImage image = plotter.render();
    QCOMPARE(image.pixelColor(20, 20), QColor(Qt::blue));
    QVERIFY(redness(image, 200, 195) > 0.4);

    plotter.ownPainter = false;
    const QByteArray svg = plotter.svg();
    QVERIFY(svg.contains("#0000ff"));
    QVERIFY(svg.contains("#ff0000"));
}

void TestPlotter2DFaults::denseCurvesDrawBoundedWork_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRectF>("viewport");

    // Sampled at 2^18 angles whose steps of 2.4 rad make every chord cross the picture: more
    // than 100 s. On a 1 x 10000 picture more than 15 minutes.
    QTest::newRow("spiral over +-1e5") << QSize(800, 600) << view(-1e5, 1e5, 2e5, 2e5);
    QTest::newRow("spiral over +-1e307") << QSize(800, 600) << view(-1e307, 1e307, 2e307, 2e307);
    QTest::newRow("spiral on 1 x 10000") << QSize(1, 10000) << view(-10, 1e5, 20, 2e5);
}

// What the plotter strokes of one curve stays within a bounded cover of the device.
void TestPlotter2DFaults::denseCurvesDrawBoundedWork()
{
    QFETCH(QSize, size);
    QFETCH(QRectF, viewport);

    PlotsModel model;
    TestPlotter plotter(size);
    plotter.setModel(&model);
    const PlotBuilder builder =
        PlotsFactory::self()->requestPlot(Expression(QStringLiteral("q->q")), Space2D, {});
    model.addPlot(builder.create(Qt::red, QStringLiteral("spiral")));
    plotter.setViewport(viewport, true);
    CountingDevice device(size);
    plotter.drawFunctions(&device);
    const double cover = device.engine.length * 2 / (size.width() * size.height());
    QVERIFY2(cover > 1 && cover < 70, qPrintable(QString::number(cover)));
}

// The contour of an implicit curve holds each segment once, and the plotter strokes each one
// once, joined into polylines. The lemniscate lies inside the viewport, so that no segment is
// clipped away.
void TestPlotter2DFaults::implicitSegmentsDrawnOnce()
{
    PlotsModel model;
    const QSize size(800, 600);
    TestPlotter plotter(size);
    plotter.setModel(&model);
    const PlotBuilder builder = PlotsFactory::self()->requestPlot(
        Expression(QStringLiteral("(x^2+y^2)^2-8*(x^2-y^2)")), Space2D, {});
    auto* curve = dynamic_cast<PlaneCurve*>(builder.create(Qt::red, QStringLiteral("lemniscate")));
    QVERIFY(curve);
    model.addPlot(curve);
    plotter.setViewport(view(-5, 5, 10, 10), true);
    CountingDevice device(size);
    plotter.drawFunctions(&device);

    // Segments of the backend: runs of two points between jumps.
    QSet<QPair<QPair<double, double>, QPair<double, double>>> distinct;
    int segments = 0;
    const QVector<QPointF> points = curve->points();
    QVector<int> starts = curve->jumps();
    starts.prepend(0);
    starts.append(points.size());
    for (int r = 0; r + 1 < starts.size(); ++r)
        for (int i = starts[r] + 1; i < starts[r + 1]; ++i, ++segments)
            distinct.insert({ { points[i - 1].x(), points[i - 1].y() }, { points[i].x(), points[i].y() } });
    QCOMPARE(segments, distinct.size());

    QSet<QPair<QPair<double, double>, QPair<double, double>>> drawn;
    for (const QLineF& line : device.engine.lines_)
        drawn.insert({ { line.x1(), line.y1() }, { line.x2(), line.y2() } });
    QCOMPARE(drawn.size(), device.engine.lines_.size());
    QCOMPARE(drawn.size(), distinct.size());
}

QTEST_MAIN(TestPlotter2DFaults)
#include "tst_plotter2dfaults.moc"
