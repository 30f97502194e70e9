// SPDX-License-Identifier: MIT
// The `zorvan types` and `zorvan geometry` commands, run as a script would run them.

#include "toolrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cstdio>

namespace {

// The output is kept as bytes because the JSON parser takes UTF-8 and seventeenDigits() compares
// the numbers as they were written.
struct Run
{
    int status;
    QByteArray out;
    QByteArray err;
};

Run zorvan(const QStringList& arguments)
{
    const ToolRun run = runZorvan(arguments);
    return {run.status, run.out.toUtf8(), run.err.toUtf8()};
}

// Does not fail by itself: it prints the error output and returns what could be parsed. After a
// failed run that is an empty object, and the comparisons of the caller fail on the missing
// values.
QJsonObject geometry(const QStringList& arguments)
{
    const Run run = zorvan(QStringList{QStringLiteral("geometry")} + arguments);
    if (run.status != 0)
        qWarning() << run.err;
    return QJsonDocument::fromJson(run.out).object();
}

} // namespace

class TestGeometryCommand : public QObject
{
    Q_OBJECT
private slots:
    void types();
    void planeCurve();
    void nonFiniteNumbers();
    void seventeenDigits_data();
    void seventeenDigits();
    void fullOutput_data();
    void fullOutput();
    void defaultResolutionIsTheModels();
    void interval();
    void swappedCurve();
    void failures_data();
    void failures();
};

void TestGeometryCommand::types()
{
    const Run run = zorvan({QStringLiteral("types")});
    QCOMPARE(run.status, 0);
    // Skipping empty parts drops the piece after the last newline, which would not have the four
    // columns checked below.
    const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The columns are separated by tabs: the id of the backend, the name of the type, the
    // dimension and the variable.
    QVERIFY(lines.contains(QStringLiteral("2|1|x\tPlane Curve F(y)\t2\tx")));
    QVERIFY(lines.contains(QStringLiteral("2|1|y\tPlane Curve F(x)\t2\ty")));
    for (const QString& line : lines)
        QCOMPARE(line.split(QLatin1Char('\t')).size(), 4);
}

void TestGeometryCommand::planeCurve()
{
    const QJsonObject json = geometry({QStringLiteral("--resolution"), QStringLiteral("4"),
                                       QStringLiteral("--viewport"), QStringLiteral("-2,2,-1,1"),
                                       QStringLiteral("x*x*x")});
    QCOMPARE(json.value(QLatin1String("type")).toString(), QStringLiteral("Plane Curve F(y)"));
    QCOMPARE(json.value(QLatin1String("dimension")).toInt(), 2);
    // Samples -2, -1, 0, 1, 2 of step 1, through the upper end.
    const QJsonArray points = json.value(QLatin1String("points")).toArray();
    // The straight run -1, 0, 1 folds to its ends.
    QCOMPARE(points.size(), 4);
    QCOMPARE(points.at(0).toArray(), (QJsonArray{-2, -8}));
    // Index 2 is x = 1 and not 0: the cubes of -1, 0 and 1 lie on one line, so the middle sample
    // is dropped and -2, -1, 1 and 2 remain.
    QCOMPARE(points.at(2).toArray(), (QJsonArray{1, 1}));
    QCOMPARE(points.at(3).toArray(), (QJsonArray{2, 8}));
    QCOMPARE(json.value(QLatin1String("jumps")).toArray(), QJsonArray());

    // 17 significant digits survive the round trip.
    const QJsonObject third = geometry({QStringLiteral("--resolution"), QStringLiteral("3"),
                                        QStringLiteral("--viewport"), QStringLiteral("0,1,0,1"),
                                        QStringLiteral("x*x")});
    // Steps of 1/3 put the second sample at a value with no short decimal form; with fewer digits
    // it would read back as a neighbouring double.
    QCOMPARE(third.value(QLatin1String("points")).toArray().at(1).toArray().at(0).toDouble(), 1. / 3);
}

