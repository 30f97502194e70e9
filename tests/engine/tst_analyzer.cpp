// SPDX-License-Identifier: MIT
#include "expressiontree.h"

#include <Zorvan/analyzer.h>
#include <Zorvan/cn.h>
#include <Zorvan/expression.h>
#include <Zorvan/variables.h>

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Zorvan;

namespace {

// Tests the expression engine mostly by playing its evaluation paths against each other. The first
// tests compare `calculate()` with tables of expected values, messages and positions; later ones
// take the point-by-point path, `calculateLambda()`, as the reference for the bulk and grid calls.
// Inputs reach a lambda through `Cn` objects whose addresses go to `setStack()` once, after which
// `setValue()` before each call moves the point. Named constants and functions come from a
// `Variables` store that each test builds for itself, so the tests share no state, but several of
// them share one table of formulas.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// NaN is unequal even to itself, so two NaNs need the second clause. The first clause accepts 0
// and -0 as the same number; a test that must tell them apart uses sameBits.
bool sameNumber(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Equal bits (so -0 differs from 0); any NaN matches any NaN.
bool sameBits(double a, double b)
{
    // When only b is NaN the byte comparison runs and finds a difference, so the asymmetric test
    // on a still gives the right answer in both directions.
    return std::isnan(a) ? std::isnan(b) : std::memcmp(&a, &b, sizeof a) == 0;
}

// The names the formula table's rows read: the constant c and the functions g and h.
void defineTableNames(Variables& vars)
{
    // The functions build on each other: g reads c, and h reads g. With c = 0.25, g(2, 3) = 4*3 +
    // 0.25 = 12.25 and h(2) = g(2, 2) - 1 = 8.25 - 1 = 7.25. A test that later modifies c
    // therefore changes the rows that use g or h as well as those that name c.
    vars.modify(QStringLiteral("c"), 0.25);
    vars.modify(QStringLiteral("g"), Expression(QStringLiteral("(a, b)->a^2*b+c")));
    vars.modify(QStringLiteral("h"), Expression(QStringLiteral("t->g(t, t)-1")));
}

// The one-point path as plotters take it, at the values the stack holds: the real value, or
// NaN where the evaluation failed, whose error is then flushed when there was none before.
double onePoint(Analyzer& a, bool* failed, Cn::ValueFormat* format = nullptr)
{
    // Read before the evaluation, because afterwards an old error and a new one look the same. An
    // error that was already there is left in place for the caller.
    const bool correct = a.isCorrect();
    // The result is held by reference and read before the next evaluation, so no copy is made that
    // would force the analyzer to leave its stored result alone.
    const Expression& result = a.calculateLambda();
    *failed = !a.isCorrect();
    if (*failed && correct)
        a.flushErrors();
    // A failed point reports the real format together with NaN. The bulk test compares formats at
    // failed points too, so the bulk call has to report the same pair.
    if (format)
        *format = *failed ? Cn::Real : result.toReal().format();
    return *failed ? NaN : result.toReal().value();
}

// Evaluates each statement of `text` (separated by ';') in one store, as the eval tool does.
Expression evaluateAll(const QString& text, Variables* vars, QStringList* errors)
{
    // The store carries the state from statement to statement, while each statement gets a new
    // analyzer. In "f:=x->x^2; f(3)" the first statement puts f in the store and the second one
    // finds it there, giving 9.
    Expression last;
    for (const QString& statement : text.split(QLatin1Char(';'))) {
        Analyzer a(vars);
        a.setExpression(Expression(statement));
        last = a.calculate();
        // The first failing statement ends the run, so the later ones are not evaluated. `errors`
        // is written only here: the caller must pass an empty list in order to read an empty list
        // as success.
        if (!a.isCorrect()) {
            *errors = a.errors();
            return Expression();
        }
    }
    return last;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and feeds a slot with the rows
// of the slot of the same name ending in _data. A new test runs only once it is declared here, and
// a data slot whose name does not match its test gives it no rows.
class TestAnalyzer : public QObject
{
    Q_OBJECT

private slots:
    void calculate_data();
    void calculate();
    void evaluationErrors_data();
    void evaluationErrors();
    void errorPositions_data();
    void errorPositions();
    void lambdaValuePrintsAsLambda();
    void types_data();
    void types();
    void dependencies_data();
    void dependencies();
    void compiledMatchesInterpreter_data();
    void compiledMatchesInterpreter();
    void bulkMatchesOnePoint_data();
    void bulkMatchesOnePoint();
    void bulkUniformRows_data();
    void bulkUniformRows();
    void bulkVectorMatchesOnePoint_data();
    void bulkVectorMatchesOnePoint();
    void bulkKeepsUnboundEntries();
    void bulkGridRows_data();
    void bulkGridRows();
    void bulkRowKernels_data();
    void bulkRowKernels();
    void gridMatchesOnePoint_data();
    void gridMatchesOnePoint();
    void gridEdges();
    void parameterFormats_data();
    void parameterFormats();
    void sineAndCosineBits();
    void sineAndCosineRounding();
    void resultCopyOnWrite();
    void vectorResult();
    void recompilesWhenStoreChanges();
    void recursiveFunctionInLambda();
    void incorrectExpression();
    void simplifyKeepsParameters();
    void derivatives();
};

void TestAnalyzer::calculate_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("format");

    // The formats are kept as int since that is the type of the "format" column; the stream
    // operators of a row and QFETCH must use exactly the type given to addColumn.
    const int R = Cn::Real, I = Cn::Integer, B = Cn::Boolean;
    QTest::newRow("integer literal") << "3" << 3. << I;
    QTest::newRow("real literal") << "2.5" << 2.5 << R;
    QTest::newRow("integer arithmetic") << "2*3+4-1" << 9. << I;
    // The format depends on the operation and not on the value: 4/2 is exactly 2 but still counts
    // as real, while the sums, products and non-negative powers of integers above and below stay
    // integers.
    QTest::newRow("division is real") << "4/2" << 2. << R;
    QTest::newRow("integer power") << "2^10" << 1024. << I;
    QTest::newRow("negative exponent is real") << "2^-1" << 0.5 << R;
    // The right-hand power comes first: 3^2 = 9, then 2^9 = 512. Grouping from the left would give
    // 8^2 = 64.
    QTest::newRow("power right assoc") << "2^3^2" << 512. << I;
    // The power binds tighter than the sign, so this is -(2^2) = -4 and not (-2)^2 = 4.
    QTest::newRow("unary minus binds loosely") << "-2^2" << -4. << I;
    QTest::newRow("one over zero") << "1/0" << Inf << R;
    QTest::newRow("sqrt of negative") << "sqrt(-1)" << NaN << R;
    QTest::newRow("ln 0") << "ln(0)" << -Inf << R;
    // The exponent 1/3 is just a real number near a third, for which a negative base has no real
    // power. The row after next to it, root(-8, 3), names the degree as an integer and so can give
    // -2.
    QTest::newRow("real power of negative base") << "(-8)^(1/3)" << NaN << R;
    QTest::newRow("odd root of negative") << "root(-8, 3)" << -2. << R;
    QTest::newRow("floor is integer") << "floor(2.7)" << 2. << I;
    // The tie goes away from zero to -3; rounding halves to even or upwards would give -2.
    QTest::newRow("round halves away") << "round(-2.5)" << -3. << I;
    QTest::newRow("sign") << "sign(-0.3)" << -1. << I;
    // The result takes the sign of the divisor: -7 - 3*floor(-7/3) = -7 + 9 = 2, where the C
    // library's fmod would give -1.
    QTest::newRow("mod floored") << "mod(-7, 3)" << 2. << I;
    // An undefined result keeps the format its operands call for, so NaN can come with the integer
    // format. The factorial of -2 below is the same case.
    QTest::newRow("mod by zero") << "mod(5, 0)" << NaN << I;
    QTest::newRow("abs of integer") << "abs(-4)" << 4. << I;
    QTest::newRow("max real") << "max(1, 2.5, 2)" << 2.5 << R;
    QTest::newRow("factorial") << "5!" << 120. << I;
    QTest::newRow("factorial of half") << "factorial(0.5)" << std::tgamma(1.5) << R;
    QTest::newRow("factorial of negative integer") << "factorial(-2)" << NaN << I;
    QTest::newRow("comparison") << "1 < 2" << 1. << B;
    QTest::newRow("logic") << "true and not false" << 1. << B;
    QTest::newRow("pi") << "pi" << M_PI << R;
    // Only the branch taken decides the format: 1 > 2 is false, so the result is the integer 7
    // although the other branch holds a real number.
    QTest::newRow("piecewise takes branch format") << "piecewise { 1 > 2 ? 1.5, ? 7 }" << 7. << I;
    QTest::newRow("piecewise without match") << "piecewise { 1 > 2 ? 1 }" << NaN << R;
    QTest::newRow("sum") << "sum(k^2 : k=1..4)" << 30. << I;
    // A range whose end lies below its start has no terms. The sum is then 0 and the product 1,
    // both as integers.
    QTest::newRow("empty sum") << "sum(k : k=3..1)" << 0. << I;
    QTest::newRow("empty product") << "product(k : k=3..1)" << 1. << I;
    QTest::newRow("product") << "product(k : k=1..5)" << 120. << I;
    QTest::newRow("user function") << "f:=x->x^2; f(3)" << 9. << I;
    QTest::newRow("stored value") << "a:=2+3; a*2" << 10. << I;
    // The body of g keeps the name c, which is looked up in the store: 1 + 10 = 11.
    QTest::newRow("function using stored value") << "c:=10; g:=x->x+c; g(1)" << 11. << I;
    QTest::newRow("recursion") << "fact:=n->piecewise{n<=1 ? 1, ? n*fact(n-1)}; fact(10)" << 3628800. << I;
    // diff gives a function equal to 3*x^2, which is stored like any other lambda. At the integer
    // 2 it gives the integer 12, and at 0.5 the real 0.75, so the format follows the argument
    // through the derivative too.
    QTest::newRow("diff") << "d:=diff(x^3 : x); d(2)" << 12. << I;
    QTest::newRow("diff at real") << "d:=diff(x^3 : x); d(0.5)" << 0.75 << R;
}

void TestAnalyzer::calculate()
{
    QFETCH(QString, formula);
    QFETCH(double, value);
    QFETCH(int, format);

    Variables vars;
    QStringList errors;
    const Expression result = evaluateAll(formula, &vars, &errors);
    // Checked before the value, since after an error evaluateAll returns an empty expression and
    // the messages say more than a failed isReal().
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    QVERIFY2(result.isReal(), qPrintable(result.toString()));
    // sameNumber demands exact equality. QCOMPARE on two doubles allows a small relative
    // difference, which would hide an error in the last bits.
    QVERIFY2(sameNumber(result.toReal().value(), value), qPrintable(QString::number(result.toReal().value())));
    QCOMPARE(int(result.toReal().format()), format);
}

void TestAnalyzer::evaluationErrors_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("error");

    QTest::newRow("name without value") << "x+1" << "'x' has no value";
    QTest::newRow("unknown function") << "g(2)" << "Unknown function 'g'";
    // Every call asks for f at n+1 and there is no branch that stops, so only the depth limit can
    // end the evaluation.
    QTest::newRow("unbounded recursion") << "f:=n->f(n+1)+1; f(1)" << "recursion too deep";
    // q first gets a harmless body so that p can refer to it; the third statement then closes the
    // circle p, q, p. No single statement is recursive by itself, so the loop has to be caught
    // across stored functions.
    QTest::newRow("mutual recursion") << "q:=x->x; p:=x->q(x); q:=x->p(x); p(1)" << "recursion too deep";
    QTest::newRow("wrong argument count") << "f:=x->x; f(1, 2)" << "Wrong number of arguments for 'f': 2 given, 1 expected";
    QTest::newRow("vector plus number") << "vector{1,2}+1" << "Cannot add";
    QTest::newRow("two vectors times") << "vector{1,2}*vector{1,2}" << "Cannot multiply two vectors";
    // The range is refused for its length, as adding 1e12 terms one after the other would look
    // like a hang.
    QTest::newRow("sum too long") << "sum(k : k=1..1e12)" << "Too many terms";
    // A NaN bound compares false with everything, so a plain loop condition could not tell it from
    // an empty range. It has to give an error here and not the empty sum's 0.
    QTest::newRow("sum to nan") << "sum(k : k=1..nan)" << "undefined (nan)";
    QTest::newRow("product from nan") << "product(k : k=0/0..3)" << "undefined (nan)";
    QTest::newRow("function in arithmetic") << "f:=x->x; f+1" << "function";
}

// Each case gives an error and no value, never a crash or a hang.
void TestAnalyzer::evaluationErrors()
{
    QFETCH(QString, formula);
    QFETCH(QString, error);

    Variables vars;
    QStringList errors;
    const Expression result = evaluateAll(formula, &vars, &errors);
    QVERIFY(!errors.isEmpty());
    // The error column holds a fragment of the message, searched for in the joined list, so the
    // rest of the wording may change without breaking the row.
    QVERIFY2(errors.join(QLatin1Char('\n')).contains(error), qPrintable(errors.join(QLatin1Char('\n'))));
    QVERIFY(result.isEmpty() || !result.isCorrect());
}

// Type, evaluation and derivative errors are placed at the node they are about; an error inside
// a stored value or function, whose text is another one, is placed at the name that uses it.
void TestAnalyzer::errorPositions_data()
{
    // The stored text has the form name=value with a plain "=", unlike the ":=" of a statement. It
    // goes into the store without being evaluated, which lets a row store something that fails
    // only when it is used.
    QTest::addColumn<QString>("stored"); // name=value, put in the store unchecked
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("length");

    // Positions count characters from 0. "vector {1, 2} " takes up 0 to 13, so the plus sign
    // stands at 14 with length 1: the error belongs to the operator and not to either vector.
    QTest::newRow("type: vectors of two sizes") << "" << "vector {1, 2} + vector {1, 2, 3}" << "Cannot add" << 14 << 1;
    QTest::newRow("type: function of a vector") << "" << "1 + sqrt(vector {1})" << "'sqrt' needs numbers" << 4 << 4;
    QTest::newRow("type: unknown function") << "" << "2 * g(2)" << "Unknown function 'g'" << 4 << 1;
    // sqrt fails inside the text of f, where its offset means nothing to a reader of "1 + f(2)".
    // The error is therefore placed at the f of the formula, at 4 with length 1, and not with the
    // length 4 of "sqrt".
    QTest::newRow("type: inside a stored function") << "f=x->sqrt(vector {x})" << "1 + f(2)"
                                                   << "'sqrt' needs numbers" << 4 << 1;
    QTest::newRow("evaluation: name without value") << "" << "2 + x" << "'x' has no value" << 4 << 1;
    QTest::newRow("evaluation: wrong argument count") << "f=x->x" << "1 + f(1, 2)" << "Wrong number" << 4 << 1;
    QTest::newRow("evaluation: inside a stored value") << "a=b+1" << "3 * a" << "'b' has no value" << 4 << 1;
    QTest::newRow("evaluation: inside a stored function") << "f=x->x+y" << "2*f(1)" << "'y' has no value" << 2 << 1;
    QTest::newRow("evaluation: too many terms") << "" << "1 + sum(k : k=1..1e12)" << "Too many terms" << 4 << 3;
    // In "diff(x! : x)" the factorial sign is at 6, after the five characters of "diff(" and the
    // x. The node without a derivative is marked, not the whole diff.
    QTest::newRow("derivative: factorial") << "" << "diff(x! : x)" << "factorial" << 6 << 1;
}

void TestAnalyzer::errorPositions()
{
    QFETCH(QString, stored);
    QFETCH(QString, formula);
    QFETCH(QString, error);
    QFETCH(int, position);
    QFETCH(int, length);

    Analyzer a;
    if (!stored.isEmpty()) {
        // Only the first "=" separates name from value: "f=x->x+y" gives the name f and the value
        // x->x+y.
        const int equals = stored.indexOf(QLatin1Char('='));
        a.insertVariable(stored.left(equals), Expression(stored.mid(equals + 1)));
    }
    a.setExpression(Expression(formula));
    // Type errors are already there after setExpression, while evaluation errors appear only in
    // calculate(). Skipping the evaluation of an incorrect expression makes sure the type rows
    // test what setExpression itself reported.
    if (a.isCorrect())
        a.calculate();
    QVERIFY(!a.isCorrect());
    const Diagnostics d = a.diagnostics();
    // diagnostics() and errors() are two views of the same list: equal in length, with the same
    // message in first place. Only the diagnostics carry the position.
    QCOMPARE(d.size(), a.errors().size());
    QVERIFY2(!d.isEmpty() && d.first().message.contains(error), qPrintable(a.errors().join(QLatin1Char('|'))));
    QCOMPARE(d.first().message, a.errors().first());
    QCOMPARE(d.first().position, position);
    QCOMPARE(d.first().length, length);
}

void TestAnalyzer::lambdaValuePrintsAsLambda()
{
    Variables vars;
    Analyzer a(&vars);
    a.setExpression(Expression(QStringLiteral("f:=x->x^2")));
    const Expression stored = a.calculate();
    QVERIFY(a.isCorrect());
    QVERIFY(vars.contains(QStringLiteral("f")));
    // The bare name evaluates to the stored function itself. Its text is compared with that of a
    // freshly parsed lambda, so the test does not depend on how the printer sets spaces.
    a.setExpression(Expression(QStringLiteral("f")));
    const Expression value = a.calculate();
    QVERIFY(value.isLambda());
    QCOMPARE(value.toString(), Expression(QStringLiteral("x->x^2")).toString());
}

void TestAnalyzer::types_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("type");

