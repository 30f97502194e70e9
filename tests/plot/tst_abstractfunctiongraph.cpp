// SPDX-License-Identifier: MIT
#include "abstractplanecurve.h"
#include "backendregistry.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace Zorvan;

namespace {

// A plane curve that exposes the base's protected parts and draws nothing by itself.
class ProbeCurve : public AbstractPlaneCurve
{
public:
    // Leaving out `v` passes a null pointer to the base; variablesAreACopy relies on the curve
    // still having an empty store of its own in that case.
    ProbeCurve(const QString& formula, const QSharedPointer<Variables>& v = {})
        : AbstractPlaneCurve(Expression(formula), v)
    {
    }

    QString typeName() const override { return QStringLiteral("Probe"); }
    QString iconName() const override { return QString(); }
    CoordinateSystem coordinateSystem() const override { return CartesianCoordinates; }
    QStringList parameters() const override { return {QStringLiteral("x")}; }
    // As this does nothing, `points` holds only what a test passes to appendPoint, so its contents
    // can be compared exactly.
    void update(const QRectF&) override {}
    QPair<QPointF, QString> image(const QPointF&) override { return {}; }
    QLineF tangent(const QPointF&) override { return {}; }

    using AbstractPlaneCurve::analyzer;
    using AbstractPlaneCurve::appendPoint;
    using AbstractPlaneCurve::errorList;
};

// NaN differs from itself under ==, so the checks that expect it pair the comparison with
// std::isnan on both sides.
const double NaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data fills a
// table, and the slot of the same name without the suffix then runs once per row, with QFETCH
// reading the columns by name and type, so both halves must agree. Each test builds its own curves
// and no state passes between slots.
class TestAbstractFunctionGraph : public QObject
{
    Q_OBJECT
private slots:
    void construction_data();
    void construction();
    void variablesAreACopy();
    void numericIntervals_data();
    void numericIntervals();
    void expressionIntervals();
    void intervalBoundsReadVariables();
    void intervalOfOtherName();
    void errorsListEachTextOnce();
    void spaceDimensionFromRegistry();
    void appendPoint_data();
    void appendPoint();
    void foldingKeepsTheAngleCriterion();
};

void TestAbstractFunctionGraph::construction_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("constant") << "5" << QStringList();
    QTest::newRow("one argument") << "x->x*x" << QStringList{"x"};
    // The names are out of alphabetical order on purpose of the check: the stack has to follow the
    // order in which the formula declares them.
    QTest::newRow("two arguments") << "(y, x)->x+y" << QStringList{"y", "x"};
}

void TestAbstractFunctionGraph::construction()
{
    QFETCH(QString, formula);
    QFETCH(QStringList, arguments);

    ProbeCurve curve(formula);
    QVERIFY(curve.isCorrect());
    QCOMPARE(curve.resolution(), 200);
    QVERIFY(curve.typeId().isEmpty());
    QCOMPARE(curve.expression(), Expression(formula));
    QVERIFY(curve.points.isEmpty());
    QVERIFY(curve.jumps.isEmpty());
    QVERIFY(!curve.hasIntervals());

    // One stack entry per argument is expected, so the constant has an empty stack and the loop
    // below does not run for it.
    const QVector<Object*> stack = curve.analyzer->runStack();
    QCOMPARE(stack.size(), arguments.size());
    // Addresses are compared here, not values: argumentValue has to hand out the very object on
    // the analyzer's stack, so that writing to it changes what the next evaluation reads. The cast
    // gives both sides of QCOMPARE the same pointer type.
    for (int i = 0; i < arguments.size(); ++i)
        QCOMPARE(static_cast<Object*>(curve.argumentValue(arguments.at(i))), stack.at(i));
    // A name the formula does not declare gives null.
    QVERIFY(!curve.argumentValue(QStringLiteral("z")));
}

void TestAbstractFunctionGraph::variablesAreACopy()
{
    QSharedPointer<Variables> store(new Variables);
    store->modify(QStringLiteral("a"), 2.);
    ProbeCurve curve(QStringLiteral("x->a*x"), store);
    // Added after the curve was built: a shared store would show `b` in the curve, a copy taken in
    // the constructor does not.
    store->modify(QStringLiteral("b"), 3.);

    QVERIFY(curve.variables() != store.data());
    QVERIFY(curve.variables()->contains(QStringLiteral("a")));
    QVERIFY(!curve.variables()->contains(QStringLiteral("b")));

    ProbeCurve withoutStore(QStringLiteral("x->x"));
    QVERIFY(withoutStore.variables());
    QVERIFY(withoutStore.variables()->isEmpty());
}

