// 3D pictures written by `zorvan plot --3d`, checked by what they must contain.

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Outcome of one tool run. The status stays -1 unless the process ended by itself, so a timeout or
// a crash cannot be taken for an expected exit code of 0, 1 or 2.
struct Run
{
    int status = -1;
    QString err;
};

// Blocks until the tool ends or two minutes have passed. After a timeout the error text is left
// empty, so a failure message then has nothing to show but the status.
Run runTool(const QStringList& arguments, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZORVAN_TOOL), arguments);
    Run run;
    // False also when the program could not be started; the caller then gets the initial -1.
    if (!process.waitForFinished(120000)) {
        process.kill();
        // Wait for the killed process to go away, as QProcess complains when it is destroyed while
        // its process still runs.
        process.waitForFinished();
        return run;
    }
    run.err = QString::fromUtf8(process.readAllStandardError());
    // The exit code has a meaning after a normal exit and not after a crash.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// The first plot's colour is fixed; the fragment shader gives half of it plus an equal grey.
bool isFirstPlotColour(QRgb pixel)
{
    // HSV (60, 255, 230) is RGB (230, 230, 0), so the halves taken off below are 115, 115 and 0.
    // What remains must be the same grey in each channel.
    const QColor first = QColor::fromHsv(60, 255, 230);
    const double r = qRed(pixel) - first.red() / 2.0, g = qGreen(pixel) - first.green() / 2.0,
                 b = qBlue(pixel) - first.blue() / 2.0;
    // The mean of the remainders is the grey. Pixel (155, 155, 40) leaves 40, 40, 40 and is
    // accepted; black leaves -115, -115, 0 and fails at k > 5. The tolerance of 3 absorbs rounding
    // in the shader and in the halves.
    const double k = (r + g + b) / 3;
    return k > 5 && std::abs(r - k) <= 3 && std::abs(g - k) <= 3 && std::abs(b - k) <= 3;
}

// Returns what pdfinfo prints, or an empty string when it is absent, hangs or rejects the file;
// the caller's search for the page count then fails.
QString pdfInfo(const QString& file)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {file});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// QtTest runs initTestCase() first and calls each _data() function before the test of the same
// name. The tests share m_dir and nothing else; each starts the tool as a separate process and
// judges its exit status, error text and file.
class tst_Plot3DCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pngShowsTheSurface();
    void pdfIsOnePage();
    void withoutDisplay_data();
    void withoutDisplay();
    void failuresAreReported_data();
    void failuresAreReported();

private:
    // Deleted with its contents at the end. Tests that expect a file to be absent rely on no other
    // test writing the same name here.
    QTemporaryDir m_dir;
};

void tst_Plot3DCommand::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void tst_Plot3DCommand::pngShowsTheSurface()
{
    const QString file = m_dir.filePath(QStringLiteral("saddle.png"));
    const Run run = runTool({QStringLiteral("plot"), QStringLiteral("--3d"), QStringLiteral("--size"),
                             QStringLiteral("400x300"), QStringLiteral("-o"), file, QStringLiteral("x*y/4")});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QImage image(file);
    QCOMPARE(image.size(), QSize(400, 300));
    int surface = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            surface += isFirstPlotColour(image.pixel(x, y));
    // The picture has 120000 pixels, so the surface must cover a little over 4% of it.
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
    // The line break after the 1 keeps a count such as 12 from matching.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    // The image's size at the screen's resolution: the page has its proportions.
    const QRegularExpressionMatch page = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    QVERIFY2(page.hasMatch(), qPrintable(info));
    // 400x300 is 4:3, so three widths equal four heights: 300 x 225 points give 900 - 900 = 0. The
    // slack lets the width be off by one point, which changes the difference by 3.
    QVERIFY(std::abs(page.captured(1).toDouble() * 3 - page.captured(2).toDouble() * 4) < 4);
}

void tst_Plot3DCommand::withoutDisplay_data()
{
    QTest::addColumn<QString>("platform");
    // The empty string leaves QT_QPA_PLATFORM unset, so Qt chooses by itself.
    QTest::newRow("default platform") << QString();
    QTest::newRow("offscreen") << QStringLiteral("offscreen");
    QTest::newRow("X platform chosen") << QStringLiteral("xcb");
}

// The picture needs a display: the tool says so and writes nothing.
void tst_Plot3DCommand::withoutDisplay()
{
    QFETCH(QString, platform);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These removals act on a copy handed to the child; the test's own environment is unchanged.
    // Without them a desktop session's display would be inherited.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!platform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    for (const char* suffix : {"png", "pdf"}) {
        const QString file = m_dir.filePath(QStringLiteral("nodisplay.") + QLatin1String(suffix));
        const Run run = runTool({QStringLiteral("plot"), QStringLiteral("--3d"), QStringLiteral("-o"), file,
                                 QStringLiteral("x*y")}, environment);
        // An abort inside Qt's platform plugin would arrive as -1, so this also demands an orderly
        // exit.
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QLatin1String("needs an X display")), qPrintable(run.err));
        QVERIFY(!QFile::exists(file));
    }
}

// Status 2 is expected for the unknown suffix and the option of plane plots, 1 for the other rows.
void tst_Plot3DCommand::failuresAreReported_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::newRow("plane formula") << QStringList{QStringLiteral("x")} << 1;
    QTest::newRow("not a formula") << QStringList{QStringLiteral("x+*")} << 1;
    QTest::newRow("unknown suffix") << QStringList{QStringLiteral("-o"), QStringLiteral("out.svg"), QStringLiteral("x*y")} << 2;
    QTest::newRow("plane option") << QStringList{QStringLiteral("--grid"), QStringLiteral("square"), QStringLiteral("x*y")} << 2;
    QTest::newRow("unused interval") << QStringList{QStringLiteral("--interval"), QStringLiteral("t=0..1"), QStringLiteral("x*y")} << 1;
    QTest::newRow("no surface for STL") << QStringList{QStringLiteral("-o"), m_dir.filePath(QStringLiteral("curve.stl")), QStringLiteral("t->vector{t,t,t}")} << 1;
    QTest::newRow("unwritable file") << QStringList{QStringLiteral("-o"), QStringLiteral("/nonexistent/dir/out.png"), QStringLiteral("x*y")} << 1;
}

void tst_Plot3DCommand::failuresAreReported()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QStringList full{QStringLiteral("plot"), QStringLiteral("--3d")};
    // Rows without an output of their own share failure.png. A run that wrote it would make the
    // following rows fail too.
    if (!arguments.contains(QStringLiteral("-o")))
        full << QStringLiteral("-o") << m_dir.filePath(QStringLiteral("failure.png"));
    full += arguments;
    const Run run = runTool(full);
    QCOMPARE(run.status, status);
    QVERIFY(!run.err.trimmed().isEmpty());
    // The path is the argument after -o: in {plot, --3d, -o, out.svg, x*y} that is index 2 + 1. A
    // relative name means the same file for both processes, as the child inherits the working
    // directory.
    QVERIFY(!QFile::exists(full.at(full.indexOf(QStringLiteral("-o")) + 1)));
}

// Runs on a QCoreApplication, so the test program needs no display itself; QImage and QColor work
// without a GUI application.
QTEST_GUILESS_MAIN(tst_Plot3DCommand)
#include "tst_plot3dcommand.moc"
