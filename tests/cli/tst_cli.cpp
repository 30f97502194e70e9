// SPDX-License-Identifier: MIT
#include <Zorvan/expressiontype.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include "toolrun.h"
#include <QtTest>

#include <cmath>

using namespace Zorvan;

namespace {

using Run = ToolRun;

// The tool's output with the line ends around it trimmed.
Run runTool(const QStringList& arguments)
{
    // The first field sets environment variables and the second names a file for standard output,
    // as quietGoodRuns() and lostOutputIsAnError() use them; here neither is wanted.
    Run run = runZorvan(arguments, {{}, QString(), 30000});
    run.out = run.out.trimmed();
    // Without the last line end, splitting the errors at '\n' gives no empty last entry, which
    // plotMessages() relies on. Only the ends of the text are trimmed, so the indented lines with
    // the formula and its mark keep their leading spaces.
    run.err = run.err.trimmed();
    return run;
}

// Evaluates through the tool itself, so the number comes back as printed text. A result that does
// not read as a number, such as the lambda "x->x+1", leaves ok false and gives 0, so callers must
// check ok before they use the value.
double evalNumber(const QString& formula, bool* ok)
{
    const Run run = runTool({QStringLiteral("eval"), formula});
    *ok = run.status == 0;
    return run.out.toDouble(ok) ;
}

} // namespace

// Qt Test runs the slots in the order declared. A slot with a partner named `_data` runs once for
// each row the partner adds, and QFETCH reads that row by column name, so names and types must
// match those in addColumn. The class holds no state: each test starts the tool afresh. The rows
// follow one scheme of exit statuses: 0 for success, 1 for a formula or a write that fails, 2 for
// a wrong command line.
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
    void pointedMessages_data();
    void invisibleCharacterInMessages();
    void pointedMessages();
    void refusedOptions_data();
    void refusedOptions();
    void freeNames_data();
    void freeNames();
    void constantOptions_data();
    void constantOptions();
    void quietGoodRuns_data();
    void quietGoodRuns();
    void type();
    void help();
    void diffAgreesWithFiniteDifference_data();
    void diffAgreesWithFiniteDifference();
    void lostOutputIsAnError_data();
    void lostOutputIsAnError();
    void plotMessages_data();
    void plotMessages();
};

