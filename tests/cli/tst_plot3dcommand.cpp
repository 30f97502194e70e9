// SPDX-License-Identifier: MIT
// 3D pictures written by `zorvan plot --3d`, checked by what they must contain.

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "toolrun.h"

namespace {

using Run = ToolRun;

// A 3D picture may take a while on the software renderer.
Run runTool(const QStringList& arguments, ToolOptions options = ToolOptions())
{
    // The options arrive as a copy, so this replaces a timeout the caller set without changing the
    // caller's own object.
    options.timeout = 120000;
    return runZorvan(arguments, options);
}

// The first plot's colour is fixed; the fragment shader gives half of it plus an equal grey.
bool isFirstPlotColour(QRgb pixel)
{
    // HSV (60, 255, 230) is RGB (230, 230, 0), so half of it is (115, 115, 0). A pixel (165, 165,
    // 50) leaves 50 in each channel, the equal grey, and passes.
    const QColor first = QColor::fromHsv(60, 255, 230);
    const double r = qRed(pixel) - first.red() / 2.0, g = qGreen(pixel) - first.green() / 2.0,
                 b = qBlue(pixel) - first.blue() / 2.0;
    // The mean remainder stands for the grey. It must exceed 5, which rules out the bare half
    // colour and the black background, whose mean is about -77. The tolerance of 3 per channel
    // absorbs rounding to whole colour values.
    const double k = (r + g + b) / 3;
    return k > 5 && std::abs(r - k) <= 3 && std::abs(g - k) <= 3 && std::abs(b - k) <= 3;
}

// No display at all.
ToolOptions headless()
{
    // Inside the test class the slot withoutDisplay() hides the function of the same name called
    // here, so the test methods reach that function through this wrapper.
    return withoutDisplay();
}

// Returns what pdfinfo prints about the file, or an empty string when the program does not start,
// takes over 30 seconds or exits with an error. The callers' patterns do not match an empty
// string, so such a failure ends their test.
QString pdfInfo(const QString& file)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {file});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// The tests run the tool as a process of its own and judge it by exit status, error text and the
// files it leaves. Qt Test calls the slots in the order declared, initTestCase() first, and runs a
// test once for each row of the _data slot that bears its name.
class tst_Plot3DCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pngShowsTheSurface();
    void pdfIsOnePage();
    void pictureSize_data();
    void pictureSize();
    void withoutDisplay_data();
    void withoutDisplay();
    void litSphere();
    void heightColorMap();
    void axisNamesAndTicks();
    void failuresAreReported_data();
    void failuresAreReported();

private:
    // Holds the pictures of all tests and is deleted with the test object. Rows of one test reuse
    // the same file names, so a picture can outlive the row that wrote it.
    QTemporaryDir m_dir;
};

void tst_Plot3DCommand::initTestCase()
{
    // When initTestCase() fails, Qt Test skips the other tests, so none of them runs with paths
    // into a directory that does not exist.
    QVERIFY(m_dir.isValid());
}

void tst_Plot3DCommand::pngShowsTheSurface()
{
    const QString file = m_dir.filePath(QStringLiteral("saddle.png"));
    // The triangles style goes with isFirstPlotColour(), which is used on this picture only. The
    // default style is judged by hue and brightness in litSphere().
    const Run run = runTool({QStringLiteral("plot"), QStringLiteral("--3d"), QStringLiteral("--style"),
                             QStringLiteral("triangles"), QStringLiteral("--size"), QStringLiteral("400x300"),
                             QStringLiteral("-o"), file, QStringLiteral("x*y/4")});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QImage image(file);
    // A picture that could not be read has size 0 x 0 and stops the test here, before single
    // pixels are asked for.
    QCOMPARE(image.size(), QSize(400, 300));
    int surface = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            surface += isFirstPlotColour(image.pixel(x, y));
    // More than 5000 of the 120000 pixels, about 4 percent, must show the surface, so a few stray
    // pixels of that colour are not enough.
    QVERIFY2(surface > 5000, qPrintable(QString::number(surface)));
    // Around the picture's corner lies the black background.
    QCOMPARE(image.pixel(1, 1) & 0xffffff, 0u);
}

