// SPDX-License-Identifier: MIT
#include <Zorvan/analyzer.h>
#include <Zorvan/expression.h>
#include <Zorvan/language.h>
#include <Zorvan/variables.h>

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace Zorvan;

namespace {

// Checks that interval evaluation of a lambda over a box encloses what point evaluation gives
// inside that box. Each test builds a Lambda from formula text, asks it for a bound over an x and
// a y interval, and compares that with sampled values, expected flags, known exact ranges or the
// bulk call. The property test covers soundness only, which a bound of the whole line would also
// satisfy, so separate tables demand tight limits and unset flags.
const double Inf = std::numeric_limits<double>::infinity();

// An analyzer of a formula over (x, y), with the stack the plot backends give it.
struct Lambda
{
    // Must stay declared before analyzer, whose initializer uses it; members are initialized in
    // declaration order.
    QSharedPointer<Variables> variables = QSharedPointer<Variables>::create();
    Analyzer analyzer{variables};
    // The analyzer's stack points at these two members, so they must live as long as it is used,
    // and a value set on them later is seen by the next evaluation.
    Cn x, y;

    explicit Lambda(const QString& formula, bool simplified = false)
    {
        // A second analyzer on the same variables: what it defines is visible to the formula under
        // test, so g and h must be calculated before that formula is set.
        Analyzer definitions(variables);
        definitions.setExpression(Expression(QStringLiteral("g := t -> t^2 - 1")));
        definitions.calculate();
        // Recursive on purpose, to take interval evaluation through a user function that calls
        // itself: h(-1.5) calls h(-0.5), which calls h(0.5), which returns 0.5.
        definitions.setExpression(Expression(QStringLiteral("h := t -> piecewise { t < 0 ? h(t + 1), ? t }")));
        definitions.calculate();
        analyzer.setExpression(Expression(QStringLiteral("(x, y) -> ") + formula));
        if (simplified)
            analyzer.simplify();
        analyzer.setStack({&x, &y});
    }

    Interval over(const Interval& bx, const Interval& by)
    {
        // The entries follow the lambda's parameter order, x and then y.
        const Interval box[2] = {bx, by};
        return analyzer.calculateLambdaInterval(box, 2);
    }
};

// The formulas of the property test: every built-in and operator of the language, alone and in
// the combinations plots use.
QStringList formulas()
{
    QStringList out;
    // Taken from the language table, so a function added there is tested without a change here.
    for (const Language::Function& f : Language::functions()) {
        const QString name = QString::fromLatin1(f.name);
        if (f.minArguments == 1)
            out << name + QStringLiteral("(x)") << name + QStringLiteral("(x*y - 1)");
        // A maxArguments of -1 means no upper limit. A function taking one or two arguments passes
        // both this test and the one above, and so gets the formulas of both. The constant second
        // arguments cover an odd, an even and a negative fractional value.
        if (f.minArguments <= 2 && (f.maxArguments == -1 || f.maxArguments >= 2))
            out << name + QStringLiteral("(x, y)") << name + QStringLiteral("(x, 3)")
                << name + QStringLiteral("(x, 2)") << name + QStringLiteral("(y, -2.5)");
        if (f.maxArguments == -1)
            out << name + QStringLiteral("(x, y, 0.5, x*y)");
    }
    out << QStringLiteral("x + y") << QStringLiteral("x - y") << QStringLiteral("-x")
        << QStringLiteral("x * y") << QStringLiteral("x * x") << QStringLiteral("x / y")
        << QStringLiteral("1 / x") << QStringLiteral("x ^ y") << QStringLiteral("x ^ 2")
        << QStringLiteral("x ^ 3") << QStringLiteral("x ^ 4") << QStringLiteral("x ^ -2") << QStringLiteral("x ^ 0.5")
        << QStringLiteral("2 ^ x") << QStringLiteral("x ^ 0") << QStringLiteral("x!")
        << QStringLiteral("x = y") << QStringLiteral("x != y") << QStringLiteral("x < y")
        << QStringLiteral("x <= y") << QStringLiteral("x > 1") << QStringLiteral("x >= y")
        << QStringLiteral("x < 0 and y > 0") << QStringLiteral("x < 0 or y > 0")
        << QStringLiteral("x < 0 xor y > 0") << QStringLiteral("not x > 0")
        << QStringLiteral("piecewise { x < 0 ? -x, x = 0 ? nan, ? sqrt(x) }")
        << QStringLiteral("piecewise { x > y ? 1/x }") << QStringLiteral("1/(x^2 + y^2 - 4) - 1")
        << QStringLiteral("sqrt(x) * ln(y)") << QStringLiteral("tan(x) + floor(y)")
        << QStringLiteral("sin(1/x) * y") << QStringLiteral("g(x) * g(y) - x")
        << QStringLiteral("h(x)") << QStringLiteral("(x^2 + y^2 - 1)^2 - 0.001")
        << QStringLiteral("y^2*(y^2-10)-x^2*(x^2-9)") << QStringLiteral("sin(x)*sin(y) - 0.98")
        << QStringLiteral("x - x") << QStringLiteral("exp(x) - exp(y) + 1e300*x")
        << QStringLiteral("sum(k*x : k=1..3)") << QStringLiteral("inf * x + nan")
        << QStringLiteral("cos(x)^2 + sin(x)^2 - 1");
    return out;
}

// Centres and half widths of the boxes: poles, domain edges, NaN regions, huge and tiny widths.
const double Centres[] = {0., 1., -1., M_PI / 2, M_PI, -3 * M_PI / 2, 2.5, -7.25, 1e-300,
                          1e8, -1e15, 1e300, 170.5};
// A half width of 0 makes a box of a single point. At large centres the tiny widths vanish in
// rounding and do the same: 1e8 + 1e-12 is 1e8.
const double HalfWidths[] = {0., 1e-300, 1e-12, 1e-6, 1e-3, 0.3, 1.7, 40., 1e7, 1e300};

} // namespace