void tst_Cli::output_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");

    // Grouped from the right this is 2^9 = 512; from the left it would be 8^2 = 64.
    QTest::newRow("power is right associative") << QStringList{"eval", "2^3^2"} << "512";
    // Read as -(2^2); a sign that bound tighter would give 4.
    QTest::newRow("sign binds looser than power") << QStringList{"eval", "-2^2"} << "-4";
    // The argument starts with a dash and still has to be taken as a formula, not as an unknown
    // option.
    QTest::newRow("negative number") << QStringList{"eval", "-1"} << "-1";
    QTest::newRow("assignments") << QStringList{"eval", "x^2+y", "x=3", "y=1"} << "10";
    // The right side is evaluated before it is put in: a = 1+4 = 5, so a*2 = 10. Pasting the text
    // in would give 1+2^2*2 = 9.
    QTest::newRow("assignment is a formula") << QStringList{"eval", "a*2", "a=1+2^2"} << "10";
    QTest::newRow("negative assignment") << QStringList{"eval", "x+1", "x=-3"} << "-2";
    // U+1D465 takes two UTF-16 units in a QString, so code that reads names unit by unit would cut
    // it in half.
    QTest::newRow("letters beyond the Basic Multilingual Plane")
        << QStringList{"eval", QString::fromUtf8("\U0001D465^2"), QString::fromUtf8("\U0001D465=3")} << "9";
    // Only the value of the last statement is printed; the definition of f leaves no output of its
    // own.
    QTest::newRow("statements") << QStringList{"eval", "f:=x->x^2; f(3)"} << "9";
    QTest::newRow("a lambda prints as a lambda") << QStringList{"eval", "x->x+1"} << "x->x+1";
    QTest::newRow("simplify") << QStringList{"simplify", "x+x+0*y"} << "2*x";
    QTest::newRow("simplify a negative formula") << QStringList{"simplify", "-x*1"} << "-x";
    // With a single variable --var may be left out; "diff needs --var" in rejected_data() is the
    // case with two.
    QTest::newRow("diff") << QStringList{"diff", "x^2"} << "x->2*x";
    // The result stays a function of both variables, although only y was differentiated: x*2*y,
    // ordered as 2*x*y.
    QTest::newRow("diff by a chosen variable") << QStringList{"diff", "x*y^2", "--var", "y"} << "(x, y)->2*x*y";
    QTest::newRow("diff, option before the formula") << QStringList{"diff", "--var=x", "-x"} << "x->-1";
    QTest::newRow("parse") << QStringList{"parse", "2x+(y)"} << "2*x+y";
    // Printed as --x, the result would look like an option when handed back to the tool as an
    // argument.
    QTest::newRow("a double negation prints as a formula, not an option") << QStringList{"parse", "-(-x)"} << "-(-x)";
    // In MathML a <cn> without a type is a real number, so 1 comes back as 1.0. The next row shows
    // the other side: an integer is written with its type.
    QTest::newRow("parse mathml")
        << QStringList{"parse", "--mathml", "<math><apply><plus/><ci>x</ci><cn>1</cn></apply></math>"} << "x+1.0";
    QTest::newRow("mathml") << QStringList{"mathml", "x+1"}
                            << "<math><apply><plus/><ci>x</ci><cn type=\"integer\">1</cn></apply></math>";
    // The version is spelled out here and has to change together with the tool's own.
    QTest::newRow("version") << QStringList{"--version"} << "zorvan 0.1.0";
}

void tst_Cli::output()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const Run run = runTool(arguments);
    // The status is checked first, with the tool's errors as the failure text, so a refused
    // formula shows its reason instead of a mere difference in output.
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(run.out, expected);
}

// Status 1 stands for a formula that cannot be read, typed, evaluated or differentiated, status 2
// for a command line that is wrong in itself.
void tst_Cli::rejected_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");

    QTest::newRow("syntax error") << QStringList{"eval", "2+*3"} << 1;
    QTest::newRow("unknown function") << QStringList{"eval", "sine(1)"} << 1;
    QTest::newRow("name without value") << QStringList{"eval", "x+1"} << 1;
    // The first statement is good, yet its 1 must not be printed, because rejected() demands empty
    // output.
    QTest::newRow("bad statement after a good one") << QStringList{"eval", "1; 2+"} << 1;
    // The argument has the form name=value, so the command line is in order and the fault lies in
    // the formula after '=': status 1. Compare "x3" below, which has no '=' and gets 2.
    QTest::newRow("bad assignment value") << QStringList{"eval", "x", "x=)"} << 1;
    QTest::newRow("not derivable") << QStringList{"diff", "x!"} << 1;
    QTest::newRow("bad mathml") << QStringList{"parse", "--mathml", "<math><apply>"} << 1;
    QTest::newRow("type error") << QStringList{"type", "vector {1, 2} + vector {1, 2, 3}"} << 1;
    QTest::newRow("unclosed comment after a statement") << QStringList{"eval", "1; // unterminated"} << 1;
    // Near 1e17 neighbouring doubles are 16 apart, so 1e17+1 rounds back to 1e17 and a counter
    // that steps by 1 would stay where it is for ever.
    QTest::newRow("counter that cannot advance") << QStringList{"eval", "sum(k : k=1e17..1e17+5)"} << 1;
    QTest::newRow("value for a constant") << QStringList{"eval", "pi", "pi=3"} << 2;
    QTest::newRow("value for a function name") << QStringList{"eval", "sin(1)", "sin=3"} << 2;
    // The width 1e-310 is above zero, but its reciprocal is beyond the largest double, about
    // 1.8e308, so a scale computed from it would be infinite.
    QTest::newRow("viewport too small to draw") << QStringList{"geometry", "x", "--viewport", "0,1e-310,0,1"} << 2;
    // The grid of an implicit surface may be 2 to 512; 513 here and 1 in the next row are the
    // nearest values outside.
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
    // Here a second formula is one too many, while plot takes several, as quietGoodRuns_data()
    // does with sin(x) and tan(x).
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
    // A failed run leaves standard output empty, so a program reading it through a pipe cannot
    // mistake half a result for a whole one.
    QVERIFY(run.out.isEmpty());
    QVERIFY(!run.err.isEmpty());
}

