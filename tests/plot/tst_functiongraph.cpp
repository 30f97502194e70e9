// SPDX-License-Identifier: MIT
#include "backendregistry.h"
#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotsfactory.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/spacecurve.h>
#include <ZorvanPlot/surface.h>

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Zorvan;

namespace {

// The smallest concrete item: PlotItem's own behaviour, without a backend.
class NamedItem : public PlotItem
{
public:
    using PlotItem::PlotItem;
    // Returned by reference, so the item has to hold an Expression of its own rather than return a
    // temporary.
    const Expression& expression() const override { return m_expression; }
    QString display() const override { return QString(); }
    Variables* variables() const override { return nullptr; }
    QString typeName() const override { return QString(); }
    QString iconName() const override { return QString(); }
    Dimension spaceDimension() const override { return Space2D; }
    CoordinateSystem coordinateSystem() const override { return CartesianCoordinates; }

private:
    Expression m_expression;
};

// The cast is unchecked, so the formula must be one that the factory reads as a plane curve in
// Space2D. The caller takes charge of the raw pointer: the tests below either add it to a model or
// wrap it in a QScopedPointer.
PlaneCurve* curveFor(const QString& formula)
{
    const PlotBuilder builder = PlotsFactory::self()->requestPlot(Expression(formula), Space2D, {});
    return static_cast<PlaneCurve*>(builder.create(Qt::red, QStringLiteral("c")));
}

// The top edge comes first and the height is negative: left -10, top 10, width 20 and height -20
// put the right edge at 10 and the bottom at -10, so y grows upwards.
const QRectF Viewport(-10, 10, 20, -20);

} // namespace

class TestFunctionGraph : public QObject
{
    Q_OBJECT
private slots:
    void newItem();
    void settersWithoutModel();
    void settersNotifyEveryTime();
    void tags();
    void copyKeepsTheModel();
    void handMadeGraph();
    void nullBackend();
    void intervalsNotifyOnlyWhenAccepted();
    void updateWithIntervalKeepsPoints();
    void pointsAreTheBackendsList();
    void resolutionTakesEffectAtNextUpdate();
};

void TestFunctionGraph::newItem()
{
    NamedItem item(QStringLiteral("p"), Qt::blue);
    QCOMPARE(item.name(), QStringLiteral("p"));
    QCOMPARE(item.color(), QColor(Qt::blue));
    QVERIFY(item.isVisible());
    QVERIFY(item.tags().isEmpty());
}

void TestFunctionGraph::settersWithoutModel()
{
    // This item is in no model, so the setters have nobody to notify and must still store their
    // values.
    NamedItem item(QStringLiteral("p"), Qt::blue);
    item.setName(QStringLiteral("q"));
    item.setColor(Qt::green);
    item.setVisible(false);
    QCOMPARE(item.name(), QStringLiteral("q"));
    QCOMPARE(item.color(), QColor(Qt::green));
    QVERIFY(!item.isVisible());
}

void TestFunctionGraph::settersNotifyEveryTime()
{
    PlotsModel model;
    auto* item = new NamedItem(QStringLiteral("p"), Qt::blue);
    model.addPlot(item);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // The second setVisible(false), the old name and the old colour change nothing, yet each call
    // has to count. Four calls give four signals, so a setter that returned early on an equal
    // value would fail here.
    item->setVisible(false);
    item->setVisible(false);
    item->setName(QStringLiteral("p"));
    item->setColor(Qt::blue);
    QCOMPARE(changed.count(), 4);
    for (const QList<QVariant>& arguments : qAsConst(changed))
        QCOMPARE(arguments.at(0).toModelIndex(), model.index(0, 0));

    // Tags are not announced through the model: the count stays at the four signals of the setters
    // above.
    item->addTags({QStringLiteral("t")});
    item->clearTags();
    QCOMPARE(changed.count(), 4);
}

