// SPDX-License-Identifier: MIT
#include <parser.h>
#include <printer.h>
#include <simplifier.h>

#include <Zorvan/analyzer.h>
#include <Zorvan/expression.h>
#include <Zorvan/variables.h>

#include <QtTest>

using namespace Zorvan;

namespace {

// Tests simplify() by sending formulas through the whole chain: parse the text, simplify the tree,
// print it, and compare the printed text with what a table row expects. The domain test goes one
// step further and evaluates the printed result at a point through an Analyzer, to see whether it
// is NaN there. Trees too deep for the parser are assembled node by node and go to simplify()
// directly. Each `_data` slot fills the table that the slot of the same name reads row by row.
Ast::NodePtr parsed(const QString& text)
{
    const ParseResult result = parse(text);
    // Errors are logged and not asserted, and the tree is returned even then, so a row with a
    // typing mistake shows the parser's message beside the check that fails later.
    if (!result.errors.isEmpty())
        qWarning() << text << result.errors;
    return result.tree;
}

// Built by hand so that the depth is not limited by the parser's nesting limit.
Ast::NodePtr makeNode(Ast::Kind kind, Ast::Op op, QVector<Ast::NodePtr> children)
{
    auto node = std::make_shared<Ast::Node>();
    node->kind = kind;
    node->op = op;
    node->children = std::move(children);
    return node;
}

Ast::NodePtr makeName(const QString& name)
{
    auto node = std::make_shared<Ast::Node>();
    node->kind = Ast::Kind::Name;
    node->name = name;
    return node;
}

// The value is a double and the format alone marks the node as an integer. Nothing is checked
// here, so the caller must pass a whole number.
Ast::NodePtr makeInteger(double value)
{
    auto node = std::make_shared<Ast::Node>();
    node->kind = Ast::Kind::Number;
    node->format = Cn::Integer;
    node->value = value;
    return node;
}

} // namespace

class tst_Simplifier : public QObject
{
    Q_OBJECT

private slots:
    void rules_data();
    void rules();
    void numberFormats_data();
    void numberFormats();
    void keepsDomain_data();
    void keepsDomain();
    void lambdaKeepsParameters();
    void deepTrees();
    void nullTree();
};