// A formula that does not read is refused with the reader's words, by every command.
void tst_Cli::readerMessages_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Columns count from 1, so the bracket, the third character, is reported at column 3.
    const QString bad = QStringLiteral("x+)");
    QTest::newRow("eval") << QStringList{"eval", bad};
    QTest::newRow("geometry") << QStringList{"geometry", bad};
    // The tests never create this folder, so a run that went on to draw could not leave a picture
    // behind.
    QTest::newRow("plot") << QStringList{"plot", "-o", "missing-folder/a.png", bad};
}

void tst_Cli::readerMessages()
{
    QFETCH(QStringList, arguments);
    const Run run = runTool(arguments);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QLatin1String("Unexpected ')' at column 3")), qPrintable(run.err));
}

// The message of a rejected formula shows it with the place marked under it and, for a name
// one edit from a known one, that name.
void tst_Cli::pointedMessages_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("formula");
    // The whole line under the formula, with the two spaces by which the formula is indented. In
    // "1+sinn(x)" the name starts at the third character, so 2+2 = 4 spaces come first, then one
    // sign for each of its four letters.
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QString>("suggestion");

    const QStringList plot{"plot", "-o", "missing-folder/a.png"};
    const QStringList geometry{"geometry"};
    QTest::newRow("misspelt function") << geometry << "1+sinn(x)" << "    ^~~~" << "sin";
    // Two neighbouring letters swapped count as one edit, though two positions differ.
    QTest::newRow("swapped letters") << plot << "sni(x)" << "  ^~~" << "sin";
    QTest::newRow("misspelt constant, no place in the message") << plot << "2*pii*x" << "    ^~~" << "pi";
    QTest::newRow("unexpected operator") << geometry << "x+*2" << "    ^" << "";
    // The missing bracket is marked one place after the end: 2 spaces of indent and 5 characters
    // of formula put the caret after 7 spaces.
    QTest::newRow("missing bracket at the end") << plot << "sin(x" << "       ^" << "";
    QTest::newRow("in space") << QStringList{"plot", "--3d", "-o", "never.stl"} << "coss(x*y)" << "  ^~~~" << "cos";
}

// A character that shows as nothing is written as an escape, in the message, in the formula
// shown under it and in the width of the mark.
void tst_Cli::invisibleCharacterInMessages()
{
    const Run run = runTool({QStringLiteral("geometry"), QString::fromUtf8("x\u200B+1")});
    QCOMPARE(run.status, 1);
    const QStringList lines = run.err.split(QLatin1Char('\n'));
    // The column counts characters of the formula as given, where the zero-width space is the
    // second, not places in the escaped text.
    QVERIFY2(lines.value(0).startsWith(QLatin1String("Unexpected character 'U+200B' at column 2")), qPrintable(run.err));
    QCOMPARE(lines.value(1), QStringLiteral("  xU+200B+1"));
    // The mark starts after 2 spaces of indent and the x, and is six signs wide because "U+200B"
    // takes six places.
    QCOMPARE(lines.value(2), QStringLiteral("   ^~~~~~"));
}

