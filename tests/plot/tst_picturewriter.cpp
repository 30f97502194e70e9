// SPDX-License-Identifier: MIT
#include "tst_plotter2dfixture.h"

#include <ZorvanPlot/picturewriter.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Zorvan;

namespace {

// A file that can't be opened gives the same empty array as an empty file. Callers compare the
// result with non-empty content, so a file that was never written fails their check.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The plotter shows -10..10 both ways on 400 pixels with one red diagonal, y = x.
struct Scene
{
    Scene()
    {
        // The top is 10 and the height -20, so y grows upwards. 20 units on 400 pixels make 20
        // pixels a unit.
        plotter.setViewport(QRectF(-10, 10, 20, -20));
        addFixedCurve(model, new FixedCurve({ QPointF(-10, -10), QPointF(10, 10) }));
        plotter.setModel(&model);
    }
    // Members are destroyed in reverse order, so the plotter goes before the model it points to.
    // Keep the model declared first.
    PlotsModel model;
    TestPlotter plotter;
};

} // namespace

// The slots share no fields: each test builds the plotter, writer and temporary folder it needs,
// so the files of one can't affect another. Qt Test runs a test once for each row of the slot that
// has its name plus `_data`.
class TestPictureWriter : public QObject
{
    Q_OBJECT
private slots:
    void formatForPath_data();
    void formatForPath();
    void pngHoldsTheCurve_data();
    void pngHoldsTheCurve();
    void documents_data();
    void documents();
    void pdfPageIsWholePoints();
    void image();
    void failureKeepsThePreviousFile();
    void failuresAreReported_data();
    void failuresAreReported();
};

void TestPictureWriter::formatForPath_data()
{
    QTest::addColumn<QString>("path");
    // The format travels as an int, which Qt Test can store and print without the enum being
    // registered as a metatype.
    QTest::addColumn<int>("format");
    QTest::newRow("png") << "dir.d/a.png" << int(PictureWriter::PngFormat);
    QTest::newRow("upper case") << "A.SVG" << int(PictureWriter::SvgFormat);
    // Only what follows the last dot counts, here `pdf` and not `y.pdf`. The first row puts a dot
    // in the folder name for the same reason.
    QTest::newRow("pdf") << "/tmp/x.y.pdf" << int(PictureWriter::PdfFormat);
    QTest::newRow("other") << "a.gif" << int(PictureWriter::UnknownFormat);
    // A bare name equal to a suffix has no dot, so it names no format.
    QTest::newRow("no suffix") << "png" << int(PictureWriter::UnknownFormat);
}

void TestPictureWriter::formatForPath()
{
    QFETCH(QString, path);
    QFETCH(int, format);
    QCOMPARE(int(PictureWriter::formatForPath(path)), format);
}

void TestPictureWriter::pngHoldsTheCurve_data()
{
    QTest::addColumn<double>("ratio");
    QTest::newRow("plain") << 1.0;
    QTest::newRow("dense screen") << 2.0;
}

void TestPictureWriter::pngHoldsTheCurve()
{
    QFETCH(double, ratio);
    Scene scene;
    // An unusual background colour, so that a picture filled with plain white fails the count at
    // the end.
    scene.plotter.setBackgroundColor(QColor(250, 250, 200));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.png"));
    PictureOptions options;
    options.devicePixelRatio = ratio;
    PictureWriter writer(options);
    QVERIFY2(writer.write(scene.plotter, path, PictureWriter::PngFormat), qPrintable(writer.errorString()));
    QVERIFY(writer.errorString().isEmpty());
    const QImage png(path);
    // The ratio scales the pixels of the file, not the scene: at 2 the same 400 by 400 plot fills
    // 800 by 800 pixels.
    QCOMPARE(png.size(), QSize(400, 400) * ratio);
    // The curve y = x runs through the pixels (x, 400 - x). Pixel 40 is -10 + 40/20 = -8 across,
    // and row 360 is 10 - 360/20 = -8 as well. At ratio 2 the same point is pixel (80, 720).
    for (int x : { 40, 120, 260, 350 })
        QVERIFY2(redness(png, qRound(x * ratio), qRound((400 - x) * ratio)) > 0.5, qPrintable(QString::number(x)));
    // Between the grid lines the background shows.
    int background = 0;
    // Row 330 is y = -6.5, halfway between whole units, and columns 300 to 319 are x = 5 to 5.95,
    // far from the diagonal. More than 10 of the 20 samples must match exactly, which leaves room
    // for a grid line crossing the row.
    for (int x = 300; x < 320; ++x)
        background += png.pixelColor(qRound(x * ratio), qRound(330 * ratio)) == QColor(250, 250, 200);
    QVERIFY2(background > 10, qPrintable(QString::number(background)));
}

void TestPictureWriter::documents_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("svg") << int(PictureWriter::SvgFormat) << QByteArray("<?xml");
    QTest::newRow("pdf") << int(PictureWriter::PdfFormat) << QByteArray("%PDF-");
}

