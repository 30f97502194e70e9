// SPDX-License-Identifier: MIT
// Pictures written by `zorvan plot`, checked by what they must contain.

#include "requirement.h"
#include "svginks.h"
#include "svgtexts.h"
#include "toolrun.h"

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <cmath>

namespace {


// The stroke colours of an SVG picture.
QSet<QString> svgStrokes(const QString& path)
{
    // Collects the stroke attributes that give a colour as #rrggbb, each once. A file that cannot
    // be opened gives an empty set, and the reading loop also ends at the first XML error, with
    // the colours found so far.
    QFile svg(path);
    QSet<QString> strokes;
    if (!svg.open(QIODevice::ReadOnly))
        return strokes;
    QXmlStreamReader reader(&svg);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            const QString stroke = reader.attributes().value(QLatin1String("stroke")).toString();
            // Values such as "none" are passed over. Lower case makes two spellings of one colour
            // a single entry.
            if (stroke.startsWith(QLatin1Char('#')))
                strokes.insert(stroke.toLower());
        }
    }
    return strokes;
}

// Counts exact matches, with alpha masked out. Pixels at the edge of a stroke are blended with
// what lies behind them and do not count.
int countColour(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return count;
}

// Returns the exit status and, when err is given, replaces its text with the error output of this
// run, so after two calls with one string only the second run's messages remain.
int runTool(const QStringList& arguments, QString* err = nullptr)
{
    const ToolRun run = runZorvan(arguments);
    if (err)
        *err = run.err;
    return run.status;
}

// The first plot's colour is fixed, so pictures of one formula are reproducible.
bool isCurveColour(QRgb pixel)
{
    // The limits leave room for blended edges: #0072b2 is (0, 114, 178), and mixed with a fifth of
    // white its red already reaches 51 and fails. So on white a pixel counts when the stroke
    // covers more than about four fifths of it.
    const QColor c(pixel);
    // The first colour of the palette, #0072b2; the axes are a paler, redder blue.
    return c.red() < 50 && c.green() > 80 && c.green() < 150 && c.blue() > 140;
}

// Any curve-coloured pixel within `radius` pixels of (px, py).
bool curveNear(const QImage& image, double px, double py, int radius)
{
    // The area searched is a square of 2 * radius + 1 pixels a side, 5 x 5 for a radius of 2.
    // Positions outside the picture are skipped, so a point far outside gives false.
    for (int y = int(py) - radius; y <= int(py) + radius; ++y)
        for (int x = int(px) - radius; x <= int(px) + radius; ++x)
            if (image.rect().contains(x, y) && isCurveColour(image.pixel(x, y)))
                return true;
    return false;
}

// The 400 x 400 picture of the viewport -5..5 on both axes: world to pixel.
QPointF toPixel(double x, double y)
{
    // Ten units on 400 pixels make 40 pixels a unit, and y is turned round because rows count
    // downwards: (1, 1) lands at (240, 160).
    return QPointF((x + 5.) * 40., (5. - y) * 40.);
}

// Size and viewport that toPixel() has built in. Changing one without the other moves all the
// points the tests look at.
const QStringList Square{QStringLiteral("--size"), QStringLiteral("400x400"),
                         QStringLiteral("--viewport"), QStringLiteral("-5,5,-5,5")};

} // namespace

// The tests run the tool and read its pictures back in three ways: PNG files pixel by pixel, SVG
// files by their elements, PDF files through pdftotext. Positions are predicted with toPixel(),
// which holds only for pictures made with the Square arguments.
class tst_PlotCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parabolaIsDrawnAlongItsPath();
    void poleOfReciprocalIsNotBridged();
    void svgHoldsTickLabelsAsText();
    void pdfTextCanBeExtracted();
    void legendShowsEachPlot();
    void legendCoversNothing_data();
    void legendCoversNothing();
    void tenFormulasTenColours();
    void titleIsText();
    void backgroundAndDensity();
    void failuresAreReported_data();
    void failuresAreReported();
    void fitAndEqual_data();
    void fitAndEqual();