void tst_Cli::pointedMessages()
{
    QFETCH(QStringList, command);
    QFETCH(QString, formula);
    QFETCH(QString, marks);
    QFETCH(QString, suggestion);
    const Run run = runTool(command + QStringList{formula});
    QCOMPARE(run.status, 1);
    const QStringList lines = run.err.split(QLatin1Char('\n'));
    // The formula's line is searched for, so the message above it may have any number of lines. A
    // result of -1 has to be caught before at+1 is used, or the first line would be compared with
    // the marks.
    const int at = lines.indexOf(QStringLiteral("  ") + formula);
    QVERIFY2(at >= 0, qPrintable(run.err));
    QCOMPARE(lines.value(at + 1), marks);
    // One comparison serves both kinds of row: with "sin" the phrase must be there, and with an
    // empty suggestion the text "Did you mean ''?" must not.
    QCOMPARE(run.err.contains(QStringLiteral("Did you mean '%1'?").arg(suggestion)), !suggestion.isEmpty());
}

// A value the tool does not understand, or an option the command does not take, is a usage error
// that names the option.
void tst_Cli::refusedOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Text that the error must contain. Rows about an option the command does not take give it
    // without dashes, so the message may name it either way.
    QTest::addColumn<QString>("option");

    const QStringList plot{"plot", "-o", "never.png"};
    // a and b have no value, so the bounds are not constant formulas.
    QTest::newRow("interval bound not a constant") << QStringList{"geometry", "--interval", "t=a..b", "t->vector{t,t}"} << "--interval";
    QTest::newRow("interval without bounds") << QStringList{"geometry", "--interval", "t=1", "t->vector{t,t}"} << "--interval";
    QTest::newRow("resolution 0") << QStringList{"geometry", "--resolution", "0", "x"} << "--resolution";
    // Both x bounds are 0, which leaves a picture without width.
    QTest::newRow("empty viewport") << QStringList{"geometry", "--viewport", "0,0,0,1", "x"} << "--viewport";
    QTest::newRow("infinite viewport") << plot + QStringList{"--viewport", "0,1/0,0,1", "x"} << "--viewport";
    QTest::newRow("viewport of three") << plot + QStringList{"--viewport", "0,1,2", "x"} << "--viewport";
    QTest::newRow("unknown grid") << plot + QStringList{"--grid", "hexagon", "x"} << "--grid";
    // Width 0 and height 100 around the 'x', not a hexadecimal number.
    QTest::newRow("size of zero") << plot + QStringList{"--size", "0x100", "x"} << "--size";
    // Split at the 'x' this is pi by 100. The width is a valid constant formula, but not a whole
    // number.
    QTest::newRow("size not whole") << plot + QStringList{"--size", "pix100", "x"} << "--size";
    // One bad name refuses the whole list, even after a good one.
    QTest::newRow("unknown colour") << plot + QStringList{"--colors", "red,nocolour", "x"} << "--colors";
    QTest::newRow("transparent curve") << plot + QStringList{"--colors", "transparent", "x"} << "--colors";
    QTest::newRow("line width 0") << plot + QStringList{"--line-width", "0", "x"} << "--line-width";
    QTest::newRow("unknown background") << plot + QStringList{"--background", "#12", "x"} << "--background";
    QTest::newRow("dpi 0") << plot + QStringList{"--dpi", "0", "x"} << "--dpi";
    QTest::newRow("legend and no legend") << plot + QStringList{"--legend", "--no-legend", "x"} << "--legend";
    // Plot has this option only together with --3d; the rows that follow show options refused the
    // other way round.
    QTest::newRow("resolution of a plane picture") << plot + QStringList{"--resolution", "50", "x"} << "resolution";
    QTest::newRow("grid of a 3D picture") << QStringList{"plot", "--3d", "--grid", "square", "-o", "n.stl", "x*y"} << "grid";
    QTest::newRow("legend of a 3D picture") << QStringList{"plot", "--3d", "--legend", "-o", "n.stl", "x*y"} << "legend";
    QTest::newRow("legend of geometry") << QStringList{"geometry", "--legend", "x"} << "legend";
    // x is the coordinate the curve runs along, so it cannot be given a fixed value; a would be
    // allowed.
    QTest::newRow("set of a coordinate") << QStringList{"geometry", "--set", "x=3", "a*x"} << "--set";
    QTest::newRow("set of a reserved word") << plot + QStringList{"--set", "pi=3", "x"} << "--set";
    QTest::newRow("set without a name") << QStringList{"geometry", "--set", "=3", "a*x"} << "--set";
    QTest::newRow("set to no constant") << QStringList{"plot", "--3d", "-o", "n.stl", "--set", "a=b", "a*x*y"} << "--set";
}