    // The formulas with free variables are not functions as written; the test turns those
    // variables into parameters first. That is why x^2+y has a type with two arguments, while 2*3
    // has nothing free and stays a plain real.
    QTest::newRow("two free variables") << "x^2+y" << "(real, real) -> real";
    QTest::newRow("parametric") << "t->vector {t,t**2}" << "real -> vector<real, 2>";
    QTest::newRow("vector over two") << "vector{x, y, x*y}" << "(real, real) -> vector<real, 3>";
    QTest::newRow("constant") << "2*3" << "real";
    QTest::newRow("user function") << "f(3)" << "real";
    QTest::newRow("user function of free variable") << "f(x)+1" << "real -> real";
    QTest::newRow("vector arithmetic") << "t->vector{t,1}*2+vector{1,t}" << "real -> vector<real, 2>";
    QTest::newRow("mixed shapes") << "vector{1,2}+3" << "error";
    // The branches of a piecewise must agree in shape, since the type has to hold whichever one is
    // taken at run time.
    QTest::newRow("mixed branches") << "x->piecewise{x<0 ? 1, ? vector{1,2}}" << "error";
    QTest::newRow("function as argument") << "sin(f)" << "error";
}

void TestAnalyzer::types()
{
    QFETCH(QString, formula);
    QFETCH(QString, type);

    Variables vars;
    // f is in the store, so dependenciesToLambda does not take it for a free variable: f(x)+1
    // becomes a function of x alone.
    vars.modify(QStringLiteral("f"), Expression(QStringLiteral("x->x^2")));
    Analyzer a(&vars);
    a.setExpression(Expression(formula));
    // The lambda goes back into the same analyzer, because type() describes the expression
    // currently set and not the one returned.
    a.setExpression(a.dependenciesToLambda());
    QCOMPARE(a.type().toString(), type);
    // The comparison works in both directions: an error type must make the analyzer incorrect, and
    // any other type must leave it correct.
    QCOMPARE(a.isCorrect(), type != QLatin1String("error"));
    if (type == QLatin1String("error"))
        QVERIFY(!a.errors().isEmpty());
}

void TestAnalyzer::dependencies_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("bvars");

    // Parameters follow their first appearance and not the alphabet: y comes before x, and its
    // second use adds nothing. The order matters because setStack binds values by position.
    QTest::newRow("order of appearance") << "y*x+y" << QStringList{"y", "x"};
    QTest::newRow("closed lambda stays") << "(b, a)->a+b" << QStringList{"b", "a"};
    QTest::newRow("store names are not free") << "k*x" << QStringList{"x"};
    // j is bound by the sum, but its upper limit n is free. x stands first in the text, so the
    // list is x, n.
    QTest::newRow("sum variable is bound") << "sum(j*x : j=1..n)" << QStringList{"x", "n"};
    QTest::newRow("diff variable is bound") << "diff(t^2 : t)" << QStringList();
    QTest::newRow("constants") << "pi*e" << QStringList();
}

void TestAnalyzer::dependencies()
{
    QFETCH(QString, formula);
    QFETCH(QStringList, bvars);

    Variables vars;
    vars.modify(QStringLiteral("k"), 2.);
    Analyzer a(&vars);
    const Expression e(formula);
    a.setExpression(e);
    const Expression lambda = a.dependenciesToLambda();
    QCOMPARE(lambda.bvarList(), bvars);
    // With nothing to bind, the expression comes back as it was and is not wrapped in a lambda
    // without parameters.
    if (bvars.isEmpty())
        QVERIFY(lambda == e);
}

