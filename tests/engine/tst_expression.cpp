// SPDX-License-Identifier: MIT
#include "ast.h"
#include "expressiontree.h"
#include <Zorvan/expression.h>
#include "printer.h"
#include <Zorvan/zorvanutils.h>

#include <QtTest>

#include <cmath>

using namespace Zorvan;
using Ast::Kind;
using Ast::Node;
using Ast::NodePtr;
using Ast::Op;

namespace {

// Leaves kind at the Node default, unlike name() and op(), so that default has to remain the
// number kind.
NodePtr num(double value, Cn::ValueFormat format = Cn::Integer)
{
    auto n = std::make_shared<Node>();
    n->value = value;
    n->format = format;
    return n;
}

// The text is taken as Latin-1, so pass plain ASCII names; a UTF-8 Greek letter would turn into
// several wrong characters.
NodePtr name(const char* text)
{
    auto n = std::make_shared<Node>();
    n->kind = Kind::Name;
    n->name = QLatin1String(text);
    return n;
}

// Does not check that the number of children suits the operator; the caller has to build a valid
// node.
NodePtr op(Op o, QVector<NodePtr> children)
{
    auto n = std::make_shared<Node>();
    n->kind = Kind::Apply;
    n->op = o;
    n->children = std::move(children);
    return n;
}

} // namespace

// Makes NodePtr known to Qt's meta-type system, so that it can be a column type in the test
// tables. The macro specializes a Qt template and therefore must stand outside any namespace.
Q_DECLARE_METATYPE(NodePtr)

class TestExpression : public QObject
{
    Q_OBJECT

private slots:
    void printBuiltTrees_data();
    void printBuiltTrees();
    void numbers_data();
    void numbers();
    void declarationsEquationsLambdas();
    void values_data();
    void values();
    void vectors();
    void whatType_data();
    void whatType();
    void sharingAndState();
    void variants();
};

// Trees built by other passes (the simplifier, the derivative) must print as text that reads
// back to the same tree, negative numbers included.
void TestExpression::printBuiltTrees_data()
{
    QTest::addColumn<NodePtr>("tree");
    QTest::addColumn<QString>("printed");

    QTest::newRow("negative factor") << op(Op::Times, {num(-3), name("x")}) << "-3*x";
    QTest::newRow("negative second factor") << op(Op::Times, {name("x"), num(-3)}) << "x*-3";
    // The parentheses keep the sign in the base: (-2)^2 is 4, while negating after the power would
    // give -4.
    QTest::newRow("negative base") << op(Op::Power, {num(-2), num(2)}) << "(-2)^2";
    // A negative exponent needs no parentheses, since the sign directly after ^ can belong to
    // nothing else.
    QTest::newRow("negative exponent") << op(Op::Power, {name("x"), num(-1)}) << "x^-1";
    QTest::newRow("negative real exponent") << op(Op::Power, {name("x"), num(-0.5, Cn::Real)}) << "x^-0.5";
    QTest::newRow("minus a negative") << op(Op::Minus, {name("x"), num(-3)}) << "x-(-3)";
    // A negated 3 and the literal -3 are different trees with the same value. The parentheses keep
    // them apart, because a bare -3 reads back as the literal.
    QTest::newRow("negated literal") << op(Op::Negate, {num(3)}) << "-(3)";
    QTest::newRow("negated negative") << op(Op::Negate, {num(-3)}) << "-(-3)";
    // Without the parentheses the sign could apply to 3! and give -6.
    QTest::newRow("negative factorial") << op(Op::Factorial, {num(-3)}) << "(-3)!";
    // The grouping does not change the value here or in the next row, but it must survive for the
    // text to read back to the same nesting.
    QTest::newRow("sum inside sum") << op(Op::Plus, {name("a"), op(Op::Plus, {name("b"), name("c")})}) << "a+(b+c)";
    QTest::newRow("product first in product") << op(Op::Times, {op(Op::Times, {name("a"), name("b")}), name("c")}) << "(a*b)*c";
    // Reading from left to right already gives this nesting, so no parentheses are printed. The
    // next row needs them: 12/(2*3) is 2, but 12/2*3 is 18.
    QTest::newRow("quotient in product") << op(Op::Times, {op(Op::Divide, {name("a"), name("b")}), name("c")}) << "a/b*c";
    QTest::newRow("product in quotient") << op(Op::Divide, {name("a"), op(Op::Times, {name("b"), name("c")})}) << "a/(b*c)";
    // The ".0" carries the Real format; "2" would read back as an Integer and compare unequal.
    QTest::newRow("real integral value") << op(Op::Times, {num(2, Cn::Real), name("x")}) << "2.0*x";
    // The space separates the factorial from the equals sign, which would otherwise run together
    // as "!=".
    QTest::newRow("factorial before equal") << op(Op::Eq, {op(Op::Factorial, {name("n")}), num(1)}) << "n! =1";
    QTest::newRow("sum of negatives") << op(Op::Plus, {num(-1), num(-2)}) << "-1+-2";
}

