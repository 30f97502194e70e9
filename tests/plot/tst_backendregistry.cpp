// SPDX-License-Identifier: MIT
#include "abstractplanecurve.h"
#include "backendregistry.h"
#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/spacecurve.h>
#include <ZorvanPlot/surface.h>

#include <QtTest>

using namespace Zorvan;

namespace {

// A type over arguments that no real backend uses, so that lookups do not depend on which
// backends the library holds.
class ProbeCurve : public AbstractPlaneCurve
{
public:
    using AbstractPlaneCurve::AbstractPlaneCurve;
    // The tests register this class but create no instance of it, so these answers are not
    // compared with the registered name, icon or arguments.
    QString typeName() const override { return QStringLiteral("Probe"); }
    QString iconName() const override { return QStringLiteral("probe"); }
    CoordinateSystem coordinateSystem() const override { return CartesianCoordinates; }
    // This is the backend's own order. An id holds the same arguments sorted, as in 4|1|a,b.
    QStringList parameters() const override { return {QStringLiteral("b"), QStringLiteral("a")}; }
    void update(const QRectF&) override {}
    QPair<QPointF, QString> image(const QPointF&) override { return {}; }
    QLineF tangent(const QPointF&) override { return {}; }
};

// A function type takes its arguments first and its result last, all through addParameter, so two
// arguments and a result make three parameters. Adding a vector result any earlier would describe
// a function that takes the vector as an argument.
ExpressionType twoRealsTo(const ExpressionType& result)
{
    ExpressionType type(ExpressionType::Lambda);
    type.addParameter(ExpressionType(ExpressionType::Value));
    type.addParameter(ExpressionType(ExpressionType::Value));
    type.addParameter(result);
    return type;
}

// Registration is handed the address of such a function, not a type, so each result type needs its
// own function without arguments.
ExpressionType twoRealsToReal() { return twoRealsTo(ExpressionType(ExpressionType::Value)); }
ExpressionType twoRealsToVector()
{
    // The 2 is the size of the vector. It has to agree with formulas such as vector {a, b}, which
    // the lookup in dimension 2 is expected to match.
    return twoRealsTo(ExpressionType(ExpressionType::Vector, ExpressionType(ExpressionType::Value), 2));
}
// The two lists differ, so a formula found by examplesFor tells which registration it came from:
// a*b belongs to the probe in space, b-a to the one in the plane.
QStringList probeExamples() { return {QStringLiteral("a*b")}; }
QStringList otherExamples() { return {QStringLiteral("b-a")}; }

// The id of the type that the engine's function of `formula` fits in `dimension`.
QString idFor(const QString& formula, int dimension)
{
    // The type is read only after the second setExpression. dependenciesToLambda turns free
    // variables into arguments, so b*a becomes a function of two reals and can match a registered
    // type. Before that step the analyzer holds the bare formula, which has no arguments to look
    // up.
    Analyzer analyzer;
    analyzer.setExpression(Expression(formula));
    analyzer.setExpression(analyzer.dependenciesToLambda());
    return BackendRegistry::instance()->backendIdFor(analyzer.expression(), analyzer.type(), dimension);
}

} // namespace

class TestBackendRegistry : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this slot once, before all the others. The registry is a single shared
    // instance, so what is registered here stays visible to each later test, whichever of them is
    // selected to run.
    void initTestCase();
    void cartesianCurvesAreRegistered_data();
    void cartesianCurvesAreRegistered();
    void everyIdIsBuiltFromItsData();
    void makeIdSortsArguments();
    void backendIdFor_data();
    void backendIdFor();
    void laterRegistrationReplaces();
    void examplesFor();
    void unknownIds();
    void createdBackendCarriesItsId();
    void everyTypeDescribesItselfAsRegistered_data();
    void everyTypeDescribesItselfAsRegistered();
};