void tst_Cli::refusedOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, option);
    const Run run = runTool(arguments);
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(option), qPrintable(run.err));
}

// A free name takes its value from --set; without one the formula is refused with a message that
// names the name and the option.
void tst_Cli::freeNames_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("expected"); // in the output, or in the errors of a refusal

    // Resolution 2 keeps the output short. The curve starts at the left edge, x = -10, so the
    // first point shows which value a was given: a=3 puts it at y = -30.
    const QStringList geometry{"geometry", "--resolution", "2"};
    QTest::newRow("geometry without --set") << geometry + QStringList{"a*x"} << 1
                                            << "'a' has no value: give it one with --set a=VALUE";
    QTest::newRow("geometry with --set") << geometry + QStringList{"--set", "a=3", "a*x"} << 0 << "\"points\":[[-10,-30]";
    // -pi/2 times -10 is 15.707963…; the expected text stops before the last digits, so they may
    // differ.
    QTest::newRow("constant formula as the value") << geometry + QStringList{"--set", "a=-pi/2", "a*x"} << 0
                                                   << "\"points\":[[-10,15.70796326794896";
    QTest::newRow("last --set of a name counts") << geometry + QStringList{"--set", "a=3", "--set", "a=1", "a*x"} << 0
                                                 << "\"points\":[[-10,-10]";
    // With a set, the message has to ask for b.
    QTest::newRow("picture with one name missing")
        << QStringList{"plot", "-o", "never.png", "--set", "a=2", "a*sin(b*x)"} << 1
        << "'b' has no value: give it one with --set b=VALUE";
    QTest::newRow("picture in space") << QStringList{"plot", "--3d", "-o", "never.stl", "a*x*y"} << 1
                                      << "'a' has no value: give it one with --set a=VALUE";
}

void tst_Cli::freeNames()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, expected);
    const Run run = runTool(arguments);
    QCOMPARE(run.status, status);
    // A successful run is judged by its output, a refused one by its errors; the failure text
    // shows both.
    QVERIFY2((status == 0 ? run.out : run.err).contains(expected), qPrintable(run.out + run.err));
}

// Numbers in options may be constant formulas.
void tst_Cli::constantOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");

    // The comma inside max(1,2) must not split the list, or the four bounds would become five. The
    // expected text ends after x = -pi, since sin(-pi) comes out in floating point as a tiny
    // number rather than 0.
    QTest::newRow("viewport") << QStringList{"--viewport", "-pi,2*pi,-e^2,max(1,2)", "--resolution", "2", "sin(x)"}
                              << "\"points\":[[-3.1415926535897931,";
    // Here the commas stand in braces. As 1<2 holds, the left edge is -5, and the curve y=x starts
    // at [-5,-5].
    QTest::newRow("viewport with a piecewise") << QStringList{"--viewport", "piecewise{1<2?-5,?0},5,-5,5", "--resolution", "2", "x"}
                                               << "\"points\":[[-5,-5]";
    // Two samples land on the two ends of the interval: -pi, then pi/2 = 1.57….
    QTest::newRow("interval") << QStringList{"--resolution", "2", "--interval", "t=-pi..pi/2", "t->vector{t,1}"}
                              << "\"points\":[[-3.1415926535897931,1],[1.5";
}

void tst_Cli::constantOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const Run run = runTool(QStringList{QStringLiteral("geometry")} + arguments);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(expected), qPrintable(run.out.left(300)));
}