// Checks both directions: the tree gives the exact text, and the text gives the tree again.
void TestExpression::printBuiltTrees()
{
    QFETCH(NodePtr, tree);
    QFETCH(QString, printed);
    QCOMPARE(print(tree), printed);
    const Expression back(printed);
    // Checked before the comparison, so that unreadable output is reported with the parser's own
    // errors.
    QVERIFY2(back.isCorrect(), qPrintable(back.error().join(QLatin1Char('|'))));
    QVERIFY(back == fromTree(tree));
}

// The format travels as an int, and numbers() casts it back to Cn::ValueFormat.
void TestExpression::numbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("printed");

    QTest::newRow("tenth") << 0.1 << int(Cn::Real) << "0.1";
    QTest::newRow("small") << 1e-5 << int(Cn::Real) << "1e-05";
    QTest::newRow("twelve digits") << 123456789012. << int(Cn::Integer) << "123456789012";
    // 1e20 lies above the 64-bit integer range, which ends near 9.2e18 when signed, so printing
    // cannot go through such an integer. The same value in Real format uses an exponent, as the
    // next row shows.
    QTest::newRow("large integer keeps digits") << 1e20 << int(Cn::Integer) << "100000000000000000000";
    QTest::newRow("large real") << 1e20 << int(Cn::Real) << "1e+20";
    QTest::newRow("real two") << 2. << int(Cn::Real) << "2.0";
    // Sixteen digits are enough here to get the same double back; fewer would read as a different
    // value.
    QTest::newRow("third") << 1. / 3 << int(Cn::Real) << "0.3333333333333333";
    // Floating point treats -0.0 and 0.0 as equal, so the printed text is what pins the sign.
    QTest::newRow("negative zero") << -0. << int(Cn::Real) << "-0.0";
    QTest::newRow("infinity") << double(HUGE_VAL) << int(Cn::Real) << "inf";
    QTest::newRow("minus infinity") << -double(HUGE_VAL) << int(Cn::Real) << "-inf";
    QTest::newRow("nan") << double(NAN) << int(Cn::Real) << "nan";
    QTest::newRow("true") << 1. << int(Cn::Boolean) << "true";
    QTest::newRow("false") << 0. << int(Cn::Boolean) << "false";
}

// Every number prints as text that reads back to the same value.
void TestExpression::numbers()
{
    QFETCH(double, value);
    QFETCH(int, format);
    QFETCH(QString, printed);
    const Expression e{Cn(value, Cn::ValueFormat(format))};
    QCOMPARE(e.toString(), printed);
    QVERIFY(e.isReal());
    const Cn back = Expression(printed).toReal();
    // NaN is unequal even to itself, so isnan() has to replace the comparison.
    if (std::isnan(value))
        QVERIFY(std::isnan(back.value()));
    else if (!std::isinf(value) && format != Cn::Boolean)
        QCOMPARE(back, Cn(value, Cn::ValueFormat(format)));
}