private:
    // Shared by all tests and removed with the test object. Tests with data rows write the same
    // names again for each row.
    QTemporaryDir m_dir;
};

void tst_PlotCommand::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void tst_PlotCommand::parabolaIsDrawnAlongItsPath()
{
    const QString file = m_dir.filePath(QStringLiteral("parabola.png"));
    QCOMPARE(runTool(QStringList{QStringLiteral("plot")} + Square + QStringList{QStringLiteral("-o"), file, QStringLiteral("x^2")}), 0);
    const QImage image(file);
    QCOMPARE(image.size(), QSize(400, 400));
    // The 17 points stay inside the viewport, as x * x reaches 4 at most. A step of 0.25 is exact
    // in binary, so the loop does arrive at x = 2, which is pixel (280, 40).
    for (double x = -2.; x <= 2.; x += 0.25) {
        const QPointF p = toPixel(x, x * x);
        QVERIFY2(curveNear(image, p.x(), p.y(), 2), qPrintable(QStringLiteral("no curve at x = %1").arg(x)));
    }
    // Away from the parabola the picture holds no curve colour.
    for (double x = -4.; x <= 4.; x += 0.5) {
        // A point 2.5 below the curve also keeps its distance sideways where the curve is steep:
        // at x = 2.5 it has height 3.75, which the parabola passes at about x = 1.94, some 22
        // pixels away.
        const QPointF below = toPixel(x, x * x - 2.5);
        QVERIFY2(!curveNear(image, below.x(), below.y(), 2), qPrintable(QStringLiteral("stray curve at x = %1").arg(x)));
    }
}

void tst_PlotCommand::poleOfReciprocalIsNotBridged()
{
    const QString file = m_dir.filePath(QStringLiteral("reciprocal.png"));
    QCOMPARE(runTool(QStringList{QStringLiteral("plot")} + Square + QStringList{QStringLiteral("-o"), file, QStringLiteral("1/x")}), 0);
    const QImage image(file);
    // Both branches must be there first; otherwise a picture without a curve would pass the check
    // for a bridge.
    QVERIFY(curveNear(image, toPixel(1., 1.).x(), toPixel(1., 1.).y(), 2));
    QVERIFY(curveNear(image, toPixel(-1., -1.).x(), toPixel(-1., -1.).y(), 2));
    // A segment joining the two branches would cross the band |y| < 2 near x = 0.
    for (double y = -2.; y <= 2.; y += 0.1) {
        const QPointF p = toPixel(0., y);
        QVERIFY2(!curveNear(image, p.x(), p.y(), 3), qPrintable(QStringLiteral("jump bridged at y = %1").arg(y)));
    }
}

void tst_PlotCommand::svgHoldsTickLabelsAsText()
{
    const QString file = m_dir.filePath(QStringLiteral("sine.svg"));
    QCOMPARE(runTool(QStringList{QStringLiteral("plot")} + Square + QStringList{QStringLiteral("-o"), file, QStringLiteral("sin(x)")}), 0);
    QFile svg(file);
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&svg);
    QStringList texts;
    while (!reader.atEnd()) {
        // Reading the text moves the reader on to the end of the element. Child elements are
        // included, so a label split into several spans still arrives as one string.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("text"))
            texts << reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    }
    // The loop also stops at malformed XML, so the error has to be asked for separately before the
    // labels are trusted.
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    for (const char* label : {"1", "2", "3", "4", "-1", "-2", "-3", "-4"})
        QVERIFY2(texts.contains(QLatin1String(label)), label);
}