void TestBackendRegistry::initTestCase()
{
    BackendRegistry* registry = BackendRegistry::instance();
    // The arguments are given as b, a, while the type is later found under 4|1|a,b, so this also
    // exercises the sorting of ids. No test creates an item for this id, so the choice of
    // PlaneCurve for a type in space has no effect here.
    QVERIFY(registry->registerBackend(Space3D, &newPlotItem<PlaneCurve>, &newBackend<ProbeCurve>,
                                      "Probe Type", &twoRealsToReal, CartesianCoordinates,
                                      {QStringLiteral("b"), QStringLiteral("a")},
                                      QStringLiteral("probe"), &probeExamples));
    // The same two arguments as above, but in the other dimension and with a vector result, giving
    // 2|1|a,b. With both registered, a lookup for a and b finds an id in either dimension, and
    // only the result type decides whether the formula fits.
    QVERIFY(registry->registerBackend(Space2D, &newPlotItem<PlaneCurve>, &newBackend<ProbeCurve>,
                                      "Probe Vector Type", &twoRealsToVector, CartesianCoordinates,
                                      {QStringLiteral("a"), QStringLiteral("b")},
                                      QStringLiteral("probe"), &otherExamples));
}

void TestBackendRegistry::cartesianCurvesAreRegistered_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("arguments");

    // The letter in the registered name is the coordinate that is computed, not the argument: the
    // type over x is called F(y), and the one over y is called F(x). The id follows the argument.
    QTest::newRow("y = F(x)") << "2|1|x" << "Plane Curve F(y)" << QStringList{"x"};
    QTest::newRow("x = F(y)") << "2|1|y" << "Plane Curve F(x)" << QStringList{"y"};
}

void TestBackendRegistry::cartesianCurvesAreRegistered()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QStringList, arguments);

    BackendRegistry* registry = BackendRegistry::instance();
    QVERIFY(registry->isRegistered(id));
    QCOMPARE(registry->nameOf(id), name);
    QCOMPARE(registry->argumentsOf(id), arguments);
    // The registry answers plain integers while the constants are enumerators, and QCOMPARE needs
    // the same type on both sides.
    QCOMPARE(registry->dimensionOf(id), int(Space2D));
    QCOMPARE(registry->coordinateSystemOf(id), int(CartesianCoordinates));
    QCOMPARE(registry->iconOf(id), QStringLiteral("newfunction"));

    // One argument and the result: two parameters describe a function of a single real.
    ExpressionType realToReal(ExpressionType::Lambda);
    realToReal.addParameter(ExpressionType(ExpressionType::Value));
    realToReal.addParameter(ExpressionType(ExpressionType::Value));
    QCOMPARE(registry->typeOf(id), realToReal);
}

void TestBackendRegistry::everyIdIsBuiltFromItsData()
{
    BackendRegistry* registry = BackendRegistry::instance();
    const QStringList ids = registry->ids();
    // Two entries come from initTestCase and two are the plane curves over x and y, so four is the
    // least that can be there. The bound also keeps the loop below from passing on an empty list.
    QVERIFY(ids.size() >= 4);
    QStringList sorted = ids;
    sorted.sort();
    // The order is part of what callers get: examplesFor walks the types in it.
    QCOMPARE(ids, sorted);
    for (const QString& id : ids) {
        // The id has to be reproducible from the dimension, coordinate system and arguments stored
        // with it. If one of them were stored differently from what the id was made of, a lookup
        // that builds an id from a formula would miss the entry.
        QCOMPARE(BackendRegistry::makeId(registry->dimensionOf(id), registry->coordinateSystemOf(id),
                                         registry->argumentsOf(id)),
                 id);
        QVERIFY(!registry->nameOf(id).isEmpty());
    }
}

void TestBackendRegistry::makeIdSortsArguments()
{
    // An id is the dimension, the coordinate system and the sorted arguments, separated by bars,
    // with commas between the arguments. Here y, x becomes x,y, so the order in which a caller
    // names them does not matter.
    QCOMPARE(BackendRegistry::makeId(4, 1, {QStringLiteral("y"), QStringLiteral("x")}),
             QStringLiteral("4|1|x,y"));
    QCOMPARE(BackendRegistry::makeId(2, 2, {QStringLiteral("r"), QStringLiteral("p")}),
             QStringLiteral("2|2|p,r"));
    // The second bar stays even when no argument follows it.
    QCOMPARE(BackendRegistry::makeId(2, 1, {}), QStringLiteral("2|1|"));
}

