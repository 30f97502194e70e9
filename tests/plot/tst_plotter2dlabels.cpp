// SPDX-License-Identifier: MIT
// The labels of written pictures, read back from the SVG file: where they are, what they say and
// what they keep clear of, over windows and sizes that used to crowd, cut or lose them.
#include "svginks.h"
#include "tst_plotter2dfixture.h"

#include <ZorvanPlot/picturewriter.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>

using namespace Zorvan;

namespace {

QRectF view(double left, double right, double bottom, double top)
{
    return QRectF(QPointF(left, top), QSizeF(right - left, bottom - top));
}

// Whether `step` is 1, 2 or 5 times a power of ten.
bool isRoundStep(double step)
{
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (std::abs(mantissa - m) < 1e-6)
            return true;
    }
    return false;
}

// The labels of one axis, in their order on it, are numbers at whole multiples of one round
// step, placed in proportion to their values; offsets from `base` where the axis has one, with
// the base itself on a multiple of the step. `pixelOf` maps an axis value to where its line is
// drawn, where the test knows it.
void checkAxis(const QVector<Text>& labels, bool horizontal, const QString& name, int fewest = 2,
               double base = 0, const std::function<double(double)>& pixelOf = {},
               const QVector<Text>& others = {})
{
    QVERIFY2(labels.size() >= fewest, qPrintable(name + QStringLiteral(": %1 labels").arg(labels.size())));
    QVector<double> values;
    for (const Text& label : labels) {
        bool ok = false;
        values << label.text.toDouble(&ok);
        QVERIFY2(ok, qPrintable(name + ": '" + label.text + "' is not a number"));
    }
    double smallest = std::numeric_limits<double>::max();
    for (int i = 1; i < values.size(); ++i)
        smallest = std::min(smallest, std::abs(values[i] - values[i - 1]));
    QVERIFY2(smallest > 0, qPrintable(name + ": a value twice"));
    // The largest round step that every value is a multiple of (zero may be left out, where the
    // axes cross).
    double step = 0;
    for (double candidate = std::pow(10.0, std::ceil(std::log10(smallest))); step == 0 && candidate > smallest / 1e3;) {
        for (double m : {1.0, 0.5, 0.2}) {
            const double s = candidate * m;
            if (s > smallest * (1 + 1e-9))
                continue;
            const bool divides = std::all_of(values.begin(), values.end(), [s](double v) {
                const double multiple = v / s;
                return std::abs(multiple - std::round(multiple)) < 1e-6 + 1e-9 * std::abs(multiple);
            });
            if (divides) {
                step = s;
                break;
            }
        }
        candidate /= 10;
    }
    QVERIFY2(step > 0, qPrintable(name + ": the values are no multiples of a round step"));
    QVERIFY2(isRoundStep(step), qPrintable(name + QStringLiteral(": step %1").arg(step)));
    const double baseSteps = base / step;
    QVERIFY2(std::abs(baseSteps - std::round(baseSteps)) < 1e-6 * std::max(1.0, std::abs(baseSteps)),
             qPrintable(name + QStringLiteral(": base %1 off the step %2").arg(base).arg(step)));
    // Neighbours are a step apart, or a whole number of steps where labels are left out: two
    // at most, or more where another text (an edge value, an axis name) stands in between.
    for (int i = 1; i < values.size(); ++i) {
        const double steps = std::abs(values[i] - values[i - 1]) / step;
        const QRectF between = labels[i - 1].ink.united(labels[i].ink);
        const bool explained = std::any_of(others.begin(), others.end(), [&](const Text& t) {
            return t.ink.intersects(between) && !t.ink.intersects(labels[i - 1].ink)
                && !t.ink.intersects(labels[i].ink) && t.text != labels[i - 1].text && t.text != labels[i].text;
        });
        QVERIFY2(std::abs(steps - std::round(steps)) < 1e-6 && (steps <= 3 || explained),
                 qPrintable(name + ": uneven from " + labels[i - 1].text + " to " + labels[i].text));
    }
    const double origin = horizontal ? labels[0].ink.center().x() : labels[0].ink.center().y();
    const double last = horizontal ? labels.last().ink.center().x() : labels.last().ink.center().y();
    const double pixelsPerUnit = (last - origin) / (values.last() - values.first());
    for (int i = 0; i < values.size(); ++i) {
        const double centre = horizontal ? labels[i].ink.center().x() : labels[i].ink.center().y();
        // The ink of digits is centred on the tick within a pixel or two ("-" and "1" are narrow).
        QVERIFY2(std::abs(origin + (values[i] - values[0]) * pixelsPerUnit - centre) < 4,
                 qPrintable(name + ": " + labels[i].text + " is off its place"));
        // The value as shown is the line's: base and offset add up to where the label stands.
        if (pixelOf) {
            QVERIFY2(std::abs(pixelOf(base + values[i]) - centre) < 4,
                     qPrintable(name + QStringLiteral(": %1 stands at %2, its line at %3")
                                .arg(labels[i].text).arg(centre).arg(pixelOf(base + values[i]))));
        }
    }
}

