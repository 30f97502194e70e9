// SPDX-License-Identifier: MIT
// On a full disk every picture and surface file fails with a message and leaves the file that
// was there as it was: through the picture writer and through the tool.

#include "tst_plotter2dfixture.h"
#include "../fulldisk.h"
#include "toolrun.h"

#include <ZorvanPlot/picturewriter.h>

#include <QtTest>

using namespace Zorvan;

namespace {

const QByteArray Previous("previous picture");

// A file that is missing or cannot be opened gives an empty array. That differs from Previous, so
// a deleted file fails the comparison just like an overwritten one.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestFullDisk : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void writer_data();
    void writer();
    void tool_data();
    void tool();
};

// Qt Test runs this first and skips the other tests if it fails, so they run only where a full
// disk can be imitated.
void TestFullDisk::initTestCase()
{
    FullDisk disk;
    QVERIFY(disk.isValid());
    qInfo("writes fail on %s", disk.isMounted() ? "a full tmpfs" : "files limited in size");
}

void TestFullDisk::writer_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("png") << "plot.png";
    QTest::newRow("svg") << "plot.svg";
    QTest::newRow("pdf") << "plot.pdf";
}

void TestFullDisk::writer()
{
    QFETCH(QString, name);
    FullDisk disk;
    QVERIFY(disk.prepare(name, Previous));
    const QString path = disk.filePath(name);

    PlotsModel model;
    addFixedCurve(model, new FixedCurve({QPointF(-10, -10), QPointF(10, 10)}));
    TestPlotter plotter(QSizeF(800, 600));
    plotter.setViewport(QRectF(-10, 10, 20, -20));
    plotter.setModel(&model);
    PictureWriter writer;
    // Starts as true, so the check below passes only if write() really returned false.
    bool written = true;
    {
        // The disk counts as full only within this block. The scope ends before the file and the
        // directory are inspected.
        FullDisk::Scope full(disk);
        written = writer.write(plotter, path, PictureWriter::formatForPath(path));
    }
    QVERIFY(!written);
    QVERIFY2(writer.errorString().contains(path), qPrintable(writer.errorString()));
    QCOMPARE(contents(path), Previous);
    // The earlier file must be the only one left, so a temporary file from the failed write would
    // be noticed.
    QCOMPARE(disk.files(), QStringList{name});
}

void TestFullDisk::tool_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("png") << "plot.png" << QStringList();
    QTest::newRow("svg") << "plot.svg" << QStringList();
    QTest::newRow("pdf") << "plot.pdf" << QStringList();
    // The surface formats need the option for space. tool() also uses it to choose the formula: no
    // options means sin(x), otherwise x*y.
    QTest::newRow("stl") << "surface.stl" << QStringList{QStringLiteral("--3d")};
    QTest::newRow("x3d") << "surface.x3d" << QStringList{QStringLiteral("--3d")};
}

void TestFullDisk::tool()
{
    QFETCH(QString, name);
    QFETCH(QStringList, options);
    FullDisk disk;
    QVERIFY(disk.prepare(name, Previous));
    const QString path = disk.filePath(name);
    const QString formula = options.isEmpty() ? QStringLiteral("sin(x)") : QStringLiteral("x*y");
    // The disk supplies the command to run, with the program first and its arguments after it, and
    // the call below splits it that way.
    const QStringList command = disk.command(QStringLiteral(ZORVAN_TOOL),
                                             QStringList{QStringLiteral("plot")} + options
                                                 + QStringList{QStringLiteral("-o"), path, formula});
    const ToolRun run = runToolProgram(command.first(), command.mid(1),
                                       {{{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}}, QString(), 120000});
    // Exactly 1 is expected: the tool must report the failure itself, and a crash or another
    // status does not count.
    QVERIFY2(run.status == 1, qPrintable(run.err));
    QVERIFY2(run.err.contains(QLatin1String("cannot write")), qPrintable(run.err));
    QCOMPARE(contents(path), Previous);
    QCOMPARE(disk.files(), QStringList{name});
}

// A full GUI application is created here, since writer() paints the pictures within this process.
QTEST_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