void tst_Plot3DCommand::pdfIsOnePage()
{
    const QString file = m_dir.filePath(QStringLiteral("sphere.pdf"));
    const Run run = runTool({QStringLiteral("plot"), QStringLiteral("--3d"), QStringLiteral("--size"),
                             QStringLiteral("400x300"), QStringLiteral("-o"), file,
                             QStringLiteral("x^2+y^2+z^2-16")});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QString info = pdfInfo(file);
    // The line break after the 1 is part of the pattern: without it a document of 12 pages would
    // match too.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    // The image's size at the screen's resolution: the page has its proportions.
    const QRegularExpressionMatch page = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    QVERIFY2(page.hasMatch(), qPrintable(info));
    // For a 4:3 page three widths equal four heights: 300 x 225 points gives 900 - 900 = 0. Half a
    // point of rounding in both numbers adds up to 1.5 + 2 = 3.5, still below the limit of 4.
    QVERIFY(std::abs(page.captured(1).toDouble() * 3 - page.captured(2).toDouble() * 4) < 4);
}

void tst_Plot3DCommand::pictureSize_data()
{
    // Values are streamed into a row in the order of these columns and with exactly their types.
    // The first row gives no size and so fixes the default of 800 x 600; the tall one would show
    // width and height being swapped.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("noDisplay");
    QTest::addColumn<QSize>("size");
    QTest::newRow("default") << QStringList() << false << QSize(800, 600);
    QTest::newRow("asked") << QStringList{QStringLiteral("--size"), QStringLiteral("320x200")} << false << QSize(320, 200);
    QTest::newRow("asked, tall, no display")
        << QStringList{QStringLiteral("--size"), QStringLiteral("150x410")} << true << QSize(150, 410);
}

// The picture has the size asked for, with or without a display, and the PDF page its proportions.
void tst_Plot3DCommand::pictureSize()
{
    QFETCH(QStringList, options);
    QFETCH(bool, noDisplay);
    QFETCH(QSize, size);
    const QString png = m_dir.filePath(QStringLiteral("sized.png"));
    const QString pdf = m_dir.filePath(QStringLiteral("sized.pdf"));
    // One row draws both formats with otherwise equal arguments. The two files are overwritten by
    // the next row, so they are examined before this call ends.
    for (const QString& file : {png, pdf}) {
        const QStringList arguments = QStringList{QStringLiteral("plot"), QStringLiteral("--3d")} + options
            + QStringList{QStringLiteral("-o"), file, QStringLiteral("x*y/4")};
        const Run run = noDisplay ? runTool(arguments, headless()) : runTool(arguments);
        QVERIFY2(run.status == 0, qPrintable(run.err));
    }
    QCOMPARE(QImage(png).size(), size);
    const QString info = pdfInfo(pdf);
    const QRegularExpressionMatch page = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    QVERIFY2(page.hasMatch(), qPrintable(info));
    const double width = page.captured(1).toDouble(), height = page.captured(2).toDouble();
    // Comparing the cross products avoids a division. For 320 x 200 a page of 240 x 150 points
    // gives 48000 - 48000 = 0, and the limit is 640; half a point of rounding in both page sides
    // would make at most 260.
    QVERIFY2(std::abs(width * size.height() - height * size.width()) < 2 * std::max(size.width(), size.height()),
             qPrintable(info));
}

void tst_Plot3DCommand::withoutDisplay_data()
{
    // An empty platform leaves QT_QPA_PLATFORM out of the added environment, and drawn is the
    // expected outcome. The rows change one thing at a time from the first, which is the only one
    // to end with a picture.
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("serverOnPath");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("default platform") << QString() << true << true;
    QTest::newRow("no virtual server to start") << QString() << false << false;
    QTest::newRow("offscreen chosen") << QStringLiteral("offscreen") << true << false;
    QTest::newRow("X platform chosen") << QStringLiteral("xcb") << true << false;
}

