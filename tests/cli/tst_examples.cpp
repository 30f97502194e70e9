// SPDX-License-Identifier: MIT
// `zorvan examples`: the gallery listed by the tool, one example printed for other commands,
// and every plane example drawn by `zorvan plot`.

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

#include "toolrun.h"

namespace {

using Run = ToolRun;

class tst_Examples : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listsTheGallery();
    void printsOneFormulaForOtherCommands();
    void buildTreeFindsTheSourceGallery();
    void failures_data();
    void failures();
    void planeExamplesAreDrawn_data();
    void planeExamplesAreDrawn();

private:
    Run run(const QStringList& arguments, const QString& gallery = QStringLiteral(ZORVAN_GALLERY)) const;

    // Serves both as the tool's data location and as the folder for the pictures; it is removed
    // with the test object.
    QTemporaryDir m_dir;
    // One line per example as printed by the tool, without the empty part after the last newline.
    QStringList m_listing;
    // Names of the plot types whose third field in the `types` output is "2"; they select the
    // examples that are drawn.
    QStringList m_planeTypes;
};

// Data locations of the test's own, so that an installed gallery does not join in.
Run tst_Examples::run(const QStringList& arguments, const QString& gallery) const
{
    return runZorvan(arguments, {{{QStringLiteral("XDG_DATA_HOME"), m_dir.path()},
                                  {QStringLiteral("XDG_DATA_DIRS"), m_dir.path()},
                                  // Set, even when empty: the tool reads no other gallery then.
                                  {QStringLiteral("ZORVAN_PLOTS_PATH"), gallery.isNull() ? QStringLiteral("") : gallery},
                                  {QStringLiteral("ZORVAN_DATA_DIR"), m_dir.path()}},
                                 QString(), 60000});
}

// The first plot's colour is fixed, so a picture of one formula shows it.
bool isCurveColour(QRgb pixel)
{
    // The limits leave room around (0, 114, 178) for pixels slightly blended at the edges of the
    // curve.
    const QColor c(pixel);
    // The first colour of the palette, #0072b2; the axes are a paler, redder blue.
    return c.red() < 50 && c.green() > 80 && c.green() < 150 && c.blue() > 140;
}

// A picture that failed to load has no rows and counts 0, so a missing file fails the callers'
// thresholds as an empty drawing does.
int colouredPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += isCurveColour(image.pixel(x, y));
    return count;
}

void tst_Examples::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const Run listing = run({QStringLiteral("examples")});
    QCOMPARE(listing.status, 0);
    m_listing = listing.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const Run types = run({QStringLiteral("types")});
    QCOMPARE(types.status, 0);
    for (const QString& line : types.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // value() returns an empty string for a missing field, so a short line is passed over
        // instead of reading out of range.
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.value(2) == QLatin1String("2"))
            m_planeTypes << fields.value(1);
    }
    // With no plane types the drawing test would have no rows and would check nothing.
    QVERIFY(!m_planeTypes.isEmpty());
}

// Name, plot type and formula, separated by tabs; the formula without the example's name.
void tst_Examples::listsTheGallery()
{
    // Exactly two tabs per line; planeExamplesAreDrawn_data() relies on these positions for name,
    // type and formula.
    for (const QString& line : m_listing)
        QVERIFY2(line.split(QLatin1Char('\t')).size() == 3, qPrintable(line));
    QVERIFY(m_listing.contains(QStringLiteral("heart\tParametric Curve 2D\tt->vector {8*sin(t)^3, "
                                              "6.5*cos(t)-2.5*cos(2*t)-cos(3*t)-0.5*cos(4*t)}")));
    // Meant as a surface, though it is an implicit curve in the plane too.
    QVERIFY(m_listing.contains(QStringLiteral("saddle\tSurface z=F(x,y)\t(x, y)->(x^2-y^2)/4")));
    QVERIFY(m_listing.contains(QStringLiteral("circle\tImplicit Curve\tx^2+y^2=25")));
}