void TestFunctionGraph::tags()
{
    NamedItem item(QStringLiteral("p"), Qt::blue);
    item.addTags({QStringLiteral("a"), QStringLiteral("b")});
    // "b" is in both calls. The second call adds to the set instead of replacing it, and the
    // duplicate collapses, which leaves a, b and c.
    item.addTags({QStringLiteral("b"), QStringLiteral("c")});
    QCOMPARE(item.tags(), (QSet<QString>{"a", "b", "c"}));
    item.clearTags();
    QVERIFY(item.tags().isEmpty());
}

void TestFunctionGraph::copyKeepsTheModel()
{
    // Declared before the copies, so it is destroyed after them; they still notify it although it
    // does not list them.
    PlotsModel model;
    auto* item = new NamedItem(QStringLiteral("p"), Qt::blue);
    item->addTags({QStringLiteral("t")});
    model.addPlot(item);

    NamedItem copy(*item);
    QCOMPARE(copy.name(), item->name());
    QCOMPARE(copy.tags(), item->tags());
    // The spy starts after addPlot() and the copying, so the counts below come from the setters of
    // the copies alone.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    copy.setName(QStringLiteral("copy"));
    QCOMPARE(changed.count(), 1);
    // The copy reports to the model of its source but has no row there, so the signal goes out
    // with an invalid index.
    QVERIFY(!changed.first().at(0).toModelIndex().isValid());
    QCOMPARE(item->name(), QStringLiteral("p"));

    NamedItem assigned(QStringLiteral("other"), Qt::red);
    // Assignment takes over the model too: this item had none before, and its setVisible() now
    // brings the count from 1 to 2. The source keeps its own visibility.
    assigned = *item;
    assigned.setVisible(false);
    QCOMPARE(changed.count(), 2);
    QVERIFY(item->isVisible());
}

void TestFunctionGraph::handMadeGraph()
{
    // Builds the graph straight on a backend, without a PlotBuilder to give it a name, colour or
    // display text, so the checks below see the defaults of the class.
    std::unique_ptr<PlaneCurve> made(FunctionGraphAccess::make<PlaneCurve>(BackendRegistry::instance()->createBackend(
        QStringLiteral("2|1|x"), Expression(QStringLiteral("x->x*x")), {})));
    PlaneCurve& curve = *made;
    QCOMPARE(curve.name(), QStringLiteral("123123213123"));
    QCOMPARE(curve.color(), QColor(Qt::black));
    QVERIFY(curve.isVisible());
    QVERIFY(curve.display().isEmpty());
    QVERIFY(curve.isCorrect());
    QVERIFY(curve.errors().isEmpty());
    QVERIFY(curve.variables());

    // The display text is stored as given; it was empty until now although the backend had an
    // expression.
    curve.setDisplay(QStringLiteral("x*x"));
    QCOMPARE(curve.display(), QStringLiteral("x*x"));
}

void TestFunctionGraph::nullBackend()
{
    // A graph without a backend has to answer with empty results and refusals instead of
    // dereferencing null; this holds for all three graph classes.
    std::unique_ptr<PlaneCurve> madeCurve(FunctionGraphAccess::make<PlaneCurve>(nullptr));
    PlaneCurve& curve = *madeCurve;
    QVERIFY(!curve.isCorrect());
    QVERIFY(curve.points().isEmpty());
    QVERIFY(curve.jumps().isEmpty());
    QVERIFY(!curve.setInterval(QStringLiteral("x"), 0., 1.));
    curve.update(Viewport);
    // With no backend to ask, the tangent is the null line.
    QCOMPARE(curve.tangent(QPointF(1, 1)), QLineF());

    std::unique_ptr<SpaceCurve> madeSpaceCurve(FunctionGraphAccess::make<SpaceCurve>(nullptr));
    SpaceCurve& spaceCurve = *madeSpaceCurve;
    spaceCurve.update(QVector3D(), QVector3D());
    QVERIFY(spaceCurve.points().isEmpty());
    std::unique_ptr<Surface> madeSurface(FunctionGraphAccess::make<Surface>(nullptr));
    Surface& surface = *madeSurface;
    surface.update(QVector3D(), QVector3D());
    QVERIFY(surface.indexes().isEmpty());
    QVERIFY(!surface.isCorrect());
}