class TestInterval : public QObject
{
    Q_OBJECT

private slots:
    void valuesLieInTheBound_data();
    void valuesLieInTheBound();
    void flags_data();
    void flags();
    void tightWhereItMatters_data();
    void tightWhereItMatters();
    void bulkIsTheOneBoxForm_data();
    void bulkIsTheOneBoxForm();
    void incorrectLambdaBoundsAsAnything();
};

void TestInterval::valuesLieInTheBound_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("simplified");
    for (const QString& f : formulas()) {
        // Each formula runs as written and simplified, since simplifying may change the expression
        // that is bounded. The suffix keeps the two row names apart.
        QTest::newRow(qPrintable(f)) << f << false;
        QTest::newRow(qPrintable(f + QStringLiteral(", simplified as plots are"))) << f << true;
    }
}

// Every value the lambda takes at sample points of a box (its corners, edges and random
// points inside) lies in the box's bound, or is NaN where the bound says it may be undefined.
void TestInterval::valuesLieInTheBound()
{
    QFETCH(QString, formula);
    QFETCH(bool, simplified);
    Lambda f(formula, simplified);
    QVERIFY2(f.analyzer.isCorrect(), qPrintable(f.analyzer.errors().join(QLatin1Char(' '))));
    // Seeded from the formula, so its plain and simplified rows go through the same boxes and
    // sample points.
    QRandomGenerator random(qHash(formula));
    const int n = sizeof Centres / sizeof *Centres;
    const int m = sizeof HalfWidths / sizeof *HalfWidths;
    QVector<double> xs, ys, results;
    for (int box = 0; box < 300; ++box) {
        // The first 13 * 10 = 130 boxes pair every centre with every half width for x; the other
        // 170 are random.
        const bool fixed = box < n * m;
        const double cx = fixed ? Centres[box % n] : (random.bounded(40.0) - 20.0);
        // The exponent lies in [-8, 3), so random half widths spread evenly over magnitudes from
        // 1e-8 to just under 1000.
        const double hx = fixed ? HalfWidths[box / n] : std::pow(10., (random.bounded(11.0) - 8.0));
        // The y box steps through the same tables at another pace, so that x and y meet in varied
        // pairs. Box 14 has x centre 1 with half width 1e-300, while y takes index (98 + 3) % 13 =
        // 10, centre -1e15, and index (42 + 1) % 10 = 3, half width 1e-6.
        const double cy = fixed ? Centres[(box * 7 + 3) % n] : (random.bounded(40.0) - 20.0);
        const double hy = fixed ? HalfWidths[(box * 3 + 1) % m] : random.bounded(2.0);
        const Interval bx(cx - hx, cx + hx), by(cy - hy, cy + hy);
        const Interval bound = f.over(bx, by);
        xs.clear();
        ys.clear();
        for (int i = 0; i <= 6; ++i) {
            for (int j = 0; j <= 6; ++j) {
                // The outer values of i and j pin a coordinate to an end of its interval, which
                // puts the four corners and points of each edge among the 49 samples. The inner
                // ones draw afresh for every point, so they form no regular grid.
                const double u = i == 0 ? 0. : i == 6 ? 1. : random.generateDouble();
                const double v = j == 0 ? 0. : j == 6 ? 1. : random.generateDouble();
                // Rounding can carry lower + u * width past the upper end; without the clamp a
                // sample outside the box would be held against its bound.
                xs << std::min(bx.upper, bx.lower + u * (bx.upper - bx.lower));
                ys << std::min(by.upper, by.lower + v * (by.upper - by.lower));
            }
        }
        results.resize(xs.size());
        const double* arguments[2] = {xs.constData(), ys.constData()};
        f.analyzer.calculateLambdaBulk(arguments, 2, xs.size(), results.data());
        for (int k = 0; k < xs.size(); ++k) {
            const double value = results[k];
            // Only NaN differs from itself. A NaN needs the mayBeUndefined flag, whereas any other
            // value, infinities included, must lie within the limits.
            const bool inside = value != value ? bound.mayBeUndefined : bound.contains(value);
            if (!inside)
                QFAIL(qPrintable(QStringLiteral("%1 at (%2, %3) is %4; bound over [%5, %6] x [%7, %8] is "
                                                "[%9, %10], undefined %11")
                                     .arg(formula).arg(xs[k], 0, 'g', 17).arg(ys[k], 0, 'g', 17)
                                     .arg(value, 0, 'g', 17).arg(bx.lower, 0, 'g', 17)
                                     .arg(bx.upper, 0, 'g', 17).arg(by.lower, 0, 'g', 17)
                                     .arg(by.upper, 0, 'g', 17).arg(bound.lower, 0, 'g', 17)
                                     .arg(bound.upper, 0, 'g', 17).arg(bound.mayBeUndefined)));
        }
    }
}