void tst_Examples::printsOneFormulaForOtherCommands()
{
    const Run heart = run({QStringLiteral("examples"), QStringLiteral("heart")});
    QCOMPARE(heart.status, 0);
    QVERIFY(heart.out.startsWith(QLatin1String("t->vector {")));
    // One newline means one line of output, so the text can be handed to another command once
    // trimmed.
    QCOMPARE(heart.out.count(QLatin1Char('\n')), 1);

    const QString file = m_dir.filePath(QStringLiteral("heart.png"));
    const Run plot = run({QStringLiteral("plot"), QStringLiteral("-o"), file, heart.out.trimmed()});
    QCOMPARE(plot.status, 0);
    QVERIFY(colouredPixels(QImage(file)) > 500);
    const QString parabola = run({QStringLiteral("examples"), QStringLiteral("parabola")}).out.trimmed();
    // The example is a lambda, so it is named and called within one eval. Text that is no number
    // converts to 0, so a failed run cannot match 4.
    const Run value = run({QStringLiteral("eval"), QStringLiteral("f:=%1; f(4)").arg(parabola)});
    QCOMPARE(value.out.trimmed().toDouble(), 4.);
}

void tst_Examples::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("gallery");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QString gallery = QStringLiteral(ZORVAN_GALLERY);
    QTest::newRow("unknown name") << QStringList{"examples", "hearts"} << gallery << 1 << "no example named 'hearts'";
    QTest::newRow("names are case-sensitive") << QStringList{"examples", "Heart"} << gallery << 1 << "'Heart'";
    QTest::newRow("two names") << QStringList{"examples", "heart", "saddle"} << gallery << 2 << "at most one";
    QTest::newRow("no gallery, a name") << QStringList{"examples", "heart"} << QString() << 1 << "'heart'";
    // Never an empty listing that reads as success: where the tool looked is said.
    QTest::newRow("no gallery, the list") << QStringList{"examples"} << QString() << 1 << "ZORVAN_PLOTS_PATH";
}

// From the build tree, with no folders chosen, the tool reads the sources' gallery.
void tst_Examples::buildTreeFindsTheSourceGallery()
{
    const Run result = runZorvan({QStringLiteral("examples")},
                                 {{{QStringLiteral("XDG_DATA_HOME"), m_dir.path()},
                                   {QStringLiteral("XDG_DATA_DIRS"), m_dir.path()},
                                   {QStringLiteral("ZORVAN_PLOTS_PATH"), QString()}},
                                  QString(), 60000});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), m_listing);
}

void tst_Examples::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, gallery);
    QFETCH(int, status);
    QFETCH(QString, message);
    const Run result = run(arguments, gallery);
    QCOMPARE(result.status, status);
    // Holds for each row, the successful one included.
    QCOMPARE(result.out, QString());
    if (message.isEmpty())
        QCOMPARE(result.err, QString());
    else
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
}

void tst_Examples::planeExamplesAreDrawn_data()
{
    // Runs after initTestCase(), so the listing is already there. Each plane example becomes a row
    // named after it, and an example added to the gallery is covered without a change here.
    QTest::addColumn<QString>("formula");
    for (const QString& line : m_listing) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (m_planeTypes.contains(fields.value(1)))
            QTest::newRow(qPrintable(fields.value(0))) << fields.value(2);
    }
}

// The picture of each plane example shows its curve's colour: no example draws nothing.
void tst_Examples::planeExamplesAreDrawn()
{
    QFETCH(QString, formula);
    // The row's name is the example's name, which gives each example a picture of its own in the
    // temporary folder.
    const QString file = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png"));
    const Run plot = run({QStringLiteral("plot"), QStringLiteral("--size"), QStringLiteral("200x200"),
                          QStringLiteral("-o"), file, formula});
    QVERIFY2(plot.status == 0, qPrintable(plot.err));
    const QImage image(file);
    QCOMPARE(image.size(), QSize(200, 200));
    // The threshold of 50 is low for a picture 200 pixels wide: a line straight across would
    // colour about 200, so short or partly hidden curves still pass.
    const int coloured = colouredPixels(image);
    QVERIFY2(coloured >= 50, qPrintable(QString::number(coloured)));
}

} // namespace

// No display is needed here: QImage and QColor work without a GUI application object.
QTEST_GUILESS_MAIN(tst_Examples)
#include "tst_examples.moc"