void TestFunctionGraph::intervalsNotifyOnlyWhenAccepted()
{
    PlotsModel model;
    PlaneCurve* curve = curveFor(QStringLiteral("x*x"));
    model.addPlot(curve);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // Both overloads refuse a lower bound above the upper one, 3 > 2 and 1 > 0. A refusal sends no
    // signal and leaves no interval behind.
    QVERIFY(!curve->setInterval(QStringLiteral("x"), 3., 2.));
    QVERIFY(!curve->setInterval(QStringLiteral("x"), Expression(QStringLiteral("1")), Expression(QStringLiteral("0"))));
    QCOMPARE(changed.count(), 0);
    QVERIFY(!curve->hasIntervals());

    QVERIFY(curve->setInterval(QStringLiteral("x"), 0., 2.));
    QCOMPARE(changed.count(), 1);
    QVERIFY(curve->setInterval(QStringLiteral("x"), Expression(QStringLiteral("0")), Expression(QStringLiteral("2*3"))));
    QCOMPARE(changed.count(), 2);
    // The bounds given as expressions are evaluated for the numeric form, 2*3 giving 6, while
    // passing false returns them as they were written.
    QCOMPARE(curve->interval(QStringLiteral("x")), qMakePair(0., 6.));
    QCOMPARE(curve->interval(QStringLiteral("x"), false).second, Expression(QStringLiteral("2*3")));

    // Clearing drops the interval without a signal, so the count stays at 2.
    curve->clearIntervals();
    QVERIFY(!curve->hasIntervals());
    QCOMPARE(changed.count(), 2);
}

void TestFunctionGraph::updateWithIntervalKeepsPoints()
{
    QScopedPointer<PlaneCurve> curve(curveFor(QStringLiteral("x*x")));
    QVERIFY(curve->setInterval(QStringLiteral("x"), 0., 1.));
    curve->update(Viewport);
    const QVector<QPointF> sampled = curve->points();
    QVERIFY(!sampled.isEmpty());
    QCOMPARE(sampled.first(), QPointF(0, 0));
    QCOMPARE(sampled.last(), QPointF(1, 1));

    // This viewport is ten times as wide, but the interval fixes the range of x, so the samples
    // are the same as before.
    curve->update(QRectF(-100, 100, 200, -200));
    QCOMPARE(curve->points(), sampled);
    QVERIFY(curve->jumps().isEmpty());

    curve->clearIntervals();
    curve->update(QRectF(-100, 100, 200, -200));
    // Without the interval the samples start at the left edge of the viewport again: x = -100
    // gives 10000.
    QCOMPARE(curve->points().first(), QPointF(-100, 10000));
}

void TestFunctionGraph::pointsAreTheBackendsList()
{
    QScopedPointer<PlaneCurve> curve(curveFor(QStringLiteral("1/x")));
    // A reference, so it must show what update() fills in later. The jumps are copied instead, and
    // that copy stays empty while the curve gets the break of 1/x at 0.
    const QVector<QPointF>& points = curve->points();
    const QVector<int> jumpsBefore = curve->jumps();
    QVERIFY(points.isEmpty());

    curve->update(Viewport);
    QVERIFY(!points.isEmpty());
    QVERIFY(jumpsBefore.isEmpty());
    QVERIFY(!curve->jumps().isEmpty());
}

void TestFunctionGraph::resolutionTakesEffectAtNextUpdate()
{
    QScopedPointer<PlaneCurve> curve(curveFor(QStringLiteral("x*x")));
    curve->update(Viewport);
    const int atDefault = curve->points().size();
    // 200 steps need 201 samples, both ends included.
    QCOMPARE(atDefault, 201);

    // Setting the resolution does not resample: the old 201 points stay until update(), which then
    // takes 20 steps and gives 21.
    curve->setResolution(20);
    QCOMPARE(curve->points().size(), atDefault);
    curve->update(QRectF(-5, 5, 10, -10));
    QCOMPARE(curve->points().size(), 21);
}

QTEST_MAIN(TestFunctionGraph)
#include "tst_functiongraph.moc"
