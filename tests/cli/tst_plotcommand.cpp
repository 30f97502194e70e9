// Pictures written by `zorvan plot`, checked by what they must contain.

#include "requirement.h"

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <cmath>

namespace {

int runTool(const QStringList& arguments, QString* err = nullptr)
{
    QProcess process;
    process.start(QStringLiteral(ZORVAN_TOOL), arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (err)
        *err = QString::fromUtf8(process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The first plot's colour is fixed, so pictures of one formula are reproducible.
bool isCurveColour(QRgb pixel)
{
    const QColor c(pixel);
    return c.red() > 150 && c.green() < 90 && c.blue() < 90;
}

// Any curve-coloured pixel within `radius` pixels of (px, py).
bool curveNear(const QImage& image, double px, double py, int radius)
{
    for (int y = int(py) - radius; y <= int(py) + radius; ++y)
        for (int x = int(px) - radius; x <= int(px) + radius; ++x)
            if (image.rect().contains(x, y) && isCurveColour(image.pixel(x, y)))
                return true;
    return false;
}

// The 400 x 400 picture of the viewport -5..5 on both axes: world to pixel.
QPointF toPixel(double x, double y)
{
    return QPointF((x + 5.) * 40., (5. - y) * 40.);
}

const QStringList Square{QStringLiteral("--size"), QStringLiteral("400x400"),
                         QStringLiteral("--viewport"), QStringLiteral("-5,5,-5,5")};

} // namespace

class tst_PlotCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parabolaIsDrawnAlongItsPath();
    void poleOfReciprocalIsNotBridged();
    void svgHoldsTickLabelsAsText();
    void pdfTextCanBeExtracted();
    void failuresAreReported_data();
    void failuresAreReported();

private:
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
    for (double x = -2.; x <= 2.; x += 0.25) {
        const QPointF p = toPixel(x, x * x);
        QVERIFY2(curveNear(image, p.x(), p.y(), 2), qPrintable(QStringLiteral("no curve at x = %1").arg(x)));
    }
    // Away from the parabola the picture holds no curve colour.
    for (double x = -4.; x <= 4.; x += 0.5) {
        const QPointF below = toPixel(x, x * x - 2.5);
        QVERIFY2(!curveNear(image, below.x(), below.y(), 2), qPrintable(QStringLiteral("stray curve at x = %1").arg(x)));
    }
}

void tst_PlotCommand::poleOfReciprocalIsNotBridged()
{
    const QString file = m_dir.filePath(QStringLiteral("reciprocal.png"));
    QCOMPARE(runTool(QStringList{QStringLiteral("plot")} + Square + QStringList{QStringLiteral("-o"), file, QStringLiteral("1/x")}), 0);
    const QImage image(file);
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
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("text"))
            texts << reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    }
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
    process.start(pdftotext, {file, QStringLiteral("-")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    for (const char* label : {"1", "2", "3", "4", "-2", "-4"})
        QVERIFY2(text.split(QRegularExpression(QStringLiteral("\\s+"))).contains(QLatin1String(label)), label);
}

void tst_PlotCommand::failuresAreReported_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::newRow("formula of space") << QStringList{QStringLiteral("x+y+z")} << 1;
    QTest::newRow("not a formula") << QStringList{QStringLiteral("x+*")} << 1;
    QTest::newRow("unknown suffix") << QStringList{QStringLiteral("-o"), QStringLiteral("out.xyz"), QStringLiteral("x")} << 2;
    QTest::newRow("bad size") << QStringList{QStringLiteral("--size"), QStringLiteral("0x-3"), QStringLiteral("x")} << 2;
    QTest::newRow("viewport the plotter ignores")
        << QStringList{QStringLiteral("--viewport"), QStringLiteral("0,1e-310,0,1"), QStringLiteral("x")} << 2;
    QTest::newRow("unwritable file") << QStringList{QStringLiteral("-o"), QStringLiteral("/nonexistent/dir/out.png"), QStringLiteral("x")} << 1;
}

void tst_PlotCommand::failuresAreReported()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QStringList full{QStringLiteral("plot")};
    if (!arguments.contains(QStringLiteral("-o")))
        full << QStringLiteral("-o") << m_dir.filePath(QStringLiteral("failure.png"));
    QString err;
    QCOMPARE(runTool(full + arguments, &err), status);
    QVERIFY(!err.trimmed().isEmpty());
}

QTEST_GUILESS_MAIN(tst_PlotCommand)
#include "tst_plotcommand.moc"