void TestInterval::flags_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("x0");
    QTest::addColumn<double>("x1");
    QTest::addColumn<bool>("undefined");
    QTest::addColumn<bool>("discontinuous");
    // The two flags are separate: a pole is expected to set only the discontinuous one, and
    // leaving the domain of sqrt further down only the undefined one.
    QTest::newRow("1/x across 0") << "1/x" << -1. << 1. << false << true;
    QTest::newRow("1/x beside 0") << "1/x" << 0.5 << 1. << false << false;
    QTest::newRow("1/x reaching 0") << "1/x" << 0. << 1. << false << true;
    // With y at 0 the denominator runs from 1.9^2 - 4 = -0.39 to 2.1^2 - 4 = 0.41, so it passes
    // through 0.
    QTest::newRow("pole at r = 2") << "1/(x^2 + y^2 - 4)" << 1.9 << 2.1 << false << true;
    QTest::newRow("floor across a step") << "floor(x)" << 0.5 << 1.5 << false << true;
    QTest::newRow("floor between steps") << "floor(x)" << 0.25 << 0.75 << false << false;
    QTest::newRow("tan across its pole") << "tan(x)" << 1.5 << 1.6 << false << true;
    QTest::newRow("tan between poles") << "tan(x)" << -1.5 << 1.5 << false << false;
    // x < 1 holds on only part of [0, 2], so both branches count and the jump from 0 to 1 is
    // reported. Over [2, 3] the condition is false throughout and one branch remains.
    QTest::newRow("piecewise undecided") << "piecewise { x < 1 ? 0, ? 1 }" << 0. << 2. << false << true;
    QTest::newRow("piecewise decided") << "piecewise { x < 1 ? 0, ? 1 }" << 2. << 3. << false << false;
    // From 1 upwards no branch applies, which leaves the value undefined there as well as broken
    // at 1.
    QTest::newRow("piecewise without otherwise") << "piecewise { x < 1 ? x }" << 0. << 2. << true << true;
    QTest::newRow("sqrt below its domain") << "sqrt(x)" << -1. << 1. << true << false;
    QTest::newRow("sqrt inside its domain") << "sqrt(x)" << 0. << 1. << false << false;
    QTest::newRow("ln of a negative box") << "ln(x)" << -2. << -1. << true << false;
    // The sum is just 3x, defined and continuous, yet both flags are expected, because sums are
    // not followed term by term.
    QTest::newRow("sum bounds as anything") << "sum(k*x : k=1..2)" << 0. << 1. << true << true;
    QTest::newRow("a continuous polynomial") << "x^3 - 2x + 1" << -5. << 5. << false << false;
}

