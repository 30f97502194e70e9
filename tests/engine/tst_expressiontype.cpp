// SPDX-License-Identifier: MIT
#include <Zorvan/expressiontype.h>

#include <QtTest>

using namespace Zorvan;

// Checks how expression types reduce to one another, print and expose their parts, on types
// assembled by small builders instead of parsed formulas. Declaring the metatype lets
// ExpressionType values sit in QTest data tables. Each _data slot fills rows that QTest feeds one
// at a time to the slot of the same name, where QFETCH reads the columns by name.
Q_DECLARE_METATYPE(Zorvan::ExpressionType)

namespace {

ExpressionType value() { return ExpressionType(ExpressionType::Value); }
ExpressionType any() { return ExpressionType(ExpressionType::Any); }
// A size of -1 stands for a vector of any length, as the canReduceTo rows use it.
ExpressionType vec(const ExpressionType& e, int n) { return ExpressionType(ExpressionType::Vector, e, n); }
// The last entry is the result and those before it are the arguments, so three reals make a
// function of two arguments that prints as "(real, real) -> real".
ExpressionType fn(const QList<ExpressionType>& types)
{
    ExpressionType t(ExpressionType::Lambda);
    for (const ExpressionType& p : types)
        t.addParameter(p);
    return t;
}

} // namespace

class TestExpressionType : public QObject
{
    Q_OBJECT

private slots:
    void canReduceTo_data()
    {
        QTest::addColumn<ExpressionType>("from");
        QTest::addColumn<ExpressionType>("to");
        QTest::addColumn<bool>("reduces");

        const ExpressionType f2 = fn({value(), value(), value()});
        QTest::newRow("value to value") << value() << value() << true;
        QTest::newRow("any to vector") << any() << vec(value(), 2) << true;
        QTest::newRow("lambda to any") << f2 << any() << true;
        QTest::newRow("error to any") << ExpressionType() << any() << false;
        QTest::newRow("value to error") << value() << ExpressionType() << false;
        QTest::newRow("vector sizes equal") << vec(value(), 2) << vec(value(), 2) << true;
        // The open size is on the target side here: 3 reduces to -1, while the next row shows that
        // 3 does not reduce to 2.
        QTest::newRow("vector of any size") << vec(value(), 3) << vec(value(), -1) << true;
        QTest::newRow("vector sizes differ") << vec(value(), 3) << vec(value(), 2) << false;
        QTest::newRow("vector to value") << vec(value(), 2) << value() << false;
        QTest::newRow("same function") << f2 << fn({value(), value(), value()}) << true;
        QTest::newRow("parameter count differs") << f2 << fn({value(), value()}) << false;
        // The argument types agree, so only the result, a vector against a real, can cause the
        // refusal.
        QTest::newRow("result differs") << fn({value(), value(), vec(value(), 2)}) << f2 << false;
        QTest::newRow("curve to vector of any size")
            << fn({value(), vec(value(), 2)}) << fn({value(), vec(value(), -1)}) << true;
        QTest::newRow("any result") << fn({value(), any()}) << fn({value(), value()}) << true;
    }
    void canReduceTo()
    {
        QFETCH(ExpressionType, from);
        QFETCH(ExpressionType, to);
        QFETCH(bool, reduces);
        QCOMPARE(from.canReduceTo(to), reduces);
    }

    void toString_data()
    {
        QTest::addColumn<ExpressionType>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("value") << value() << "real";
        QTest::newRow("vector") << vec(value(), 2) << "vector<real, 2>";
        QTest::newRow("function of two") << fn({value(), value(), value()}) << "(real, real) -> real";
        QTest::newRow("curve") << fn({value(), vec(value(), 3)}) << "real -> vector<real, 3>";
        QTest::newRow("error") << ExpressionType() << "error";
    }
    void toString()
    {
        QFETCH(ExpressionType, type);
        QFETCH(QString, text);
        QCOMPARE(type.toString(), text);
    }

    void accessors()
    {
        // parameters() counts the result too, so this function of one argument has two entries.
        const ExpressionType f = fn({value(), vec(value(), 2)});
        QCOMPARE(f.parameters().size(), 2);
        QCOMPARE(f.returnValue(), vec(value(), 2));
        QCOMPARE(f.returnValue().contained(), value());
        QCOMPARE(f.returnValue().size(), 2);
        // Asking a type that is not a function for its result gives the error type.
        QVERIFY(value().returnValue().isError());
    }
};

QTEST_GUILESS_MAIN(TestExpressionType)
#include "tst_expressiontype.moc"
