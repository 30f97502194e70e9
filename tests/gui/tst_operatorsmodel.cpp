// SPDX-License-Identifier: MIT
#include <Zorvan/expression.h>
#include <Zorvan/language.h>
#include <Zorvan/variables.h>
#include <ZorvanGui/operatorsmodel.h>

#include <QtTest>

using Zorvan::Expression;
namespace Language = Zorvan::Language;
using Zorvan::OperatorsModel;

// Holds OperatorsModel against its sources: the engine's language table for the built-in rows and
// a variable store for the rows that follow them. Built-in rows are looked up by name, variable
// rows by number, counting from the number of built-ins. The help texts are compared as rich text,
// in which the parameter being typed is bold. Each test works on its own model or on static
// functions, so no state passes between them.
class TestOperatorsModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyBuiltinIsListed();
    void variablesFollowTheLanguage();
    void parameterHelp_data();
    void parameterHelp();
    void userFunctionHelp_data();
    void userFunctionHelp();
    void lastWord_data();
    void lastWord();
};

namespace {

// The language table holds UTF-8 C strings. Aliases may be null, so callers test them before
// converting; otherwise an empty name would join the list.
QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Every entry of the engine's language table has its row, found by its name (and by its other
// name), with a description and an example that parses; rows of functions show the signature.
void TestOperatorsModel::everyBuiltinIsListed()
{
    OperatorsModel model;
    QCOMPARE(model.columnCount(), 4);
    QStringList names;
    for (const Language::Function& f : Language::functions()) {
        names << utf8(f.name);
        if (f.alias)
            names << utf8(f.alias);
    }
    // Taken right after the functions were collected, so that a smaller index in `names` means a
    // function. Filling in other names before this line would make the signature checks below hit
    // rows of another kind.
    const int functionNames = names.size();
    for (const Language::Keyword& k : Language::keywords())
        names << utf8(k.word);
    for (const Language::Operator& o : Language::operators()) {
        names << utf8(o.spelling);
        if (o.alternative)
            names << utf8(o.alternative);
    }
    for (const Language::Constant& c : Language::constants()) {
        names << utf8(c.name);
        if (c.alias)
            names << utf8(c.alias);
    }
    // The notations read beside the table's spellings, θ and theta among them.
    QStringList notations;
    // Notations are collected from the model itself and not from a table. What is asserted
    // independently is that θ and theta are among them; the loop below then checks their texts
    // like the others.
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.index(row, 0).data(OperatorsModel::KindRole).toInt() == OperatorsModel::NotationKind)
            notations << model.index(row, 0).data().toString();
    }
    QVERIFY(notations.contains(QString::fromUtf8("\u03b8")) && notations.contains(QStringLiteral("theta")));
    names << notations;
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        const QModelIndex index = model.indexForOperatorName(name);
        QVERIFY2(index.isValid(), qPrintable(name));
        const auto column = [&](int c) { return index.sibling(index.row(), c).data().toString(); };
        // An alias has a row of its own that shows the alias, not the main name of the function.
        QCOMPARE(column(OperatorsModel::NameColumn), name);
        QVERIFY2(!column(OperatorsModel::DescriptionColumn).isEmpty(), qPrintable(name));
        const Expression example(column(OperatorsModel::ExampleColumn));
        QVERIFY2(example.isCorrect(), qPrintable(name + QLatin1String(": ") + example.error().join(QLatin1Char(' '))));
        if (i < functionNames) {
            QCOMPARE(index.data(OperatorsModel::KindRole).toInt(), int(OperatorsModel::FunctionKind));
            QVERIFY(column(OperatorsModel::ParametersColumn).startsWith(name + QLatin1Char('(')));
        }
    }
    // Lookups alone would not notice surplus rows. Equal counts mean that the model has no row
    // beyond the collected names.
    QCOMPARE(model.rowCount(), names.size());
    QVERIFY(!model.indexForOperatorName(QStringLiteral("sine")).isValid());
}

void TestOperatorsModel::variablesFollowTheLanguage()
{
    OperatorsModel model;
    // The number of built-in rows is also the row of the first variable, since variables are
    // appended after them.
    const int builtins = model.rowCount();
    auto store = QSharedPointer<Zorvan::Variables>::create();
    store->modify(QStringLiteral("f"), Expression(QStringLiteral("(x, y)->x*y")));
    store->modify(QStringLiteral("a"), 2.);
    model.setVariables(store);
    // The model is asked to refresh after the store is set, and again after it is taken away,
    // before its rows are counted.
    model.updateInformation();
    QCOMPARE(model.rowCount(), builtins + 2);
    // The store got f before a, but the rows come in order of name.
    QCOMPARE(model.index(builtins, 0).data().toString(), QStringLiteral("a"));
    const QModelIndex f = model.index(builtins + 1, 0);
    QCOMPARE(f.data().toString(), QStringLiteral("f"));
    // Index 1 is the second parameter. The help uses the general names par1 and par2, not the x
    // and y of the lambda.
    QCOMPARE(model.parameterHelp(f, 1, false), QStringLiteral("f(par1, <b>par2</b>)"));
    // `a` holds a plain value and cannot be called, so its help is empty.
    QCOMPARE(model.parameterHelp(model.index(builtins, 0), 0, false), QString());
    // Variables do not shadow the language in the lookup of built-in names.
    QVERIFY(!model.indexForOperatorName(QStringLiteral("f")).isValid());

    model.setVariables({});
    model.updateInformation();
    QCOMPARE(model.rowCount(), builtins);
}

