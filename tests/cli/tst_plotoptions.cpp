// SPDX-License-Identifier: MIT
// The options of `zorvan plot` as a user gives them on an X display, where Qt would take some
// of them for its own if the tool let it.
#include "svgtexts.h"
#include "toolrun.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {


int darkPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < 100;
    }
    return count;
}

} // namespace

class tst_PlotOptions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void titleIsDrawn();
    void qtOptionsAreRefused_data();
    void qtOptionsAreRefused();
    void dpiScalesOnce();

private:
    QTemporaryDir m_dir;
};

void tst_PlotOptions::initTestCase()
{
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("xcb"));
    QVERIFY(!qEnvironmentVariableIsEmpty("DISPLAY"));
}

void tst_PlotOptions::titleIsDrawn()
{
    const QString file = m_dir.filePath("waves.svg");
    const ToolRun run = runZorvan({"plot", "--title", "Waves", "-o", file, "sin(x)"});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(svgFileTexts(file).contains("Waves"), qPrintable(svgFileTexts(file).join(' ')));
}

void tst_PlotOptions::qtOptionsAreRefused_data()
{
    QTest::addColumn<QStringList>("option");
    QTest::newRow("reverse") << QStringList{"--reverse"};
    QTest::newRow("platform") << QStringList{"--platform", "offscreen"};
    QTest::newRow("display") << QStringList{"--display", ":0"};
    QTest::newRow("geometry") << QStringList{"--geometry", "100x100"};
    QTest::newRow("name") << QStringList{"--name", "other"};
}

// Not the tool's options: refused, and nothing is written.
void tst_PlotOptions::qtOptionsAreRefused()
{
    QFETCH(QStringList, option);
    const QString file = m_dir.filePath("refused.png");
    const ToolRun run = runZorvan(QStringList{"plot", "-o", file} + option + QStringList{"x"});
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.startsWith("zorvan plot: Unknown option"), qPrintable(run.err));
    QVERIFY(!QFile::exists(file));
}

// At 300 dpi the picture has 300/96 times the pixels each way, and its text and lines cover
// that square as many pixels: scaled once, not twice.
void tst_PlotOptions::dpiScalesOnce()
{
    const QString plain = m_dir.filePath("96.png"), dense = m_dir.filePath("300.png");
    QCOMPARE(runZorvan({"plot", "-o", plain, "sin(x)"}).status, 0);
    QCOMPARE(runZorvan({"plot", "--dpi", "300", "-o", dense, "sin(x)"}).status, 0);
    const QImage small(plain), large(dense);
    QCOMPARE(large.size(), QSize(2500, 1875));
    QCOMPARE(qRound(large.dotsPerMeterX() * 0.0254), 300);
    const double scale = 300.0 / 96;
    const double ratio = darkPixels(large) / (darkPixels(small) * scale * scale);
    QVERIFY2(ratio > 0.8 && ratio < 1.25, qPrintable(QString::number(ratio)));
}

QTEST_GUILESS_MAIN(tst_PlotOptions)
#include "tst_plotoptions.moc"