void TestAbstractFunctionGraph::numericIntervals_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("ordered") << -1. << 4. << true;
    // Equal bounds are accepted; only a lower bound above the upper one is refused.
    QTest::newRow("empty") << 2. << 2. << true;
    QTest::newRow("reversed") << 3. << 2. << false;
    // Every ordering comparison with NaN is false, so NaN bounds do not count as reversed and are
    // stored as given.
    QTest::newRow("nan lower") << NaN << 2. << true;
    QTest::newRow("nan upper") << 2. << NaN << true;
    QTest::newRow("infinite") << -qInf() << qInf() << true;
}

void TestAbstractFunctionGraph::numericIntervals()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(bool, accepted);

    ProbeCurve curve(QStringLiteral("x->x"));
    QCOMPARE(curve.setInterval(QStringLiteral("x"), min, max), accepted);
    // On a fresh curve a refused interval must leave nothing behind, so hasIntervals follows the
    // result of setInterval.
    QCOMPARE(curve.hasIntervals(), accepted);

    // A rejected interval keeps the one stored before.
    QVERIFY(curve.setInterval(QStringLiteral("x"), -7., 7.));
    QCOMPARE(curve.setInterval(QStringLiteral("x"), min, max), accepted);
    const QPair<double, double> stored = curve.interval(QStringLiteral("x"));
    if (accepted) {
        QVERIFY(stored.first == min || (std::isnan(min) && std::isnan(stored.first)));
        QVERIFY(stored.second == max || (std::isnan(max) && std::isnan(stored.second)));
    } else {
        QCOMPARE(stored, qMakePair(-7., 7.));
    }

    curve.clearIntervals();
    QVERIFY(!curve.hasIntervals());
}

void TestAbstractFunctionGraph::expressionIntervals()
{
    ProbeCurve curve(QStringLiteral("x->x"));
    const QString x = QStringLiteral("x");
    QVERIFY(!curve.setInterval(x, Expression(QStringLiteral("1")), Expression(QStringLiteral("0"))));
    QVERIFY(!curve.hasIntervals());

    QVERIFY(curve.setInterval(x, Expression(QStringLiteral("0")), Expression(QStringLiteral("2*3"))));
    // With false as second argument the bound comes back as it was written, 2*3; with true it
    // comes back evaluated, as an expression worth 6. The call without that argument gives both
    // bounds as doubles, (0, 6).
    QCOMPARE(curve.interval(x, false).second, Expression(QStringLiteral("2*3")));
    QCOMPARE(curve.interval(x), qMakePair(0., 6.));
    QCOMPARE(curve.interval(x, true).second.toReal().value(), 6.);

    // A bound that is not correct is kept as 0.
    QVERIFY(curve.setInterval(x, Expression(QStringLiteral("-1")), Expression(QStringLiteral("2*)"))));
    QCOMPARE(curve.interval(x, false).second, Expression(Cn(0.)));

    // 0/0 evaluates to NaN, which passes the order check just as the NaN rows of numericIntervals
    // do.
    QVERIFY(curve.setInterval(x, Expression(QStringLiteral("0/0")), Expression(QStringLiteral("1"))));
    QVERIFY(std::isnan(curve.interval(x).first));
}

void TestAbstractFunctionGraph::intervalBoundsReadVariables()
{
    QSharedPointer<Variables> store(new Variables);
    store->modify(QStringLiteral("a"), 2.);
    ProbeCurve curve(QStringLiteral("x->x"), store);
    QVERIFY(curve.setInterval(QStringLiteral("x"), Expression(QStringLiteral("-a")),
                              Expression(QStringLiteral("a"))));
    QCOMPARE(curve.interval(QStringLiteral("x")), qMakePair(-2., 2.));

    // Bounds are evaluated on reading, not when set: the stored -a and a give (-2, 2) while a is 2
    // and (-5, 5) once it is 5. The change goes through the curve's own variables because `store`
    // was only copied.
    curve.variables()->modify(QStringLiteral("a"), 5.);
    QCOMPARE(curve.interval(QStringLiteral("x")), qMakePair(-5., 5.));
}

