// SPDX-License-Identifier: MIT
#include "backendregistry.h"
#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotsfactory.h>

#include <Zorvan/analyzer.h>

#include <QtTest>

using namespace Zorvan;

// Checks how a formula becomes something drawable. PlotsFactory::requestPlot() turns an
// expression, a dimension and a variable store into a PlotBuilder, which holds either errors or a
// recognised plot type, and create() then makes the graph item. The tests follow that path for
// formulas that are refused, for plane and polar curves, and for builders and factories that are
// copied or moved. The rest compares the factory's public listings with BackendRegistry, which
// supplies the examples and plot types. Graph items belong to the test that creates them, so each
// is held in a scoped pointer.
class TestPlotsFactory : public QObject
{
    Q_OBJECT
private slots:
    void selfIsOneFactory();
    void rejected_data();
    void rejected();
    void truthValuesRefused_data();
    void truthValuesRefused();
    void recognised_data();
    void recognised();
    void polarAngle_data();
    void polarAngle();
    void createMakesIndependentItems();
    void variablesReachTheBackend();
    void copiesAndMoves();
    void examples();
    void plotTypes();
};

// Compares the pointers from two separate calls, so a self() that built a new factory each time
// would fail.
void TestPlotsFactory::selfIsOneFactory()
{
    QVERIFY(PlotsFactory::self());
    QCOMPARE(PlotsFactory::self(), PlotsFactory::self());
}

// Dimension 4 is Space3D, and 6 combines it with Space2D (2 + 4). A request must name a single
// space, so x*x is refused for 6 although it is a valid curve for 2.
void TestPlotsFactory::rejected_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("dimension");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("display");

    QTest::newRow("empty") << "" << 2 << "The expression is not correct" << "";
    QTest::newRow("syntax error") << "x*(" << 2 << "The expression is not correct" << "";
    QTest::newRow("x in space") << "x*x" << 4 << "Function 'x->x*x' not recognized" << "x*x";
    QTest::newRow("combined dimension") << "x*x" << 6 << "Function 'x->x*x' not recognized" << "x*x";
    // For rows of this kind the message only marks which error is expected, because rejected()
    // rebuilds the text before comparing it.
    QTest::newRow("vector of x") << "vector {x, x}" << 2 << "Function 'x->vector {x, x}' not recognized"
                                 << "vector {x, x}";
}

void TestPlotsFactory::rejected()
{
    QFETCH(QString, formula);
    QFETCH(int, dimension);
    QFETCH(QString, message);
    QFETCH(QString, display);

    const PlotBuilder builder = PlotsFactory::self()->requestPlot(Expression(formula), Dimension(dimension), {});
    QVERIFY(!builder.canDraw());
    // A builder that cannot draw returns null from create(), so callers have to test canDraw() or
    // the pointer before using the item.
    QVERIFY(!builder.create(Qt::red, QStringLiteral("f")));
    // Text that does not parse leaves the display empty, while a well-formed but unrecognised
    // formula is shown as it was entered, without the added "x->".
    QCOMPARE(builder.display(), display);
    // The engine decides how it prints the normalised function; compare it through its own text.
    if (message.startsWith(QLatin1String("Function '"))) {
        // dependenciesToLambda() binds the free variables, so x*x becomes x->x*x, the form that
        // the message quotes.
        Analyzer analyzer;
        analyzer.setExpression(Expression(formula));
        message = QStringLiteral("Function '%1' not recognized").arg(analyzer.dependenciesToLambda().toString());
        // The builder keeps the normalised lambda even when no plot type takes it.
        QCOMPARE(builder.expression().bvarList(), QStringList{"x"});
    }
    QCOMPARE(builder.errors(), QStringList{message});
}