// y ranges over [1, 1.5] except in the pole row, where y is 0.
void TestInterval::flags()
{
    QFETCH(QString, formula);
    QFETCH(double, x0);
    QFETCH(double, x1);
    QFETCH(bool, undefined);
    QFETCH(bool, discontinuous);
    Lambda f(formula);
    // This looks for the letter y anywhere in the text, so a new row whose formula merely contains
    // it in a function name would also get y = 0.
    const Interval y = formula.contains(QLatin1Char('y')) ? Interval(0., 0.) : Interval(1., 1.5);
    const Interval bound = f.over(Interval(x0, x1), y);
    QCOMPARE(bound.mayBeUndefined, undefined);
    QCOMPARE(bound.mayBeDiscontinuous, discontinuous);
}

void TestInterval::tightWhereItMatters_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("x0");
    QTest::addColumn<double>("x1");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::newRow("square across 0") << "x^2" << -1. << 2. << 0. << 4.;
    // Multiplying two independent intervals [-1, 2] would give a lower limit of -2; the expected 0
    // requires seeing that both factors are the same x.
    QTest::newRow("x*x is a square") << "x*x" << -1. << 2. << 0. << 4.;
    // The peak at pi/2, about 1.571, lies inside [1, 2], so the upper limit is 1 and not the value
    // at either end. The lower limit is sin(1) = 0.841, as sin(2) = 0.909 is larger.
    QTest::newRow("sin over a peak") << "sin(x)" << 1. << 2. << std::sin(1.) << 1.;
    QTest::newRow("cos over a trough") << "cos(x)" << 3. << 3.5 << -1. << std::cos(3.5);
    QTest::newRow("exp") << "exp(x)" << 0. << 1. << 1. << M_E;
    // x^2 lies in [0, 0.25], so the base lies in [-1, -0.75] and its square in [0.5625, 1].
    QTest::newRow("a squared circle never below 0") << "(x^2 + y^2 - 1)^2" << -0.5 << 0.5 << 0.5625 << 1.;
    QTest::newRow("a positive minimum") << "x^2 + y^2 + 0.01" << -0.5 << 0.5 << 0.01 << 0.26;
}