void tst_PlotCommand::pdfTextCanBeExtracted()
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ZORVAN_REQUIRE(!pdftotext.isEmpty(), "pdftotext (poppler-utils)");
    const QString file = m_dir.filePath(QStringLiteral("sine.pdf"));
    QCOMPARE(runTool(QStringList{QStringLiteral("plot")} + Square + QStringList{QStringLiteral("-o"), file, QStringLiteral("sin(x)")}), 0);
    QProcess process;
    // The dash as output name makes pdftotext print to its standard output, which is read once the
    // process has ended.
    process.start(pdftotext, {file, QStringLiteral("-")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    // The text is split at white space and compared word by word, so that "1" is not found inside
    // "-1" or "10". Fewer negative labels are asked for than in the SVG test.
    for (const char* label : {"1", "2", "3", "4", "-2", "-4"})
        QVERIFY2(text.split(QRegularExpression(QStringLiteral("\\s+"))).contains(QLatin1String(label)), label);
}

// Curves far outside the picture: whatever shows their colours is the legend's swatches.
void tst_PlotCommand::legendShowsEachPlot()
{
    // In the viewport x + 100 runs from 95 to 105 and x - 100 from -105 to -95, both far beyond
    // -5..5.
    const QStringList hidden{QStringLiteral("--colors"), QStringLiteral("#ff0000,#00ff00"),
                             QStringLiteral("x+100"), QStringLiteral("x-100")};
    const QString png = m_dir.filePath(QStringLiteral("legend.png"));
    QCOMPARE(runTool(QStringList{QStringLiteral("plot")} + Square + QStringList{QStringLiteral("-o"), png} + hidden), 0);
    const QImage image(png);
    // The colours are matched exactly, so 20 pixels means a solid piece of each swatch.
    QVERIFY(countColour(image, qRgb(255, 0, 0)) >= 20);
    QVERIFY(countColour(image, qRgb(0, 255, 0)) >= 20);

    const QString none = m_dir.filePath(QStringLiteral("nolegend.png"));
    // The same two formulas without the legend must leave neither colour, which shows that the
    // pixels counted above came from the legend alone.
    QCOMPARE(runTool(QStringList{QStringLiteral("plot"), QStringLiteral("--no-legend")} + Square
                         + QStringList{QStringLiteral("-o"), none} + hidden), 0);
    QCOMPARE(countColour(QImage(none), qRgb(255, 0, 0)) + countColour(QImage(none), qRgb(0, 255, 0)), 0);
    // One formula has no legend unless asked for.
    const QString one = m_dir.filePath(QStringLiteral("one.png"));
    QCOMPARE(runTool(QStringList{QStringLiteral("plot")} + Square
                         + QStringList{QStringLiteral("-o"), one, QStringLiteral("--colors"), QStringLiteral("red"), QStringLiteral("x+100")}), 0);
    QCOMPARE(countColour(QImage(one), qRgb(255, 0, 0)), 0);

    const QString svg = m_dir.filePath(QStringLiteral("legend.svg"));
    QCOMPARE(runTool(QStringList{QStringLiteral("plot")} + Square
                         + QStringList{QStringLiteral("-o"), svg, QStringLiteral("sin(x)"), QStringLiteral("y=x^2/4")}), 0);
    // The first formula must appear exactly as typed. For the second any text containing x^2/4
    // will do, with or without the "y=", but there must be just one.
    const QStringList texts = svgFileTexts(svg);
    QVERIFY2(texts.contains(QLatin1String("sin(x)")), qPrintable(texts.join(QLatin1Char(' '))));
    QVERIFY2(texts.filter(QStringLiteral("x^2/4")).size() == 1, qPrintable(texts.join(QLatin1Char(' '))));
}

void tst_PlotCommand::legendCoversNothing_data()
{
    // The column shown tells whether the picture has room for a legend. The test asks for one in
    // all rows, so false means that it is left out and reported.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("shown");

    const QStringList waves{QStringLiteral("sin(x)"), QStringLiteral("cos(x)"), QStringLiteral("x/3")};
    // The product reaches 0.98 only close to points where both sines are 1 or both are -1. Within
    // -10..10 each case has three places per axis, so there are 9 + 9 = 18 small loops spread over
    // the picture.
    QTest::newRow("18 loops 500x500") << QSize(500, 500) << QStringList{QStringLiteral("sin(x)*sin(y)=0.98")} << true;
    // Curves in every corner and at every edge's middle: the legend goes below the plot.
    QTest::newRow("18 loops and a line") << QSize(500, 500)
        << QStringList{QStringLiteral("sin(x)*sin(y)=0.98"), QStringLiteral("x/5")} << true;
    // Crowded and titled: beside the plot.
    QTest::newRow("title 300x200") << QSize(300, 200) << (QStringList{QStringLiteral("--title"), QStringLiteral("Waves")} + waves) << true;
    // Too small for a band of its own: no legend.
    QTest::newRow("preview 200x150") << QSize(200, 150) << QStringList{QStringLiteral("sin(x)"), QStringLiteral("x^2/4")} << false;
    QTest::newRow("poster 4000x3000") << QSize(4000, 3000) << waves << true;
    // Two straight lines sampled at their ends, near the top.
    QTest::newRow("lines near the top") << QSize(800, 600) << QStringList{QStringLiteral("x/8+8.6"), QStringLiteral("x/8+9.2")} << true;
    // This viewport begins at 0 both ways, which puts the axes on the left and bottom edges, and
    // the two diagonals end in all four corners.
    QTest::newRow("axes at the corner") << QSize(400, 300)
        << QStringList{QStringLiteral("--viewport"), QStringLiteral("0,0.3,0,0.3"), QStringLiteral("x"), QStringLiteral("0.3-x")} << true;
}

// The legend's box holds no curve or axis pixel, under it or beside its strokes, and touches no
// text of the picture but its own.
void tst_PlotCommand::legendCoversNothing()
{
    QFETCH(QSize, size);
    QFETCH(QStringList, arguments);
    QFETCH(bool, shown);

    const QString svg = m_dir.filePath(QStringLiteral("covers.svg"));
    const QString png = m_dir.filePath(QStringLiteral("covers.png"));
    // The legend is requested explicitly because the first row has a single formula, which would
    // get none by default.
    const QStringList common = QStringList{QStringLiteral("plot"), QStringLiteral("--legend"), QStringLiteral("--size"),
                                           QStringLiteral("%1x%2").arg(size.width()).arg(size.height())} + arguments;
    QString err;
    // Both formats are made from the same arguments: the box is read from the SVG and then looked
    // up in the pixels of the PNG, so the two layouts have to agree.
    QCOMPARE(runTool(common + QStringList{QStringLiteral("-o"), svg}, &err), 0);
    QCOMPARE(runTool(common + QStringList{QStringLiteral("-o"), png}, &err), 0);
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray document = file.readAll();
    const QRectF box = svgLegendBox(document);
    // An empty box stands for a picture without a legend.
    QCOMPARE(!box.isNull(), shown);
    // A legend asked for and left out is told.
    QVERIFY2(err.contains(QLatin1String("no room for a legend")) == !shown, qPrintable(err));
    if (!shown)
        return;
    // The legend may lie beside or below the plot, but not reach over the edge of the picture.
    QVERIFY2(QRectF(QPoint(0, 0), size).contains(box), qPrintable(QStringLiteral("%1,%2").arg(box.right()).arg(box.bottom())));

    for (const Text& text : inkTexts(document)) {
        // Text of size 13 lying wholly inside the box is taken as the legend's own. A label of
        // that size that only reaches into the box is not excused and fails below.
        if (text.fontSize == 13 && box.contains(text.ink))
            continue;
        QVERIFY2(!box.adjusted(-1, -1, 1, 1).intersects(text.ink), qPrintable(text.text + " under the legend"));
    }
    // The strokes of the plots' colours take the legend's left; a curve or an axis under the box
    // shows through its background as a tint.
    const QImage image(png);
    QCOMPARE(image.size(), size);
    // The box is rounded outwards to whole pixels and widened by one, to catch strokes that only
    // touch it, then cut to the picture so that no pixel outside is read.
    const QRect inside = box.toAlignedRect().adjusted(-1, -1, 1, 1) & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            // Leaves out the column of swatches, 4 to 36 pixels from the left edge. The 3 pixels
            // at the top and bottom of that column are still examined.
            if (x >= box.left() + 4 && x <= box.left() + 36 && y > box.top() + 3 && y < box.bottom() - 3)
                continue;
            const QColor c = image.pixelColor(x, y);
            // The gap between strongest and weakest channel is 0 for white, black and grey, so
            // letters and background pass. A bluish tint such as (240, 245, 255) has 15 and fails
            // the limit of 12.
            const int spread = std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
            QVERIFY2(spread <= 12, qPrintable(QStringLiteral("colour %1 at %2,%3").arg(c.name()).arg(x).arg(y)));
        }
    }
}