// Without a display the tool draws on a virtual X server of its own, unless the caller chose a
// platform or there is no server to start: then it says why and writes nothing.
void tst_Plot3DCommand::withoutDisplay()
{
    QFETCH(QString, platform);
    QFETCH(bool, serverOnPath);
    QFETCH(bool, drawn);
    // The settings of a row are added to those of headless(), so every row starts from an
    // environment without a display.
    ToolOptions options = headless();
    if (!platform.isEmpty())
        options.environment.append(qMakePair(QStringLiteral("QT_QPA_PLATFORM"), platform));
    // Nothing in this test creates the directory "empty", so a search along this PATH finds no
    // program, Xvfb included.
    if (!serverOnPath)
        options.environment.append(qMakePair(QStringLiteral("PATH"), m_dir.filePath(QStringLiteral("empty"))));
    for (const char* suffix : {"png", "pdf"}) {
        const QString file = m_dir.filePath(QStringLiteral("nodisplay.") + QLatin1String(suffix));
        // The first row leaves both files behind. Without the removal they would make the later
        // rows fail their check that nothing was written, and an old file could pass for a new
        // one.
        QFile::remove(file);
        const Run run = runTool({QStringLiteral("plot"), QStringLiteral("--3d"), QStringLiteral("-o"), file,
                                 QStringLiteral("x*y")}, options);
        if (drawn) {
            QVERIFY2(run.status == 0, qPrintable(run.err));
            QVERIFY(QFile::exists(file));
            continue;
        }
        QCOMPARE(run.status, 1);
        // Two refusals are told apart: with a server on the PATH it is the chosen platform that
        // cannot draw, otherwise the server is what is missing.
        const QString reason = serverOnPath ? QStringLiteral("needs an X display") : QStringLiteral("no Xvfb on the PATH");
        QVERIFY2(run.err.contains(reason), qPrintable(run.err));
        QVERIFY(!QFile::exists(file));
    }
}

// The lit sphere: brighter towards the key light (upper left) than away from it, darker at its
// rim than inside, in the hue of its swatch; drawn alike with and without a display.
void tst_Plot3DCommand::litSphere()
{
    // The list ends with -o, so whatever is appended must begin with the file name.
    const QStringList arguments{QStringLiteral("plot"), QStringLiteral("--3d"), QStringLiteral("--size"),
                                QStringLiteral("400x300"), QStringLiteral("-o")};
    const QString sphere = QStringLiteral("x^2+y^2+z^2-16");
    const QString shown = m_dir.filePath(QStringLiteral("lit.png"));
    const QString alone = m_dir.filePath(QStringLiteral("lit-headless.png"));
    Run run = runTool(arguments + QStringList{shown, sphere});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    run = runTool(arguments + QStringList{alone, sphere}, headless());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QImage image = QImage(shown).convertToFormat(QImage::Format_RGB32);
    const QImage other = QImage(alone).convertToFormat(QImage::Format_RGB32);
    // The loop below reads both pictures at the same coordinates, which needs equal sizes.
    QCOMPARE(other.size(), image.size());
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb a = image.pixel(x, y), b = other.pixel(x, y);
            // A pixel differs when its three channel differences add up to more than 6, so two
            // units in each channel still count as equal.
            differing += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 6;
        }
    // Fewer than one pixel in a hundred may differ, here 1200 of 120000.
    QVERIFY2(differing < image.width() * image.height() / 100, qPrintable(QString::number(differing)));

    // The disc: pixels of the swatch's hue.
    const QColor swatch = QColor::fromHsv(60, 255, 230);
    QRect disc;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            // Greys and black have no saturation and drop out. Hues from 52 to 68 are taken, and
            // uniting the single pixels with the initially empty rectangle gives the box around
            // the disc.
            if (c.hsvSaturation() > 120 && std::abs(c.hsvHue() - swatch.hsvHue()) <= 8)
                disc |= QRect(x, y, 1, 1);
        }
    // The samples below are placed as fractions of the radius. A disc over 60 pixels wide and high
    // has a radius of at least 30, which keeps them well apart.
    QVERIFY2(disc.width() > 60 && disc.height() > 60, qPrintable(QStringLiteral("%1x%2").arg(disc.width()).arg(disc.height())));
    const QPoint centre = disc.center();
    const int r = std::min(disc.width(), disc.height()) / 2;
    // Brightness at an offset from the centre given in radii; negative dy is up, since rows count
    // downwards. With r = 90, value(-0.4, -0.4) reads the pixel 36 to the left and 36 above.
    auto value = [&](double dx, double dy) {
        return QColor(image.pixel(centre.x() + int(dx * r), centre.y() + int(dy * r))).value();
    };
    QVERIFY2(value(-0.4, -0.4) > value(0.4, 0.4) + 40, qPrintable(QStringLiteral("%1 %2").arg(value(-0.4, -0.4)).arg(value(0.4, 0.4))));
    // 0.93 of the radius stays just inside the outline: with r = 90 that is 83 pixels from the
    // centre. A sample beyond the outline would read the background and prove nothing about the
    // shading.
    QVERIFY2(value(0, 0) > value(0.93, 0) + 30, qPrintable(QStringLiteral("%1 %2").arg(value(0, 0)).arg(value(0.93, 0))));
    QVERIFY2(value(0, 0) > value(0, 0.93) + 30, qPrintable(QStringLiteral("%1 %2").arg(value(0, 0)).arg(value(0, 0.93))));
    // Where the surface faces the light it shows its swatch.
    const QColor lit(image.pixel(centre.x() - r / 3, centre.y() - r / 3));
    // The sample lies almost half a radius towards the light. Its hue may be off by 6 degrees and
    // its value by 30, so 200 is the darkest accepted for the swatch's 230.
    QVERIFY2(std::abs(lit.hsvHue() - swatch.hsvHue()) <= 6 && std::abs(lit.value() - swatch.value()) <= 30,
             qPrintable(lit.name()));
}