void TestAnalyzer::compiledMatchesInterpreter_data()
{
    // This table also feeds bulkMatchesOnePoint and bulkUniformRows, so a new row runs in three
    // tests. Each row needs exactly the two parameters x and y, and may use only the stored names
    // c, g and h, which are the ones all three tests define.
    QTest::addColumn<QString>("lambda");

    QTest::newRow("polynomial") << "(x, y)->x^3-y^2+2";
    QTest::newRow("quartic") << "(x, y)->y^2*(y^2-10)-x^2*(x^2-9)";
    QTest::newRow("trig") << "(x, y)->sin(x)*cos(y)+sin(y)*cos(x)";
    QTest::newRow("fused multiply add") << "(x, y)->x+y*sin(x)";
    QTest::newRow("subtract product") << "(x, y)->x-y*x";
    QTest::newRow("sums of squares and a constant") << "(x, y)->x^2+y^2-16+(x^2-y*x+2)*(x*y-y^2-1.5)";
    QTest::newRow("product minus accumulator") << "(x, y)->x^2-y^2+3-(y^3-x*y-0.25)";
    QTest::newRow("square with products and constants") << "(x, y)->(x^2+y^2+x*y+2)/(x^3-y^2-2)+(x^2+y^2+x*y-16)";
    QTest::newRow("high integer power") << "(x, y)->x^7-y^-3";
    QTest::newRow("real power") << "(x, y)->x^y+x^0.5";
    QTest::newRow("floor is integer format") << "(x, y)->floor(x)+floor(y)";
    QTest::newRow("comparison") << "(x, y)->x<y";
    QTest::newRow("piecewise") << "(x, y)->piecewise{x<0 ? -x, y>1 ? y, ? x*y}";
    // The format cannot be fixed when the lambda is compiled: the first branch gives an integer 1
    // and the second the real y, so it must follow the branch taken at each point.
    QTest::newRow("piecewise mixed formats") << "(x, y)->piecewise{x<0 ? 1, ? y}";
    QTest::newRow("inlined function") << "(x, y)->g(x, 2)+g(y, x)";
    QTest::newRow("nested inlining") << "(x, y)->h(x)*h(y)";
    // 2^10 + sin(1) has no parameter in it and c comes from the store, so both can be worked out
    // ahead of the points. The result must still equal what the interpreter computes step by step.
    QTest::newRow("folded constants") << "(x, y)->x*(2^10+sin(1))+c";
    QTest::newRow("sum over parameter") << "(x, y)->sum(k*x : k=1..4)";
    QTest::newRow("integer power of floor") << "(x, y)->floor(x)^floor(y)";
    QTest::newRow("n-ary min") << "(x, y)->min(x, y, 0.5)";
    QTest::newRow("sine and cosine shared") << "(x, y)->sin(x)*cos(x)+cos(y)-sin(y)*sin(x+y)*cos(x+y)";
    QTest::newRow("cosine before sine") << "(x, y)->cos(x)+y*sin(x)";
    QTest::newRow("repeated subexpressions") << "(x, y)->(x*y+1)*(x*y+1)-x^2*(x^2-y)";
    // sin(x)*y and cos(x) occur in the branches and again after them. Only one branch runs, so a
    // value computed there may be missing at the later use: for x = 3 the first branch is skipped
    // and sin(x)*y has to be computed afresh.
    QTest::newRow("branch values not reused after") << "(x, y)->piecewise{x<0 ? sin(x)*y, ? cos(x)}+sin(x)*y+cos(x)";
    // The first condition runs at every point, so its sin(x) is there for all that follows. The
    // second condition and the branches run only at some points, and their values cannot be relied
    // on later.
    QTest::newRow("condition values") << "(x, y)->piecewise{sin(x)>0 ? cos(x), y>1 ? sin(x)*y, ? -cos(x)}+sin(x)";
    QTest::newRow("value after branches") << "(x, y)->2*piecewise{x<y ? x+1, ? y-1}-x/piecewise{y>0 ? y, ? 1}";
    QTest::newRow("product minus") << "(x, y)->x*y-x^2";
    QTest::newRow("squares in a sum") << "(x, y)->x^2+y^2+x*y-16";
    QTest::newRow("divisions both ways") << "(x, y)->(x+1)/y-y/(x+1)";
    // The last instruction ends the run itself: alone, after a value kept in the accumulator,
    // and a sine paired with a cosine read before it.
    QTest::newRow("single instruction") << "(x, y)->sin(y)";
    QTest::newRow("negative power last") << "(x, y)->(x+y)^-3";
    QTest::newRow("real power last") << "(x, y)->(x*y)^x";
    QTest::newRow("sine after its cosine") << "(x, y)->cos(x)*y+sin(x)";
    // A call joined with the operation before or after it, and a jump that keeps two
    // instructions apart.
    QTest::newRow("call times plus") << "(x, y)->x+y*cos(x)-1";
    QTest::newRow("call of the accumulator times plus") << "(x, y)->x+y*sin(x^2)";
    QTest::newRow("call times") << "(x, y)->sin(x)*y+tan(y)*x";
    QTest::newRow("call of the accumulator times") << "(x, y)->y*exp(x^2)";
    QTest::newRow("call of an operation") << "(x, y)->sin(x+y)+cos(x-y)+exp(x*y)+ln(x/y)";
    QTest::newRow("scaled call of an operation") << "(x, y)->3*sin(x/0.142)+y*cos(x+y)-x*tan(x-y)+exp(x*y)*2";
    QTest::newRow("call after branches") << "(x, y)->sin(piecewise{x<0 ? x+y, ? y-x})*y";
    QTest::newRow("call value read twice") << "(x, y)->sin(x/y)*y+sin(x/y)";
}

// A result's format follows the parameters' formats even after the program was compiled for
// other ones; the value and format equal the interpreter's, and going back to reals works too.
void TestAnalyzer::parameterFormats_data()
{
    QTest::addColumn<QString>("lambda");
    QTest::addColumn<int>("xFormat");
    QTest::addColumn<int>("yFormat");

    const int R = Cn::Real, I = Cn::Integer, B = Cn::Boolean;
    // With x = 2 and y = 3 as integers this gives 8 - 9 + 2 = 1 as an integer; the next row makes
    // y real, which turns the same formula into a real one.
    QTest::newRow("polynomial of integers") << "(x, y)->x^3-y^2+2" << I << I;
    QTest::newRow("one integer") << "(x, y)->x^3-y^2+2" << I << R;
    QTest::newRow("real constant") << "(x, y)->x*y+0.5" << I << I;
    QTest::newRow("sine") << "(x, y)->sin(x)+y" << I << I;
    // Here x is real and y an integer. floor gives an integer from a real argument, so the sum is
    // an integer although one parameter is not.
    QTest::newRow("floor makes integers") << "(x, y)->floor(x)+y" << R << I;
    QTest::newRow("comparison") << "(x, y)->x<y" << I << R;
    QTest::newRow("negated boolean") << "(x, y)->-x+y" << B << I;
    QTest::newRow("parameter itself") << "(x, y)->y" << R << B;
    QTest::newRow("piecewise of parameters") << "(x, y)->piecewise{x<0 ? y, ? 2}" << R << I;
    QTest::newRow("variable integer power") << "(x, y)->x^y" << I << I;
    QTest::newRow("inlined") << "(x, y)->g(x, y)*2" << I << I;
}

void TestAnalyzer::parameterFormats()
{
    QFETCH(QString, lambda);
    QFETCH(int, xFormat);
    QFETCH(int, yFormat);

    Variables vars;
    // This g adds the integer 1, unlike the table's g, which adds the real c. With integer
    // arguments g(2, 3)*2 = 13*2 = 26 can thus keep the integer format, which a real constant
    // would turn into real.
    vars.modify(QStringLiteral("g"), Expression(QStringLiteral("(a, b)->a^2*b+1")));
    vars.modify(QStringLiteral("fn"), Expression(lambda));
    Analyzer compiled(&vars);
    compiled.setExpression(Expression(lambda));
    QVERIFY2(compiled.isCorrect(), qPrintable(compiled.errors().join(QLatin1Char('\n'))));
    Cn x(2.), y(3.);
    // The stack holds the addresses of x and y, so both must outlive the calls, and a later
    // setValue is seen without setting the stack again.
    compiled.setStack({&x, &y});

    // Reals come first so that the program is already compiled for them when the row's formats
    // arrive. The third round returns to reals and shows that the second one left nothing behind.
    const Cn::ValueFormat formats[][2] = {{Cn::Real, Cn::Real},
                                          {Cn::ValueFormat(xFormat), Cn::ValueFormat(yFormat)},
                                          {Cn::Real, Cn::Real}};
    for (const auto& f : formats) {
        // A boolean holds just 0 or 1, so x becomes 1 and y becomes 0 in that format in place of 2
        // and 3.
        const double xv = f[0] == Cn::Boolean ? 1. : 2.;
        const double yv = f[1] == Cn::Boolean ? 0. : 3.;
        x.setValue(xv, f[0]);
        y.setValue(yv, f[1]);
        const Expression& got = compiled.calculateLambda();
        // The interpreter's own store, so that the compiled analyzer's store stays unchanged.
        Variables other(vars);
        // Wrapped in a Cn so that the format travels with the number; a bare double would lose the
        // integer or boolean format under test.
        other.modify(QStringLiteral("px"), Expression(Cn(xv, f[0])));
        other.modify(QStringLiteral("py"), Expression(Cn(yv, f[1])));
        Analyzer interpreted(&other);
        interpreted.setExpression(Expression(QStringLiteral("fn(px, py)")));
        const Cn want = interpreted.calculate().toReal();
        QVERIFY2(interpreted.isCorrect(), qPrintable(interpreted.errors().join(QLatin1Char('\n'))));
        QCOMPARE(got.toReal().value(), want.value());
        QCOMPARE(int(got.toReal().format()), int(want.format()));
        // The number read inline and the tree agree.
        QCOMPARE(int(fromTree(treeOf(got)).toReal().format()), int(want.format()));
        QCOMPARE(fromTree(treeOf(got)).toReal().value(), want.value());
    }
    QVERIFY(compiled.isCorrect());
}

