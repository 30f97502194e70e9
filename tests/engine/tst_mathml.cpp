// SPDX-License-Identifier: MIT
#include <Zorvan/expression.h>
#include "frontend_formulas.h"

#include <QtTest>

using namespace Zorvan;

// Checks MathML in both directions: the text an expression writes and the expression that MathML
// text reads back as. Passing true as the second argument makes the Expression constructor read
// MathML instead of formula text. The shared frontend formulas go out and back in the round trip,
// while the tables fix the exact output, input in forms beyond the writer's own, and the exact
// error messages. The last test feeds the reader very deep input, which it must refuse with an
// error.
class TestMathML : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip();
    void written_data();
    void written();
    void read_data();
    void read();
    void errors_data();
    void errors();
    void deepNesting();
};

// The reader accepts everything the writer writes, and gives back the same tree.
void TestMathML::roundTrip()
{
    for (const QString& text : frontendFormulas()) {
        const Expression e(text);
        const QString mathml = e.toMathML();
        // The written text must also be recognized as MathML from its content alone, without the
        // flag the constructor takes.
        QVERIFY2(Expression::isMathML(mathml), qPrintable(text));
        const Expression back(mathml, true);
        QVERIFY2(back.isCorrect(), qPrintable(mathml + QLatin1Char(' ') + back.error().join(QLatin1Char('|'))));
        QVERIFY2(back == e, qPrintable(text + QLatin1String(" -> ") + back.toString()));
    }
}

void TestMathML::written_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mathml");

    // A whole number carries the integer type, while 2.5 in the next row is a plain <cn>.
    QTest::newRow("sum") << "x+1" << "<math><apply><plus/><ci>x</ci><cn type=\"integer\">1</cn></apply></math>";
    QTest::newRow("lambda") << "t->t*2.5"
        << "<math><lambda><bvar><ci>t</ci></bvar><apply><times/><ci>t</ci><cn>2.5</cn></apply></lambda></math>";
    QTest::newRow("declaration") << "a := pi" << "<math><declare><ci>a</ci><pi/></declare></math>";
    // The exponent keeps the digits of the formula, so "-05" is expected and not "-5".
    QTest::newRow("e-notation") << "1e-05" << "<math><cn type=\"e-notation\">1<sep/>-05</cn></math>";
    // The degree is the second argument in the formula but comes before the radicand in MathML.
    QTest::newRow("root") << "root(x, 3)"
        << "<math><apply><root/><degree><cn type=\"integer\">3</cn></degree><ci>x</ci></apply></math>";
    // A function without a MathML element is applied through its name in a <ci>, which the reader
    // has to accept as a function.
    QTest::newRow("no element of its own") << "round(x)" << "<math><apply><ci>round</ci><ci>x</ci></apply></math>";
    // A piece holds its value first and its condition second, the reverse of the formula's order.
    QTest::newRow("piecewise") << "piecewise { x<0 ? 1, ? 2 }"
        << "<math><piecewise><piece><cn type=\"integer\">1</cn><apply><lt/><ci>x</ci><cn type=\"integer\">0</cn></apply></piece>"
           "<otherwise><cn type=\"integer\">2</cn></otherwise></piecewise></math>";
    // The body moves from the front of the formula to the end of the element, after the variable
    // and both limits.
    QTest::newRow("sum series") << "sum(k : k=1..n)"
        << "<math><apply><sum/><bvar><ci>k</ci></bvar><lowlimit><cn type=\"integer\">1</cn></lowlimit>"
           "<uplimit><ci>n</ci></uplimit><ci>k</ci></apply></math>";
}

void TestMathML::written()
{
    QFETCH(QString, text);
    QFETCH(QString, mathml);
    // This compares text and not trees, so spacing, quoting and attributes all count.
    QCOMPARE(Expression(text).toMathML(), mathml);
}

void TestMathML::read_data()
{
    QTest::addColumn<QString>("mathml");
    QTest::addColumn<QString>("text");

    // Space around names and numbers is dropped. A <cn> without a type reads as a real, which is
    // why 2 prints as 2.0.
    QTest::newRow("namespace and spaces")
        << "<math xmlns=\"http://www.w3.org/1998/Math/MathML\">\n  <apply> <plus/> <ci> x </ci> <cn> 2 </cn> </apply>\n</math>"
        << "x+2.0";
    QTest::newRow("without math") << "<apply><sin/><ci>x</ci></apply>" << "sin(x)";
    QTest::newRow("e-notation") << "<math><cn type=\"e-notation\">6.02<sep/>23</cn></math>" << "6.02e+23";
    QTest::newRow("sqrt") << "<math><apply><root/><ci>x</ci></apply></math>" << "sqrt(x)";
    QTest::newRow("log base 10") << "<math><apply><log/><ci>x</ci></apply></math>" << "log(x)";
    // Other bases have no function to map to and become a quotient of logarithms; base e in the
    // next row reduces to ln alone.
    QTest::newRow("log base 2") << "<math><apply><log/><logbase><cn type=\"integer\">2</cn></logbase><ci>x</ci></apply></math>"
                                << "ln(x)/ln(2)";
    QTest::newRow("log base e") << "<math><apply><log/><logbase><exponentiale/></logbase><ci>x</ci></apply></math>" << "ln(x)";
    QTest::newRow("n-ary and") << "<math><apply><and/><ci>a</ci><ci>b</ci><ci>c</ci></apply></math>" << "a and b and c";
    // <minus/> with a single argument is a negation, not a subtraction lacking an operand.
    QTest::newRow("negation") << "<math><apply><minus/><ci>a</ci></apply></math>" << "-a";
    QTest::newRow("constants") << "<math><apply><times/><infinity/><notanumber/><true/></apply></math>" << "inf*nan*true";
    QTest::newRow("ceiling") << "<math><apply><ceiling/><ci>x</ci></apply></math>" << "ceil(x)";
    QTest::newRow("comment") << "<math><!-- a note --><ci>x</ci></math>" << "x";
}