// The value of a base written at an axis' end ("+1e6", "−7e7"); false for other texts.
bool baseValue(const QString& text, double* value)
{
    if (!text.startsWith(QLatin1Char('+')) && !text.startsWith(QChar(0x2212)))
        return false;
    bool ok = false;
    *value = (text.startsWith(QLatin1Char('+')) ? 1 : -1) * text.mid(1).toDouble(&ok);
    return ok;
}

// Every tick label lies inside the picture and keeps a pixel clear of every other text.
void checkClear(const QVector<Text>& texts, const QVector<Text>& labels, const QSize& size)
{
    const QRectF picture(0, 0, size.width(), size.height());
    for (const Text& label : labels) {
        QVERIFY2(picture.adjusted(1, 1, -1, -1).contains(label.ink),
                 qPrintable(label.text + " touches the edge"));
        for (const Text& other : texts) {
            if (&other.text == &label.text || other.at == label.at)
                continue;
            QVERIFY2(!label.ink.adjusted(-1, -1, 1, 1).intersects(other.ink),
                     qPrintable(label.text + " touches " + other.text));
        }
    }
}

// The tick labels (drawn in the ink colour, unlike the axes' blue edge values and names), split
// into the row along x and the column along y, and the bases written at the axes' ends.
void splitLabels(const QVector<Text>& texts, const QString& ink, QVector<Text>* xs, QVector<Text>* ys,
                 const QRectF& legend = QRectF(), QVector<Text>* bases = nullptr)
{
    QVector<Text> labels;
    for (const Text& t : texts) {
        // Numbers in the ink colour outside the legend.
        bool number = false;
        t.text.toDouble(&number);
        double base = 0;
        if (t.fill == ink && baseValue(t.text, &base)) {
            if (bases)
                bases->append(t);
        } else if (t.fill == ink && number && !legend.contains(t.ink)) {
            labels << t;
        }
    }
    // The x labels share the baseline most labels have.
    QMap<double, int> baselines;
    for (const Text& t : labels)
        ++baselines[t.at.y()];
    double row = 0;
    int most = 0;
    for (auto it = baselines.begin(); it != baselines.end(); ++it) {
        if (it.value() > most) {
            most = it.value();
            row = it.key();
        }
    }
    for (const Text& t : labels)
        (t.at.y() == row && most > 1 ? xs : ys)->append(t);
    std::sort(xs->begin(), xs->end(), [](const Text& a, const Text& b) { return a.at.x() < b.at.x(); });
    std::sort(ys->begin(), ys->end(), [](const Text& a, const Text& b) { return a.at.y() < b.at.y(); });
}

} // namespace

class TestPlotter2DLabels : public QObject
{
    Q_OBJECT
private slots:
    void readableLabels_data();
    void readableLabels();
    void labelsContrastWithTheBackground();
    void labelsRightOfTheAxisClearItsTicks();
    void svgShowsAtThePngSize();
    void legendLeavesTheLinesFree();
};