// Arguments where sine and cosine are easy to get wrong: signed zeros, subnormals, the edges of
// the reduction, neighbours of multiples of pi/2, huge values and the special ones; then
// pseudo-random arguments over many magnitudes.
std::vector<double> trigonometricPoints()
{
    std::vector<double> points = {0., -0., Inf, -Inf, NaN, 1e-310, 5e-324, 0x1p-27, 0x1.fffffffffffffp-28,
                                  M_PI, M_PI / 2, M_PI / 4, std::nextafter(M_PI / 4, 1.), 355., 103993.,
                                  0x1p19, std::nextafter(0x1p19, Inf), 1e22, -1e300, 105414350.,
                                  2.426265, 0.855469};
    // 402 multiples of pi/2, up to about 628000 and so past 2^19, each with its two neighbouring
    // doubles and its negative. Near these points sine or cosine is close to zero and a small
    // error in the reduction costs the most digits.
    for (int k = 1; k < 400000; k += 997) {
        const double m = k * (M_PI / 2);
        points.insert(points.end(), {m, std::nextafter(m, Inf), std::nextafter(m, -Inf), -m});
    }
    // A fixed formula stands in for a random generator, so every run sees the same points. The
    // exponent (i % 60) - 40 runs from -40 to 19 and spreads them over 60 powers of two.
    for (int i = 0; i < 3000; ++i)
        points.push_back(std::ldexp(std::sin(i * 12.9898) * 43758.5453 - 21879., (i % 60) - 40));
    return points;
}

// Evaluates at p and reads either the number itself, when element is negative, or that component
// of a vector result. x must be the object bound to a's stack, as the point is passed through it.
double evaluateAt(Analyzer& a, Cn& x, double p, int element)
{
    x.setValue(p);
    const Expression& r = a.calculateLambda();
    return element < 0 ? r.toReal().value() : r.elementAt(element).toReal().value();
}

// sin and cos of one argument are computed together; each must keep the bits of its own
// function, also for large, tiny and special arguments.
void TestAnalyzer::sineAndCosineBits()
{
    Cn x;
    Analyzer fused, sine, cosine;
    // The third component reads the cosine before the sine, and its argument is an operation. The
    // pairing of the two functions is thus tested in the other order and on a computed argument
    // too.
    fused.setExpression(Expression(QStringLiteral("x->vector{sin(x), cos(x), cos(2*x)+sin(2*x)}")));
    sine.setExpression(Expression(QStringLiteral("x->sin(x)")));
    cosine.setExpression(Expression(QStringLiteral("x->cos(x)")));
    // The three analyzers are bound to the same x, so a point set for one of them is set for the
    // others as well.
    for (Analyzer* a : {&fused, &sine, &cosine}) {
        QVERIFY(a->isCorrect());
        a->setStack({&x});
    }
    for (double p : trigonometricPoints()) {
        const QByteArray at = QByteArray::number(p, 'g', 17);
        // Checks the shape first: evaluateAt takes components by index, and an index outside the
        // vector gives an empty expression in place of a number.
        QCOMPARE(fused.calculateLambda().vectorSize(), 3);
        const double s = evaluateAt(sine, x, p, -1), c = evaluateAt(cosine, x, p, -1);
        QVERIFY2(sameBits(evaluateAt(fused, x, p, 0), s), at.constData());
        QVERIFY2(sameBits(evaluateAt(fused, x, p, 1), c), at.constData());
        // The doubling is done here and the two values are added in the order of the formula,
        // cosine first, so that this sum goes through the same roundings as the third component.
        const double both = evaluateAt(cosine, x, 2 * p, -1) + evaluateAt(sine, x, 2 * p, -1);
        QVERIFY2(sameBits(evaluateAt(fused, x, p, 2), both), at.constData());
    }
}

// sin and cos are correctly rounded but for rare arguments close to a rounding boundary, and
// never off by more than about half an ulp; arguments beyond 2^17 take the C library's value.
// The long double functions give the reference.
void TestAnalyzer::sineAndCosineRounding()
{
    // The reference needs more digits than a double has. Where long double is no wider, it would
    // carry a rounding error of the same size as the one being measured.
    if (std::numeric_limits<long double>::digits < 64)
        QSKIP("needs a long double of at least 64 bits");
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // Asked of the processor at run time, since the same binary may run on machines with and
    // without the instruction. The bounds below are meant for the fused version only.
    if (!__builtin_cpu_supports("fma"))
        QSKIP("without fused multiply-add the C library's sin and cos are used");
#endif
    Cn x;
    Analyzer sine, cosine;
    sine.setExpression(Expression(QStringLiteral("x->sin(x)")));
    cosine.setExpression(Expression(QStringLiteral("x->cos(x)")));
    sine.setStack({&x});
    cosine.setStack({&x});
    int checked = 0, misrounded = 0;
    for (double p : trigonometricPoints()) {
        const QByteArray at = QByteArray::number(p, 'g', 17);
        const struct {
            double got, library;
            long double exact;
        } cases[] = {{evaluateAt(sine, x, p, -1), std::sin(p), sinl(p)},
                     {evaluateAt(cosine, x, p, -1), std::cos(p), cosl(p)}};
        for (const auto& c : cases) {
            // Sine and cosine of an infinity or NaN have no value. These points are sorted out
            // first because the error measure below needs finite numbers.
            if (!std::isfinite(p)) {
                QVERIFY2(std::isnan(c.got), at.constData());
            } else if (std::fabs(p) > 0x1p17) {
                QVERIFY2(sameBits(c.got, c.library), at.constData());
            } else {
                const double nearest = double(c.exact);
                // The distance from the nearest double to the next one further from zero. At a
                // result of 0 it is the smallest subnormal, so the bound stays positive and an
                // exact 0 passes.
                const long double ulp = std::nextafter(std::fabs(nearest), Inf) - std::fabs(nearest);
                // A correctly rounded value is off by at most 0.5 ulp. The extra 0.002 leaves room
                // for the rare wrong choice between two doubles that lie almost equally near, and
                // for nothing worse.
                QVERIFY2(std::fabs(c.got - c.exact) < 0.502L * ulp, at.constData());
                ++checked;
                misrounded += c.got != nearest;
            }
        }
    }
    // The error measure above takes -0 and 0 as equal, so the sign of sin(-0) needs a check of its
    // own.
    QVERIFY(std::signbit(evaluateAt(sine, x, -0., -1)));
    QCOMPARE(evaluateAt(cosine, x, -0., -1), 1.);
    // At most one value in 1000 may miss the nearest double, so 5000 checked values allow 5.
    // Multiplying in place of dividing keeps this exact in integers.
    QVERIFY2(misrounded * 1000 <= checked, qPrintable(QStringLiteral("%1 of %2").arg(misrounded).arg(checked)));
}

// The compiled program must give the bits and the format that the interpreter gives: both
// are evaluated at the same points, the interpreter through a call of the stored lambda.
void TestAnalyzer::compiledMatchesInterpreter()
{
    QFETCH(QString, lambda);

    Variables vars;
    defineTableNames(vars);
    // Storing the lambda under a name lets the interpreter reach it as the call fn(px, py), while
    // the analyzer below gets the same text as its own expression to compile.
    vars.modify(QStringLiteral("fn"), Expression(lambda));
    QVERIFY(vars.valueExpression(QStringLiteral("fn")).isCorrect());

    Analyzer compiled(&vars);
    compiled.setExpression(Expression(lambda));
    QVERIFY2(compiled.isCorrect(), qPrintable(compiled.errors().join(QLatin1Char('\n'))));
    Cn x, y;
    compiled.setStack({&x, &y});

    const double points[][2] = {{0.5, 2.}, {-1.25, 3.}, {3., -0.75}, {0., 0.}, {1e10, -1e-10}, {NaN, 1.}};
    for (const auto& p : points) {
        x.setValue(p[0]);
        y.setValue(p[1]);
        // Copied into a Cn and not kept by reference, since the number is needed after the store
        // has changed.
        const Cn got = compiled.calculateLambda().toReal();

        // px and py go into the store that the compiled analyzer uses too, so its next evaluation
        // starts from a changed store and must give right values all the same.
        vars.modify(QStringLiteral("px"), p[0]);
        vars.modify(QStringLiteral("py"), p[1]);
        Analyzer interpreted(&vars);
        interpreted.setExpression(Expression(QStringLiteral("fn(px, py)")));
        const Cn want = interpreted.calculate().toReal();
        QVERIFY2(interpreted.isCorrect(), qPrintable(interpreted.errors().join(QLatin1Char('\n'))));
        QVERIFY2(sameNumber(got.value(), want.value()),
                 qPrintable(QStringLiteral("at (%1, %2): %3 != %4").arg(p[0]).arg(p[1])
                                .arg(got.value(), 0, 'g', 17).arg(want.value(), 0, 'g', 17)));
        QCOMPARE(int(got.format()), int(want.format()));
    }
    QVERIFY(compiled.isCorrect());
}

void TestAnalyzer::bulkMatchesOnePoint_data()
{
    compiledMatchesInterpreter_data();
    // Errors at some points only: recursion too deep for large x (the interpreter's path).
    QTest::newRow("recursion too deep for large x") << "(x, y)->r(x)+y";
}