// The expected column is parsed and printed before the comparison, so it must be valid syntax
// itself. An input that has to stay as it is repeats its own text there.
void tst_Simplifier::rules_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("integer folding") << "2+3*4" << "14";
    QTest::newRow("real folding") << "1.5+1" << "2.5";
    // Grouped from the right this is 2^9 = 512; grouping from the left would give 8^2 = 64.
    QTest::newRow("right associative power") << "2^3^2" << "512";
    QTest::newRow("negative exponent") << "2^-1" << "0.5";
    // One third has no exact double, so the division is left standing, while 2^-1 above folds
    // because 0.5 is exact.
    QTest::newRow("a third stays exact") << "1/3" << "1/3";
    // A quotient of integers is real even when it comes out whole, hence 2.0 and not 2.
    // numberFormats() checks the format for the same input.
    QTest::newRow("exact quotient") << "6/3" << "2.0";
    QTest::newRow("x+0") << "x+0" << "x";
    QTest::newRow("0+x") << "0+x" << "x";
    QTest::newRow("x*1") << "x*1" << "x";
    QTest::newRow("x*0") << "x*0" << "0";
    QTest::newRow("0/x") << "0/x" << "0";
    QTest::newRow("x^1") << "x^1" << "x";
    QTest::newRow("x^0") << "x^0" << "1";
    QTest::newRow("1^x") << "1^x" << "1";
    QTest::newRow("x-x") << "x-x" << "0";
    QTest::newRow("double negation") << "-(-x)" << "x";
    QTest::newRow("equal terms") << "x+x" << "2*x";
    // The brackets have to be opened before terms are collected: x gets 1+1 = 2 and y gets 1-1 =
    // 0, so y disappears.
    QTest::newRow("terms cancel across brackets") << "(x+y)+(x-y)" << "2*x";
    QTest::newRow("coefficients add") << "3*x-x+y" << "2*x+y";
    QTest::newRow("negative result") << "x-2*x" << "-x";
    QTest::newRow("halves") << "x/2+x/2" << "x";
    QTest::newRow("equal factors") << "x*x*x" << "x^3";
    QTest::newRow("exponents add") << "x^2*x^3" << "x^5";
    QTest::newRow("power of power") << "(x^2)^3" << "x^6";
    QTest::newRow("factor cancels") << "x*y/x" << "y";
    // The constants 2 and 4 reduce to 1/2, which is written as a division by 2 and not as a factor
    // 0.5.
    QTest::newRow("fraction reduced") << "2*x/4" << "x/2";
    QTest::newRow("constant first") << "x*2" << "2*x";
    QTest::newRow("constants gathered") << "3*x*2" << "6*x";
    QTest::newRow("numbers of a sum fold") << "x+1+2" << "x+3";
    QTest::newRow("order kept") << "1-x" << "1-x";
    QTest::newRow("sum as a factor") << "(x+1)*(x+1)" << "(x+1)^2";
    QTest::newRow("negation of a sum kept") << "-(x+y)" << "-(x+y)";
    QTest::newRow("exact function value") << "sqrt(4)+sin(0)" << "2.0";
    QTest::newRow("inexact function value kept") << "sqrt(2)" << "sqrt(2)";
    QTest::newRow("cos(pi)") << "cos(pi)" << "-1.0";
    // The double nearest to pi is not pi, and its sine is a tiny non-zero number. Folding to 0
    // would change the value, whereas cos(pi) above rounds to exactly -1.
    QTest::newRow("sin(pi) is not 0 in doubles") << "sin(pi)" << "sin(pi)";
    QTest::newRow("pi stays a symbol") << "2*pi" << "2*pi";
    QTest::newRow("division by zero kept") << "1/0" << "1/0";
    QTest::newRow("mod by zero kept") << "mod(3, 0)" << "mod(3, 0)";
    // A folded call gives what evaluation gives.
    QTest::newRow("round just below a half") << "round(0.49999999999999994)" << "0";
    QTest::newRow("negative base, real exponent kept") << "(-8)^(1/3)" << "(-8)^(1/3)";
    QTest::newRow("comparison") << "1<2" << "true";
    QTest::newRow("logic") << "true and not false" << "true";
    QTest::newRow("inside a call") << "f(x+0, 2*3)" << "f(x, 6)";
    QTest::newRow("vector") << "vector {x+0, 2*3}" << "vector {x, 6}";
    // The condition 1>2 is decided and its branch goes. The condition x>0 is undecided and stays,
    // with its own value simplified.
    QTest::newRow("piecewise false branch dropped")
        << "piecewise { 1>2 ? x, x>0 ? x*1, ? y }" << "piecewise { x>0 ? x, ? y }";
    QTest::newRow("piecewise true branch taken") << "piecewise { 2>1 ? x+x, ? y }" << "2*x";
    // The only condition is false and there is no default branch, so no value is left and the
    // result is nan.
    QTest::newRow("piecewise with no branch") << "piecewise { 1>2 ? x }" << "nan";
    QTest::newRow("sum body") << "sum(k*1 : k=1..3)" << "sum(k : k=1..3)";
    QTest::newRow("declaration") << "a := x+x" << "a := 2*x";
    // Several rules chain here: the exponent 2-1 folds to 1, x^1 becomes x, and the factor 1 drops
    // out.
    QTest::newRow("derivative shape") << "2*x^(2-1)*1" << "2*x";
}

// The result, and its stability: a second pass and a pass over the printed result change nothing.
void tst_Simplifier::rules()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    const Ast::NodePtr tree = parsed(input);
    // A row that gives no tree stops here, before anything is done with the null pointer.
    QVERIFY(tree);
    const Ast::NodePtr once = simplify(tree);
    QVERIFY(once);
    QCOMPARE(print(once.get()), print(parsed(expected).get()));
    QCOMPARE(print(simplify(once).get()), print(once.get()));
    // Parsing the printed text again catches output that the parser would read as a different,
    // further reducible tree.
    QCOMPARE(print(simplify(parsed(print(once.get()))).get()), print(once.get()));
}