void TestPlotter2DLabels::readableLabels_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRectF>("viewport");
    QTest::addColumn<bool>("equal");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("plots");
    // The fewest labels each axis must keep.
    QTest::addColumn<int>("fewest");

    const QRectF standard = view(-10, 10, -10, 10);
    QTest::newRow("default 800x600") << QSize(800, 600) << standard << true << QString() << 1 << 3;
    QTest::newRow("preview 200x150") << QSize(200, 150) << standard << true << QString() << 1 << 3;
    // Labels as wide as these, or a plot this low, leave room for two a side of zero.
    QTest::newRow("preview 200x150, own steps") << QSize(200, 150) << view(-1000, 1000, -0.001, 0.001) << false << QString() << 1 << 2;
    QTest::newRow("preview 200x150, title") << QSize(200, 150) << standard << true << QStringLiteral("Waves") << 2 << 2;
    // The widest labels fall at the edges, where they are left out: they set no step.
    QTest::newRow("narrow 150x400, 2000 wide") << QSize(150, 400) << view(-1000, 1000, -750, 750) << false << QString() << 1 << 2;
    QTest::newRow("poster 4000x3000") << QSize(4000, 3000) << standard << true << QString() << 1 << 3;
    QTest::newRow("studio 560x420") << QSize(560, 420) << standard << true << QString() << 1 << 3;
    QTest::newRow("2000 wide") << QSize(800, 600) << view(-1000, 1000, -750, 750) << true << QString() << 1 << 3;
    QTest::newRow("0.02 wide") << QSize(800, 600) << view(-0.01, 0.01, -0.01, 0.01) << true << QString() << 1 << 3;
    QTest::newRow("axes at the corner") << QSize(800, 600) << view(0, 0.3, 0, 0.3) << false << QString() << 1 << 3;
    QTest::newRow("axes beyond the edges") << QSize(800, 600) << view(1e6, 1e6 + 1, 1e6, 1e6 + 1) << false << QString() << 1 << 3;
    QTest::newRow("own step per axis") << QSize(800, 600) << view(-1000, 1000, -0.001, 0.001) << false << QString() << 1 << 3;
    QTest::newRow("far out") << QSize(400, 400) << view(7e7 - 10, 7e7 + 10, -10, 10) << false << QString() << 1 << 3;
    // Whole numbers written out, not as 7e+07.
    QTest::newRow("far out, equal scales") << QSize(400, 300) << view(7e7 - 10, 7e7 + 10, -10, 10) << true << QString() << 1 << 2;
    QTest::newRow("title and legend") << QSize(800, 600) << standard << true << QStringLiteral("Waves") << 2 << 3;
    QTest::newRow("title and legend, small") << QSize(300, 200) << standard << true << QStringLiteral("Waves") << 3 << 3;
    QTest::newRow("smallest 150x100") << QSize(150, 100) << standard << true << QString() << 1 << 2;
    // Far from zero the labels are offsets from a base written once at the axis' end; 1e6 + 0.2
    // written out would be "1000000.2".
    QTest::newRow("far out, 400x300") << QSize(400, 300) << view(1e6, 1e6 + 1, 1e6, 1e6 + 1) << false << QString() << 1 << 3;
    QTest::newRow("far out, 200x150") << QSize(200, 150) << view(7e7 - 10, 7e7 + 10, -10, 10) << false << QString() << 1 << 3;
    QTest::newRow("0.02 wide, 150x100") << QSize(150, 100) << view(-0.01, 0.01, -0.01, 0.01) << false << QString() << 1 << 2;
    QTest::newRow("0.02 wide, 150x150") << QSize(150, 150) << view(-0.01, 0.01, -0.01, 0.01) << true << QString() << 1 << 2;
    QTest::newRow("both far out, 200x150") << QSize(200, 150) << view(1e6, 1e6 + 1, 7e7 - 10, 7e7 + 10) << false << QString() << 1 << 2;
    QTest::newRow("both far out, negative, equal scales, 150x100") << QSize(150, 100) << view(-7e7 - 10, -7e7 + 10, -1e6 - 1, -1e6) << true << QString() << 1 << 2;
    QTest::newRow("both far out, negative, 150x100") << QSize(150, 100) << view(-7e7 - 10, -7e7 + 10, -1e6 - 1, -1e6) << false << QString() << 1 << 2;
    QTest::newRow("far out, 4000x3000") << QSize(4000, 3000) << view(-7e7 - 10, -7e7 + 10, 1e6, 1e6 + 1) << false << QString() << 1 << 3;
    QTest::newRow("2e-9 wide, 200x150") << QSize(200, 150) << view(-1e-9, 1e-9, -1e-9, 1e-9) << false << QString() << 1 << 2;
    QTest::newRow("2e-9 wide off zero, 300x200") << QSize(300, 200) << view(1e-6, 1e-6 + 2e-9, 3e-7, 3e-7 + 2e-9) << false << QString() << 1 << 2;
    QTest::newRow("far out, title and legend, 300x200") << QSize(300, 200) << view(1e6, 1e6 + 1, 1e6, 1e6 + 1) << false << QStringLiteral("Waves") << 2 << 2;
}