// The bulk evaluation gives at every point the bits of the one-point path as plotters use it
// (NaN where the evaluation failed, which flushes the error), in blocks of any length, at
// random points and at NaN, infinities, both zeros, huge and subnormal values.
void TestAnalyzer::bulkMatchesOnePoint()
{
    QFETCH(QString, lambda);

    Variables vars;
    defineTableNames(vars);
    // r counts down to zero, so r(3) = 3 after four calls. At 1e6 that goes too deep, and at NaN
    // or infinity it would never end, as n<=0 does not become true. This gives failing points
    // among good ones.
    vars.modify(QStringLiteral("r"), Expression(QStringLiteral("n->piecewise{n<=0 ? 0, ? r(n-1)+1}")));

    const double Inf = std::numeric_limits<double>::infinity();
    const double specials[] = { NaN, Inf, -Inf, 0., -0., 1e308, -1e-310, 3., -2., 0.5, 1e6 };
    // The fixed seed gives the same points in every run, so a failure can be repeated. The 11
    // special values make 121 pairs, and the 300 random ones bring the total to 421.
    QRandomGenerator random(20261224);
    QVector<double> xs, ys;
    for (double a : specials)
        for (double b : specials) {
            xs << a;
            ys << b;
        }
    for (int n = 0; n < 300; ++n) {
        xs << (random.generateDouble() * 2 - 1) * std::pow(10.0, random.bounded(-3, 4));
        ys << (random.generateDouble() * 2 - 1) * std::pow(10.0, random.bounded(-3, 4));
    }

    // Each analyzer has its own pair of numbers. The bulk call leaves its entries at the last
    // point of a block, which must not disturb the reference.
    Analyzer one(&vars), bulk(&vars);
    Cn x, y, bx, by;
    for (Analyzer* a : { &one, &bulk }) {
        a->setExpression(Expression(lambda));
        // Both sides are simplified, as simplifying may change the order of the operations and
        // with it the last bits; the comparison is then between two ways of running one
        // expression.
        a->simplify();
        QVERIFY2(a->isCorrect(), qPrintable(a->errors().join(QLatin1Char('\n'))));
    }
    one.setStack({ &x, &y });
    bulk.setStack({ &bx, &by });

    QVector<double> want(xs.size());
    QVector<bool> wantFailed(xs.size());
    QVector<int> wantFormat(xs.size());
    for (int n = 0; n < xs.size(); ++n) {
        x.setValue(xs[n]);
        y.setValue(ys[n]);
        bool failed = false;
        Cn::ValueFormat format;
        want[n] = onePoint(one, &failed, &format);
        wantFailed[n] = failed;
        wantFormat[n] = format;
    }
    // Guards the test itself: if every point failed, or none did, this row would no longer show
    // that a failure stays with its own point.
    if (lambda.contains(QLatin1String("->r(x)")))
        QVERIFY(wantFailed.contains(true) && wantFailed.contains(false));

    QVector<double> got(xs.size());
    bool failed[1024];
    Cn::ValueFormat formats[1024];
    QVERIFY(xs.size() <= 1024);
    // The lengths give blocks of one point, odd remainders and one call for everything: 421 points
    // in blocks of 64 make six full blocks and a last one of 37.
    for (int block : { 1, 7, 64, int(xs.size()) }) {
        for (int start = 0; start < xs.size(); start += block) {
            const int count = qMin(block, int(xs.size()) - start);
            const double* arguments[2] = { xs.constData() + start, ys.constData() + start };
            // The formats are asked for in every other block only.
            bulk.calculateLambdaBulk(arguments, 2, count, got.data() + start, failed + start,
                                     (start / block) % 2 ? nullptr : formats + start);
        }
        // Blocks start at multiples of their length, so n / block is the number of the block that
        // n was in. In odd blocks no formats were asked for and the array still holds older ones,
        // so they are not compared.
        for (int n = 0; n < xs.size(); ++n)
            QVERIFY2(failed[n] == wantFailed[n]
                         && sameBits(got[n], want[n])
                         && ((n / block) % 2 || formats[n] == wantFormat[n]),
                     qPrintable(QStringLiteral("block %1 at (%2, %3): %4 != %5")
                                    .arg(block).arg(xs[n]).arg(ys[n])
                                    .arg(got[n], 0, 'g', 17).arg(want[n], 0, 'g', 17)));
        // Failures are reported through the flags alone; they must not leave the analyzer itself
        // incorrect for the next call.
        QVERIFY(bulk.isCorrect());
    }
}

void TestAnalyzer::bulkUniformRows_data()
{
    // Only the shared rows, without the recursive one, since the test that uses them does not
    // define r.
    compiledMatchesInterpreter_data();
}

// A parameter that holds one value over a whole block (as y and z do along a grid row) gives
// the bits of the one-point path too: at both zeros, NaN and infinities as that value, for
// either parameter or both, and with the value changing at the last point only.
void TestAnalyzer::bulkUniformRows()
{
    QFETCH(QString, lambda);

    Variables vars;
    defineTableNames(vars);
    Analyzer one(&vars), bulk(&vars);
    Cn x, y, bx, by;
    for (Analyzer* a : { &one, &bulk }) {
        a->setExpression(Expression(lambda));
        a->simplify();
        QVERIFY2(a->isCorrect(), qPrintable(a->errors().join(QLatin1Char('\n'))));
    }
    one.setStack({ &x, &y });
    bulk.setStack({ &bx, &by });

    const double Inf = std::numeric_limits<double>::infinity();
    const int Count = 300;
    QVector<double> varying(Count);
    for (int n = 0; n < Count; ++n)
        varying[n] = n * 0.173 - 25.;
    double payload; // a negative NaN with a payload, as random bits give one
    const quint64 payloadBits = 0xfff4000000a5a5a5ull;
    std::memcpy(&payload, &payloadBits, sizeof payload);
    // 0 and -0 are both in the list because they compare equal and still give different results,
    // for example in 1/y. A shortcut for a held value must therefore go by its bits.
    for (double held : { 0., -0., NaN, payload, Inf, 2.5, -1e300, -1e-310 }) {
        for (int layout = 0; layout < 5; ++layout) {
            // 0: y held, 1: x held, 2: both held, 3: y held but at the last point (where a zero
            // turns into the other zero), 4: y held but at one point inside a row.
            QVector<double> xs = layout == 1 || layout == 2 ? QVector<double>(Count, held) : varying;
            // Only layout 1 lets y vary. The other layouts start from a held y, and layouts 3 and
            // 4 then change a single element of it.
            QVector<double> ys = layout == 1 ? varying : QVector<double>(Count, held);
            // The test is true for both zeros, so each turns into the other one: equal under ==
            // but different in its bits. Any other held value, NaN included, is replaced by 0.
            if (layout == 3)
                ys.last() = held == 0. ? -held : 0.;
            if (layout == 4)
                ys[150] = held == 0. ? -held : 0.;
            QVector<double> got(Count);
            bool failed[Count];
            // Of 300 points, blocks of 64 leave a last one of 44. In layout 3 the first four
            // blocks are then truly uniform and only the last is not, while the single block of
            // 300 is mixed in both layouts 3 and 4.
            for (int block : { 64, Count }) {
                for (int start = 0; start < Count; start += block) {
                    const int count = qMin(block, Count - start);
                    const double* arguments[2] = { xs.constData() + start, ys.constData() + start };
                    bulk.calculateLambdaBulk(arguments, 2, count, got.data() + start, failed + start);
                }
                for (int n = 0; n < Count; ++n) {
                    x.setValue(xs[n]);
                    y.setValue(ys[n]);
                    bool wantFailed = false;
                    const double want = onePoint(one, &wantFailed);
                    QVERIFY2(failed[n] == wantFailed && sameBits(got[n], want),
                             qPrintable(QStringLiteral("layout %1, block %2 at (%3, %4): %5 != %6")
                                            .arg(layout).arg(block).arg(xs[n]).arg(ys[n])
                                            .arg(got[n], 0, 'g', 17).arg(want, 0, 'g', 17)));
                }
            }
        }
    }
}

void TestAnalyzer::bulkVectorMatchesOnePoint_data()
{
    QTest::addColumn<QString>("lambda");
    QTest::addColumn<int>("components");
    QTest::newRow("plane") << "(x, y)->vector{x, y^2-x}" << 2;
    QTest::newRow("circle through sincos") << "(x, y)->vector{y*cos(x), y*sin(x)}" << 2;
    QTest::newRow("constant and parameter") << "(x, y)->vector{2, x, y}" << 3;
    QTest::newRow("shared subexpression") << "(x, y)->vector{x*y+1, (x*y+1)^2, floor(x)}" << 3;
    // The third component does not exist. The reference reads the number of the empty expression
    // that elementAt(2) gives, and the bulk call has to fill its third array with the same.
    QTest::newRow("fewer components than asked") << "(x, y)->vector{x*y, y}" << 3;
    QTest::newRow("piecewise component") << "(x, y)->vector{piecewise{x<0 ? -x, ? y}, x}" << 2;
    // The first component x can always be computed, but a failure in the second makes the whole
    // point fail, so both come out as NaN.
    QTest::newRow("one component fails for large x") << "(x, y)->vector{x, r(x)+y}" << 2;
    QTest::newRow("vector of a function") << "(x, y)->p(x)" << 2;
}

// The vector variant gives every component's bits of the one-point path, NaN in all of them
// where the evaluation failed, in blocks of any length.
void TestAnalyzer::bulkVectorMatchesOnePoint()
{
    QFETCH(QString, lambda);
    QFETCH(int, components);
    Variables vars;
    vars.modify(QStringLiteral("r"), Expression(QStringLiteral("n->piecewise{n<=0 ? 0, ? r(n-1)+1}")));
    vars.modify(QStringLiteral("p"), Expression(QStringLiteral("t->vector{t^2, sin(t)}")));
    QVector<double> xs, ys;
    QRandomGenerator random(2412);
    for (double a : { NaN, -0., 3., 1e308, -2.5 })
        for (double b : { 0.5, -1e-310, NaN }) {
            xs << a;
            ys << b;
        }
    for (int n = 0; n < 400; ++n) {
        xs << (random.generateDouble() * 2 - 1) * std::pow(10.0, random.bounded(-3, 4));
        ys << (random.generateDouble() * 2 - 1) * 10;
    }
    Analyzer one(&vars), bulk(&vars);
    Cn x, y, bx, by;
    for (Analyzer* a : { &one, &bulk }) {
        a->setExpression(Expression(lambda));
        QVERIFY2(a->isCorrect(), qPrintable(a->errors().join(QLatin1Char('\n'))));
    }
    one.setStack({ &x, &y });
    bulk.setStack({ &bx, &by });
    QVector<double> want[3];
    QVector<bool> wantFailed;
    for (int n = 0; n < xs.size(); ++n) {
        x.setValue(xs[n]);
        y.setValue(ys[n]);
        const Expression& result = one.calculateLambda();
        // The flag is read before the errors are flushed, and they are flushed after every point,
        // so each flag speaks for its own point only.
        wantFailed << !one.isCorrect();
        one.flushErrors();
        for (int i = 0; i < components; ++i)
            want[i] << (wantFailed.last() ? NaN : result.elementAt(i).toReal().value());
    }
    if (lambda.contains(QLatin1String(", r(x)")))
        QVERIFY(wantFailed.contains(true) && wantFailed.contains(false));

    QVector<double> got[3];
    // The three arrays are allocated for every row because the list of result pointers below names
    // each of them, even where only two components are asked for.
    for (QVector<double>& g : got)
        g.resize(xs.size());
    QVector<char> failed(xs.size());
    for (int block : { 1, 5, 130, int(xs.size()) }) {
        for (int start = 0; start < xs.size(); start += block) {
            const int count = qMin(block, int(xs.size()) - start);
            const double* arguments[2] = { xs.constData() + start, ys.constData() + start };
            double* results[3] = { got[0].data() + start, got[1].data() + start,
                                             got[2].data() + start };
            bulk.calculateLambdaBulk(arguments, 2, count, components, results,
                                     reinterpret_cast<bool*>(failed.data()) + start);
        }
        for (int n = 0; n < xs.size(); ++n)
            for (int i = 0; i < components; ++i)
                QVERIFY2(bool(failed[n]) == wantFailed[n]
                             && sameBits(got[i][n], want[i][n]),
                         qPrintable(QStringLiteral("block %1 at (%2, %3), component %4: %5 != %6")
                                        .arg(block).arg(xs[n]).arg(ys[n]).arg(i)
                                        .arg(got[i][n], 0, 'g', 17).arg(want[i][n], 0, 'g', 17)));
        QVERIFY(bulk.isCorrect());
    }
}