// The height colour map runs from the dark violet end of the map at the hill's foot to its
// yellow end at the top.
void tst_Plot3DCommand::heightColorMap()
{
    const QString file = m_dir.filePath(QStringLiteral("hill.png"));
    // The hill is 4 high over the origin and falls towards 0 on all sides, so its picture covers
    // the colour map from end to end.
    const Run run = runTool({QStringLiteral("plot"), QStringLiteral("--3d"), QStringLiteral("--color-map"),
                             QStringLiteral("height"), QStringLiteral("--size"), QStringLiteral("400x300"),
                             QStringLiteral("-o"), file, QStringLiteral("4*exp(-(x^2+y^2)/4)")});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QImage image(file);
    int violet = 0, yellow = 0, plotColour = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            // Greys have no hue and very dark pixels only an unreliable one, so both are left out
            // before hues are compared.
            if (c.hsvSaturation() < 120 || c.value() < 40)
                continue;
            violet += c.hsvHue() >= 265 && c.hsvHue() <= 300;
            yellow += c.hsvHue() >= 48 && c.hsvHue() <= 62 && c.value() > 180;
            // Counts the fixed plot colour in its pure form, hue 60 at nearly full saturation.
            // Such a pixel may also count as yellow, since that range includes 60.
            plotColour += c.hsvHue() == 60 && c.hsvSaturation() > 250;
        }
    QVERIFY2(violet > 500, qPrintable(QString::number(violet)));
    QVERIFY2(yellow > 20, qPrintable(QString::number(yellow)));
    // The wide foot of the hill covers more of the picture than its small top; a map applied
    // upside down would turn this around.
    QVERIFY2(yellow < violet, qPrintable(QString::number(yellow)));
    QCOMPARE(run.err, QString());
    // With the height map in use the plot's own colour must be all but gone.
    QVERIFY(plotColour < 50);
}