// A run that does what was asked says nothing on standard error, also when it draws.
void tst_Cli::quietGoodRuns_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The process number in the name keeps test runs that go on at the same time from writing and
    // deleting each other's picture.
    const QString picture = QDir::temp().filePath(QStringLiteral("zorvan-quiet-%1.png").arg(QCoreApplication::applicationPid()));
    QTest::newRow("plot") << QStringList{"plot", "--size", "2*100x100", "-o", picture, "sin(x)", "tan(x)"};
    QTest::newRow("geometry") << QStringList{"geometry", "x^2"};
    QTest::newRow("eval") << QStringList{"eval", "2+2"};
}

void tst_Cli::quietGoodRuns()
{
    QFETCH(QStringList, arguments);
    // A sanitizer build lists the leak suppressions it used on exit; that is not the tool speaking.
    const QString leaks = qEnvironmentVariable("LSAN_OPTIONS");
    // Calls runZorvan() directly, because runTool() would trim the errors and hide a stray line
    // end. Without XDG_RUNTIME_DIR Qt is known to print a warning, which must not reach the user.
    // Options already in LSAN_OPTIONS are kept and the new one is added after a colon, the
    // separator sanitizers expect.
    const ToolRun run = runZorvan(arguments, {{{QStringLiteral("XDG_RUNTIME_DIR"), QString()},
                                               {QStringLiteral("LSAN_OPTIONS"),
                                                (leaks.isEmpty() ? QString() : leaks + QLatin1Char(':'))
                                                    + QStringLiteral("print_suppressions=0")}},
                                              QString(), 30000});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QString());
    if (arguments.first() == QLatin1String("plot")) {
        const QString file = arguments.at(arguments.indexOf(QStringLiteral("-o")) + 1);
        // The width is given as 2*100, so 200 by 100 also shows that sizes take formulas. A file
        // that is missing or cannot be read gives an image of size 0 by 0 and fails here too.
        QCOMPARE(QImage(file).size(), QSize(200, 100));
        // QCOMPARE leaves the slot when it fails, so a picture of the wrong size stays in the
        // temporary folder.
        QFile::remove(file);
    }
}

void tst_Cli::type()
{
    // A lambda's type lists its arguments first and its result last: one value in, a vector of two
    // values out. The text comes from the library's own toString(), so a change of notation does
    // not break the test.
    ExpressionType expected(ExpressionType::Lambda);
    expected.addParameter(ExpressionType(ExpressionType::Value))
        .addParameter(ExpressionType(ExpressionType::Vector, ExpressionType(ExpressionType::Value), 2));
    const Run run = runTool({QStringLiteral("type"), QStringLiteral("t->vector {t,t**2}")});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(run.out, expected.toString());

    // A formula without "->" is typed as a function of its free names: x and y give two arguments,
    // and the third value below is the result.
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
    const Run helpHelp = runTool({QStringLiteral("help"), QStringLiteral("help")});
    QCOMPARE(helpHelp.status, 0);
    QVERIFY(helpHelp.out.contains(QLatin1String("zorvan help COMMAND")));
    // The option --help-all comes from Qt's command line parser; it has to give the same kind of
    // help as --help and must not be listed in it.
    for (const char* option : {"--help", "--help-all"}) {
        const Run plot = runTool({QStringLiteral("plot"), QLatin1String(option)});
        QCOMPARE(plot.status, 0);
        QVERIFY2(plot.out.contains(QLatin1String("(required)")), option);
        // The usage as it is typed, and none of Qt's own options.
        QVERIFY2(plot.out.startsWith(QLatin1String("Usage: zorvan plot [options] FORMULA...\n")), qPrintable(plot.out));
        // These are plain, case-sensitive searches, so a later help text for plot that uses the
        // word "platform" in any sense fails here.
        for (const char* qt : {"--help-all", "platform", "Qt"})
            QVERIFY2(!plot.out.contains(QLatin1String(qt)), qt);
    }
    QVERIFY(runTool({QStringLiteral("help"), QStringLiteral("plot")}).out.startsWith(QLatin1String("Usage: zorvan plot ")));
}