// Bounds exact up to rounding where the formula has no repeated variable (y is 0).
void TestInterval::tightWhereItMatters()
{
    QFETCH(QString, formula);
    QFETCH(double, x0);
    QFETCH(double, x1);
    QFETCH(double, lower);
    QFETCH(double, upper);
    Lambda f(formula);
    const Interval bound = f.over(Interval(x0, x1), Interval(0., 0.));
    // The error may go outward only: the bound must enclose the exact limit and overshoot it by no
    // more than the tolerance, which for an upper limit of 4 is 5e-9.
    QVERIFY2(bound.lower <= lower && bound.lower >= lower - 1e-9 * (1 + std::fabs(lower)),
             qPrintable(QString::number(bound.lower, 'g', 17)));
    QVERIFY2(bound.upper >= upper && bound.upper <= upper + 1e-9 * (1 + std::fabs(upper)),
             qPrintable(QString::number(bound.upper, 'g', 17)));
    QVERIFY(bound.isContinuous());
}

void TestInterval::bulkIsTheOneBoxForm_data()
{
    QTest::addColumn<QString>("formula");
    QTest::newRow("the quartic") << QStringLiteral("y^2*(y^2-10)-x^2*(x^2-9)");
    // Boxes of one call that take different paths: across the pole or not, plain or flagged,
    // and through a user function's registers.
    QTest::newRow("pieces, a pole and a user function")
        << QStringLiteral("piecewise { x > y ? 1/x, ? g(x)*y^3 + x^4 }");
}

// Many boxes in one call, more than are evaluated together, bound as each box on its own.
void TestInterval::bulkIsTheOneBoxForm()
{
    QFETCH(QString, formula);
    Lambda f(formula);
    QVERIFY(f.analyzer.isCorrect());
    QVector<Interval> xs, ys;
    // x slides up from [-2, -1.5] to [5.4, 5.9] while y slides down from [1, 1.3] to [-2.7, -2.4],
    // so x > y starts false, is undecided where the intervals overlap and ends true.
    for (int i = 0; i < 75; ++i) {
        xs << Interval(i * 0.1 - 2, i * 0.1 - 1.5);
        ys << Interval(1 - i * 0.05, 1.3 - i * 0.05);
    }
    // An unbounded and an empty box sit among ordinary ones, to show that neither disturbs its
    // neighbours in the same call.
    xs[40] = Interval(-Inf, Inf);
    ys[41] = Interval::nowhere();
    QVector<Interval> results(xs.size());
    const Interval* arguments[2] = {xs.constData(), ys.constData()};
    f.analyzer.calculateLambdaIntervalBulk(arguments, 2, xs.size(), results.data());
    for (int i = 0; i < xs.size(); ++i) {
        const Interval one = f.over(xs[i], ys[i]);
        QCOMPARE(results[i].isEmpty(), one.isEmpty());
        // For an empty result only the emptiness and the flags are compared, not the limits.
        if (!one.isEmpty()) {
            QCOMPARE(results[i].lower, one.lower);
            QCOMPARE(results[i].upper, one.upper);
        }
        QCOMPARE(results[i].mayBeUndefined, one.mayBeUndefined);
        QCOMPARE(results[i].mayBeDiscontinuous, one.mayBeDiscontinuous);
    }
}

// A lambda that does not type, or a box of fewer entries than the stack: sound answers.
void TestInterval::incorrectLambdaBoundsAsAnything()
{
    // A real plus a vector has no type. The bound must then be the whole line with the undefined
    // flag set, so that a caller cannot rule out anything on its strength.
    Lambda wrong(QStringLiteral("x + vector {1, 2}"));
    const Interval bound = wrong.over(Interval(0., 1.), Interval(0., 1.));
    QCOMPARE(bound.lower, -Inf);
    QCOMPARE(bound.upper, Inf);
    QVERIFY(bound.mayBeUndefined);

    Lambda partial(QStringLiteral("x + y"));
    // The box below covers x alone, so y has to come from the stack. x + 10 over [0, 1] gives [10,
    // 11]; excluding 12 proves that y was taken as 10 and not as an unknown.
    partial.y.setValue(10.);
    const Interval box[1] = {Interval(0., 1.)};
    const Interval r = partial.analyzer.calculateLambdaInterval(box, 1);
    QVERIFY(r.contains(10.) && r.contains(11.) && !r.contains(12.));
}

QTEST_APPLESS_MAIN(TestInterval)
#include "tst_interval.moc"