// The refusals have different causes: the first two ask for space, the next two have no variable
// at all, and the last two use coordinates that are neither x and y nor r and p.
void TestPlotsFactory::truthValuesRefused_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("dimension");

    QTest::newRow("x!=y in space") << "x*y!=z" << int(Space3D);
    QTest::newRow("y<x^2 in space") << "y<x^2" << int(Space3D);
    QTest::newRow("true") << "true" << int(Space2D);
    QTest::newRow("a constant comparison") << "1<2" << int(Space2D);
    QTest::newRow("three coordinates in the plane") << "x<y+z" << int(Space2D);
    QTest::newRow("Cartesian and polar mixed") << "x<r" << int(Space2D);
}

// A formula whose value is true or false is a region of the plane (see recognised); any other
// is refused.
void TestPlotsFactory::truthValuesRefused()
{
    QFETCH(QString, formula);
    QFETCH(int, dimension);

    const Expression expression(formula);
    // Parsing has to succeed first, otherwise the refusal could come from a syntax error and not
    // from the truth value.
    QVERIFY(expression.isCorrect());
    const PlotBuilder builder =
        PlotsFactory::self()->requestPlot(expression, Dimension(dimension), {});
    QVERIFY(!builder.canDraw());
    QCOMPARE(builder.errors(),
             QStringList{"Inequalities and other formulas whose value is true or false are drawn "
                         "only as regions of the plane, over x and y or over r and p"});
}

// The type name gives the coordinate that is computed and the parameter is the one that varies:
// x*x is F(y) with parameter x, and y*y is F(x) with parameter y.
void TestPlotsFactory::recognised_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QStringList>("parameters");

    QTest::newRow("function of x") << "x*x" << "Plane Curve F(y)" << QStringList{"x"};
    QTest::newRow("lambda") << "x->x+4" << "Plane Curve F(y)" << QStringList{"x"};
    QTest::newRow("function of y") << "y*y" << "Plane Curve F(x)" << QStringList{"y"};
    QTest::newRow("declaration") << "g := x*x" << "Plane Curve F(y)" << QStringList{"x"};
    QTest::newRow("step") << "floor(x)" << "Plane Curve F(y)" << QStringList{"x"};
}

void TestPlotsFactory::recognised()
{
    QFETCH(QString, formula);
    QFETCH(QString, typeName);
    QFETCH(QStringList, parameters);

    const Expression expression(formula);
    QVERIFY(expression.isCorrect());
    const PlotBuilder builder = PlotsFactory::self()->requestPlot(expression, Space2D, {});
    QVERIFY2(builder.canDraw(), qPrintable(builder.errors().join(QLatin1Char('\n'))));
    QVERIFY(builder.errors().isEmpty());
    // The display keeps the formula as entered, while the builder's expression is the lambda whose
    // bound variables are checked on the next line.
    QCOMPARE(builder.display(), expression.toString());
    QCOMPARE(builder.expression().bvarList(), parameters);

    QScopedPointer<FunctionGraph> item(builder.create(QColor(Qt::red), QStringLiteral("g1")));
    // The dynamic_cast confirms the concrete class. Other tests here rely on that and use a
    // static_cast for plane curves.
    QVERIFY(dynamic_cast<PlaneCurve*>(item.data()));
    QVERIFY(item->isCorrect());
    QVERIFY(item->errors().isEmpty());
    // The name comes from the argument of create(), even for the row that declares g := x*x.
    QCOMPARE(item->name(), QStringLiteral("g1"));
    QCOMPARE(item->color(), QColor(Qt::red));
    QVERIFY(item->isVisible());
    QCOMPARE(item->display(), expression.toString());
    QCOMPARE(item->expression(), builder.expression());
    QCOMPARE(item->typeName(), typeName);
    QCOMPARE(item->iconName(), QStringLiteral("newfunction"));
    QCOMPARE(item->spaceDimension(), Space2D);
    QCOMPARE(item->parameters(), parameters);
}

