#include <Zorvan/expressiontype.h>

#include <QProcess>
#include <QtTest>

#include <cmath>

using namespace Zorvan;

namespace {

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

Run runTool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(ZORVAN_TOOL), arguments);
    Run run;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("timed out");
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    run.err = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return run;
}

double evalNumber(const QString& formula, bool* ok)
{
    const Run run = runTool({QStringLiteral("eval"), formula});
    *ok = run.status == 0;
    return run.out.toDouble(ok) ;
}

} // namespace

class tst_Cli : public QObject
{
    Q_OBJECT

private slots:
    void output_data();
    void output();
    void rejected_data();
    void rejected();
    void readerMessages_data();
    void readerMessages();
    void type();
    void help();
    void diffAgreesWithFiniteDifference_data();
    void diffAgreesWithFiniteDifference();
};

void tst_Cli::output_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");

    QTest::newRow("power is right associative") << QStringList{"eval", "2^3^2"} << "512";
    QTest::newRow("sign binds looser than power") << QStringList{"eval", "-2^2"} << "-4";
    QTest::newRow("negative number") << QStringList{"eval", "-1"} << "-1";
    QTest::newRow("assignments") << QStringList{"eval", "x^2+y", "x=3", "y=1"} << "10";
    QTest::newRow("assignment is a formula") << QStringList{"eval", "a*2", "a=1+2^2"} << "10";
    QTest::newRow("negative assignment") << QStringList{"eval", "x+1", "x=-3"} << "-2";
    QTest::newRow("letters beyond the Basic Multilingual Plane")
        << QStringList{"eval", QString::fromUtf8("\U0001D465^2"), QString::fromUtf8("\U0001D465=3")} << "9";
    QTest::newRow("statements") << QStringList{"eval", "f:=x->x^2; f(3)"} << "9";
    QTest::newRow("a lambda prints as a lambda") << QStringList{"eval", "x->x+1"} << "x->x+1";
    QTest::newRow("simplify") << QStringList{"simplify", "x+x+0*y"} << "2*x";
    QTest::newRow("simplify a negative formula") << QStringList{"simplify", "-x*1"} << "-x";
    QTest::newRow("diff") << QStringList{"diff", "x^2"} << "x->2*x";
    QTest::newRow("diff by a chosen variable") << QStringList{"diff", "x*y^2", "--var", "y"} << "(x, y)->2*x*y";
    QTest::newRow("diff, option before the formula") << QStringList{"diff", "--var=x", "-x"} << "x->-1";
    QTest::newRow("parse") << QStringList{"parse", "2x+(y)"} << "2*x+y";
    QTest::newRow("parse mathml")
        << QStringList{"parse", "--mathml", "<math><apply><plus/><ci>x</ci><cn>1</cn></apply></math>"} << "x+1.0";
    QTest::newRow("mathml") << QStringList{"mathml", "x+1"}
                            << "<math><apply><plus/><ci>x</ci><cn type=\"integer\">1</cn></apply></math>";
    QTest::newRow("version") << QStringList{"--version"} << "zorvan 0.1.0";
}

void tst_Cli::output()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const Run run = runTool(arguments);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(run.out, expected);
}

void tst_Cli::rejected_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");

    QTest::newRow("syntax error") << QStringList{"eval", "2+*3"} << 1;
    QTest::newRow("unknown function") << QStringList{"eval", "sine(1)"} << 1;
    QTest::newRow("name without value") << QStringList{"eval", "x+1"} << 1;
    QTest::newRow("bad statement after a good one") << QStringList{"eval", "1; 2+"} << 1;
    QTest::newRow("bad assignment value") << QStringList{"eval", "x", "x=)"} << 1;
    QTest::newRow("not derivable") << QStringList{"diff", "x!"} << 1;
    QTest::newRow("bad mathml") << QStringList{"parse", "--mathml", "<math><apply>"} << 1;
    QTest::newRow("type error") << QStringList{"type", "vector {1, 2} + vector {1, 2, 3}"} << 1;
    QTest::newRow("unclosed comment after a statement") << QStringList{"eval", "1; // unterminated"} << 1;
    QTest::newRow("counter that cannot advance") << QStringList{"eval", "sum(k : k=1e17..1e17+5)"} << 1;
    QTest::newRow("value for a constant") << QStringList{"eval", "pi", "pi=3"} << 2;
    QTest::newRow("value for a function name") << QStringList{"eval", "sin(1)", "sin=3"} << 2;
    QTest::newRow("viewport too small to draw") << QStringList{"geometry", "x", "--viewport", "0,1e-310,0,1"} << 2;
    QTest::newRow("implicit surface grid above 512")
        << QStringList{"geometry", "--3d", "--resolution", "513", "x^2+y^2+z^2-1"} << 2;
    QTest::newRow("implicit surface grid below 2")
        << QStringList{"geometry", "--3d", "--resolution", "1", "x^2+y^2+z^2-1"} << 2;
    QTest::newRow("plot --3d grid above 512")
        << QStringList{"plot", "--3d", "--resolution", "600", "-o", "never.stl", "x^2+y^2+z^2-1"} << 2;
    QTest::newRow("no command") << QStringList{} << 2;
    QTest::newRow("unknown command") << QStringList{"evaluate", "1"} << 2;
    QTest::newRow("no formula") << QStringList{"eval"} << 2;
    QTest::newRow("unknown option") << QStringList{"eval", "--precision", "3", "1"} << 2;
    QTest::newRow("assignment without '='") << QStringList{"eval", "x", "x3"} << 2;
    QTest::newRow("two formulas") << QStringList{"simplify", "x", "y"} << 2;
    QTest::newRow("diff needs --var") << QStringList{"diff", "x*y"} << 2;
    QTest::newRow("--var without name") << QStringList{"diff", "x", "--var"} << 2;
}

