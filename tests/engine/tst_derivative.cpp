// SPDX-License-Identifier: MIT
#include <Zorvan/analyzer.h>
#include <derivative.h>
#include <Zorvan/expression.h>
#include <parser.h>
#include <printer.h>

#include <QtTest>

#include <cmath>

using namespace Zorvan;

namespace {

// Evaluates a one-parameter lambda at x; NaN when the analyzer refuses.
double valueAt(const Expression& lambda, double x)
{
    // A new analyzer for each point keeps errors and stack contents of one evaluation out of the
    // next.
    Analyzer analyzer;
    analyzer.setExpression(lambda);
    // The stack takes the address of this local, so it has to stay alive until calculateLambda()
    // has run.
    Cn argument(x);
    analyzer.setStack({&argument});
    const Expression result = analyzer.calculateLambda();
    // A refused point cannot pass unnoticed: the NaN reaches the tolerance check in
    // agreesWithFiniteDifference(), and a comparison with NaN is false.
    if (!analyzer.isCorrect())
        return std::nan("");
    return result.toReal().value();
}

// Passes the expected text through the parser and printer, so that text() compares trees in the
// printer's own spelling and the spacing in the tables does not matter.
QString canonical(const QString& text)
{
    return print(parse(text).tree.get());
}

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data: the table is built first,
// then the test slot runs once for each row.
class tst_Derivative : public QObject
{
    Q_OBJECT

private slots:
    void agreesWithFiniteDifference_data();
    void agreesWithFiniteDifference();
    void text_data();
    void text();
    void errors_data();
    void errors();
};

// The bodies are written without "x->", which the test puts in front. The points keep clear of
// poles, kinks and jumps, where a finite difference would say nothing about the derivative.
void tst_Derivative::agreesWithFiniteDifference_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QVector<double>>("points");

    // Both signs, but no integer, half-integer or zero, so the steps of floor, ceil, round and
    // sign are not crossed by x-h and x+h.
    const QVector<double> wide{-2.3, -0.7, 0.4, 1.9};
    const QVector<double> positive{0.3, 1.1, 2.7};
    // Strictly inside -1..1, where asin, acos and atanh have finite derivatives.
    const QVector<double> unit{-0.8, -0.2, 0.5};

    QTest::newRow("sin") << "sin(x)" << wide;
    QTest::newRow("cos") << "cos(x)" << wide;
    QTest::newRow("tan") << "tan(x)" << wide;
    QTest::newRow("cot") << "cot(x)" << wide;
    QTest::newRow("sec") << "sec(x)" << wide;
    QTest::newRow("csc") << "csc(x)" << wide;
    QTest::newRow("asin") << "asin(x)" << unit;
    QTest::newRow("acos") << "acos(x)" << unit;
    QTest::newRow("atan") << "atan(x)" << wide;
    QTest::newRow("sinh") << "sinh(x)" << wide;
    QTest::newRow("cosh") << "cosh(x)" << wide;
    QTest::newRow("tanh") << "tanh(x)" << wide;
    QTest::newRow("asinh") << "asinh(x)" << wide;
    // acosh is real from 1 upwards; 1.2 leaves room for the step to the left.
    QTest::newRow("acosh") << "acosh(x)" << QVector<double>{1.2, 2.5, 7.};
    QTest::newRow("atanh") << "atanh(x)" << unit;
    QTest::newRow("exp") << "exp(x)" << wide;
    QTest::newRow("ln") << "ln(x)" << positive;
    QTest::newRow("log") << "log(x)" << positive;
    QTest::newRow("sqrt") << "sqrt(x)" << positive;
    // The negative points require a real cube root, where a plain power with exponent 1/3 would
    // give NaN.
    QTest::newRow("cube root, both signs") << "root(x, 3)" << wide;
    QTest::newRow("square root as root") << "root(x, 2)" << positive;
    QTest::newRow("abs") << "abs(x)" << wide;
    // The step functions have zero slope between jumps, so they are combined with x to leave
    // something to measure: ceil(x)*x at 1.9 is 2*x, with slope 2.
    QTest::newRow("sign") << "sign(x)*x" << wide;
    QTest::newRow("floor") << "floor(x)+x" << wide;
    QTest::newRow("ceil") << "ceil(x)*x" << wide;
    QTest::newRow("round") << "round(x)*x^2" << wide;
    // Each argument is the smallest once: x at -0.5 (slope 1), x^2 at 0.5 (slope 1), the constant
    // at 1.5 (slope 0).
    QTest::newRow("min") << "min(x, x^2, 1)" << QVector<double>{-0.5, 0.5, 1.5};
    QTest::newRow("max") << "max(x, 1-x)" << wide;
    QTest::newRow("mod") << "mod(x^2, 2)" << QVector<double>{0.3, 1.1, 1.6};
    // Between jumps mod(3, x) is 3-x*floor(3/x), so the slopes at the three points are -4, -2 and
    // -1.
    QTest::newRow("mod by the variable") << "mod(3, x)" << QVector<double>{0.7, 1.3, 2.2};
    QTest::newRow("product") << "x*sin(x)*exp(x)" << wide;
    QTest::newRow("quotient") << "sin(x)/(1+x^2)" << wide;
    QTest::newRow("constant denominator") << "x^3/7" << wide;
    QTest::newRow("integer power") << "x^5-3*x^2" << wide;
    QTest::newRow("negative power") << "x^-2" << wide;
    QTest::newRow("real power") << "x^2.5" << positive;
    QTest::newRow("constant base") << "2^x" << wide;
    QTest::newRow("e as base") << "e^(x^2)" << wide;
    QTest::newRow("variable base and exponent") << "x^x" << positive;
    QTest::newRow("composition") << "sin(cos(x^2))" << wide;
    QTest::newRow("deep composition") << "ln(sqrt(x^2+1))*exp(sin(x))" << wide;
    // The wide points reach each branch: -2.3 and -0.7 the first, 0.4 the second, 1.9 the last.
    QTest::newRow("piecewise") << "piecewise { x<0 ? -x^2, x<1 ? x^3, ? 2*x }" << wide;
    QTest::newRow("sum over a range") << "sum(k*x^k : k=1..4)" << wide;
    QTest::newRow("constants") << "pi*x+e" << wide;
    // Each level repeats the inner functions: shared subtrees must not multiply the work.
    QTest::newRow("nested compositions")
        << QStringLiteral("sin(").repeated(300) + QStringLiteral("x") + QStringLiteral(")").repeated(300) << wide;
}