// Covers taking an expression apart: the parts of a declaration, the two sides of an equation, and
// the parameters and body of a lambda.
void TestExpression::declarationsEquationsLambdas()
{
    const Expression declaration(QStringLiteral("f := x -> x^2"));
    QVERIFY(declaration.isDeclaration());
    QCOMPARE(declaration.name(), QStringLiteral("f"));
    QCOMPARE(declaration.declarationValue().toString(), QStringLiteral("x->x^2"));
    QVERIFY(declaration.declarationValue().isLambda());
    // name() belongs to declarations; a lone variable does not count as a name.
    QVERIFY(Expression(QStringLiteral("x")).name().isEmpty());

    const Expression equation(QStringLiteral("r+p=0"));
    QVERIFY(equation.isEquation());
    // The right side is subtracted from the left with no simplification, so even "-0" remains.
    QCOMPARE(equation.equationToFunction().toString(), QStringLiteral("r+p-0"));
    // The right side moves as one unit: for x=5 and y=1, x-(y+1) is 3, while x-y+1 would be 5.
    QCOMPARE(Expression(QStringLiteral("x=y+1")).equationToFunction().toString(), QStringLiteral("x-(y+1)"));
    const Expression lambdaEquation(QStringLiteral("(x, y)->x^2=y"));
    // A lambda with an equation as its body is not an equation itself, yet equationToFunction()
    // reaches into the body and keeps the parameters.
    QVERIFY(!lambdaEquation.isEquation());
    QCOMPARE(lambdaEquation.equationToFunction().toString(), QStringLiteral("(x, y)->x^2-y"));
    QVERIFY(!Expression(QStringLiteral("x<1")).isEquation());
    // A comparison other than "=" comes back unchanged.
    QCOMPARE(Expression(QStringLiteral("x<1")).equationToFunction().toString(), QStringLiteral("x<1"));

    const Expression lambda(QStringLiteral("(y, x) -> x+y"));
    QVERIFY(lambda.isLambda());
    // The parameters keep the order in which they were written, not the order of use in the body.
    // Arguments are matched by position, so sorting them would swap values.
    QCOMPARE(lambda.bvarList(), (QStringList{QStringLiteral("y"), QStringLiteral("x")}));
    QCOMPARE(lambda.lambdaBody().toString(), QStringLiteral("x+y"));
    // Asking a non-lambda for its parts gives empty results.
    QVERIFY(Expression(QStringLiteral("x+y")).bvarList().isEmpty());
    QVERIFY(Expression(QStringLiteral("x+y")).lambdaBody().isEmpty());
}

void TestExpression::values_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("real");
    QTest::addColumn<bool>("boolean");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("format");

    QTest::newRow("integer") << "3" << true << false << 3. << int(Cn::Integer);
    // The sign is absorbed into the number, so the expression counts as a single real value.
    QTest::newRow("negative integer") << "-3" << true << false << -3. << int(Cn::Integer);
    QTest::newRow("real") << "2.5" << true << false << 2.5 << int(Cn::Real);
    QTest::newRow("pi") << "pi" << true << false << M_PI << int(Cn::Real);
    QTest::newRow("e") << "e" << true << false << M_E << int(Cn::Real);
    QTest::newRow("infinity") << "inf" << true << false << double(HUGE_VAL) << int(Cn::Real);
    // Booleans count as real too, with the values 1 and 0; the format tells them from numbers.
    QTest::newRow("true") << "true" << true << true << 1. << int(Cn::Boolean);
    QTest::newRow("false") << "false" << true << true << 0. << int(Cn::Boolean);
    // Formulas and incorrect text both give a Real 0, so a caller must ask isReal() before
    // trusting a zero from toReal().
    QTest::newRow("formula") << "x+1" << false << false << 0. << int(Cn::Real);
    QTest::newRow("incorrect") << "x+" << false << false << 0. << int(Cn::Real);
}

void TestExpression::values()
{
    QFETCH(QString, text);
    QFETCH(bool, real);
    QFETCH(bool, boolean);
    QFETCH(double, value);
    QFETCH(int, format);
    const Expression e(text);
    QCOMPARE(e.isReal(), real);
    QCOMPARE(e.isBoolean(), boolean);
    QCOMPARE(e.toReal(), Cn(value, Cn::ValueFormat(format)));
    // NaN stands apart from the table because comparing it with an expected value would fail even
    // when it is right.
    QVERIFY(std::isnan(Expression(QStringLiteral("nan")).toReal().value()));
}

void TestExpression::vectors()
{
    const Expression v(QStringLiteral("vector {1, 2.5, x}"));
    QVERIFY(v.isVector());
    QCOMPARE(v.vectorSize(), 3);
    // The elements keep their own formats: 1 is an Integer while 2.5 is a Real.
    QCOMPARE(v.elementAt(0).toReal(), Cn(1., Cn::Integer));
    QCOMPARE(v.elementAt(1).toReal(), Cn(2.5));
    QCOMPARE(v.elementAt(2).toString(), QStringLiteral("x"));
    // One past the end and below zero both give an empty expression, so an index out of range is
    // not an error for the caller.
    QVERIFY(v.elementAt(3).isEmpty());
    QVERIFY(v.elementAt(-1).isEmpty());
    // A non-vector has size 0, so a loop over its elements simply does not run.
    QCOMPARE(Expression(QStringLiteral("x")).vectorSize(), 0);
    QVERIFY(Expression(QStringLiteral("x")).elementAt(0).isEmpty());
}