void tst_Cli::lostOutputIsAnError_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Output this short can sit in a buffer until the program ends, so the failure shows only if
    // the tool checks the final flush.
    QTest::newRow("eval") << QStringList{"eval", "1"};
    QTest::newRow("simplify") << QStringList{"simplify", "x+x"};
    QTest::newRow("diff") << QStringList{"diff", "x^2"};
    QTest::newRow("type") << QStringList{"type", "x"};
    QTest::newRow("parse") << QStringList{"parse", "x"};
    QTest::newRow("mathml") << QStringList{"mathml", "x"};
    QTest::newRow("types") << QStringList{"types"};
    QTest::newRow("examples") << QStringList{"examples"};
    QTest::newRow("geometry") << QStringList{"geometry", "x"};
    QTest::newRow("help") << QStringList{"help"};
    QTest::newRow("help of a command") << QStringList{"help", "plot"};
    QTest::newRow("version") << QStringList{"--version"};
    // 200,000 bytes: more than any buffer holds, so most of it is written before the end.
    QStringList terms;
    for (int i = 0; i < 2000; ++i)
        terms << QStringLiteral("x%1").arg(i);
    // The terms make one sum, x0+x1+…+x1999, so here a write can fail while output is still being
    // produced.
    QTest::newRow("long mathml") << QStringList{"mathml", terms.join(QLatin1Char('+'))};
}

// Standard output on a full device: every command says why and fails.
void tst_Cli::lostOutputIsAnError()
{
    QFETCH(QStringList, arguments);
    // Linux offers /dev/full as a device that opens normally and fails each write with "no space
    // left", so the test needs a system that has it.
    const Run run = runZorvan(arguments, {{}, QStringLiteral("/dev/full"), 30000});
    QCOMPARE(run.status, 1);
    // Equality rather than contains(): the reason must be given once, with nothing around it.
    QVERIFY2(run.err.trimmed() == QLatin1String("zorvan: the output could not be written: No space left on device"),
             qPrintable(run.err));
}

void tst_Cli::plotMessages_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    // All lines of the errors, in order; a further line, such as a warning from a library, fails
    // the row.
    QTest::addColumn<QStringList>("lines");

    const QStringList plot{"plot", "-o", "never.png"};
    QTest::newRow("a constant") << plot + QStringList{"2"} << 1
        << QStringList{"zorvan plot: cannot plot '2' in the plane: '2' is a constant, not a function: to draw it, write 'y=2'"};
    QTest::newRow("not a number") << plot + QStringList{"nan"} << 1
        << QStringList{"zorvan plot: cannot plot 'nan' in the plane: 'nan' is a constant, not a function: to draw it, write 'y=nan'"};
    QTest::newRow("an unknown name") << plot + QStringList{"a*x"} << 1
        << QStringList{"zorvan plot: cannot plot 'a*x' in the plane: 'a' has no value: give it one with --set a=VALUE",
                       "  a*x", "  ^"};
    // Both names are reported in one run, each with its own caret: b at the first character and k
    // at the fifth, hence three spaces between the marks.
    QTest::newRow("two unknown names") << plot + QStringList{"b*x+k"} << 1
        << QStringList{"zorvan plot: cannot plot 'b*x+k' in the plane: 'b' has no value: give it one with --set b=VALUE; 'k' has no value: give it one with --set k=VALUE",
                       "  b*x+k", "  ^   ^"};
    QTest::newRow("a formula in space") << plot + QStringList{"x+z"} << 1
        << QStringList{"zorvan plot: cannot plot 'x+z' in the plane: 'x+z' is a formula in space (it uses 'z'): draw it with --3d",
                       "  x+z", "    ^"};
    // Bounds are repeated as the user wrote them; printed from the double with 17 digits, 0.3
    // would read 0.29999999999999999.
    QTest::newRow("bounds as typed") << plot + QStringList{"--interval", "t=0.3..0.2", "t->vector{t,t}"} << 2
        << QStringList{"zorvan plot: --interval: the range of 't' is reversed: 0.3 is above 0.2",
                       "Run 'zorvan help plot' for its options."};
    // Three dots could be split as "1." and "2" or as "1" and ".2", so the form is refused, not
    // guessed at.
    QTest::newRow("three dots") << plot + QStringList{"--interval", "t=1...2", "t->vector{t,t}"} << 2
        << QStringList{"zorvan plot: --interval takes NAME=LO..HI with two dots '..' between the bounds, not 't=1...2'",
                       "Run 'zorvan help plot' for its options."};
    QTest::newRow("an unused interval") << plot + QStringList{"--interval", "s=0..1", "x"} << 2
        << QStringList{"zorvan plot: --interval: no plot has the argument 's'", "Run 'zorvan help plot' for its options."};
    QTest::newRow("two outputs") << QStringList{"plot", "-o", "a.png", "-o", "b.png", "x"} << 2
        << QStringList{"zorvan plot: -o/--output is given more than once; give it once", "Run 'zorvan help plot' for its options."};
    // The command line is right and only the write fails, so the status is 1 and no line points to
    // the help.
    QTest::newRow("a failed write") << QStringList{"plot", "-o", "/nonexistent/a.png", "x"} << 1
        << QStringList{"zorvan plot: cannot write '/nonexistent/a.png': No such file or directory"};
}