void tst_Derivative::agreesWithFiniteDifference()
{
    QFETCH(QString, body);
    QFETCH(QVector<double>, points);

    const Expression function(QStringLiteral("x->") + body);
    QVERIFY2(function.isCorrect(), qPrintable(function.error().join(QLatin1Char(' '))));
    Analyzer analyzer;
    analyzer.setExpression(function);
    const Expression derivative = analyzer.derivative(QStringLiteral("x"));
    QVERIFY2(analyzer.isCorrect(), qPrintable(analyzer.errors().join(QLatin1Char(' '))));
    // The result must still be a lambda in x, because valueAt() applies it to an argument.
    QCOMPARE(derivative.bvarList(), QStringList{QStringLiteral("x")});

    for (double x : points) {
        // The step grows with x, from 1e-5 up to 7e-5 at x=7, so that it does not drown in
        // rounding. The error of a central difference falls with the square of h, which leaves it
        // far below the tolerance for these functions.
        const double h = 1e-5 * std::max(1., std::fabs(x));
        const double expected = (valueAt(function, x + h) - valueAt(function, x - h)) / (2 * h);
        const double actual = valueAt(derivative, x);
        // The tolerance is absolute for slopes up to 1 and relative above: an expected 7.6 allows
        // a deviation of 7.6e-5.
        QVERIFY2(std::fabs(actual - expected) <= 1e-5 * std::max(1., std::fabs(expected)),
                 qPrintable(QStringLiteral("%1 at %2: %3, finite difference %4")
                                .arg(derivative.toString()).arg(x).arg(actual).arg(expected)));
    }
}

void tst_Derivative::text_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("var");
    QTest::addColumn<QString>("expected");

    QTest::newRow("square") << "x^2" << "x" << "2*x";
    // With respect to x, y is a constant, so the whole power goes to 0.
    QTest::newRow("constant") << "y^2" << "x" << "0";
    // The parameter list stays complete even though the derivative no longer uses y.
    QTest::newRow("other parameter") << "(x, y)->x*y+y" << "y" << "(x, y)->x+1";
    QTest::newRow("vector component-wise") << "t->vector {t, t^2}" << "t" << "t->vector {1, 2*t}";
    QTest::newRow("abs is sign") << "abs(x)" << "x" << "sign(x)";
    QTest::newRow("piecewise keeps conditions")
        << "piecewise { x<0 ? -x, ? x^2 }" << "x" << "piecewise { x<0 ? -1, ? 2*x }";
    // The input tree itself holds a derivative: the inner one gives 3*x^2, the outer one 6*x.
    QTest::newRow("second derivative") << "diff(x^3 : x)" << "x" << "6*x";
}

void tst_Derivative::text()
{
    QFETCH(QString, formula);
    QFETCH(QString, var);
    QFETCH(QString, expected);
    QString error;
    // derive() is called on the bare tree, without an analyzer. Success means a non-null result
    // together with an untouched error string.
    const Ast::NodePtr result = derive(parse(formula).tree, var, &error);
    QVERIFY2(result, qPrintable(error));
    QVERIFY(error.isEmpty());
    // Comparing text also pins the simplification: an unsimplified but equal form such as 2*x^1
    // would fail here.
    QCOMPARE(print(result.get()), canonical(expected));
}

// The second column is a fragment the error message must contain, so the rest of the wording can
// change freely.
void tst_Derivative::errors_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("word");

    QTest::newRow("factorial") << "x!" << "factorial";
    QTest::newRow("factorial function") << "factorial(x)" << "factorial";
    QTest::newRow("user function") << "f(x^2)" << "'f'";
    QTest::newRow("comparison") << "x<1" << "comparison";
    QTest::newRow("product over a range") << "product(x+k : k=1..3)" << "product";
    // The summand does not depend on x but the upper bound does, and that is what must be refused.
    QTest::newRow("sum bounds") << "sum(k : k=1..x)" << "bounds";
    QTest::newRow("root degree") << "root(2, x)" << "root";
    // The failure arises two levels down and must come out through the sum and the sine, still
    // naming f.
    QTest::newRow("error inside a composition") << "sin(1+f(x))" << "'f'";
}

void tst_Derivative::errors()
{
    QFETCH(QString, formula);
    QFETCH(QString, word);
    QString error;
    QVERIFY(!derive(parse(formula).tree, QStringLiteral("x"), &error));
    QVERIFY2(error.contains(word), qPrintable(error));
}

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(tst_Derivative)

#include "tst_derivative.moc"
