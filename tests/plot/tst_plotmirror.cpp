// SPDX-License-Identifier: MIT
// A host's stand-ins for plots it computes itself, through the installed interface alone.
#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotmirror.h>
#include <ZorvanPlot/plotsfactory.h>
#include <ZorvanPlot/spacecurve.h>
#include <ZorvanPlot/surface.h>

#include <Zorvan/expression.h>
#include <Zorvan/variables.h>

#include <QtTest>

#include <memory>

using namespace Zorvan;

namespace {

// Builds a real graph the way a host would: the factory turns the formula into a builder for the
// wanted space, and the builder makes the graph. The caller owns the result, and each caller puts
// it in a unique_ptr. A null names pointer, the default, is for formulas that use nothing but
// their own arguments.
FunctionGraph* plotOf(const QString& formula, Dimension dimension, const QSharedPointer<Variables>& names = {})
{
    const PlotBuilder builder = PlotsFactory::self()->requestPlot(Expression(formula), dimension, names);
    return builder.create(QColor(10, 20, 30), QStringLiteral("p"));
}

} // namespace

// Each test makes a source graph with plotOf(), hands its raw pointer to a PlotMirror and compares
// mirror.item() with the source. The mirror is declared after its source, so it is destroyed first
// and never outlives the graph it was given.
class TestPlotMirror : public QObject
{
    Q_OBJECT
private slots:
    void describesItsSource_data();
    void describesItsSource();
    void geometryOfItsKindOnly();
    void readOutAsksTheSource();
    void nullSource();
};

void TestPlotMirror::describesItsSource_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("dimension");
    QTest::addColumn<QRectF>("requested");
    // The height is negative: the rectangle starts at the top left (-3, 3) and runs 6 to the right
    // and 6 down, to (3, -3).
    const QRectF viewport(-3, 3, 6, -6);
    QTest::newRow("plane curve") << "a*x*x" << int(Space2D) << viewport;
    // Space plots are updated with two corner vectors, not a rectangle, so the host is expected to
    // receive a null QRectF for them.
    QTest::newRow("space curve") << "t->vector {t,a*t**2,t}" << int(Space3D) << QRectF();
    QTest::newRow("surface") << "a*x*x+y" << int(Space3D) << QRectF();
}

// The stand-in is of the source's kind and says what the source says; its update asks the host
// and computes nothing.
void TestPlotMirror::describesItsSource()
{
    QFETCH(QString, formula);
    QFETCH(int, dimension);
    QFETCH(QRectF, requested);
    auto names = QSharedPointer<Variables>::create();
    // The formulas use a, so it gets its value before the source is built; the same 2 is read back
    // later from the mirror's own names.
    names->modify(QStringLiteral("a"), 2.);
    std::unique_ptr<FunctionGraph> source(plotOf(formula, Dimension(dimension), names));
    QVERIFY(source && source->isCorrect());
    // Both settings are made before the mirror exists, because its item is expected to show them
    // straight after construction.
    source->setVisible(false);
    source->setDisplay(QStringLiteral("shown text"));

    // The callback holds a reference to this list, so the list is declared before the mirror and
    // outlives it.
    QVector<QRectF> requests;
    PlotMirror mirror(source.get(), [&requests](const QRectF& viewport) { requests << viewport; });
    FunctionGraph* item = mirror.item();
    QVERIFY(item);
    // Both casts are reduced to bool and must agree. For the plane curve row this line compares
    // true with true and the next two compare false with false, so an item of a wrong kind fails
    // at least one of the three.
    QCOMPARE(bool(dynamic_cast<PlaneCurve*>(item)), bool(dynamic_cast<PlaneCurve*>(source.get())));
    QCOMPARE(bool(dynamic_cast<SpaceCurve*>(item)), bool(dynamic_cast<SpaceCurve*>(source.get())));
    QCOMPARE(bool(dynamic_cast<Surface*>(item)), bool(dynamic_cast<Surface*>(source.get())));
    QCOMPARE(item->name(), source->name());
    QCOMPARE(item->color(), source->color());
    QVERIFY(!item->isVisible());
    QCOMPARE(item->display(), QStringLiteral("shown text"));
    QCOMPARE(item->typeName(), source->typeName());
    QCOMPARE(item->iconName(), source->iconName());
    QCOMPARE(item->spaceDimension(), source->spaceDimension());
    QCOMPARE(item->coordinateSystem(), source->coordinateSystem());
    QCOMPARE(item->parameters(), source->parameters());
    QCOMPARE(item->expression(), source->expression());
    // A copy of the names: the source's store may change on its own.
    QVERIFY(item->variables() && item->variables() != source->variables());
    QCOMPARE(item->variables()->valueExpression(QStringLiteral("a")).toReal().value(), 2.);

    // update() differs by kind: a plane curve takes a viewport, the space kinds take two vectors.
    // In each branch the item must stay without geometry, which shows that it did not sample the
    // formula.
    if (auto* curve = dynamic_cast<PlaneCurve*>(item)) {
        curve->update(requested);
        QVERIFY(curve->points().isEmpty());
    } else if (auto* spaceCurve = dynamic_cast<SpaceCurve*>(item)) {
        spaceCurve->update(QVector3D(), QVector3D());
        QVERIFY(spaceCurve->points().isEmpty());
    } else {
        auto* surface = static_cast<Surface*>(item);
        surface->update(QVector3D(), QVector3D());
        QVERIFY(surface->indexes().isEmpty());
        QCOMPARE(surface->maximumGridResolution(), static_cast<Surface*>(source.get())->maximumGridResolution());
    }
    // Comparing the whole list checks the number of requests as well as the rectangle: one
    // update() gives one request, and building the mirror gives none.
    QCOMPARE(requests, QVector<QRectF>{requested});
}