void TestGeometryCommand::nonFiniteNumbers()
{
    // The samples are -2, -1.5, -1, -0.5 and 0. At -2 the square root is not a number, and at 0
    // the term 1/x is infinite while the root is 0.
    const Run run = zorvan({QStringLiteral("geometry"), QStringLiteral("--resolution"), QStringLiteral("4"),
                            QStringLiteral("--viewport"), QStringLiteral("-2,0,-2,2"), QStringLiteral("1/x+sqrt(x)")});
    QCOMPARE(run.status, 0);
    const QJsonArray points = QJsonDocument::fromJson(run.out).object().value(QLatin1String("points")).toArray();
    // JSON has no literal for these values, so they are written as strings, and toString() would
    // give an empty text for a number.
    QCOMPARE(points.at(0).toArray().at(1).toString(), QStringLiteral("nan"));
    QCOMPARE(points.last().toArray().at(1).toString(), QStringLiteral("inf"));

    const QJsonArray negative = geometry({QStringLiteral("--resolution"), QStringLiteral("4"),
                                          QStringLiteral("--viewport"), QStringLiteral("-2,0,-2,2"),
                                          QStringLiteral("ln(x*x)")})
                                    .value(QLatin1String("points")).toArray();
    // The last sample is x = 0, and the logarithm of 0 is minus infinity.
    QCOMPARE(negative.last().toArray().at(1).toString(), QStringLiteral("-inf"));
}

void TestGeometryCommand::seventeenDigits_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The least count of numbers that must be checked, not the exact one.
    QTest::addColumn<int>("numbers");

    // 200 steps give 201 samples or 402 coordinates; 398 stands for 199 points, a little below
    // that.
    QTest::newRow("a few hundred points") << QStringList{"--resolution", "200", "--viewport", "-3.1,1e4,-2,2", "sin(x)/7"}
                                          << 398;
    // Past twice 16384 points, chunks of them are written on worker threads.
    QTest::newRow("chunks of points") << QStringList{"--resolution", "100000", "--viewport", "-3.1,1e4,-2,2", "sin(x)/7"}
                                      << 199998;
    // 32769 is one more than twice 16384, so this surface is large enough to be written in chunks
    // as well.
    QTest::newRow("chunks of vertices") << QStringList{"--3d", "--resolution", "64", "sin(2*x)+sin(2*y)+sin(2*z)=0"}
                                        << 6 * 32769;
}

// Every number is written as printf's %.17g writes it, which reads back to the same double, and the
// document holds together in order where it was written in chunks.
void TestGeometryCommand::seventeenDigits()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, numbers);

    const Run run = zorvan(QStringList{QStringLiteral("geometry")} + arguments);
    QCOMPARE(run.status, 0);
    // From the first bracket on, brackets become commas and the text is split there, so
    // [[1,2],[3,4]] leaves 1, 2, 3 and 4 among empty pieces. Keys and quoted values do not convert
    // to a number and are skipped below.
    const QList<QByteArray> texts = run.out.mid(run.out.indexOf('['))
                                        .replace('[', ',').replace(']', ',').split(',');
    int checked = 0;
    for (const QByteArray& text : texts) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || text.isEmpty())
            continue;
        // The C library's own, which rounds a tie to even where QString::asprintf() does not.
        char expected[32];
        // 32 bytes are enough: a sign, 17 digits, the point and an exponent such as e-308 take 24
        // characters, plus the final zero.
        std::snprintf(expected, sizeof(expected), "%.17g", value);
        QCOMPARE(text, QByteArray(expected));
        ++checked;
    }
    // Without this the loop would also pass when it had found no numbers to compare.
    QVERIFY2(checked >= numbers, qPrintable(QString::number(checked)));

    // Chunks joined badly, say with a comma missing, would not parse and would leave an empty
    // object.
    const QJsonObject json = QJsonDocument::fromJson(run.out).object();
    QVERIFY(!json.isEmpty());
    const QJsonArray points = json.value(QLatin1String("points")).toArray();
    // x must grow strictly from point to point, so chunks written in the wrong order or twice are
    // noticed. Without a points array the loop has nothing to compare.
    for (int n = 1; n < points.size(); ++n)
        QVERIFY(points.at(n - 1).toArray().at(0).toDouble() < points.at(n).toArray().at(0).toDouble());
}

void TestGeometryCommand::fullOutput_data()
{
    QTest::addColumn<QStringList>("arguments");

    // The two rows cover both ways of writing, as a failure on a worker thread has to reach the
    // exit status too.
    QTest::newRow("one buffer") << QStringList{"sin(x)"};
    QTest::newRow("chunks of points") << QStringList{"--resolution", "1000000", "sin(x)"};
}

// Output that cannot be written is a failure, not a success with a truncated document.
void TestGeometryCommand::fullOutput()
{
    QFETCH(QStringList, arguments);

    // Writes to /dev/full on Linux fail with ENOSPC, whose message is the one expected below.
    const ToolRun run = runZorvan(QStringList{QStringLiteral("geometry")} + arguments, {{}, QStringLiteral("/dev/full"), 60000});
    QCOMPARE(run.status, 1);
    QVERIFY(run.err.contains(QLatin1String("No space left on device")));
}