void TestBackendRegistry::backendIdFor_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("dimension");
    QTest::addColumn<QString>("id");

    // The dimension is 2 for the plane and 4 for space. An empty id in the last column means that
    // no registered type fits.
    QTest::newRow("plane curve over x") << "x*x" << 2 << "2|1|x";
    QTest::newRow("plane curve over y") << "y+4" << 2 << "2|1|y";
    // The only type over x alone is a plane curve, so the same formula finds nothing in space.
    QTest::newRow("x alone in space") << "x*x" << 4 << "";
    // 6 is 2 and 4 together. The lookup wants one exact dimension and does not pick either of the
    // two.
    QTest::newRow("combined dimension") << "x*x" << 6 << "";
    QTest::newRow("dimension 1") << "x*x" << 1 << "";
    // This row, the next and the free variables after them differ in argument order or in how the
    // arguments are declared, yet all must reach the one entry for a and b.
    QTest::newRow("argument order b, a") << "(b, a)->a*b" << 4 << "4|1|a,b";
    QTest::newRow("argument order a, b") << "(a, b)->a*b" << 4 << "4|1|a,b";
    QTest::newRow("free variables") << "b*a" << 4 << "4|1|a,b";
    // The id 2|1|a,b exists, but its type returns a vector and a+b is a real, so matching
    // arguments are not enough.
    QTest::newRow("type does not reduce") << "a+b" << 2 << "";
    QTest::newRow("vector type") << "vector {a, b}" << 2 << "2|1|a,b";
    // The reverse case: in space the entry for a and b returns a real, so the vector is refused.
    QTest::newRow("vector where real expected") << "vector {a, b}" << 4 << "";
    // Using x twice still makes one argument, so 2|1|x is the candidate, and it fails on its real
    // result.
    QTest::newRow("x to vector") << "vector {x, x}" << 2 << "";
    QTest::newRow("no arguments") << "5" << 2 << "";
}

void TestBackendRegistry::backendIdFor()
{
    QFETCH(QString, formula);
    QFETCH(int, dimension);
    QFETCH(QString, id);

    QCOMPARE(idFor(formula, dimension), id);
}

void TestBackendRegistry::laterRegistrationReplaces()
{
    BackendRegistry* registry = BackendRegistry::instance();
    // Dimension 2, cylindrical system 3 and the argument c form an id that no other test here
    // looks up by name, so replacing its entry leaves their expectations alone. The entry stays in
    // the shared registry afterwards.
    const QString id = QStringLiteral("2|3|c");
    registry->registerBackend(Space2D, &newPlotItem<PlaneCurve>, &newBackend<ProbeCurve>, "First",
                              &twoRealsToReal, CylindricalCoordinates, {QStringLiteral("c")},
                              QStringLiteral("one"), &probeExamples);
    registry->registerBackend(Space2D, &newPlotItem<PlaneCurve>, &newBackend<ProbeCurve>, "Second",
                              &twoRealsToReal, CylindricalCoordinates, {QStringLiteral("c")},
                              QStringLiteral("two"), &otherExamples);
    // Both registrations build the same id, since name and icon are not part of it. The second
    // must replace the stored data as a whole and leave one entry in the list.
    QCOMPARE(registry->nameOf(id), QStringLiteral("Second"));
    QCOMPARE(registry->iconOf(id), QStringLiteral("two"));
    QCOMPARE(registry->ids().count(id), 1);
}

void TestBackendRegistry::examplesFor()
{
    BackendRegistry* registry = BackendRegistry::instance();
    // 1, 6 and 0 are not the dimension of a registered type, so there is nothing to collect. As in
    // the lookup, 6 does not gather the examples of both 2 and 4.
    QVERIFY(registry->examplesFor(1).isEmpty());
    QVERIFY(registry->examplesFor(6).isEmpty());
    QVERIFY(registry->examplesFor(0).isEmpty());

    // indexOf compares whole strings, so searching for x does not stop at x*x. The examples of one
    // type must lie side by side in their registered order, which taking three entries from that
    // position checks.
    const QStringList plane = registry->examplesFor(2);
    const int x = plane.indexOf(QStringLiteral("x"));
    QVERIFY(x >= 0);
    QCOMPARE(plane.mid(x, 3), (QStringList{"x", "x*x", "x+4"}));
    const int y = plane.indexOf(QStringLiteral("y"));
    // 2|1|x sorts before 2|1|y, so the examples over y come later. As x is not negative here, this
    // also proves that y was found.
    QVERIFY(y > x);
    QCOMPARE(plane.mid(y, 3), (QStringList{"y", "y*y", "y+4"}));
    // Types are walked in id order: 2|1|a,b before 2|1|x.
    QVERIFY(plane.indexOf(QStringLiteral("b-a")) < x);

    QVERIFY(registry->examplesFor(4).contains(QStringLiteral("a*b")));
    QVERIFY(!registry->examplesFor(4).contains(QStringLiteral("x*x")));
}