// An entry without values keeps its own in every block, and a later change of it is seen; the
// bound entries end at the last point's values.
void TestAnalyzer::bulkKeepsUnboundEntries()
{
    Analyzer a, one;
    Cn x, y(3.), ox, oy;
    a.setExpression(Expression(QStringLiteral("(x, y)->x*y+y^3-x^2")));
    // The reference is bound to its own numbers, so that moving it through the points cannot
    // change y, whose value the bulk call must read from the stack.
    one.setExpression(a.expression());
    a.setStack({ &x, &y });
    one.setStack({ &ox, &oy });
    QVector<double> xs;
    for (int n = 0; n < 301; ++n)
        xs << n * 0.37 - 20.;
    // A null pointer in place of an array leaves that entry unbound: y keeps the value of its Cn
    // at every point.
    const double* arguments[2] = { xs.constData(), nullptr };
    QVector<double> got(xs.size());
    // The second round changes y between two calls with the same x array, which shows that neither
    // the old y nor the terms computed from it are kept.
    for (double yValue : { 3., -0.5 }) {
        y.setValue(yValue);
        a.calculateLambdaBulk(arguments, 2, xs.size(), got.data());
        for (int n = 0; n < xs.size(); ++n) {
            ox.setValue(xs[n]);
            oy.setValue(yValue);
            QVERIFY2(sameBits(got[n], one.calculateLambda().toReal().value()), qPrintable(QString::number(n)));
        }
        // x was bound and ends at the last point, 300*0.37 - 20 = 91, as after a loop over single
        // points. y was not bound and must be untouched.
        QCOMPARE(x.value(), xs.last());
        QCOMPARE(y.value(), yValue);
    }
}

void TestAnalyzer::bulkGridRows_data()
{
    // The rows have four parameters even where a is not used, so that one stack layout fits them.
    // The grid test takes these rows over and needs the same order x, y, z, a.
    QTest::addColumn<QString>("lambda");
    QTest::newRow("gyroid") << "(x, y, z, a)->sin(x)*cos(y)+sin(y)*cos(z)+sin(z)*cos(x)";
    QTest::newRow("sphere") << "(x, y, z, a)->x^2+y^2+z^2-16";
    QTest::newRow("x-only calls with a parameter") << "(x, y, z, a)->sqrt(x*x+a)*y+exp(x/4)-z";
    QTest::newRow("row-constant calls") << "(x, y, z, a)->tan(y*z+a)*x+ln(y*y+1)";
    QTest::newRow("store constant") << "(x, y, z, a)->x*c+sin(x*c)*y+z";
    QTest::newRow("powers and fused forms") << "(x, y, z, a)->x^a+(y-z)^3*sin(x*a)";
}