void tst_Simplifier::numberFormats_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("format");

    QTest::newRow("integer product") << "2*3" << int(Cn::Integer);
    // The product 5 is whole, but one real factor is enough to make the result real.
    QTest::newRow("real factor") << "2.5*2" << int(Cn::Real);
    QTest::newRow("integer power") << "2^10" << int(Cn::Integer);
    QTest::newRow("quotient is real") << "6/3" << int(Cn::Real);
    QTest::newRow("floor is integer") << "floor(2.5)" << int(Cn::Integer);
    QTest::newRow("sqrt is real") << "sqrt(4)" << int(Cn::Real);
    QTest::newRow("abs of integer") << "abs(-3)" << int(Cn::Integer);
}

void tst_Simplifier::numberFormats()
{
    QFETCH(QString, input);
    QFETCH(int, format);
    const Ast::NodePtr result = simplify(parsed(input));
    QVERIFY(result);
    // An input that was not folded to a single number fails here, before its format is compared.
    QCOMPARE(result->kind, Ast::Kind::Number);
    QCOMPARE(int(result->format), format);
}

// A rewrite that drops a sub-expression keeps the points where that sub-expression is
// undefined: the simplified formula is NaN at the point exactly when `nan` says.
void tst_Simplifier::keepsDomain_data()
{
    QTest::addColumn<QString>("input");
    // Values in this column carry a decimal point, as in -1., because a Qt Test row must supply
    // exactly the type declared for the column.
    QTest::addColumn<double>("x");
    QTest::addColumn<bool>("nan");

    QTest::newRow("0*ln(x), outside") << "0*ln(x)" << -1. << true;
    QTest::newRow("0*ln(x), inside") << "0*ln(x)" << 2. << false;
    QTest::newRow("0*ln(x)+2 at -8") << "0*ln(x)+2" << -8. << true;
    QTest::newRow("f/f outside") << "sqrt(x)/sqrt(x)" << -1. << true;
    QTest::newRow("f/f inside") << "sqrt(x)/sqrt(x)" << 4. << false;
    QTest::newRow("f/f beside another factor") << "sqrt(x)*3/sqrt(x)" << -1. << true;
    // The root's argument is -x^2-1, which is negative for every real x. At 0 it is sqrt(-1), so
    // the result may not shrink to -1.
    QTest::newRow("defined nowhere") << "sqrt(-x^2-1)*0-1" << 0. << true;
    QTest::newRow("f-f") << "ln(x)-ln(x)" << -2. << true;
    // The two asin terms cancel to coefficient 0, but asin(3) is undefined, so a bare 1 would be
    // wrong at this point.
    QTest::newRow("f-f collected in a longer sum") << "2*asin(x)+1-asin(x)*2" << 3. << true;
    QTest::newRow("f^0") << "ln(x)^0" << -1. << true;
    QTest::newRow("f^0 inside") << "ln(x)^0" << 3. << false;
    QTest::newRow("1^f") << "1^acos(x)" << 2. << true;
    QTest::newRow("0/f") << "0/ln(x)" << -1. << true;
    QTest::newRow("zero times a real power") << "x^0.5*0" << -4. << true;
    QTest::newRow("zero times nan") << "0*nan" << 1. << true;
    // The coefficients 0 and 1 add up to 1, so ln(x) itself remains, and ln(5) is an ordinary
    // number.
    QTest::newRow("a term that comes back") << "0*ln(x)+ln(x)" << 5. << false;
    // Where the dropped part is defined everywhere the rewrite applies as before.
    QTest::newRow("0*sin(x)") << "0*sin(x)" << 1e300 << false;
    QTest::newRow("0*2^x") << "0*2^x" << -3. << false;
    // A zero divisor is not a point that is kept: x/x becomes 1 and gives a number at 0, although
    // 0/0 is NaN. What is kept are points where f itself is undefined, as in the sqrt(x)/sqrt(x)
    // rows.
    QTest::newRow("x/x") << "x/x" << 0. << false;
}