void TestBackendRegistry::unknownIds()
{
    BackendRegistry* registry = BackendRegistry::instance();
    // No type is registered under this id. Queries and creation must cope with it: the dimension
    // reads as 0 and the create functions return null, which callers have to test for.
    const QString id = QStringLiteral("9|9|w");
    QVERIFY(!registry->isRegistered(id));
    QCOMPARE(registry->dimensionOf(id), 0);
    QVERIFY(!registry->createBackend(id, Expression(QStringLiteral("w->w")), {}));
    QVERIFY(!registry->createPlotItem(id, Expression(QStringLiteral("w->w")), {}));
    QVERIFY(!registry->createPlotItem(QString(), Expression(QStringLiteral("w->w")), {}));
}

void TestBackendRegistry::createdBackendCarriesItsId()
{
    BackendRegistry* registry = BackendRegistry::instance();
    // The caller owns what createBackend returns. The scoped pointer matters because a failing
    // check returns from the test at once, and the backend is still deleted.
    QScopedPointer<AbstractFunctionGraph> backend(
        registry->createBackend(QStringLiteral("2|1|x"), Expression(QStringLiteral("x->x*x")), {}));
    QVERIFY(backend);
    // The id has to arrive in the backend through creation, so that a graph can later be traced
    // back to its registered type.
    QCOMPARE(backend->typeId(), QStringLiteral("2|1|x"));
    QCOMPARE(backend->spaceDimension(), Space2D);
    QCOMPARE(backend->typeName(), QStringLiteral("Plane Curve F(y)"));
    QCOMPARE(backend->parameters(), QStringList{"x"});

    // createPlotItem returns the base class, so the cast below is what shows that the item factory
    // registered for this id was used. The remaining checks ask the item for what the registration
    // holds about y.
    QScopedPointer<FunctionGraph> item(
        registry->createPlotItem(QStringLiteral("2|1|y"), Expression(QStringLiteral("y->y*y")), {}));
    QVERIFY(dynamic_cast<PlaneCurve*>(item.data()));
    QCOMPARE(item->typeName(), QStringLiteral("Plane Curve F(x)"));
    QCOMPARE(item->parameters(), QStringList{"y"});
    QCOMPARE(item->coordinateSystem(), CartesianCoordinates);
}