// Documents carry their title; an SVG keeps the tick labels as text.
void TestPictureWriter::documents()
{
    QFETCH(int, format);
    QFETCH(QByteArray, start);
    Scene scene;
    QTemporaryDir dir;
    // The name has no suffix, so the format can come only from the argument of `write`.
    const QString path = dir.filePath(QStringLiteral("picture"));
    PictureOptions options;
    options.title = QStringLiteral("diagonal");
    PictureWriter writer(options);
    QVERIFY2(writer.write(scene.plotter, path, PictureWriter::Format(format)), qPrintable(writer.errorString()));
    const QByteArray data = readAll(path);
    QVERIFY(data.startsWith(start));
    if (format == PictureWriter::SvgFormat) {
        QVERIFY(data.contains("<title>diagonal</title>"));
        QVERIFY(svgTexts(data).contains(QStringLiteral("4")));
    } else {
        // A PDF may hold the title as plain bytes or as UTF-16 with a byte order mark, hence the
        // two searches. The literal is split because `d` is a hex digit and would otherwise join
        // the `\x00` escape, and the length 4 is given because the bytes include a zero.
        QVERIFY(data.contains("diagonal") || data.contains(QByteArray("\xfe\xff\x00" "d", 4)));
        // The end marker shows that the document was finished; a line break may follow it, so the
        // data is trimmed first.
        QVERIFY(data.trimmed().endsWith("%%EOF"));
    }
}

// A page of whole points; the plotter given that size fills it.
void TestPictureWriter::pdfPageIsWholePoints()
{
    QCOMPARE(PictureWriter::pictureSize(PictureWriter::PngFormat, QSize(801, 601)), QSize(801, 601));
    QCOMPARE(PictureWriter::pictureSize(PictureWriter::PdfFormat, QSize(800, 600)), QSize(800, 600));
    const QSize odd = PictureWriter::pictureSize(PictureWriter::PdfFormat, QSize(801, 601));
    QVERIFY(qAbs(odd.width() - 801) <= 1 && qAbs(odd.height() - 601) <= 1);
    // Asking again with the adjusted size must not change it, or a plotter resized to the answer
    // would still not fit the page.
    QCOMPARE(PictureWriter::pictureSize(PictureWriter::PdfFormat, odd), odd);
}

// A rendered frame is written as it stands.
void TestPictureWriter::image()
{
    QImage frame(30, 20, QImage::Format_ARGB32);
    frame.fill(QColor(10, 200, 30));
    QTemporaryDir dir;
    PictureWriter writer;
    QVERIFY(writer.write(frame, dir.filePath(QStringLiteral("f.png")), PictureWriter::PngFormat));
    const QImage back(dir.filePath(QStringLiteral("f.png")));
    QCOMPARE(back.size(), frame.size());
    // PNG is lossless, so the colour comes back exactly.
    QCOMPARE(back.pixelColor(15, 10), QColor(10, 200, 30));
    QVERIFY(writer.write(frame, dir.filePath(QStringLiteral("f.pdf")), PictureWriter::PdfFormat));
    QVERIFY(readAll(dir.filePath(QStringLiteral("f.pdf"))).startsWith("%PDF-"));
    // A null image is refused before anything appears under the target name.
    QVERIFY(!writer.write(QImage(), dir.filePath(QStringLiteral("g.png")), PictureWriter::PngFormat));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("g.png"))));
}

// A write that fails once the file is open (an image too large to allocate) leaves the file
// that was there and no temporary file beside it.
void TestPictureWriter::failureKeepsThePreviousFile()
{
    Scene scene;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.png"));
    {
        // The inner block closes the file, so its bytes are on disk before the writer starts.
        QFile previous(path);
        QVERIFY(previous.open(QIODevice::WriteOnly));
        previous.write("previous");
    }
    PictureOptions options;
    // 400 pixels times 1e6 is 4e8 a side, which still fits an int, but the image would need 1.6e17
    // pixels.
    options.devicePixelRatio = 1e6;
    PictureWriter writer(options);
    QVERIFY(!writer.write(scene.plotter, path, PictureWriter::PngFormat));
    QVERIFY2(writer.errorString().contains(path), qPrintable(writer.errorString()));
    QCOMPARE(readAll(path), QByteArray("previous"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{ QStringLiteral("a.png") });

    // The same writer succeeds afterwards and forgets the failure.
    writer.setOptions(PictureOptions());
    // This also shows that a successful write does replace the old file, which the failing one had
    // to leave alone.
    QVERIFY(writer.write(scene.plotter, path, PictureWriter::PngFormat));
    QVERIFY(writer.errorString().isEmpty());
    QVERIFY(readAll(path).startsWith("\x89PNG"));
}

void TestPictureWriter::failuresAreReported_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("format");
    QTest::addColumn<QSizeF>("size");
    QTest::newRow("missing folder, png") << "missing/a.png" << int(PictureWriter::PngFormat) << QSizeF(400, 400);
    QTest::newRow("missing folder, svg") << "missing/a.svg" << int(PictureWriter::SvgFormat) << QSizeF(400, 400);
    QTest::newRow("missing folder, pdf") << "missing/a.pdf" << int(PictureWriter::PdfFormat) << QSizeF(400, 400);
    // The path resolves to the temporary folder itself, which can't be replaced by a file.
    QTest::newRow("a folder") << "." << int(PictureWriter::PngFormat) << QSizeF(400, 400);
    // The folder is writable here, so the format alone must cause the refusal.
    QTest::newRow("unknown format") << "a.gif" << int(PictureWriter::UnknownFormat) << QSizeF(400, 400);
    QTest::newRow("no size") << "a.png" << int(PictureWriter::PngFormat) << QSizeF(0, 400);
}

void TestPictureWriter::failuresAreReported()
{
    QFETCH(QString, file);
    QFETCH(int, format);
    QFETCH(QSizeF, size);
    QTemporaryDir dir;
    TestPlotter plotter(size);
    PictureWriter writer;
    QVERIFY(!writer.write(plotter, dir.filePath(file), PictureWriter::Format(format)));
    QVERIFY(!writer.errorString().isEmpty());
    // Folders are listed too, so a writer that created `missing` on its way to failing would be
    // caught. Without NoDotAndDotDot the list would never be empty.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

QTEST_MAIN(TestPictureWriter)
#include "tst_picturewriter.moc"