void tst_Simplifier::keepsDomain()
{
    QFETCH(QString, input);
    QFETCH(double, x);
    QFETCH(bool, nan);
    const QString simplified = print(simplify(parsed(input)).get());

    auto variables = QSharedPointer<Variables>::create();
    variables->modify(QStringLiteral("x"), x);
    Analyzer analyzer(variables);
    analyzer.setExpression(Expression(simplified));
    QVERIFY2(analyzer.isCorrect(), qPrintable(simplified));
    const double value = analyzer.calculate().toReal().value();
    // This fails both ways: when a rewrite lost an undefined point, and when it made a defined
    // point undefined.
    QVERIFY2(std::isnan(value) == nan, qPrintable(QStringLiteral("%1 gives %2").arg(simplified).arg(value)));
    // A simplified formula is stable.
    QCOMPARE(print(simplify(parsed(simplified)).get()), simplified);
}

// The body reduces to 0 and no longer mentions x or y, yet both parameters must stay, in order, or
// the function would take a different number of arguments.
void tst_Simplifier::lambdaKeepsParameters()
{
    const Ast::NodePtr result = simplify(parsed(QStringLiteral("(x, y)->0*x+y-y")));
    QVERIFY(result);
    QCOMPARE(result->kind, Ast::Kind::Lambda);
    QCOMPARE(result->bvars, QStringList({QStringLiteral("x"), QStringLiteral("y")}));
    QCOMPARE(print(result->children[0].get()), QStringLiteral("0"));
}

// Trees deeper than any recursion could take, built by hand: negations, a long left-nested sum
// and a power tower.
void tst_Simplifier::deepTrees()
{
    // The depth is even, so the negations cancel in pairs and leave x; an odd depth would leave
    // -x.
    const int depth = 100000;
    Ast::NodePtr negations = makeName(QStringLiteral("x"));
    Ast::NodePtr sum = makeName(QStringLiteral("x"));
    for (int i = 0; i < depth; ++i) {
        negations = makeNode(Ast::Kind::Apply, Ast::Op::Negate, {negations});
        // The previous sum becomes the left operand, giving ((x+1)+1)+1 and so on. The ones must
        // be gathered over all levels to give x+100000.
        sum = makeNode(Ast::Kind::Apply, Ast::Op::Plus, {sum, makeInteger(1)});
    }
    QCOMPARE(print(simplify(negations).get()), QStringLiteral("x"));
    QCOMPARE(print(simplify(sum).get()), QStringLiteral("x+100000"));

    Ast::NodePtr tower = makeName(QStringLiteral("x"));
    for (int i = 0; i < 3000; ++i)
        tower = makeNode(Ast::Kind::Apply, Ast::Op::Power, {makeName(QStringLiteral("x")), tower});
    // Every base and exponent is the name x, so there is no constant to fold and the top node must
    // still be a power.
    const Ast::NodePtr simplified = simplify(tower);
    QVERIFY(simplified);
    QCOMPARE(simplified->op, Ast::Op::Power);

    // Let go of the long chains without a deep chain of destructors.
    while (negations->kind == Ast::Kind::Apply) {
        // The copy keeps the child alive while the assignment lets go of its parent, so the chain
        // is released one node at a time.
        Ast::NodePtr next = negations->children[0];
        negations = next;
    }
    while (sum->kind == Ast::Kind::Apply) {
        Ast::NodePtr next = sum->children[0];
        sum = next;
    }
}

void tst_Simplifier::nullTree()
{
    QVERIFY(!simplify(nullptr));
}

// No application object is created, so tests added here cannot count on one being there.
QTEST_APPLESS_MAIN(tst_Simplifier)

#include "tst_simplifier.moc"
