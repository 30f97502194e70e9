// SPDX-License-Identifier: MIT
// Walks the language table: every entry must parse, print, go through MathML and evaluate the way
// the table says, so that an operator, function, constant or keyword cannot be half-added.

#include <Zorvan/analyzer.h>
#include <Zorvan/expression.h>
#include <Zorvan/language.h>
#include <Zorvan/variables.h>

#include <QtTest>

#include <cmath>

using namespace Zorvan;

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QString why(const Expression& e)
{
    return e.error().join(QLatin1Char('|'));
}

// The example parses, prints text that reads back to the same tree and prints the same again,
// and its MathML reads back to the same tree; `element` must stand in that MathML.
void checkRoundTrip(const QString& example, const char* element)
{
    const Expression e(example);
    QVERIFY2(e.isCorrect(), qPrintable(example + QLatin1String(": ") + why(e)));
    const QString printed = e.toString();
    const Expression reread(printed);
    QVERIFY2(reread.isCorrect(), qPrintable(printed + QLatin1String(": ") + why(reread)));
    QVERIFY2(reread == e, qPrintable(example + QLatin1String(" printed as ") + printed));
    QCOMPARE(reread.toString(), printed);
    const QString mathml = e.toMathML();
    if (element) {
        const QString tag = QLatin1Char('<') + text(element);
        QVERIFY2(mathml.contains(tag + QLatin1Char('/')) || mathml.contains(tag + QLatin1Char('>')),
                 qPrintable(example + QLatin1String(" written as ") + mathml));
    }
    const Expression back(mathml, true);
    QVERIFY2(back.isCorrect(), qPrintable(mathml + QLatin1String(": ") + why(back)));
    QVERIFY2(back == e, qPrintable(example + QLatin1String(" read back from MathML as ") + back.toString()));
}

double evaluate(const QString& formula)
{
    Variables vars;
    Analyzer a(&vars);
    a.setExpression(Expression(formula));
    const Expression r = a.calculate();
    return a.isCorrect() ? r.toReal().value() : std::nan("");
}

const Language::Operator& entry(const char* spelling, Language::Fixity fixity)
{
    return *Language::findOperator(text(spelling), fixity);
}

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    void operators();
    void grouping();
    void functions();
    void constants();
    void keywords();
};

// Each operator's example round-trips and holds the operator as the table prints it; another
// spelling reads as the same operator.
void TestLanguage::operators()
{
    for (const Language::Operator& o : Language::operators()) {
        const QString example = text(o.example);
        checkRoundTrip(example, o.mathml);
        QVERIFY2(Expression(example).toString().contains(text(o.printed)), o.example);
        QCOMPARE(Language::findOperator(text(o.spelling), o.fixity), &o);
        if (o.alternative) {
            QString other = example;
            other.replace(text(o.spelling), text(o.alternative));
            QVERIFY2(Expression(other) == Expression(example), qPrintable(other));
        }
        QVERIFY(o.description && *o.description);
    }
}

// Two infix operators in a row group as their precedence and associativity say, and a
// non-chaining pair of one level is an error.
void TestLanguage::grouping()
{
    for (const Language::Operator& first : Language::operators()) {
        for (const Language::Operator& second : Language::operators()) {
            if (first.fixity != Language::Fixity::Infix || second.fixity != Language::Fixity::Infix)
                continue;
            if (&first == &second && first.gathers)
                continue; // a+b+c is one sum, unlike (a+b)+c
            const QString a = text(first.spelling), b = text(second.spelling);
            const QString chain = QStringLiteral("x %1 y %2 z").arg(a, b);
            const Expression parsed(chain);
            if (first.precedence == second.precedence
                && first.associativity == Language::Associativity::None) {
                QVERIFY2(!parsed.isCorrect(), qPrintable(chain));
                continue;
            }
            const bool leftFirst = first.precedence > second.precedence
                || (first.precedence == second.precedence
                    && first.associativity == Language::Associativity::Left);
            const QString grouped = leftFirst ? QStringLiteral("(x %1 y) %2 z").arg(a, b)
                                              : QStringLiteral("x %1 (y %2 z)").arg(a, b);
            QVERIFY2(parsed.isCorrect(), qPrintable(chain + QLatin1String(": ") + why(parsed)));
            QVERIFY2(parsed == Expression(grouped), qPrintable(chain + QLatin1String(" read as ") + parsed.toString()));
            checkRoundTrip(chain, nullptr);
        }
    }
    // Prefix operators bind as the table places them against the infix ones.
    QVERIFY(entry("-", Language::Fixity::Prefix).precedence < entry("^", Language::Fixity::Infix).precedence);
    QVERIFY(Expression(QStringLiteral("-x^2")) == Expression(QStringLiteral("-(x^2)")));
    QVERIFY(entry("not", Language::Fixity::Prefix).precedence < entry("<", Language::Fixity::Infix).precedence);
    QVERIFY(Expression(QStringLiteral("not x < 1")) == Expression(QStringLiteral("not (x < 1)")));
}