// A grid sampled row by row, as surfaces sample it (one x array for every row, y and z held
// along each), gives the one-point bits at every point while the terms of x alone are kept
// from row to row and the row-constant ones computed once a row: also after the x array's
// values change in place, after an unbound parameter or the store changes, for a shorter
// row, and with rows held at both zeros and NaN.
void TestAnalyzer::bulkGridRows()
{
    QFETCH(QString, lambda);
    Variables vars;
    defineTableNames(vars);
    Analyzer one(&vars), bulk(&vars);
    Cn x, y, z, a(0.5), bx, by, bz, ba(0.5);
    for (Analyzer* an : { &one, &bulk }) {
        an->setExpression(Expression(lambda));
        an->simplify();
        QVERIFY2(an->isCorrect(), qPrintable(an->errors().join(QLatin1Char('\n'))));
    }
    one.setStack({ &x, &y, &z, &a });
    bulk.setStack({ &bx, &by, &bz, &ba });

    const int Count = 301;
    QVector<double> xs(Count);
    for (int n = 0; n < Count; ++n)
        xs[n] = n * 0.07 - 9.;
    xs[5] = 0.;
    xs[6] = -0.;
    QVector<double> ys(Count), zs(Count), got(Count);
    // Returns an empty string for a good row and a description of the first wrong point otherwise.
    // QVERIFY2 returns from its function without a value, so it cannot stand in a lambda that
    // returns a string.
    auto sampleRow = [&](int count, double yValue, double zValue, const char* step) {
        // The y and z arrays are refilled in place: their addresses stay the same from row to row
        // while their values change.
        std::fill(ys.begin(), ys.end(), yValue);
        std::fill(zs.begin(), zs.end(), zValue);
        const double* arguments[4] = { xs.constData(), ys.constData(), zs.constData(), nullptr };
        bool failed[Count];
        bulk.calculateLambdaBulk(arguments, 4, count, got.data(), failed);
        for (int n = 0; n < count; ++n) {
            x.setValue(xs[n]);
            y.setValue(yValue);
            z.setValue(zValue);
            // a is not bound in the bulk call, so the reference takes it from the number that the
            // bulk stack reads. A change of ba then reaches both sides.
            a.setValue(ba.value());
            bool wantFailed = false;
            const double want = onePoint(one, &wantFailed);
            if (failed[n] != wantFailed || !sameBits(got[n], want))
                return QStringLiteral("%1, row (%2, %3) at x = %4: %5 != %6").arg(QLatin1String(step))
                    .arg(yValue).arg(zValue).arg(xs[n]).arg(got[n], 0, 'g', 17).arg(want, 0, 'g', 17);
        }
        return QString();
    };
    auto sampleGrid = [&](int count, const char* step) {
        // Six rows share one x array, with y changing faster than z. From the second row on, the
        // terms of x alone could come from the row before.
        for (double zValue : { -1.5, 0.25 })
            for (double yValue : { -2., 0.75, 3. }) {
                const QString fault = sampleRow(count, yValue, zValue, step);
                if (!fault.isEmpty())
                    return fault;
            }
        return QString();
    };
    QString fault = sampleGrid(Count, "first grid");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // The array keeps its address and length, so terms kept from the previous grid can only be
    // recognised as old by looking at the values. One change lies inside the row and one at its
    // very end.
    xs[100] = -xs[100];
    xs[Count - 1] = 1e300;
    fault = sampleGrid(Count, "x changed in place");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    ba.setValue(2.);
    fault = sampleGrid(Count, "unbound parameter changed");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // bulk gets neither its expression nor its stack again, so it has to notice by itself that c
    // is now 4 and drop what it computed with 0.25.
    vars.modify(QStringLiteral("c"), 4.);
    one.setStack({ &x, &y, &z, &a });
    fault = sampleGrid(Count, "store changed");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // 261 points out of the same array: terms kept for the longer row must not be read or written
    // beyond the shorter one.
    fault = sampleGrid(Count - 40, "shorter rows");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // x held but at its last point: whole blocks of the row hold one x, and the terms of x kept
    // for the next rows must still be those of every point.
    std::fill(xs.begin(), xs.end() - 1, 1.5);
    fault = sampleGrid(Count, "x held but at the last point");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    for (double held : { 0., -0., NaN }) {
        fault = sampleRow(Count, held, held, "held rows");
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
    QCOMPARE(bx.value(), xs[Count - 1]);
}

void TestAnalyzer::bulkRowKernels_data()
{
    QTest::addColumn<QString>("lambda");
    QTest::newRow("sine") << "x->sin(x)";
    QTest::newRow("cosine") << "x->cos(x)";
    QTest::newRow("shared sine and cosine") << "x->sin(x)*cos(x)";
    QTest::newRow("fused call") << "x->2*sin(x+1)-cos(3*x)*x";
    QTest::newRow("square root") << "x->sqrt(x)";
    QTest::newRow("exponential") << "x->exp(x)";
    QTest::newRow("logarithm") << "x->ln(x)";
    QTest::newRow("tangent") << "x->tan(x)";
    QTest::newRow("fused square root, exponential, logarithm, tangent")
        << "x->sqrt(x*x-1)*x+exp(x/3)*2-ln(x+2)+tan(x-1)*x";
}

// The row kernels give the one-point bits: the sine and cosine over the magnitudes their
// reduction treats differently and at the edges of its range, mixed among the lanes of one
// vector; and every kernel at random bit patterns, NaN, infinities, both zeros, subnormals and
// the edges of the exponential's and the tangent's ranges.
void TestAnalyzer::bulkRowKernels()
{
    QFETCH(QString, lambda);
    QVector<double> xs;
    QRandomGenerator random(1812);
    for (int n = 0; n < 20000; ++n) {
        // The magnitudes run from 2^-32 to 2^21, drawn anew for each point, so that neighbours in
        // one vector often need different treatment.
        const double m = (random.generateDouble() * 2 - 1) * std::ldexp(1., random.bounded(-32, 22));
        // Every third point is a whole multiple of pi/256 as nearly as a double can hold it.
        xs << (n % 3 == 0 ? std::round(m) * (M_PI / 256.) : m);
    }
    for (int n = 0; n < 2000; ++n) {
        // Random bits taken as a double spread evenly over the exponents, which random numbers
        // from a range do not, and also give subnormals and NaNs with odd payloads.
        const quint64 bits = random.generate64();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        xs << v;
    }
    for (double edge : { std::ldexp(1., 17), std::ldexp(1., -27), M_PI / 256., M_PI, M_PI / 2,
                         709.782712893384, -708.3964185322641, -745.1332191019411, 1., 0.5,
                         std::numeric_limits<double>::min(), std::numeric_limits<double>::max() })
        for (double v : { edge, std::nextafter(edge, 0.), std::nextafter(edge, 1e300) })
            xs << v << -v;
    xs << NaN << -NaN << Inf << -Inf << 0. << -0. << 1e-310 << -1e-310;
    Analyzer one, bulk;
    Cn x, bx;
    one.setExpression(Expression(lambda));
    bulk.setExpression(Expression(lambda));
    one.setStack({ &x });
    bulk.setStack({ &bx });
    QVector<double> got(xs.size());
    const double* arguments[1] = { xs.constData() };
    // The points go through in a single call, in the order they were made, so that special values
    // share vectors with ordinary ones.
    bulk.calculateLambdaBulk(arguments, 1, xs.size(), got.data());
    for (int n = 0; n < xs.size(); ++n) {
        x.setValue(xs[n]);
        const double want = one.calculateLambda().toReal().value();
        QVERIFY2(sameBits(got[n], want),
                 qPrintable(QStringLiteral("at %1: %2 != %3").arg(xs[n], 0, 'g', 17)
                                .arg(got[n], 0, 'g', 17).arg(want, 0, 'g', 17)));
    }
}

void TestAnalyzer::gridMatchesOnePoint_data()
{
    // Takes over the rows of the row-by-row test and adds shapes that differ in which axes their
    // terms depend on: none, x alone, y and z together.
    bulkGridRows_data();
    QTest::newRow("torus") << "(x, y, z, a)->(sqrt(x^2+y^2)-3)^2+z^2-1";
    QTest::newRow("no x") << "(x, y, z, a)->sin(y)*z+a";
    QTest::newRow("x alone") << "(x, y, z, a)->exp(x)*a";
    QTest::newRow("terms of y and z together") << "(x, y, z, a)->sin(y*z)+cos(y)*z*x+tan(x)*y";
    QTest::newRow("constant") << "(x, y, z, a)->2*a+c";
    QTest::newRow("piecewise runs point by point") << "(x, y, z, a)->piecewise{x<y ? x*z, ? sin(y)}";
    // r is defined only in the test that goes with these rows. It fails for infinite, NaN and very
    // large x, and so at some points of a row while their neighbours are good.
    QTest::newRow("failing points") << "(x, y, z, a)->r(x)+y*z";
}

// The grid gives the one-point bits and failures at every point: with the axes on the entries
// in any order, three or two of them, axis values at both zeros, NaN, infinities and
// subnormals, after the axis values change in place, after an unbound parameter and the store
// change, and from a first call before any point was evaluated.
void TestAnalyzer::gridMatchesOnePoint()
{
    QFETCH(QString, lambda);
    Variables vars;
    defineTableNames(vars);
    vars.modify(QStringLiteral("r"), Expression(QStringLiteral("n->piecewise{n<=0 ? 0, ? r(n-1)+1}")));
    Analyzer one(&vars), grid(&vars);
    // v is the stack of the reference and g that of the grid. Entry 3, the parameter a, is on no
    // axis in any of the calls and keeps the value given to it.
    Cn v[4] = { Cn(0.), Cn(0.), Cn(0.), Cn(0.5) }, g[4] = { Cn(0.), Cn(0.), Cn(0.), Cn(0.5) };
    for (Analyzer* an : { &one, &grid }) {
        an->setExpression(Expression(lambda));
        an->simplify();
        QVERIFY2(an->isCorrect(), qPrintable(an->errors().join(QLatin1Char('\n'))));
    }
    one.setStack({ &v[0], &v[1], &v[2], &v[3] });
    grid.setStack({ &g[0], &g[1], &g[2], &g[3] });

    // Long enough for several blocks of a row, with a short last one.
    QVector<double> first;
    for (int n = 0; n < 300; ++n)
        first << n * 0.031 - 4.6;
    first[3] = 0.;
    first[4] = -0.;
    first[7] = NaN;
    first[8] = Inf;
    first[9] = -1e-310;
    // The last element is also where the bound entry must stand after a call, so this value turns
    // up again below as a leftover.
    first[299] = 1e300;
    const QVector<double> second = { -2., 0., -0., 0.75, NaN, 3. };
    const QVector<double> third = { -1.5, -Inf, 0.25, -0. };
    // Runs one grid and repeats it point by point. The first axis given varies fastest: with axes
    // of 300, 6 and 4 values there are 7200 points, and point 300 is the first value of axis 0
    // with the second value of axis 1.
    auto check = [&](const QVector<Analyzer::GridAxis>& axes, const char* step) {
        size_t total = 1;
        for (const Analyzer::GridAxis& axis : axes)
            total *= size_t(axis.count);
        // Filled with values that stand out, so that a point the grid leaves unwritten is very
        // likely to show up as a mismatch and not pass as a correct zero.
        QVector<double> got(int(total), 42.);
        QVector<char> failed(int(total), 2);
        grid.calculateLambdaGrid(axes.constData(), axes.size(), got.data(), reinterpret_cast<bool*>(failed.data()));
        QVector<int> index(axes.size(), 0);
        for (size_t at = 0; at < total; ++at) {
            for (int k = 0; k < axes.size(); ++k)
                v[axes[k].entry].setValue(axes[k].values[index[k]]);
            v[3].setValue(g[3].value());
            bool wantFailed = false;
            const double want = onePoint(one, &wantFailed);
            if (bool(failed[int(at)]) != wantFailed || !sameBits(got[int(at)], want))
                return QStringLiteral("%1, point %2: %3 != %4 (failed %5, %6)").arg(QLatin1String(step))
                    .arg(at).arg(got[int(at)], 0, 'g', 17).arg(want, 0, 'g', 17)
                    .arg(int(failed[int(at)])).arg(wantFailed);
            // Counts like an odometer: the first index goes up, and when it reaches its axis's
            // length it returns to 0 and the next one goes up. The loop stops at the first index
            // that does not overflow.
            for (int k = 0; k < axes.size() && ++index[k] == axes[k].count; ++k)
                index[k] = 0;
        }
        for (const Analyzer::GridAxis& axis : axes) {
            // After the call every entry on an axis must hold the last value of that axis. A last
            // value of NaN is left out, since it would compare unequal even to itself.
            if (g[axis.entry].value() != axis.values[axis.count - 1]
                && !std::isnan(axis.values[axis.count - 1]))
                return QStringLiteral("%1: entry %2 not at the last point").arg(QLatin1String(step)).arg(axis.entry);
        }
        return QString();
    };
    QVector<double> xs = first;
    QVector<double> ys = second;
    QString fault = check({ { 0, xs.constData(), xs.size() }, { 1, ys.constData(), ys.size() },
                            { 2, third.constData(), third.size() } }, "x, y, z");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // A repeated call with unchanged input must give the same again, whatever was kept from the
    // first one.
    fault = check({ { 0, xs.constData(), xs.size() }, { 1, ys.constData(), ys.size() },
                    { 2, third.constData(), third.size() } }, "the same grid again");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // -0 becomes 0, a change that == does not see but that can alter a result. The next line
    // replaces the NaN by a subnormal number.
    ys[2] = 0.;
    ys[4] = 1e-310;
    fault = check({ { 0, xs.constData(), xs.size() }, { 1, ys.constData(), ys.size() },
                    { 2, third.constData(), third.size() } }, "y changed in place");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    xs[100] = -xs[100];
    xs[200] = NaN;
    fault = check({ { 0, xs.constData(), xs.size() }, { 1, second.constData(), second.size() },
                    { 2, third.constData(), third.size() } }, "x changed in place");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    g[3].setValue(-3.);
    // The long axis is now on y and the short one on x, so terms that were constant along a row
    // vary in it and the other way round. What was kept for the earlier layout no longer applies.
    fault = check({ { 1, xs.constData(), xs.size() }, { 2, second.constData(), second.size() },
                    { 0, third.constData(), third.size() } }, "y, z, x after a parameter changed");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    vars.modify(QStringLiteral("c"), 4.);
    one.setStack({ &v[0], &v[1], &v[2], &v[3] });
    // Entry 1 is on neither axis. Both stacks still hold it at 1e300, the last value of its axis
    // in the previous call, so the two sides agree without setting it.
    fault = check({ { 2, xs.constData(), 130 }, { 0, second.constData(), second.size() } },
                  "z, x after the store changed");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Five rows of a single point each, so every row is shorter than any block.
    fault = check({ { 0, xs.constData(), 1 }, { 1, xs.constData(), 5 }, { 2, third.constData(), 1 } },
                  "rows of one point");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// An empty axis writes nothing, and axes the call cannot take apart (one entry twice, an
// entry beyond the stack, an entry that is not a number) give what the rows in bulk give.
void TestAnalyzer::gridEdges()
{
    Analyzer a;
    Cn x, y, z;
    a.setExpression(Expression(QStringLiteral("(x, y, z)->x*y-z")));
    a.setStack({ &x, &y, &z });
    const double values[3] = { 1., 2., 3. };
    double out[9] = { 7., 7., 7., 7., 7., 7., 7., 7., 7. };
    // The second axis has no values, so the grid has 3*0 = 0 points and the sevens in out must
    // survive.
    const Analyzer::GridAxis empty[2] = { { 0, values, 3 }, { 1, values, 0 } };
    a.calculateLambdaGrid(empty, 2, out);
    QCOMPARE(out[0], 7.);

    // x takes the first axis's values; the second axis of x repeats the rows.
    const Analyzer::GridAxis twice[2] = { { 0, values, 3 }, { 0, values + 1, 2 } };
    y.setValue(2.);
    z.setValue(1.);
    a.calculateLambdaGrid(twice, 2, out);
    // With y = 2 and z = 1 the row is 1, 3, 5, and it comes twice: the second axis has two values,
    // but x goes by the first.
    for (int n = 0; n < 6; ++n)
        QCOMPARE(out[n], values[n % 3] * 2. - 1.);
    // Entry 5 does not exist in a stack of three. The axis still counts for the size of the grid,
    // so its two values repeat the row and six numbers are written.
    const Analyzer::GridAxis beyond[2] = { { 0, values, 3 }, { 5, values, 2 } };
    a.calculateLambdaGrid(beyond, 2, out);
    for (int n = 0; n < 6; ++n)
        QCOMPARE(out[n], values[n % 3] * 2. - 1.);

    // A vector-valued lambda gives what its rows in bulk give.
    Analyzer v, rows;
    // Both analyzers are bound to the same x and y. That is harmless here because the arrays of
    // each call cover both parameters.
    for (Analyzer* an : { &v, &rows }) {
        an->setExpression(Expression(QStringLiteral("(x, y)->vector{x, y}")));
        an->setStack({ &x, &y });
    }
    bool failed[9] = {};
    const Analyzer::GridAxis plane[2] = { { 0, values, 3 }, { 1, values, 3 } };
    v.calculateLambdaGrid(plane, 2, out, failed);
    for (int j = 0; j < 3; ++j) {
        // Row j of the grid, spelled out for the bulk call: the whole x array with y held at
        // values[j]. Its three results belong at out[3*j] and the two places after it.
        const double held[3] = { values[j], values[j], values[j] };
        const double* arguments[2] = { values, held };
        double want[3];
        bool wantFailed[3];
        rows.calculateLambdaBulk(arguments, 2, 3, want, wantFailed);
        for (int i = 0; i < 3; ++i)
            QVERIFY(sameBits(out[3 * j + i], want[i]) && failed[3 * j + i] == wantFailed[i]);
    }
}

// A result the caller keeps is never overwritten by the next evaluation.
void TestAnalyzer::resultCopyOnWrite()
{
    Analyzer a;
    a.setExpression(Expression(QStringLiteral("x->x*2")));
    Cn x;
    a.setStack({&x});
    x.setValue(1.);
    // A copy, not a reference: from here on the analyzer shares this result with the caller and
    // must write the next one elsewhere. Otherwise `first` would turn from 2 into 10 below.
    const Expression first = a.calculateLambda();
    x.setValue(5.);
    const Expression second = a.calculateLambda();
    QCOMPARE(first.toReal().value(), 2.);
    QCOMPARE(second.toReal().value(), 10.);
    QCOMPARE(int(second.toReal().format()), int(Cn::Real));
    // No result is kept in this loop, so the analyzer is free to reuse its own. `second` is still
    // held from before and must stay at 10.
    for (int i = 0; i < 3; ++i) {
        x.setValue(i);
        QCOMPARE(a.calculateLambda().toReal().value(), 2. * i);
    }
    QCOMPARE(second.toReal().value(), 10.);

    // A kept tree, or a copy that was changed, keeps its number too.
    x.setValue(3.);
    const Expression kept = fromTree(treeOf(a.calculateLambda()));
    Expression commented = a.calculateLambda();
    // Changing the copy must detach it from the analyzer's result: the comment may not appear
    // there, and later evaluations may not reach the copy.
    commented.setComments({QStringLiteral("kept")});
    x.setValue(4.);
    QCOMPARE(a.calculateLambda().toReal().value(), 8.);
    x.setValue(5.);
    QCOMPARE(a.calculateLambda().toReal().value(), 10.);
    QCOMPARE(kept.toReal().value(), 6.);
    QCOMPARE(commented.toReal().value(), 6.);
    QCOMPARE(fromTree(treeOf(commented)).toReal().value(), 6.);
}

void TestAnalyzer::vectorResult()
{
    Analyzer a;
    a.setExpression(Expression(QStringLiteral("t->vector {t,t**2}")));
    a.simplify();
    QCOMPARE(a.expression().bvarList(), QStringList{QStringLiteral("t")});
    Cn t;
    a.setStack({&t});
    t.setValue(3.);
    const Expression kept = a.calculateLambda();
    // The component comes from a kept vector, so it depends on two levels of sharing: it has to
    // stay 9 when t moves to -2.
    const Expression component = kept.elementAt(1);
    t.setValue(-2.);
    const Expression r = a.calculateLambda();
    QVERIFY(r.isVector());
    QCOMPARE(r.vectorSize(), 2);
    QCOMPARE(r.elementAt(0).toReal().value(), -2.);
    QCOMPARE(r.elementAt(1).toReal().value(), 4.);
    QCOMPARE(kept.elementAt(0).toReal().value(), 3.);
    QCOMPARE(component.toReal().value(), 9.);
    // An index outside the vector, on either side, gives an empty expression and not an error.
    QVERIFY(r.elementAt(2).isEmpty());
    QVERIFY(r.elementAt(-1).isEmpty());

    // A component kept without its vector, or changed, keeps its number; the tree agrees.
    t.setValue(5.);
    // Only the component is kept while its vector goes back to the analyzer. The next evaluations
    // must notice that a part is still in use even though the whole is not.
    const Expression alone = a.calculateLambda().elementAt(1);
    Expression commented = a.calculateLambda().elementAt(0);
    commented.setComments({QStringLiteral("kept")});
    for (int i = 0; i < 3; ++i) {
        t.setValue(i);
        const Expression& now = a.calculateLambda();
        QCOMPARE(now.elementAt(1).toReal().value(), double(i * i));
        QCOMPARE(fromTree(treeOf(now.elementAt(0))).toReal().value(), double(i));
    }
    QCOMPARE(alone.toReal().value(), 25.);
    QCOMPARE(fromTree(treeOf(alone)).toReal().value(), 25.);
    QCOMPARE(commented.toReal().value(), 5.);
    QCOMPARE(int(alone.toReal().format()), int(Cn::Real));
}

void TestAnalyzer::recompilesWhenStoreChanges()
{
    Variables vars;
    vars.modify(QStringLiteral("f"), Expression(QStringLiteral("x->x^2")));
    vars.modify(QStringLiteral("k"), 1.);
    Analyzer a(&vars);
    a.setExpression(Expression(QStringLiteral("x->f(x)+k")));
    Cn x(2.);
    a.setStack({&x});
    // f(2) + k = 4 + 1 = 5. Neither the expression nor the stack is set again below, so each new
    // value has to come from the analyzer noticing the change in the store.
    QCOMPARE(a.calculateLambda().toReal().value(), 5.);
    vars.modify(QStringLiteral("f"), Expression(QStringLiteral("x->x^3")));
    // The cube replaces the square: 8 + 1 = 9. A program with the old body of f built in would
    // still give 5.
    QCOMPARE(a.calculateLambda().toReal().value(), 9.);
    vars.modify(QStringLiteral("k"), 10.);
    QCOMPARE(a.calculateLambda().toReal().value(), 18.);

    // A parameter given in another format changes the result's format too.
    x.setValue(2., Cn::Integer);
    // With x and k both integers the sum 8 + 1 = 9 becomes an integer, where the same number was a
    // real one before.
    vars.modify(QStringLiteral("k"), Expression(Cn(1., Cn::Integer)));
    const Cn r = a.calculateLambda().toReal();
    QCOMPARE(r.value(), 9.);
    QCOMPARE(int(r.format()), int(Cn::Integer));
}

// Recursive functions are not compiled; evaluation depth is bounded per point, and a point
// that recurses too deep reports it without spoiling the other points.
void TestAnalyzer::recursiveFunctionInLambda()
{
    Variables vars;
    vars.modify(QStringLiteral("f"), Expression(QStringLiteral("n->piecewise{n<=0 ? 0, ? 1+f(n-1)}")));
    Analyzer a(&vars);
    a.setExpression(Expression(QStringLiteral("x->f(x)")));
    QVERIFY(a.isCorrect());
    Cn x;
    a.setStack({&x});
    x.setValue(10.);
    QCOMPARE(a.calculateLambda().toReal().value(), 10.);
    // A million nested calls exceed the depth limit, so the value is NaN and the reason is in the
    // error list.
    x.setValue(1e6);
    QVERIFY(std::isnan(a.calculateLambda().toReal().value()));
    QVERIFY(a.errors().contains(QStringLiteral("recursion too deep")));
    x.setValue(3.);
    // The errors of the deep point have not been flushed, and the next point still evaluates to
    // its right value.
    QCOMPARE(a.calculateLambda().toReal().value(), 3.);
}

void TestAnalyzer::incorrectExpression()
{
    Analyzer a;
    a.setExpression(Expression(QStringLiteral("2+")));
    QVERIFY(!a.isCorrect());
    QVERIFY(!a.errors().isEmpty());
    // An expression that did not parse gives nothing to evaluate: calculate() returns an empty
    // expression, calculateLambda() a NaN and type() the error type, so callers can go on without
    // a check before each call.
    QVERIFY(a.calculate().isEmpty());
    QVERIFY(!a.errors().isEmpty());
    QVERIFY(std::isnan(a.calculateLambda().toReal().value()));
    QVERIFY(a.type().isError());

    a.setExpression(Expression(QStringLiteral("x->x")));
    // The lambda has one parameter and the stack has no entry for it. The evaluation has to report
    // this and must not read beyond the stack.
    a.setStack({});
    QVERIFY(std::isnan(a.calculateLambda().toReal().value()));
    QVERIFY(!a.errors().isEmpty());
    // The expression itself is fine and the error came from evaluating it, so flushing is enough
    // to make the analyzer correct again.
    a.flushErrors();
    QVERIFY(a.isCorrect());
}

void TestAnalyzer::simplifyKeepsParameters()
{
    Analyzer a;
    a.setExpression(Expression(QStringLiteral("(x, y)->x+0*y")));
    a.simplify();
    QVERIFY(a.isCorrect());
    // 0*y can vanish from the body, but y stays a parameter. Stacks are bound by position, so
    // dropping it would shift the entries or leave one too many.
    QCOMPARE(a.expression().bvarList(), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));

    a.setExpression(Expression(QStringLiteral("2*3")));
    a.simplify();
    // Without parameters the simplified expression is the number itself, which can be read without
    // evaluating.
    QCOMPARE(a.expression().toReal().value(), 6.);
}

void TestAnalyzer::derivatives()
{
    Analyzer a;
    a.setExpression(Expression(QStringLiteral("(x, y)->x^3+y")));
    a.simplify();
    const Expression d = a.derivative(QStringLiteral("x"));
    QVERIFY(a.isCorrect());
    // The derivative 3*x^2 no longer needs y but keeps both parameters, so the stack of the
    // original function fits it too. At x = 2 it gives 12.
    QCOMPARE(d.bvarList(), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    Analyzer b;
    b.setExpression(d);
    Cn x(2.), y(7.);
    b.setStack({&x, &y});
    QCOMPARE(b.calculateLambda().toReal().value(), 12.);

    Cn at(2.);
    // This overload takes a point and returns a number: 12 at (2, 7), the derivative by the first
    // parameter. The tolerance allows for rounding in the way it is computed.
    QVERIFY(std::fabs(a.derivative(QVector<Object*>{&at, &y}) - 12.) < 1e-8);
    // The point is passed by address, so the call could change it; the caller's number must be the
    // same afterwards.
    QCOMPARE(at.value(), 2.);
    Cn ten(10.);
    a.setExpression(Expression(QStringLiteral("x->sin(x)")));
    QVERIFY(std::fabs(a.derivative(QVector<Object*>{&ten}) - std::cos(10.)) < 1e-8);
}

// The guiless main runs the tests under a core application, so they need no display. The include
// after it brings in the meta-object code for a class declared in a source file.
QTEST_GUILESS_MAIN(TestAnalyzer)
#include "tst_analyzer.moc"