// Ten formulas, no colours given: ten curve colours, the same ones on every run.
void tst_PlotCommand::tenFormulasTenColours()
{
    QStringList formulas;
    // The offsets run from -5 to 4, the first formula being x/3+-5. All ten parallel lines cross
    // the viewport, so none is missing from the SVG for lying outside.
    for (int k = 0; k < 10; ++k)
        formulas << QStringLiteral("x/3+%1").arg(k - 5);
    // A picture with no visible curve supplies the strokes of axes and ticks. Its plot is given
    // black, so that no colour of the default palette gets into the set subtracted below.
    const QString empty = m_dir.filePath(QStringLiteral("empty.svg"));
    QCOMPARE(runTool(QStringList{QStringLiteral("plot")} + Square
                         + QStringList{QStringLiteral("-o"), empty, QStringLiteral("--colors"), QStringLiteral("black"), QStringLiteral("x+100")}), 0);
    const QString ten = m_dir.filePath(QStringLiteral("ten.svg"));
    QCOMPARE(runTool(QStringList{QStringLiteral("plot")} + Square + QStringList{QStringLiteral("-o"), ten} + formulas), 0);
    // What remains are the curves' colours. Two equal ones, or one that is also used for the axes,
    // would bring the count below ten.
    const QSet<QString> curves = svgStrokes(ten) - svgStrokes(empty);
    QCOMPARE(curves.size(), 10);

    const QString again = m_dir.filePath(QStringLiteral("again.svg"));
    QCOMPARE(runTool(QStringList{QStringLiteral("plot")} + Square + QStringList{QStringLiteral("-o"), again} + formulas), 0);
    // The two files are compared byte by byte, so any value that changes from run to run would
    // show, not only a colour.
    QFile a(ten), b(again);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(a.readAll(), b.readAll());
}