void TestGeometryCommand::defaultResolutionIsTheModels()
{
    const QJsonArray points = geometry({QStringLiteral("x*x")}).value(QLatin1String("points")).toArray();
    // About 500 points, with room for a difference of two either way.
    QVERIFY(qAbs(points.size() - 500) <= 2);
    // The default viewport starts at x = -10, where x*x is 100.
    QCOMPARE(points.first().toArray(), (QJsonArray{-10, 100}));
}

void TestGeometryCommand::interval()
{
    // The upper bound is an expression, 2*2 = 4, so four steps give the samples 0, 1, 2, 3 and 4.
    const QJsonArray points = geometry({QStringLiteral("--interval"), QStringLiteral("x=0..2*2"),
                                        QStringLiteral("--resolution"), QStringLiteral("4"),
                                        QStringLiteral("x*x")})
                                  .value(QLatin1String("points")).toArray();
    QCOMPARE(points.size(), 5);
    QCOMPARE(points.at(2).toArray(), (QJsonArray{2, 4}));
    QCOMPARE(points.at(4).toArray(), (QJsonArray{4, 16}));
}

void TestGeometryCommand::swappedCurve()
{
    const QJsonObject json = geometry({QStringLiteral("--resolution"), QStringLiteral("4"),
                                       QStringLiteral("--viewport"), QStringLiteral("-2,2,-5,5"),
                                       QStringLiteral("y*y")});
    QCOMPARE(json.value(QLatin1String("type")).toString(), QStringLiteral("Plane Curve F(x)"));
    // y over the viewport's height.
    QCOMPARE(json.value(QLatin1String("points")).toArray().first().toArray(), (QJsonArray{25, -5}));
}

void TestGeometryCommand::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");

    // Status 2 stands for arguments that cannot be used, 1 for a formula that cannot be read or
    // drawn.
    QTest::newRow("no formula") << QStringList{} << 2;
    QTest::newRow("two formulas") << QStringList{"x", "x"} << 2;
    QTest::newRow("bad viewport") << QStringList{"--viewport", "1,2,3", "x"} << 2;
    QTest::newRow("reversed viewport") << QStringList{"--viewport", "1,0,0,1", "x"} << 2;
    // Comparisons with nan are false, so a test for reversed ends alone could let it through.
    QTest::newRow("nan viewport") << QStringList{"--viewport", "nan,1,0,1", "x"} << 2;
    QTest::newRow("bad resolution") << QStringList{"--resolution", "many", "x"} << 2;
    QTest::newRow("negative resolution") << QStringList{"--resolution", "-3", "x"} << 2;
    // This number still fits a 32-bit int, so it has to be refused for its size and not as
    // unreadable text.
    QTest::newRow("huge resolution") << QStringList{"--resolution", "2000000000", "x"} << 2;
    QTest::newRow("bad interval") << QStringList{"--interval", "x", "x"} << 2;
    QTest::newRow("syntax error") << QStringList{"x*("} << 1;
    QTest::newRow("no plot type") << QStringList{"x*y*z*w"} << 1;
    QTest::newRow("x alone in space") << QStringList{"--3d", "x*x"} << 1;
    QTest::newRow("reversed interval") << QStringList{"--interval", "x=2..1", "x"} << 2;
    QTest::newRow("wrong interval bound") << QStringList{"--interval", "x=0..(", "x"} << 2;
    QTest::newRow("infinite interval bound") << QStringList{"--interval", "x=1..inf", "x"} << 2;
    // 0/0 parses but has no value, unlike the bound of the row "wrong interval bound", which does
    // not parse.
    QTest::newRow("undefined interval bound") << QStringList{"--interval", "x=0/0..1", "x"} << 2;
}

void TestGeometryCommand::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);

    const Run run = zorvan(QStringList{QStringLiteral("geometry")} + arguments);
    QCOMPARE(run.status, status);
    // Nothing may reach the standard output on failure, so that a script reading it does not take
    // a partial document for a result; the reason goes to the error output.
    QVERIFY(run.out.isEmpty());
    QVERIFY(!run.err.trimmed().isEmpty());
}

QTEST_GUILESS_MAIN(TestGeometryCommand)
#include "tst_geometrycommand.moc"