// Each function's example round-trips; the name and the alias are reserved and read the same;
// calls with too few or too many arguments are refused by the parser and by the MathML reader.
void TestLanguage::functions()
{
    for (const Language::Function& f : Language::functions()) {
        const QString name = text(f.name);
        checkRoundTrip(text(f.example), f.mathml);
        QVERIFY2(Expression(text(f.example)).toString().startsWith(name + QLatin1Char('(')), f.example);
        QCOMPARE(Language::findFunction(name), &f);
        QCOMPARE(Expression::whatType(name), Object::Operator);
        QVERIFY(Language::isReservedWord(name));
        QVERIFY(f.description && *f.description);
        QCOMPARE(f.signature(), name + QLatin1Char('(') + text(f.parameters) + QLatin1Char(')'));

        auto call = [&](const QString& function, int count) {
            QStringList args;
            for (int i = 0; i < count; ++i)
                args << QStringLiteral("x");
            return Expression(function + QLatin1Char('(') + args.join(QLatin1String(", ")) + QLatin1Char(')'));
        };
        QVERIFY2(call(name, f.minArguments).isCorrect(), f.name);
        if (f.minArguments > 1)
            QVERIFY2(!call(name, f.minArguments - 1).isCorrect(), f.name);
        if (f.maxArguments >= 0) {
            const Expression tooMany = call(name, f.maxArguments + 1);
            QVERIFY2(!tooMany.isCorrect(), f.name);
            // The MathML of a valid call with one argument more: the reader counts as well.
            QString mathml = call(name, f.maxArguments).toMathML();
            mathml.replace(QLatin1String("</apply></math>"), QLatin1String("<ci>x</ci></apply></math>"));
            QVERIFY2(!Expression(mathml, true).isCorrect(), qPrintable(mathml));
        } else {
            QVERIFY2(call(name, f.minArguments + 3).isCorrect(), f.name);
        }
        if (f.alias) {
            QCOMPARE(Language::findFunction(text(f.alias)), &f);
            QVERIFY(call(text(f.alias), f.minArguments) == call(name, f.minArguments));
        }
        QVERIFY2(std::isfinite(evaluate(text(f.example))), f.example);
    }
}

// Each constant evaluates to its value, under its name and its alias, and goes through MathML as
// its element.
void TestLanguage::constants()
{
    for (const Language::Constant& c : Language::constants()) {
        for (const char* name : {c.name, c.alias}) {
            if (!name)
                continue;
            checkRoundTrip(text(name), c.mathml);
            QCOMPARE(Language::findConstant(text(name)), &c);
            QCOMPARE(Expression::whatType(text(name)), Object::Value);
            const double v = evaluate(text(name));
            QVERIFY2(std::isnan(c.value) ? std::isnan(v) : v == c.value, name);
            const Expression e(text(name));
            QCOMPARE(e.toReal().format(), c.format);
        }
        QVERIFY(c.description && *c.description);
    }
}

// Each keyword's example round-trips through its MathML element; keywords cannot be declared.
void TestLanguage::keywords()
{
    for (const Language::Keyword& k : Language::keywords()) {
        const QString word = text(k.word);
        checkRoundTrip(text(k.example), k.mathml);
        QVERIFY2(Expression(text(k.example)).toString().startsWith(word), k.example);
        QCOMPARE(Language::findKeyword(word), &k);
        QVERIFY(Language::isKeyword(word));
        QVERIFY(!Expression(word + QLatin1String(" := 1")).isCorrect());
        QVERIFY(k.syntax && QString::fromUtf8(k.syntax).startsWith(word));
    }
    for (const char* word : {"and", "or", "xor", "not"})
        QVERIFY2(Language::isKeyword(text(word)) && !Expression(text(word) + QLatin1String(" := 1")).isCorrect(), word);
    QVERIFY(!Language::isKeyword(QStringLiteral("x")));
}

QTEST_GUILESS_MAIN(TestLanguage)
#include "tst_language.moc"