void TestMathML::read()
{
    QFETCH(QString, mathml);
    QFETCH(QString, text);
    const Expression e(mathml, true);
    QVERIFY2(e.isCorrect(), qPrintable(e.error().join(QLatin1Char('|'))));
    // Comparing the printed form also tells 2 from 2.0, which shows how a number was typed when
    // read.
    QCOMPARE(e.toString(), text);
}

void TestMathML::errors_data()
{
    QTest::addColumn<QString>("mathml");
    QTest::addColumn<QString>("error");

    // Column 18 is the end of </math>, where the mismatch comes to light. The words after the
    // colon are those of Qt's XML parser, so this row and the empty text row depend on them.
    QTest::newRow("not xml") << "<math><ci>x</math>"
                             << "Invalid MathML at line 1, column 18: Opening and ending tag mismatch.";
    QTest::newRow("empty math") << "<math></math>" << "<math> at line 1 must hold exactly one element";
    QTest::newRow("unknown element") << "<math><foo/></math>" << "Unsupported MathML element <foo> at line 1";
    QTest::newRow("unknown operator") << "<math><apply><curl/><ci>x</ci></apply></math>"
                                      << "Unsupported MathML operator <curl> at line 1";
    QTest::newRow("arity") << "<math><apply><divide/><ci>x</ci></apply></math>"
                           << "Wrong number of arguments for <divide> at line 1: 1 given";
    // A function called by name is reported with its expected count and no line, unlike an
    // operator element such as <divide> above.
    QTest::newRow("function arity") << "<math><apply><ci>mod</ci><ci>x</ci></apply></math>"
                                    << "Wrong number of arguments for 'mod': 1 given, 2 expected";
    QTest::newRow("bad number") << "<math><cn>1x</cn></math>" << "Invalid number '1x' at line 1";
    // The integer type is enforced: 1.5 would be valid in a <cn> without it.
    QTest::newRow("fraction as integer") << "<math><cn type=\"integer\">1.5</cn></math>" << "Invalid number '1.5' at line 1";
    QTest::newRow("bad name") << "<math><ci>2x</ci></math>" << "Invalid name '2x' at line 1";
    QTest::newRow("reserved name") << "<math><ci>sin</ci></math>" << "'sin' cannot be a variable name (line 1)";
    QTest::newRow("sum without limits") << "<math><apply><sum/><bvar><ci>k</ci></bvar><ci>k</ci></apply></math>"
                                        << "<sum> at line 1 needs <bvar>, <lowlimit>, <uplimit> and one body";
    // <otherwise> is accepted only after the pieces, so the order alone makes this an error.
    QTest::newRow("otherwise first") << "<math><piecewise><otherwise><cn>1</cn></otherwise><piece><cn>1</cn><true/></piece></piecewise></math>"
                                     << "Misplaced or malformed <otherwise> at line 1 in a piecewise";
    QTest::newRow("empty text") << "" << "Invalid MathML at line 1, column 0: Premature end of document.";
}

void TestMathML::errors()
{
    QFETCH(QString, mathml);
    QFETCH(QString, error);
    const Expression e(mathml, true);
    QVERIFY(!e.isCorrect());
    // Comparing whole lists also demands that one fault yields exactly one message.
    QCOMPARE(e.error(), QStringList{error});
}

void TestMathML::deepNesting()
{
    // Reading this with one nested call per level could exhaust the call stack, so the reader must
    // stop at a depth limit and report it.
    const int depth = 20000;
    const QString open = QStringLiteral("<apply><minus/>");
    const QString deep = QStringLiteral("<math>") + open.repeated(depth) + QStringLiteral("<ci>x</ci>")
        + QStringLiteral("</apply>").repeated(depth) + QStringLiteral("</math>");
    const Expression e(deep, true);
    QVERIFY(!e.isCorrect());
    // value(0) gives an empty string for an empty list, so a missing message fails the check
    // instead of reading out of range.
    QVERIFY2(e.error().value(0).contains(QLatin1String("too deeply nested")), qPrintable(e.error().value(0)));

    // 500 levels must still be read, which places the depth limit somewhere between 500 and 20000.
    const QString fine = QStringLiteral("<math>") + open.repeated(500) + QStringLiteral("<ci>x</ci>")
        + QStringLiteral("</apply>").repeated(500) + QStringLiteral("</math>");
    QVERIFY(Expression(fine, true).isCorrect());
}

QTEST_GUILESS_MAIN(TestMathML)
#include "tst_mathml.moc"