void TestAbstractFunctionGraph::intervalOfOtherName()
{
    ProbeCurve curve(QStringLiteral("x->x"));
    // The name is not checked against the curve's parameters: the interval of `w` is stored and
    // counts for hasIntervals, while `x`, which has none, reads as (0, 0).
    QVERIFY(curve.setInterval(QStringLiteral("w"), 0., 1.));
    QVERIFY(curve.hasIntervals());
    QCOMPARE(curve.interval(QStringLiteral("x")), qMakePair(0., 0.));
}

void TestAbstractFunctionGraph::errorsListEachTextOnce()
{
    ProbeCurve wrong(QStringLiteral("x->sine(x)"));
    QVERIFY(!wrong.isCorrect());
    const QStringList engineErrors = wrong.errors();
    QVERIFY(!engineErrors.isEmpty());

    // The first engine error is repeated among the curve's own messages, so it reaches errors()
    // from two sources and must come out once, after the own message that leads the list.
    wrong.errorList << QStringLiteral("Own message") << engineErrors.first();
    const QStringList all = wrong.errors();
    QCOMPARE(all.first(), QStringLiteral("Own message"));
    QCOMPARE(all.count(engineErrors.first()), 1);

    ProbeCurve right(QStringLiteral("x->x"));
    // The formula is valid here, so the added message alone makes the curve incorrect.
    right.errorList << QStringLiteral("Own message");
    QVERIFY(!right.isCorrect());
}

void TestAbstractFunctionGraph::spaceDimensionFromRegistry()
{
    ProbeCurve curve(QStringLiteral("x->x"));
    // Both an empty type id and one that is not registered give dimension 0.
    QCOMPARE(int(curve.spaceDimension()), 0);
    curve.setTypeId(QStringLiteral("9|9|w"));
    QCOMPARE(int(curve.spaceDimension()), 0);
    curve.setTypeId(QStringLiteral("2|1|x"));
    QCOMPARE(curve.spaceDimension(), Space2D);
}

void TestAbstractFunctionGraph::appendPoint_data()
{
    QTest::addColumn<QVector<QPointF>>("input");
    // The expected return values of appendPoint: false for the first two points and for a point
    // that folds, true when a later point is added as a new one.
    QTest::addColumn<QVector<bool>>("reported");
    QTest::addColumn<QVector<QPointF>>("kept");

    QTest::newRow("straight run folds")
        << QVector<QPointF>{{0, 0}, {1, 1}, {2, 2}} << QVector<bool>{false, false, false}
        << QVector<QPointF>{{0, 0}, {2, 2}};
    QTest::newRow("turn is kept")
        << QVector<QPointF>{{0, 0}, {1, 1}, {2, 0}} << QVector<bool>{false, false, true}
        << QVector<QPointF>{{0, 0}, {1, 1}, {2, 0}};
    // Folding moves the last point instead of adding one: after (2, 5) the list is (0, 5), (2, 5),
    // and (3, 5) is then measured against that longer segment, leaving just the two ends.
    QTest::newRow("horizontal run folds")
        << QVector<QPointF>{{0, 5}, {1, 5}, {2, 5}, {3, 5}} << QVector<bool>{false, false, false, false}
        << QVector<QPointF>{{0, 5}, {3, 5}};
    QTest::newRow("nan is always appended")
        << QVector<QPointF>{{0, 0}, {1, 1}, {2, NaN}, {3, NaN}} << QVector<bool>{false, false, true, true}
        << QVector<QPointF>{{0, 0}, {1, 1}, {2, NaN}, {3, NaN}};
}

void TestAbstractFunctionGraph::appendPoint()
{
    QFETCH(QVector<QPointF>, input);
    QFETCH(QVector<bool>, reported);
    QFETCH(QVector<QPointF>, kept);

    ProbeCurve curve(QStringLiteral("x->x"));
    for (int i = 0; i < input.size(); ++i)
        QCOMPARE(curve.appendPoint(input.at(i)), reported.at(i));
    // QCOMPARE leaves the function on failure, so the loop below never indexes past the end of a
    // shorter list.
    QCOMPARE(curve.points.size(), kept.size());
    for (int i = 0; i < kept.size(); ++i) {
        QCOMPARE(curve.points.at(i).x(), kept.at(i).x());
        const double y = curve.points.at(i).y();
        QVERIFY(y == kept.at(i).y() || (std::isnan(y) && std::isnan(kept.at(i).y())));
    }
}