// Classifies single words. Numbers, operator signs, several words and empty text all give None.
void TestExpression::whatType_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("type");

    QTest::newRow("function") << "sin" << int(Object::Operator);
    QTest::newRow("alias") << "arcsin" << int(Object::Operator);
    QTest::newRow("factorial function") << "factorial" << int(Object::Operator);
    QTest::newRow("constant") << "pi" << int(Object::Value);
    // Qt Test reads these literals as UTF-8, so the source must stay in that encoding.
    QTest::newRow("greek constant") << "π" << int(Object::Value);
    QTest::newRow("boolean") << "true" << int(Object::Value);
    QTest::newRow("keyword") << "piecewise" << int(Object::Container);
    QTest::newRow("logic") << "and" << int(Object::Container);
    QTest::newRow("variable") << "x2" << int(Object::Variable);
    QTest::newRow("greek variable") << "θ" << int(Object::Variable);
    // The whole word has to match: "sine" begins with a known function but is still a variable.
    QTest::newRow("misspelled function") << "sine" << int(Object::Variable);
    QTest::newRow("number") << "2" << int(Object::None);
    QTest::newRow("two words") << "x y" << int(Object::None);
    QTest::newRow("operator") << "+" << int(Object::None);
    QTest::newRow("empty") << "" << int(Object::None);
}

void TestExpression::whatType()
{
    QFETCH(QString, word);
    QFETCH(int, type);
    QCOMPARE(int(Expression::whatType(word)), type);
}

void TestExpression::sharingAndState()
{
    const Expression e(QStringLiteral("// note // x+1"));
    const Expression copy = e;
    // Compares addresses, not contents: a copy shares the tree instead of cloning it.
    QCOMPARE(treeOf(copy).get(), treeOf(e).get());
    QCOMPARE(copy.comments(), QStringList{QStringLiteral("note")});
    // Equality looks at the formula alone. The copy carries a comment and the other side has none,
    // and the spacing differs too.
    QVERIFY(copy == Expression(QStringLiteral("x + 1")));
    QVERIFY(copy != Expression(QStringLiteral("x + 2")));
    // The number format takes part in equality, so equal values can still be unequal expressions.
    QVERIFY(Expression(QStringLiteral("1")) != Expression(QStringLiteral("1.0")));

    // Changing a copy must detach it first; the checks on e below would fail if the error or the
    // comments leaked into the shared state.
    Expression changed = e;
    changed.addError(QStringLiteral("bad type"));
    changed.setComments({QStringLiteral("other")});
    QVERIFY(!changed.isCorrect());
    // An added error suppresses the text even though the formula itself was read without trouble.
    QVERIFY(changed.toString().isEmpty());
    QVERIFY(e.isCorrect());
    QCOMPARE(e.comments(), QStringList{QStringLiteral("note")});

    Expression empty;
    QVERIFY(empty.isEmpty());
    // An empty expression is not correct either, so isCorrect() alone does not separate "nothing
    // entered" from "wrong input".
    QVERIFY(!empty.isCorrect());
    QVERIFY(empty == Expression());
    QVERIFY(empty.toString().isEmpty() && empty.toMathML().isEmpty());
    // setText() reports failure by its return value, and the next call on the same object
    // succeeds, so the old error does not stick.
    QVERIFY(!empty.setText(QStringLiteral("(")));
    QVERIFY(empty.setText(QStringLiteral("x")));
    QCOMPARE(empty.toString(), QStringLiteral("x"));

    // Leading blanks are allowed before the tag. A "<" further inside, as in x<1, does not make a
    // formula MathML.
    QVERIFY(Expression::isMathML(QStringLiteral("  <math/>")));
    QVERIFY(!Expression::isMathML(QStringLiteral("x<1")));
    QVERIFY(!Expression::isMathML(QString()));
}

void TestExpression::variants()
{
    using ZorvanUtils::variantToExpression;
    QCOMPARE(variantToExpression(QStringLiteral("x*2")).toString(), QStringLiteral("x*2"));
    // A string is examined first: markup is read as MathML, other text as a formula.
    QCOMPARE(variantToExpression(QStringLiteral("<math><ci>y</ci></math>")).toString(), QStringLiteral("y"));
    QCOMPARE(variantToExpression(2.5).toReal(), Cn(2.5));
    const Expression e(QStringLiteral("t->t^2"));
    // The round trip must give an equal expression, not merely one with the same value.
    QVERIFY(variantToExpression(ZorvanUtils::expressionToVariant(e)) == e);
    // An invalid variant becomes an empty expression, while bad text, below, gives one that is not
    // correct.
    QVERIFY(variantToExpression(QVariant()).isEmpty());
    QVERIFY(!variantToExpression(QStringLiteral("1+")).isCorrect());
}

// Starts a core application, with no GUI or display needed.
QTEST_GUILESS_MAIN(TestExpression)
#include "tst_expression.moc"