// What the tool says, line for line, and nothing before it.
void tst_Cli::plotMessages()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QStringList, lines);
    const Run run = runTool(arguments);
    // Compared before the status, so that a failure shows what the tool said.
    QCOMPARE(run.err.split(QLatin1Char('\n')), lines);
    QCOMPARE(run.status, status);
    // Relative names are looked up in the test's working folder, so a never.png or a.png left
    // there by something else fails each row.
    QVERIFY(!QFile::exists(QStringLiteral("never.png")) && !QFile::exists(QStringLiteral("a.png")));
}

void tst_Cli::diffAgreesWithFiniteDifference_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<double>("x");

    QTest::newRow("product") << "x^2*sin(x)" << 0.8;
    QTest::newRow("quotient") << "exp(x)/(1+x^2)" << -1.3;
    // Needs a point above 0, where x^x is real for every nearby x.
    QTest::newRow("general power") << "x^x" << 1.7;
    QTest::newRow("composition") << "ln(cosh(x)+2)" << 0.6;
    // At 2.5 the branch x^2 holds, with slope 5. The point must stay clear of the break at 1,
    // where the two samples of the difference would fall on different branches.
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
    // 17 significant digits bring a double back exactly, so the derivative and the difference are
    // taken at the same x.
    const QString point = QString::number(x, 'g', 17);
    // The printed derivative is itself a lambda, such as x->2*x, so it can be bound to d and
    // called. This also checks that the output of diff reads as input to eval.
    const double actual = evalNumber(QStringLiteral("d:=%1; d(%2)").arg(diff.out, point), &ok);
    QVERIFY2(ok, qPrintable(diff.out));
    // With this step the error of the central difference, of order h^2 = 1e-10, and the rounding
    // error, about 1e-16/h = 1e-11, both stay far below the tolerance of 1e-5.
    const double h = 1e-5;
    const double expected = evalNumber(
        QStringLiteral("f:=x->%1; (f(%2+%3)-f(%2-%3))/(2*%3)").arg(body, point).arg(h), &ok);
    QVERIFY(ok);
    // The tolerance is relative for slopes above 1 in size and absolute below, so a slope near 0
    // does not demand an impossible precision.
    QVERIFY2(std::fabs(actual - expected) <= 1e-5 * std::max(1., std::fabs(expected)),
             qPrintable(QStringLiteral("%1: %2, finite difference %3").arg(diff.out).arg(actual).arg(expected)));
}

// Starts the tests with a QCoreApplication, so they need no display. The moc output is included
// after it because a class with Q_OBJECT that is defined in a .cpp file needs its generated code
// in the same file.
QTEST_GUILESS_MAIN(tst_Cli)

#include "tst_cli.moc"