void TestOperatorsModel::parameterHelp_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("param");
    QTest::addColumn<bool>("bounds");
    QTest::addColumn<QString>("signature");

    QTest::newRow("first") << "root" << 0 << false << "root(<b>x</b>, n)";
    QTest::newRow("second") << "root" << 1 << false << "root(x, <b>n</b>)";
    // root takes two arguments, so index 2 matches none and nothing is bold. The next row differs:
    // max takes any number, and index 4 falls on the dots.
    QTest::newRow("one too many") << "root" << 2 << false << "root(x, n)";
    QTest::newRow("variadic beyond the list") << "max" << 4 << false << "max(a, b, <b>...</b>)";
    QTest::newRow("sum body") << "sum" << 0 << false << "sum(<b>body</b> : k=a..b)";
    // In the bounds the highlight moves from the body to the part after the colon, even though the
    // parameter index is still 0.
    QTest::newRow("sum bounds") << "sum" << 0 << true << "sum(body : <b>k=a..b</b>)";
    QTest::newRow("vector component") << "vector" << 1 << false << "vector {a, <b>b</b>, ...}";
    QTest::newRow("another name") << "arcsin" << 0 << false << "arcsin(<b>x</b>)";
}

void TestOperatorsModel::parameterHelp()
{
    QFETCH(QString, name);
    QFETCH(int, param);
    QFETCH(bool, bounds);
    QFETCH(QString, signature);
    OperatorsModel model;
    const QModelIndex index = model.indexForOperatorName(name);
    QVERIFY(index.isValid());
    const QString help = model.parameterHelp(index, param, bounds);
    // Only the start is compared, because the description follows the signature; the next line
    // checks that it is there.
    QVERIFY2(help.startsWith(signature), qPrintable(help));
    QVERIFY(help.contains(index.sibling(index.row(), OperatorsModel::DescriptionColumn).data().toString()));
}

void TestOperatorsModel::userFunctionHelp_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("param");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("inbounds");
    QTest::addColumn<bool>("bounded");
    QTest::addColumn<QString>("help");

    QTest::newRow("one parameter") << "f" << 0 << 1 << false << false << "f(<b>par1</b>)";
    QTest::newRow("third of three") << "g" << 2 << 3 << false << false << "g(par1, par2, <b>par3</b>)";
    QTest::newRow("no parameters") << "h" << 0 << 0 << false << false << "h()";
    QTest::newRow("bounded body") << "s" << 0 << 1 << false << true << "s(<b>par1</b> : k=a..b)";
    QTest::newRow("bounded, in the bounds") << "s" << 0 << 1 << true << true << "s(par1 : <b>k=a..b</b>)";
    // The help is rich text with bold tags, so a < in a name must be escaped or it would be read
    // as markup.
    QTest::newRow("name is escaped") << "a<b" << 0 << 1 << false << false << "a&lt;b(<b>par1</b>)";
}

void TestOperatorsModel::userFunctionHelp()
{
    QFETCH(QString, name);
    QFETCH(int, param);
    QFETCH(int, count);
    QFETCH(bool, inbounds);
    QFETCH(bool, bounded);
    QFETCH(QString, help);
    QCOMPARE(OperatorsModel::standardFunctionCallHelp(name, param, count, inbounds, bounded), help);
}

// The position counts UTF-16 units, and the word is the part of a name that ends there; text after
// the cursor is ignored, so position 2 in "sin" gives "si".
void TestOperatorsModel::lastWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pos");
    QTest::addColumn<QString>("word");

    QTest::newRow("empty text") << "" << 0 << "";
    QTest::newRow("start of a name") << "sin" << 0 << "";
    QTest::newRow("inside a name") << "sin" << 2 << "si";
    QTest::newRow("end of a name") << "2+sqrt" << 6 << "sqrt";
    QTest::newRow("after an operator") << "x+" << 2 << "";
    QTest::newRow("after a bracket") << "sin(" << 4 << "";
    QTest::newRow("digits and underscore inside") << "(a_1" << 4 << "a_1";
    // Digits may continue a name, as in a_1 above, but not begin one, so the 2 is left out.
    QTest::newRow("number before a name") << "2x" << 2 << "x";
    QTest::newRow("only digits") << "12" << 2 << "";
    QTest::newRow("greek letter") << "2*θ" << 3 << "θ";
    // The last letter takes two units, which makes the end position 5. Stepping back one unit at a
    // time would meet half a letter.
    QTest::newRow("letter beyond the BMP") << "1+a𝑥" << 5 << "a𝑥";
    // A position past the end counts as the end, here 3, and a negative one as having nothing
    // before it.
    QTest::newRow("beyond the end") << "abc" << 10 << "abc";
    QTest::newRow("negative position") << "abc" << -1 << "";
}

void TestOperatorsModel::lastWord()
{
    QFETCH(QString, text);
    QFETCH(int, pos);
    QFETCH(QString, word);
    QCOMPARE(OperatorsModel::lastWord(pos, text), word);
}

QTEST_MAIN(TestOperatorsModel)
#include "tst_operatorsmodel.moc"