// Explicit curves report the parameter q, whether the angle was written as θ, theta or p. Implicit
// ones report r and p.
void TestPlotsFactory::polarAngle_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QStringList>("parameters");

    const QString curve = QStringLiteral("Polar Curve r=F(p: Polar)");
    const QString implicit = QStringLiteral("Polar implicit Curve 0=F(r: Radial, p: Polar)");
    QTest::newRow("r = F(theta)") << QString::fromUtf8("r=1+cos(\u03b8)") << curve << QStringList{"q"};
    QTest::newRow("theta spelt out") << "r=2*theta" << curve << QStringList{"q"};
    QTest::newRow("function of theta") << QString::fromUtf8("1+cos(\u03b8)") << curve << QStringList{"q"};
    QTest::newRow("lambda of theta") << QString::fromUtf8("\u03b8->\u03b8/2") << curve << QStringList{"q"};
    QTest::newRow("equation not solved for r") << QString::fromUtf8("r^2=cos(2\u03b8)") << implicit << QStringList{"r", "p"};
    // Having r alone on the left is not enough: it also occurs on the right, so the equation stays
    // implicit.
    QTest::newRow("r on both sides") << QString::fromUtf8("r=\u03b8+r/2") << implicit << QStringList{"r", "p"};
    QTest::newRow("r = F(p) is the polar curve too") << "r=1+cos(p)" << curve << QStringList{"q"};
}

// θ and theta are the polar angle, as p and q are: r = F(θ) is a polar curve.
void TestPlotsFactory::polarAngle()
{
    QFETCH(QString, formula);
    QFETCH(QString, typeName);
    QFETCH(QStringList, parameters);
    const Expression expression(formula);
    QVERIFY(expression.isCorrect());
    const PlotBuilder builder = PlotsFactory::self()->requestPlot(expression, Space2D, {});
    QVERIFY2(builder.canDraw(), qPrintable(builder.errors().join(QLatin1Char('\n'))));
    // Only the parameters are renamed to q; the display still shows the angle as it was entered.
    QCOMPARE(builder.display(), expression.toString());
    QScopedPointer<FunctionGraph> item(builder.create(QColor(Qt::red), QStringLiteral("g1")));
    QCOMPARE(item->typeName(), typeName);
    QCOMPARE(item->parameters(), parameters);
}

// Two items from one builder must share neither their variables nor their sampled points.
void TestPlotsFactory::createMakesIndependentItems()
{
    const PlotBuilder builder = PlotsFactory::self()->requestPlot(Expression(QStringLiteral("x*x")), Space2D, {});
    QScopedPointer<FunctionGraph> first(builder.create(Qt::red, QStringLiteral("a")));
    QScopedPointer<FunctionGraph> second(builder.create(Qt::blue, QStringLiteral("b")));
    QVERIFY(first && second);
    QVERIFY(first->variables() != second->variables());

    auto* firstCurve = static_cast<PlaneCurve*>(first.data());
    auto* secondCurve = static_cast<PlaneCurve*>(second.data());
    // The negative height makes y run downwards from the top edge: this viewport covers x from -1
    // to 1 and y from 1 to -1. Only the first curve is sampled, so points in the second would
    // reveal shared state.
    firstCurve->update(QRectF(-1, 1, 2, -2));
    QVERIFY(!firstCurve->points().isEmpty());
    QVERIFY(secondCurve->points().isEmpty());
}

void TestPlotsFactory::variablesReachTheBackend()
{
    QSharedPointer<Variables> store(new Variables);
    store->modify(QStringLiteral("a"), 3.);

    // Without the store, a is a free variable too and no type takes (a, x).
    QVERIFY(!PlotsFactory::self()->requestPlot(Expression(QStringLiteral("a*x")), Space2D, {}).canDraw());

    const PlotBuilder builder = PlotsFactory::self()->requestPlot(Expression(QStringLiteral("a*x")), Space2D, store);
    QVERIFY(builder.canDraw());
    QScopedPointer<FunctionGraph> item(builder.create(Qt::red, QStringLiteral("f")));
    // The item works with its own Variables object, which still has to contain the a that was
    // defined in the store.
    QVERIFY(item->variables() != store.data());
    QVERIFY(item->variables()->contains(QStringLiteral("a")));

    auto* curve = static_cast<PlaneCurve*>(item.data());
    curve->update(QRectF(0, 1, 2, -2));
    QVERIFY(curve->points().size() >= 2);
    QCOMPARE(curve->points().first(), QPointF(0, 0));
    // With a = 3 the curve is y = 3x, so a last point at x = 0.25 would need y = 0.75. Comparing
    // the two coordinates avoids depending on where sampling stops.
    QCOMPARE(curve->points().last().y(), 3 * curve->points().last().x());
}