void TestPlotter2DLabels::readableLabels()
{
    QFETCH(QSize, size);
    QFETCH(QRectF, viewport);
    QFETCH(bool, equal);
    QFETCH(QString, title);
    QFETCH(int, plots);
    QFETCH(int, fewest);

    PlotsModel model;
    for (int i = 0; i < plots; ++i) {
        const double c = viewport.center().y() + i * std::abs(viewport.height()) / 20;
        const double slope = std::abs(viewport.height() / viewport.width()) / 10;
        addFixedCurve(model, new FixedCurve({QPointF(viewport.left(), c - slope * viewport.width() / 2),
                                             QPointF(viewport.right(), c + slope * viewport.width() / 2)}));
    }
    TestPlotter plotter{QSizeF(size)};
    plotter.setKeepAspectRatio(equal);
    plotter.setViewport(viewport, false);
    plotter.setModel(&model);

    QTemporaryDir dir;
    const QString path = dir.filePath("labels.svg");
    PictureOptions options;
    options.heading = title;
    options.legend = plots > 1 ? PictureOptions::ShowLegend : PictureOptions::NoLegend;
    PictureWriter writer(options);
    QVERIFY2(writer.write(plotter, path, PictureWriter::SvgFormat), qPrintable(writer.errorString()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray svg = file.readAll();
    const QVector<Text> texts = inkTexts(svg);

    QVector<Text> xs, ys, bases;
    splitLabels(texts, QStringLiteral("#000000"), &xs, &ys, svgLegendBox(svg), &bases);
    // The x base stands on the x labels' row or a row or two beside it; a second base that
    // near is the y labels' when it is in line with their column and beside every x label.
    double xBase = 0, yBase = 0;
    int xBases = 0, yBases = 0;
    const double row = xs.isEmpty() ? -1e9 : xs[0].at.y();
    const auto near = [&](const Text& b) { return std::abs(b.at.y() - row) <= 2.5 * b.fontSize; };
    const int nearRow = int(std::count_if(bases.begin(), bases.end(), near));
    for (const Text& b : qAsConst(bases)) {
        const bool aligned = std::any_of(ys.begin(), ys.end(), [&](const Text& y) {
            return std::abs(y.at.x() - b.at.x()) < 1 || std::abs(y.ink.right() - b.ink.right()) < 2;
        });
        const bool besideRow = std::all_of(xs.begin(), xs.end(), [&](const Text& x) {
            return b.ink.right() < x.ink.left() || b.ink.left() > x.ink.right();
        });
        const bool yColumn = !near(b) || (nearRow > 1 && aligned && besideRow);
        baseValue(b.text, yColumn ? &yBase : &xBase);
        ++(yColumn ? yBases : xBases);
    }
    QVERIFY2(xBases <= 1 && yBases <= 1, "more than one base on an axis");
    // Where the lines are, without a title band that moves the plot down.
    const QRectF shown = plotter.currentViewport();
    const auto xPixel = [&](double x) { return (x - shown.left()) / shown.width() * size.width(); };
    const auto yPixel = [&](double y) { return (shown.top() - y) / std::abs(shown.height()) * size.height(); };
    using Mapping = std::function<double(double)>;
    checkAxis(xs, true, QStringLiteral("x"), fewest, xBase, title.isEmpty() ? Mapping(xPixel) : Mapping(), texts);
    checkAxis(ys, false, QStringLiteral("y"), fewest, yBase, title.isEmpty() ? Mapping(yPixel) : Mapping(), texts);
    checkClear(texts, xs + ys + bases, size);
    if (!title.isEmpty()) {
        const auto heading = std::find_if(texts.begin(), texts.end(), [&](const Text& t) { return t.text == title; });
        QVERIFY(heading != texts.end());
        for (const Text& label : xs + ys)
            QVERIFY2(label.ink.top() > heading->ink.bottom() + 2, qPrintable(label.text + " in the title's band"));
    }
}

// On black, the labels are drawn light, and the axes too stand out.
void TestPlotter2DLabels::labelsContrastWithTheBackground()
{
    TestPlotter plotter{QSizeF(400, 400)};
    plotter.setViewport(view(-10, 10, -10, 10), true);
    QTemporaryDir dir;
    const QString path = dir.filePath("black.svg");
    PictureOptions options;
    options.background = Qt::black;
    PictureWriter writer(options);
    QVERIFY(writer.write(plotter, path, PictureWriter::SvgFormat));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QVector<Text> texts = inkTexts(file.readAll());
    QVector<Text> xs, ys;
    splitLabels(texts, QStringLiteral("#ffffff"), &xs, &ys);
    QVERIFY(xs.size() >= 4 && ys.size() >= 4);
    for (const Text& t : texts)
        QVERIFY2(QColor(t.fill).lightness() > 100, qPrintable(t.text + " in " + t.fill));
}

// The SVG says its size at 96 pixels to the inch, and its text is as large as the PNG's: drawn
// back from the file, the labels cover as many dark pixels as in the PNG.
// With the y axis at the left edge its labels stand right of it, where the tick marks point:
// a label that started right after its tick read as negative ("-400" for 400).
void TestPlotter2DLabels::labelsRightOfTheAxisClearItsTicks()
{
    TestPlotter plotter{QSizeF(800, 600)};
    plotter.setKeepAspectRatio(false);
    plotter.setViewport(view(0, 2000, -500, 500), false);
    const double axis = plotter.toWidget(QPointF(0, 0)).x();
    int seen = 0;
    for (const Text& t : inkTexts(plotter.svg())) {
        bool number = false;
        t.text.toDouble(&number);
        if (!number || t.ink.left() > axis + 40 || t.ink.bottom() > 560)
            continue;
        ++seen;
        QVERIFY2(t.ink.left() >= axis + 3 + 5, qPrintable(t.text + " at " + QString::number(t.ink.left())));
    }
    QVERIFY2(seen >= 4, qPrintable(QString::number(seen)));
}

void TestPlotter2DLabels::svgShowsAtThePngSize()
{
    TestPlotter plotter{QSizeF(800, 600)};
    plotter.setShowGrid(false);
    plotter.setViewport(view(-10, 10, -10, 10), true);
    QTemporaryDir dir;
    PictureWriter writer;
    QVERIFY(writer.write(plotter, dir.filePath("a.svg"), PictureWriter::SvgFormat));
    QVERIFY(writer.write(plotter, dir.filePath("a.png"), PictureWriter::PngFormat));

    QFile file(dir.filePath("a.svg"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(file.readAll());
    while (!reader.atEnd() && !(reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("svg"))) {
    }
    // Lengths in millimetres, as pixels at 96 to the inch.
    const auto pixels = [](QStringRef length) {
        return length.endsWith(QLatin1String("mm")) ? length.chopped(2).toDouble() / 25.4 * 96 : -1.0;
    };
    QCOMPARE(qRound(pixels(reader.attributes().value("width"))), 800);
    QCOMPARE(qRound(pixels(reader.attributes().value("height"))), 600);

    const QImage png(dir.filePath("a.png"));
    QImage svg(png.size(), QImage::Format_RGB32);
    svg.fill(Qt::white);
    QPainter painter(&svg);
    QSvgRenderer(dir.filePath("a.svg")).render(&painter);
    painter.end();
    const auto dark = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += qGray(image.pixel(x, y)) < 100;
        }
        return count;
    };
    const double ratio = double(dark(svg)) / dark(png);
    QVERIFY2(ratio > 0.85 && ratio < 1.15, qPrintable(QString::number(ratio)));
}

// Two straight lines near the top, each sampled at its two ends only: the legend goes to a
// bottom corner, not over them.
void TestPlotter2DLabels::legendLeavesTheLinesFree()
{
    PlotsModel model;
    for (double c : {8.6, 9.2})
        addFixedCurve(model, new FixedCurve({QPointF(-14, c - 14 / 8.0), QPointF(14, c + 14 / 8.0)}));
    TestPlotter plotter{QSizeF(800, 600)};
    plotter.setViewport(view(-10, 10, -10, 10), false);
    plotter.setModel(&model);
    QTemporaryDir dir;
    PictureOptions options;
    options.legend = PictureOptions::ShowLegend;
    PictureWriter writer(options);
    QVERIFY(writer.write(plotter, dir.filePath("legend.svg"), PictureWriter::SvgFormat));
    QFile file(dir.filePath("legend.svg"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    int legendTexts = 0;
    for (const Text& t : inkTexts(file.readAll())) {
        if (t.fontSize != 13)
            continue;
        ++legendTexts;
        QVERIFY2(t.ink.top() > 400, qPrintable(QStringLiteral("%1 at %2").arg(t.text).arg(t.ink.top())));
    }
    QCOMPARE(legendTexts, 2);
}

QTEST_MAIN(TestPlotter2DLabels)
#include "tst_plotter2dlabels.moc"