// The fourteen types: the registration holds each one's row, and a backend built for it answers
// the same name, icon, coordinate system and arguments (in its own order).
void TestBackendRegistry::everyTypeDescribesItselfAsRegistered_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("item");

    // The parameters of a function type, the result last: "r" a real, "v2" and "v3" vectors.
    auto function = [](const QStringList& types) {
        // The size of a vector is read from the text after its first letter: v3 gives 3. So the
        // list r, v2 describes a function from one real to a plane vector.
        const ExpressionType real(ExpressionType::Value);
        ExpressionType type(ExpressionType::Lambda);
        for (const QString& t : types)
            type.addParameter(t == QLatin1String("r") ? real
                              : ExpressionType(ExpressionType::Vector, real, t.mid(1).toInt()));
        return type.toString();
    };
    const QString r1 = function({"r", "r"});
    const QString r2 = function({"r", "r", "r"});
    QTest::newRow("z=F(x,y)") << "4|1|x,y" << "Surface z=F(x,y)" << "newfunction3d" << QStringList{"x", "y"} << r2 << "surface";
    QTest::newRow("y=F(x,z)") << "4|1|x,z" << "Surface y=F(x,z)" << "newfunction3d" << QStringList{"x", "z"} << r2 << "surface";
    QTest::newRow("x=F(y,z)") << "4|1|y,z" << "Surface x=F(y,z)" << "newfunction3d" << QStringList{"y", "z"} << r2 << "surface";
    QTest::newRow("implicit curve") << "2|1|x,y" << "Implicit Curve" << "newimplicit" << QStringList{"x", "y"} << r2 << "plane";
    QTest::newRow("x=F(y)") << "2|1|y" << "Plane Curve F(x)" << "newfunction" << QStringList{"y"} << r1 << "plane";
    QTest::newRow("y=F(x)") << "2|1|x" << "Plane Curve F(y)" << "newfunction" << QStringList{"x"} << r1 << "plane";
    // The parameters keep the backend's order r, p, while the id has p,r. The test sorts a copy
    // before it compares them with the registered arguments.
    QTest::newRow("cylindrical") << "4|3|p,r" << "Cylindrical Surface z=F(r: Radial, p: Polar)" << "newcylindrical" << QStringList{"r", "p"} << r2 << "surface";
    QTest::newRow("parametric 2D") << "2|1|t" << "Parametric Curve 2D" << "newparametric" << QStringList{"t"} << function({"r", "v2"}) << "plane";
    QTest::newRow("parametric 3D") << "4|1|t" << "Parametric Curve 3D" << "newparametric3d" << QStringList{"t"} << function({"r", "v3"}) << "space";
    QTest::newRow("parametric surface") << "4|1|u,v" << "Parametric Surface" << "draw-donut" << QStringList{"u", "v"} << function({"r", "r", "v3"}) << "surface";
    // The argument is q although the name speaks of p. Over p the id would be 2|2|p.
    QTest::newRow("polar") << "2|2|q" << "Polar Curve r=F(p: Polar)" << "newpolar" << QStringList{"q"} << r1 << "plane";
    QTest::newRow("implicit polar") << "2|2|p,r" << "Polar implicit Curve 0=F(r: Radial, p: Polar)" << "newpolar" << QStringList{"r", "p"} << r2 << "plane";
    // The id carries system 1, the same number as the Cartesian types, so this surface is told
    // apart by its arguments p and t alone.
    QTest::newRow("spherical") << "4|1|p,t" << "Spherical Surface Radial=F(t:Azimuth, p: Polar)" << "newspherical" << QStringList{"t", "p"} << r2 << "surface";
    QTest::newRow("implicit surface") << "4|1|x,y,z" << "Implicit Surface" << "draw-square-inverted-corners" << QStringList{"x", "y", "z"} << function({"r", "r", "r", "r"}) << "surface";
}

void TestBackendRegistry::everyTypeDescribesItselfAsRegistered()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, icon);
    QFETCH(QStringList, parameters);
    QFETCH(QString, type);
    QFETCH(QString, item);

    BackendRegistry* registry = BackendRegistry::instance();
    QVERIFY(registry->isRegistered(id));
    QCOMPARE(registry->nameOf(id), name);
    QCOMPARE(registry->iconOf(id), icon);
    QCOMPARE(registry->typeOf(id).toString(), type);
    // The registry keeps arguments sorted and the item answers in its own order, so r, p has to
    // become p, r for this comparison only. The unsorted list is used again further down.
    QStringList sorted = parameters;
    sorted.sort();
    QCOMPARE(registry->argumentsOf(id), sorted);

    // The constant 1 does not declare the arguments of the type. The test asks only that an item
    // exists and describes itself, so these answers must not depend on the formula, and isCorrect
    // is not consulted.
    QScopedPointer<FunctionGraph> plot(registry->createPlotItem(id, Expression(QStringLiteral("1")), {}));
    QVERIFY(plot);
    QCOMPARE(plot->typeName(), name);
    QCOMPARE(plot->iconName(), icon);
    QCOMPARE(int(plot->coordinateSystem()), registry->coordinateSystemOf(id));
    QCOMPARE(plot->parameters(), parameters);
    QCOMPARE(int(plot->spaceDimension()), registry->dimensionOf(id));
    // The kind is found from the real class of the item, so a type registered with the wrong item
    // class shows up as a different word, or as none.
    const QString kind = dynamic_cast<PlaneCurve*>(plot.data()) ? "plane"
        : dynamic_cast<SpaceCurve*>(plot.data()) ? "space"
        : dynamic_cast<Surface*>(plot.data()) ? "surface" : "none";
    QCOMPARE(kind, item);
}

// The guiless main sets up a core application, so the test needs no display. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestBackendRegistry)
#include "tst_backendregistry.moc"