// Each kind takes the geometry of its kind and refuses the others, which change nothing.
void TestPlotMirror::geometryOfItsKindOnly()
{
    // The element type picks the setCurve() overload: QPointF for plane curves, QVector3D for
    // space curves.
    const QVector<QPointF> planePoints{{0, 0}, {1, 1}, {2, 4}};
    const QVector<QVector3D> spacePoints{{0, 0, 0}, {1, 1, 1}};
    const QVector<int> jumps{2};
    const QVector<QVector3D> vertices{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const QVector<QVector3D> normals{{0, 0, 1}};
    const QVector<unsigned int> indexes{0, 1, 2};

    std::unique_ptr<FunctionGraph> plane(plotOf(QStringLiteral("x*x"), Space2D));
    // An empty callback stands for a host that cannot be asked for geometry.
    PlotMirror planeMirror(plane.get(), {});
    QVERIFY(!planeMirror.setCurve(spacePoints, jumps));
    QVERIFY(!planeMirror.setMesh(vertices, normals, indexes, false, QVector3D()));
    QVERIFY(planeMirror.setCurve(planePoints, jumps));
    auto* curve = dynamic_cast<PlaneCurve*>(planeMirror.item());
    QVERIFY(curve);
    // An update with no one to ask keeps the geometry set.
    curve->update(QRectF(-1, 1, 2, -2));
    QCOMPARE(curve->points(), planePoints);
    QCOMPARE(curve->jumps(), jumps);
    // The source was never updated, so it has no points; geometry given to the mirror must not
    // leak into it.
    QVERIFY(static_cast<PlaneCurve*>(plane.get())->points().isEmpty());

    std::unique_ptr<FunctionGraph> space(plotOf(QStringLiteral("t->vector {t,t**2,t}"), Space3D));
    PlotMirror spaceMirror(space.get(), {});
    QVERIFY(!spaceMirror.setCurve(planePoints, jumps));
    QVERIFY(!spaceMirror.setMesh(vertices, normals, indexes, false, QVector3D()));
    QVERIFY(spaceMirror.setCurve(spacePoints, jumps));
    auto* spaceCurve = dynamic_cast<SpaceCurve*>(spaceMirror.item());
    QVERIFY(spaceCurve);
    QCOMPARE(spaceCurve->points(), spacePoints);
    QCOMPARE(spaceCurve->jumps(), jumps);

    std::unique_ptr<FunctionGraph> mesh(plotOf(QStringLiteral("x*x+y"), Space3D));
    PlotMirror meshMirror(mesh.get(), {});
    QVERIFY(!meshMirror.setCurve(planePoints, jumps));
    QVERIFY(!meshMirror.setCurve(spacePoints, jumps));
    // The flag and the upward vector differ from those of the refused calls above, so the values
    // read back below must come from this call.
    QVERIFY(meshMirror.setMesh(vertices, normals, indexes, true, QVector3D(0, 0, 1)));
    auto* surface = dynamic_cast<Surface*>(meshMirror.item());
    QVERIFY(surface);
    QCOMPARE(surface->vertices(), vertices);
    QCOMPARE(surface->normals(), normals);
    QCOMPARE(surface->indexes(), indexes);
    QVERIFY(surface->normalsPerVertex());
    QCOMPARE(surface->upwards(), QVector3D(0, 0, 1));
}

// The pointer's read-out of a plane curve is the source's, sampled or not.
void TestPlotMirror::readOutAsksTheSource()
{
    std::unique_ptr<FunctionGraph> source(plotOf(QStringLiteral("x*x"), Space2D));
    auto* sourceCurve = static_cast<PlaneCurve*>(source.get());
    // Only the source is sampled here. The mirror gets neither geometry nor a callback, so what it
    // answers below has to come from the source.
    sourceCurve->update(QRectF(-5, 5, 10, -10));
    PlotMirror mirror(source.get(), {});
    auto* curve = static_cast<PlaneCurve*>(mirror.item());
    // The pointer at (2, 0) is not on the curve; the read-out moves it to the curve's point at x =
    // 2, which is (2, 4) since 2*2 = 4.
    const QPair<QPointF, QString> image = curve->image(QPointF(2, 0));
    QCOMPARE(image.first, QPointF(2, 4));
    QCOMPARE(image.second, sourceCurve->image(QPointF(2, 0)).second);
    QCOMPARE(curve->tangent(QPointF(2, 0)), sourceCurve->tangent(QPointF(2, 0)));
    // Two null tangents would also compare equal, so the check above needs this one to show that
    // there is a tangent at all.
    QVERIFY(!curve->tangent(QPointF(2, 0)).isNull());
}

void TestPlotMirror::nullSource()
{
    // The callback fails the test if it is ever called: without a source there is no item whose
    // update() could reach it.
    PlotMirror mirror(nullptr, [](const QRectF&) { QFAIL("no item to update"); });
    QVERIFY(!mirror.item());
    // The vector type is written out because bare braces would not say which setCurve() overload
    // is meant.
    QVERIFY(!mirror.setCurve(QVector<QPointF>{{0, 0}}, {}));
    QVERIFY(!mirror.setCurve(QVector<QVector3D>{{0, 0, 0}}, {}));
    QVERIFY(!mirror.setMesh({}, {}, {}, false, QVector3D()));
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc include that follows
// is required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPlotMirror)
#include "tst_plotmirror.moc"