// The copy is taken before the move, because the moved-from builder is not used again and the copy
// serves as the reference.
void TestPlotsFactory::copiesAndMoves()
{
    PlotBuilder builder = PlotsFactory::self()->requestPlot(Expression(QStringLiteral("x+4")), Space2D, {});
    const PlotBuilder copy = builder;
    QVERIFY(copy.canDraw());
    QCOMPARE(copy.display(), builder.display());

    PlotBuilder moved = std::move(builder);
    QVERIFY(moved.canDraw());
    QCOMPARE(moved.expression(), copy.expression());
    QScopedPointer<FunctionGraph> item(moved.create(Qt::green, QStringLiteral("m")));
    QVERIFY(item);

    // A default Expression gives a builder that cannot draw, so the assignment has to replace its
    // errors as well as its plot type.
    PlotBuilder assigned = PlotsFactory::self()->requestPlot(Expression(), Space2D, {});
    QVERIFY(!assigned.canDraw());
    assigned = copy;
    QVERIFY(assigned.canDraw());

    // Factories can also be built and copied apart from self(), and a copy must still recognise
    // formulas.
    PlotsFactory factory;
    PlotsFactory other(factory);
    QVERIFY(other.requestPlot(Expression(QStringLiteral("x")), Space2D, {}).canDraw());
}

void TestPlotsFactory::examples()
{
    BackendRegistry* registry = BackendRegistry::instance();
    PlotsFactory* factory = PlotsFactory::self();
    // List comparison is ordered, so the plane examples must come before those for space.
    QCOMPARE(factory->examples(Space2D | Space3D), registry->examplesFor(2) + registry->examplesFor(4));
    QCOMPARE(factory->examples(Space2D), registry->examplesFor(2));
    QVERIFY(factory->examples(Space1D).isEmpty());
    QVERIFY(factory->examples(Dimensions()).isEmpty());
    QVERIFY(factory->examples(Space2D).contains(QStringLiteral("x*x")));
}

// The public listing is the registry's, type by type; an id that no type has gives nothing.
void TestPlotsFactory::plotTypes()
{
    const BackendRegistry* registry = BackendRegistry::instance();
    const PlotsFactory* factory = PlotsFactory::self();
    const QStringList ids = factory->plotTypes();
    // The order of the ids has to match too, not just their contents.
    QCOMPARE(ids, registry->ids());
    QVERIFY(ids.contains(QStringLiteral("2|1|x")));
    for (const QString& id : ids) {
        QCOMPARE(factory->plotTypeName(id), registry->nameOf(id));
        QCOMPARE(int(factory->plotTypeDimension(id)), registry->dimensionOf(id));
        QCOMPARE(factory->plotTypeArguments(id), registry->argumentsOf(id));
    }
    QCOMPARE(factory->plotTypeName(QStringLiteral("4|1|x,y,z")), QStringLiteral("Implicit Surface"));
    QCOMPARE(factory->plotTypeArguments(QStringLiteral("4|1|x,y,z")),
             (QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}));
    QVERIFY(factory->plotTypeName(QStringLiteral("9|9|w")).isEmpty());
    // An unknown id gives dimension 0, which is neither Space2D nor Space3D.
    QCOMPARE(int(factory->plotTypeDimension(QStringLiteral("9|9|w"))), 0);
    QVERIFY(factory->plotTypeArguments(QStringLiteral("9|9|w")).isEmpty());
}

// No widgets or pixmaps are used here, so a core application is enough; QColor works without a GUI
// one.
QTEST_GUILESS_MAIN(TestPlotsFactory)
#include "tst_plotsfactory.moc"