void tst_PlotCommand::titleIsText()
{
    const QString title = QStringLiteral("Damped waves");
    const QString svg = m_dir.filePath(QStringLiteral("title.svg"));
    QCOMPARE(runTool(QStringList{QStringLiteral("plot"), QStringLiteral("--title"), title}
                         + Square + QStringList{QStringLiteral("-o"), svg, QStringLiteral("sin(x)")}), 0);
    QVERIFY(svgFileTexts(svg).contains(title));

    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ZORVAN_REQUIRE(!pdftotext.isEmpty(), "pdftotext (poppler-utils)");
    // Two formulas give the PDF a legend without asking, so the names of both can be looked for
    // along with the title.
    const QString pdf = m_dir.filePath(QStringLiteral("title.pdf"));
    QCOMPARE(runTool(QStringList{QStringLiteral("plot"), QStringLiteral("--title"), title}
                         + Square + QStringList{QStringLiteral("-o"), pdf, QStringLiteral("sin(x)"), QStringLiteral("cos(x)")}), 0);
    QProcess process;
    // With -raw the text comes in the order it was drawn instead of being arranged by its place on
    // the page.
    process.start(pdftotext, {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    QVERIFY(process.waitForFinished(30000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    for (const QString& expected : {title, QStringLiteral("sin(x)"), QStringLiteral("cos(x)")})
        QVERIFY2(text.contains(expected), qPrintable(expected));
}

void tst_PlotCommand::backgroundAndDensity()
{
    const QString clear = m_dir.filePath(QStringLiteral("clear.png"));
    QCOMPARE(runTool(QStringList{QStringLiteral("plot"), QStringLiteral("--background"), QStringLiteral("transparent")}
                         + Square + QStringList{QStringLiteral("-o"), clear, QStringLiteral("x")}), 0);
    const QImage transparent(clear);
    QVERIFY(transparent.hasAlphaChannel());
    // The line y = x runs from the lower left to the upper right, so this pixel in the upper left
    // corner shows the background alone.
    QCOMPARE(qAlpha(transparent.pixel(3, 3)), 0);

    const QString dark = m_dir.filePath(QStringLiteral("dark.png"));
    // The density is given as a calculation, 2*96, and must come out as 192.
    QCOMPARE(runTool(QStringList{QStringLiteral("plot"), QStringLiteral("--background"), QStringLiteral("#102030"),
                                 QStringLiteral("--dpi"), QStringLiteral("2*96"), QStringLiteral("--line-width"), QStringLiteral("5")}
                         + Square + QStringList{QStringLiteral("-o"), dark, QStringLiteral("x")}), 0);
    const QImage print(dark);
    QVERIFY(!print.hasAlphaChannel());
    // The size is meant at 96 dots an inch: 400 x 400 at twice that density becomes 800 x 800
    // pixels.
    QCOMPARE(print.size(), QSize(800, 800));
    // PNG stores whole dots per metre, so 192 dpi becomes 7559, which converts back to 191.9986.
    // Rounding is needed for the comparison.
    QCOMPARE(qRound(print.dotsPerMeterX() * 0.0254), 192);
    QCOMPARE(print.pixel(3, 3) & 0xffffff, 0x102030u);
    // A stroke of 5 plotter pixels is 10 pixels wide at twice the density: 14 across a row for
    // the diagonal y = x.
    int wide = 0;
    // Row 530 meets the diagonal at about column 270, clear of the axes that cross in the middle
    // at 400, so the pixels counted belong to one stroke.
    for (int x = 0; x < print.width(); ++x)
        wide += isCurveColour(print.pixel(x, 530)) ? 1 : 0;
    // The range around 14 allows for blended pixels at both edges of the stroke. A width not
    // scaled with the density would give about 7 and fail.
    QVERIFY2(wide >= 10 && wide <= 18, qPrintable(QString::number(wide)));
}

void tst_PlotCommand::failuresAreReported_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Status 2 is expected for options the tool refuses, 1 for a formula it cannot draw in the
    // plane or a file it cannot write.
    QTest::addColumn<int>("status");
    QTest::newRow("formula of space") << QStringList{QStringLiteral("x+y+z")} << 1;
    QTest::newRow("not a formula") << QStringList{QStringLiteral("x+*")} << 1;
    QTest::newRow("unknown suffix") << QStringList{QStringLiteral("-o"), QStringLiteral("out.xyz"), QStringLiteral("x")} << 2;
    QTest::newRow("bad size") << QStringList{QStringLiteral("--size"), QStringLiteral("0x-3"), QStringLiteral("x")} << 2;
    // The width 1e-310 is greater than zero but below the smallest normal double, about 2.2e-308,
    // so a plain test for left < right would let it through.
    QTest::newRow("viewport the plotter ignores")
        << QStringList{QStringLiteral("--viewport"), QStringLiteral("0,1e-310,0,1"), QStringLiteral("x")} << 2;
    QTest::newRow("unwritable file") << QStringList{QStringLiteral("-o"), QStringLiteral("/nonexistent/dir/out.png"), QStringLiteral("x")} << 1;
}

void tst_PlotCommand::failuresAreReported()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QStringList full{QStringLiteral("plot")};
    // Rows that bring their own -o are left alone; the others get a writable path, so that the
    // output file is not what makes them fail.
    if (!arguments.contains(QStringLiteral("-o")))
        full << QStringLiteral("-o") << m_dir.filePath(QStringLiteral("failure.png"));
    QString err;
    QCOMPARE(runTool(full + arguments, &err), status);
    // White space alone does not count as a message.
    QVERIFY(!err.trimmed().isEmpty());
}


void tst_PlotCommand::fitAndEqual_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The edge values: left, right, bottom, top, each within a range.
    QTest::addColumn<QVector<double>>("low");
    // Where low and high are equal the edge is fixed; elsewhere they leave room for the margin
    // that fitting adds.
    QTest::addColumn<QVector<double>>("high");

    // sin(x) fills the height instead of sitting flat in -7.5..7.5.
    QTest::newRow("fit a graph") << QStringList{"--fit", "sin(x)"}
        << QVector<double>{-10, 10, -1.3, 1} << QVector<double>{-10, 10, -1, 1.3};
    // The poles' spikes are left out: the branches near zero decide.
    QTest::newRow("fit over poles") << QStringList{"--fit", "--viewport", "-5,5,-1,1", "tan(x)/20+sin(x)"}
        << QVector<double>{-5, 5, -4, 0.9} << QVector<double>{-5, 5, -0.9, 4};
    // A rose fills the picture and keeps its shape: equal scales, 2 units tall (plus margins).
    QTest::newRow("fit a rose") << QStringList{"--fit", "q->2*sin(3q)"}
        << QVector<double>{-3.2, 1.8, -2.4, 1} << QVector<double>{-2, 3.2, -2, 1.4};
    // With --equal the given window is widened to equal scales: 20 wide on 800 x 600 is 15 high.
    QTest::newRow("equal with a viewport") << QStringList{"--equal", "--viewport", "-10,10,-1,1", "x"}
        << QVector<double>{-10, 10, -7.5, 7.5} << QVector<double>{-10, 10, -7.5, 7.5};
    // The same window as in the row before, now kept as given although its scales differ.
    QTest::newRow("viewport without equal") << QStringList{"--viewport", "-10,10,-1,1", "x"}
        << QVector<double>{-10, 10, -1, 1} << QVector<double>{-10, 10, -1, 1};
}

// The window is read back from the edge values of the SVG picture.
void tst_PlotCommand::fitAndEqual()
{
    QFETCH(QStringList, arguments);
    QFETCH(QVector<double>, low);
    QFETCH(QVector<double>, high);
    const QString file = m_dir.filePath(QStringLiteral("fit.svg"));
    QString err;
    QCOMPARE(runTool(QStringList{"plot", "-o", file} + arguments, &err), 0);
    const QStringList texts = svgFileTexts(file);
    // The entries up to index 5 are read below, so a shorter list has to stop the test first.
    QVERIFY(texts.size() >= 6);
    // Drawn after the axis names: top, bottom, left, right.
    const double edges[] = {texts[4].toDouble(), texts[5].toDouble(), texts[3].toDouble(), texts[2].toDouble()};
    // The small allowance covers edges that must match exactly, where the decimal text may differ
    // from the computed number in its last digits.
    for (int i = 0; i < 4; ++i)
        QVERIFY2(edges[i] >= low[i] - 1e-9 && edges[i] <= high[i] + 1e-9,
                 qPrintable(QStringLiteral("edge %1 is %2 in %3").arg(i).arg(edges[i]).arg(texts.mid(2, 4).join(' '))));
}

// Unlike QTEST_GUILESS_MAIN, this gives the test process a GUI application object when Qt Gui is
// linked, so the process itself needs a Qt platform to start on.
QTEST_MAIN(tst_PlotCommand)
#include "tst_plotcommand.moc"