// The axis names in light tones of the axis colours beyond the arrow heads, and tick numbers
// in light grey, where the axes are not hidden.
void tst_Plot3DCommand::axisNamesAndTicks()
{
    const QString file = m_dir.filePath(QStringLiteral("axes.png"));
    const Run run = runTool({QStringLiteral("plot"), QStringLiteral("--3d"), QStringLiteral("--size"),
                             QStringLiteral("500x400"), QStringLiteral("-o"), file, QStringLiteral("x^2+y^2+z^2-1")});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QImage image = QImage(file).convertToFormat(QImage::Format_RGB32);
    int xName = 0, yName = 0, ticks = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            // Light red means a strong red channel with green and blue equal and of middle
            // strength: (240, 128, 128) counts for the x name, (128, 240, 128) for the y name.
            // Pure red or green fails the lower limit of 90.
            xName += r > 220 && g > 90 && g < 170 && std::abs(g - b) < 20;
            yName += g > 220 && r > 90 && r < 170 && std::abs(r - b) < 20;
            // Nearly equal channels above 150 make a light grey; white counts as well.
            ticks += r > 150 && std::abs(r - g) < 8 && std::abs(r - b) < 8;
        }
    QVERIFY2(xName > 15, qPrintable(QString::number(xName)));
    QVERIFY2(yName > 15, qPrintable(QString::number(yName)));
    QVERIFY2(ticks > 30, qPrintable(QString::number(ticks)));
}

void tst_Plot3DCommand::failuresAreReported_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Status 2 is expected where the command line itself is refused, 1 where the formula or the
    // output file makes the picture impossible.
    QTest::addColumn<int>("status");
    QTest::newRow("plane formula") << QStringList{QStringLiteral("x")} << 1;
    QTest::newRow("not a formula") << QStringList{QStringLiteral("x+*")} << 1;
    QTest::newRow("unknown suffix") << QStringList{QStringLiteral("-o"), QStringLiteral("out.svg"), QStringLiteral("x*y")} << 2;
    QTest::newRow("plane option") << QStringList{QStringLiteral("--grid"), QStringLiteral("square"), QStringLiteral("x*y")} << 2;
    QTest::newRow("unused interval") << QStringList{QStringLiteral("--interval"), QStringLiteral("t=0..1"), QStringLiteral("x*y")} << 2;
    // The formula is a curve in space, which has no triangles to store. The file lies in the
    // temporary directory, where it could be created, so its absence shows that the tool declined
    // to write it.
    QTest::newRow("no surface for STL") << QStringList{QStringLiteral("-o"), m_dir.filePath(QStringLiteral("curve.stl")), QStringLiteral("t->vector{t,t,t}")} << 1;
    QTest::newRow("unwritable file") << QStringList{QStringLiteral("-o"), QStringLiteral("/nonexistent/dir/out.png"), QStringLiteral("x*y")} << 1;
    QTest::newRow("unknown style") << QStringList{QStringLiteral("--style"), QStringLiteral("glossy"), QStringLiteral("x*y")} << 2;
    QTest::newRow("unknown colour map") << QStringList{QStringLiteral("--color-map"), QStringLiteral("rainbow"), QStringLiteral("x*y")} << 2;
    QTest::newRow("unknown STL format") << QStringList{QStringLiteral("--stl-format"), QStringLiteral("text"), QStringLiteral("x*y")} << 2;
}

void tst_Plot3DCommand::failuresAreReported()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QStringList full{QStringLiteral("plot"), QStringLiteral("--3d")};
    // Rows that do not name an output get one here, so the search for -o in the last check always
    // finds an entry with a file name after it.
    if (!arguments.contains(QStringLiteral("-o")))
        full << QStringLiteral("-o") << m_dir.filePath(QStringLiteral("failure.png"));
    full += arguments;
    const Run run = runTool(full);
    QCOMPARE(run.status, status);
    QVERIFY(!run.err.trimmed().isEmpty());
    // Several rows share failure.png: a picture written by mistake in one row makes the later ones
    // fail too.
    QVERIFY(!QFile::exists(full.at(full.indexOf(QStringLiteral("-o")) + 1)));
}

// The test process needs no display of its own: QImage and QColor work without a GUI application
// object, and the drawing is done by the tool.
QTEST_GUILESS_MAIN(tst_Plot3DCommand)
#include "tst_plot3dcommand.moc"