void tst_Cli::rejected()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    const Run run = runTool(arguments);
    QCOMPARE(run.status, status);
    QVERIFY(run.out.isEmpty());
    QVERIFY(!run.err.isEmpty());
}

// A formula that does not read is refused with the reader's words, by every command.
void tst_Cli::readerMessages_data()
{
    QTest::addColumn<QStringList>("arguments");
    const QString bad = QStringLiteral("x+)");
    QTest::newRow("eval") << QStringList{"eval", bad};
    QTest::newRow("geometry") << QStringList{"geometry", bad};
    QTest::newRow("plot") << QStringList{"plot", "-o", "missing-folder/a.png", bad};
}

void tst_Cli::readerMessages()
{
    QFETCH(QStringList, arguments);
    const Run run = runTool(arguments);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QLatin1String("Unexpected ')' at column 3")), qPrintable(run.err));
}

void tst_Cli::type()
{
    ExpressionType expected(ExpressionType::Lambda);
    expected.addParameter(ExpressionType(ExpressionType::Value))
        .addParameter(ExpressionType(ExpressionType::Vector, ExpressionType(ExpressionType::Value), 2));
    const Run run = runTool({QStringLiteral("type"), QStringLiteral("t->vector {t,t**2}")});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(run.out, expected.toString());

    const Run free = runTool({QStringLiteral("type"), QStringLiteral("x^2+y")});
    QVERIFY2(free.status == 0, qPrintable(free.err));
    ExpressionType function(ExpressionType::Lambda);
    function.addParameter(ExpressionType(ExpressionType::Value))
        .addParameter(ExpressionType(ExpressionType::Value))
        .addParameter(ExpressionType(ExpressionType::Value));
    QCOMPARE(free.out, function.toString());
}

void tst_Cli::help()
{
    for (const QString& word : {QStringLiteral("--help"), QStringLiteral("help")}) {
        const Run run = runTool({word});
        QCOMPARE(run.status, 0);
        for (const char* command : {"eval", "simplify", "diff", "type", "parse", "mathml"})
            QVERIFY2(run.out.contains(QLatin1String(command)), command);
    }
    const Run diff = runTool({QStringLiteral("help"), QStringLiteral("diff")});
    QCOMPARE(diff.status, 0);
    QVERIFY(diff.out.contains(QLatin1String("--var")));
}

void tst_Cli::diffAgreesWithFiniteDifference_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<double>("x");

    QTest::newRow("product") << "x^2*sin(x)" << 0.8;
    QTest::newRow("quotient") << "exp(x)/(1+x^2)" << -1.3;
    QTest::newRow("general power") << "x^x" << 1.7;
    QTest::newRow("composition") << "ln(cosh(x)+2)" << 0.6;
    QTest::newRow("piecewise") << "piecewise { x>1 ? x^2, ? -x }" << 2.5;
}

// The tool's derivative, evaluated by the tool, against a central difference of the tool's values.
void tst_Cli::diffAgreesWithFiniteDifference()
{
    QFETCH(QString, body);
    QFETCH(double, x);
    const Run diff = runTool({QStringLiteral("diff"), body, QStringLiteral("--var"), QStringLiteral("x")});
    QVERIFY2(diff.status == 0, qPrintable(diff.err));

    bool ok = false;
    const QString point = QString::number(x, 'g', 17);
    const double actual = evalNumber(QStringLiteral("d:=%1; d(%2)").arg(diff.out, point), &ok);
    QVERIFY2(ok, qPrintable(diff.out));
    const double h = 1e-5;
    const double expected = evalNumber(
        QStringLiteral("f:=x->%1; (f(%2+%3)-f(%2-%3))/(2*%3)").arg(body, point).arg(h), &ok);
    QVERIFY(ok);
    QVERIFY2(std::fabs(actual - expected) <= 1e-5 * std::max(1., std::fabs(expected)),
             qPrintable(QStringLiteral("%1: %2, finite difference %3").arg(diff.out).arg(actual).arg(expected)));
}

QTEST_GUILESS_MAIN(tst_Cli)

#include "tst_cli.moc"