// Folding decides as |atan2(u) − atan2(w)| < 1e-7 on the last two segments u and w, for turns
// close to the threshold on either side, at every scale, across the ±π cut, on zero-length
// segments and with infinite or NaN coordinates.
void TestAbstractFunctionGraph::foldingKeepsTheAngleCriterion()
{
    // The plain form of the criterion, used as the reference. The difference is not wrapped:
    // directions just below π and just above -π differ by nearly 2π and do not fold. A zero-length
    // segment has the angle atan2(0, 0) = 0, and a NaN angle makes the comparison false, so the
    // point is kept.
    const auto folds = [](const QPointF& a, const QPointF& b, const QPointF& c) {
        return std::fabs(std::atan2(b.y() - a.y(), b.x() - a.x())
                         - std::atan2(c.y() - b.y(), c.x() - b.x())) < 1e-7;
    };
    const double Inf = std::numeric_limits<double>::infinity();
    const double specials[] = { 0.0, -0.0, NaN, Inf, -Inf, 1e-310, 1e300 };
    // The fixed seed repeats the same sequence on each run, so a failing trial can be reproduced.
    QRandomGenerator random(4711);
    int folded = 0, kept = 0;
    for (int trial = 0; trial < 200000; ++trial) {
        // Exponents run from -300 to 299. At the extremes a product of two coordinate differences
        // overflows or underflows to zero, so a folding test built on such products has to cope
        // with that.
        const double scale = std::pow(10.0, random.bounded(-300, 300));
        const double direction = (random.generateDouble() * 2 - 1) * M_PI;
        double turn;
        switch (trial % 5) {
        // Turns within a relative 1e-4 down to 1e-16 of the threshold, on either side. The next
        // case spreads evenly from 0 to 2e-7, so about half of its turns lie below 1e-7.
        case 0: turn = 1e-7 * (1 + (random.generateDouble() * 2 - 1) * std::pow(10.0, -random.bounded(4, 17))); break;
        case 1: turn = random.generateDouble() * 2e-7; break;
        case 2: turn = random.generateDouble() * M_PI; break;
        case 3: turn = 0; break;
        default: turn = std::pow(10.0, -random.bounded(0, 20)); break;
        }
        if (random.bounded(2))
            turn = -turn;
        const double u = scale * (0.1 + random.generateDouble());
        const double w = scale * (0.1 + random.generateDouble());
        const QPointF a(random.generateDouble() * scale, random.generateDouble() * scale);
        QPointF b(a.x() + u * std::cos(direction), a.y() + u * std::sin(direction));
        QPointF c(b.x() + w * std::cos(direction + turn), b.y() + w * std::sin(direction + turn));
        // 97 and 89 share no factor with 5, so the degenerate points fall on all five kinds of
        // turn. `c` was computed from the earlier `b`, but a `c` set equal to `b` takes the
        // replaced one.
        if (trial % 97 == 0)
            b = random.bounded(2) ? a : QPointF(specials[random.bounded(7)], b.y());
        if (trial % 89 == 0)
            c = random.bounded(2) ? b : QPointF(c.x(), specials[random.bounded(7)]);
        ProbeCurve curve(QStringLiteral("x->x"));
        curve.appendPoint(a);
        curve.appendPoint(b);
        // The expectation comes from the rounded coordinates, not from `turn`: adding the offsets
        // to `a` and `b` rounds them, which can push a turn near the threshold to its other side.
        const bool expected = folds(a, b, c);
        const bool appended = curve.appendPoint(c);
        // A fold must both return false and leave two points; a kept point must return true and
        // leave three.
        if (appended == expected || curve.points.size() != (expected ? 2 : 3))
            QFAIL(qPrintable(QStringLiteral("(%1, %2) (%3, %4) (%5, %6): folded %7, expected %8")
                                 .arg(a.x(), 0, 'g', 17).arg(a.y(), 0, 'g', 17)
                                 .arg(b.x(), 0, 'g', 17).arg(b.y(), 0, 'g', 17)
                                 .arg(c.x(), 0, 'g', 17).arg(c.y(), 0, 'g', 17)
                                 .arg(!appended).arg(expected)));
        (expected ? folded : kept) += 1;
    }
    // Guards against a one-sided sample: each outcome must occur in more than a tenth of the
    // 200000 trials, or agreement would prove little.
    QVERIFY(folded > 20000 && kept > 20000);
}

QTEST_GUILESS_MAIN(TestAbstractFunctionGraph)
#include "tst_abstractfunctiongraph.moc"
