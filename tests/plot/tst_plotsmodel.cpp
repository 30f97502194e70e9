// SPDX-License-Identifier: MIT
#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotsfactory.h>
#include <ZorvanPlot/plotsmodel.h>

#include <QIcon>
#include <QSignalSpy>
#include <QStringListModel>
#include <QtTest>

using namespace Zorvan;

namespace {

// Exercises PlotsModel as a two-column table of graphs, with the name in column 0 and the formula
// in column 1. Rows arrive through addFunction(), which builds a graph from text, or through
// addPlot(), which takes a finished item. They are then read, edited, replaced and removed through
// the item-model interface, while signal spies count what attached views would be told. The
// helpers make curves, fetch them back from a row and count sampled points. Sampling uses one
// shared viewport, with x from -10 to 10 and y from 10 down to -10.
const QRectF Viewport(-10, 10, 20, -20);

// The formula must be one that the factory recognises as a plane curve: create() returns null for
// a refused formula, and the cast is not checked. The caller receives a bare pointer and either
// passes it to a model or holds it in a scoped pointer.
PlaneCurve* curveFor(const QString& formula, const QString& name = QStringLiteral("c"))
{
    const PlotBuilder builder = PlotsFactory::self()->requestPlot(Expression(formula), Space2D, {});
    return static_cast<PlaneCurve*>(builder.create(Qt::red, name));
}

// The variant holds a PlotItem*, so it has to be read as that type first and only then cast down
// to PlaneCurve. The cast is unchecked, so the row must hold a plane curve.
PlaneCurve* curveAt(const PlotsModel& model, int row)
{
    return static_cast<PlaneCurve*>(model.index(row, 0).data(PlotsModel::PlotItemRole).value<PlotItem*>());
}

// Points of a parabola sampled by the row's item: about its resolution.
int sampledPoints(PlaneCurve* curve)
{
    // A curve has no points until update() gives it a viewport, so this call must come before the
    // count.
    curve->update(Viewport);
    return curve->points().size();
}

} // namespace

// Each test makes its own PlotsModel, so names, rows and resolution do not carry over between
// tests. Slots ending in _data fill the table of rows for the test that has the same name without
// that ending.
class TestPlotsModel : public QObject
{
    Q_OBJECT
private slots:
    void newModel();
    void addFunction();
    void addFunctionRejected_data();
    void addFunctionRejected();
    void spaceOf_data();
    void spaceOf();
    void nameSkipsDefinedVariables();
    void namesNeverRepeat();
    void invokableMethods();
    void data_data();
    void data();
    void dataOutsideTheModel();
    void flagsHeadersAndRoleNames();
    void setCheckState();
    void setName();
    void setColor();
    void setFormulaKeepsSameFormula();
    void setFormulaReplacesGraph();
    void setDataRejected();
    void removeRows();
    void removeRowsOutsideTheModel_data();
    void removeRowsOutsideTheModel();
    void updatePlot();
    void updatePlotOutsideTheModel();
    void clear();
    void destructorRemovesRows();
    void indexForName();
    void setResolution();
};

void TestPlotsModel::newModel()
{
    PlotsModel model;
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 2);
    // The model is empty, so there is no cell behind this index; the column count must be 2 all
    // the same.
    QCOMPARE(model.columnCount(model.index(0, 0)), 2);
    QCOMPARE(model.freeId(), QStringLiteral("f0"));
    QCOMPARE(model.resolution(), 500);
    QCOMPARE(QByteArray(model.metaObject()->className()), QByteArray("Zorvan::PlotsModel"));
}

void TestPlotsModel::addFunction()
{
    PlotsModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // An empty list alone does not prove success, since addFunction() also returns one for a
    // refused formula. The row count and the signal below settle it.
    QVERIFY(model.addFunction(QStringLiteral("x*x"), Space2D, {}).isEmpty());
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(inserted.count(), 1);
    // The arguments of rowsInserted are parent, first and last, so at(1) is the first new row.
    QCOMPARE(inserted.first().at(1).toInt(), 0);

    PlaneCurve* curve = curveAt(model, 0);
    QVERIFY(curve);
    QCOMPARE(curve->name(), QStringLiteral("f0"));
    QCOMPARE(curve->display(), QStringLiteral("x*x"));
    QCOMPARE(curve->typeName(), QStringLiteral("Plane Curve F(y)"));
    const QColor color = curve->color();
    QVERIFY(color.isValid());
    // The generated colour varies only in hue. Qt reports hue -1 for a colour without one, so the
    // lower bound below also rules out greys.
    QCOMPARE(color.hsvSaturation(), 255);
    QCOMPARE(color.value(), 225);
    QVERIFY(color.hsvHue() >= 0 && color.hsvHue() <= 254);
    QCOMPARE(color.alpha(), 255);
    // The model's resolution reaches the new graph.
    QVERIFY(qAbs(sampledPoints(curve) - 500) <= 2);

    // The dimension may also be given as a plain int, 2 being the plane. The second graph takes
    // the next name, f1, which leaves f2 free.
    QVERIFY(model.addFunction(QStringLiteral("y+4"), 2, {}).isEmpty());
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("f1"));
    QCOMPARE(model.freeId(), QStringLiteral("f2"));
}

// The first two rows do not parse. The others do, but x*x is no graph in space (4) or in a
// combined dimension (6), and 5 has no variable to plot over.
void TestPlotsModel::addFunctionRejected_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("dimension");

    QTest::newRow("empty") << "" << 2;
    QTest::newRow("syntax error") << "x*(" << 2;
    QTest::newRow("no type in space") << "x*x" << 4;
    QTest::newRow("combined dimension") << "x*x" << 6;
    QTest::newRow("no free variable") << "5" << 2;
}

void TestPlotsModel::addFunctionRejected()
{
    QFETCH(QString, formula);
    QFETCH(int, dimension);

    PlotsModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QVERIFY(!model.canAddFunction(formula, dimension, {}));
    // The result is empty on refusal as well, so a caller learns of the failure from
    // canAddFunction(), the row count or addFunctionErrors().
    QVERIFY(model.addFunction(formula, dimension, {}).isEmpty());
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(inserted.count(), 0);
    // A refused formula must not use up a name.
    QCOMPARE(model.freeId(), QStringLiteral("f0"));
    // The host is told why, though addFunction() gives no message for it.
    const QStringList why = model.addFunctionErrors(formula, Dimension(dimension), {});
    QVERIFY(!why.isEmpty());
    QVERIFY(!why.first().isEmpty());
}

// A space of 0 means that the formula can be drawn in none.
void TestPlotsModel::spaceOf_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("space");
    QTest::newRow("curve") << "sin(x)" << int(Space2D);
    QTest::newRow("implicit curve") << "x^2+y^2=4" << int(Space2D);
    QTest::newRow("implicit surface") << "x^2+y^2+z^2-16" << int(Space3D);
    QTest::newRow("syntax error") << "x+" << 0;
    QTest::newRow("constant") << "5" << 0;
}

void TestPlotsModel::spaceOf()
{
    QFETCH(QString, formula);
    QFETCH(int, space);
    PlotsModel model;
    QCOMPARE(int(model.spaceOf(formula, {})), space);
    // For a formula without a space, the errors are requested for the plane. With "5", space is 0,
    // so Space2D is asked, the error list is not empty, and both sides are false. With "sin(x)"
    // both are true.
    QCOMPARE(model.addFunctionErrors(formula, Dimension(space ? space : Space2D), {}).isEmpty(), space != 0);
}

// The number behind the names goes up by one per added graph, whatever name was given. Names
// defined in the store passed with the formula are skipped only for that addition.
void TestPlotsModel::nameSkipsDefinedVariables()
{
    QSharedPointer<Variables> store(new Variables);
    store->modify(QStringLiteral("f0"), 1.);
    store->modify(QStringLiteral("f1"), 2.);

    PlotsModel model;
    QVERIFY(model.canAddFunction(QStringLiteral("x*f0"), 2, store));
    QVERIFY(model.addFunction(QStringLiteral("x*f0"), Space2D, store).isEmpty());
    // Counting starts at f0, but f0 and f1 are variables in the store, so the graph becomes f2.
    // One graph has been added, so freeId(), which is given no store, answers f1.
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("f2"));
    QCOMPARE(model.freeId(), QStringLiteral("f1"));

    QVERIFY(model.addFunction(QStringLiteral("x"), Space2D, store).isEmpty());
    // The search starts at f1, which the store defines, and again ends at f2. The next addition
    // starts at 2 and has no store, so it takes f2 directly.
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("f2"));
    QVERIFY(model.addFunction(QStringLiteral("x"), Space2D, {}).isEmpty());
    QCOMPARE(model.index(2, 0).data().toString(), QStringLiteral("f2"));
}

// Graphs added with addPlot() advance the number too, although they bring their own name "c".
// Removing or clearing rows never turns it back: after three additions the next name is f3, even
// in an empty model.
void TestPlotsModel::namesNeverRepeat()
{
    PlotsModel model;
    for (int i = 0; i < 3; ++i)
        model.addPlot(curveFor(QStringLiteral("x")));
    QCOMPARE(model.freeId(), QStringLiteral("f3"));
    QVERIFY(model.removeRows(0, 2));
    QCOMPARE(model.freeId(), QStringLiteral("f3"));
    model.clear();
    QCOMPARE(model.freeId(), QStringLiteral("f3"));
    model.addFunction(QStringLiteral("x"), Space2D, {});
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("f3"));
}

// Calls the methods by name through the meta-object, which works only while they stay invokable
// and their argument types match those given here.
void TestPlotsModel::invokableMethods()
{
    PlotsModel model;
    bool can = false;
    QVERIFY(QMetaObject::invokeMethod(&model, "canAddFunction", Q_RETURN_ARG(bool, can),
                                      Q_ARG(QString, QStringLiteral("x*x")), Q_ARG(int, 2),
                                      Q_ARG(QSharedPointer<Zorvan::Variables>, {})));
    QVERIFY(can);
    // Starts with a dummy entry, so that an empty list afterwards proves the call wrote its
    // result.
    QStringList errors{QStringLiteral("not called")};
    QVERIFY(QMetaObject::invokeMethod(&model, "addFunction", Q_RETURN_ARG(QStringList, errors),
                                      Q_ARG(QString, QStringLiteral("x*x")), Q_ARG(int, 2),
                                      Q_ARG(QSharedPointer<Zorvan::Variables>, {})));
    QVERIFY(errors.isEmpty());
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(QMetaObject::invokeMethod(&model, "clear"));
    QCOMPARE(model.rowCount(), 0);

    const QMetaObject* meta = model.metaObject();
    // The lookup needs the normalised signature: no spaces, no const reference, and the namespace
    // written out as in the declaration.
    const int add = meta->indexOfMethod("addFunction(QString,int,QSharedPointer<Zorvan::Variables>)");
    QVERIFY(add >= 0);
    // Parameter names are checked as well, so renaming one in the declaration breaks this test.
    QCOMPARE(meta->method(add).parameterNames(),
             (QList<QByteArray>{"expression", "dim", "vars"}));
}

// An invalid QVariant as the expected value means that the model must have no data for that column
// and role.
void TestPlotsModel::data_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("name") << 0 << int(Qt::DisplayRole) << QVariant(QStringLiteral("c"));
    QTest::newRow("edit name") << 0 << int(Qt::EditRole) << QVariant(QStringLiteral("c"));
    QTest::newRow("formula") << 1 << int(Qt::DisplayRole) << QVariant(QStringLiteral("x*x"));
    QTest::newRow("edit formula") << 1 << int(Qt::EditRole) << QVariant(QStringLiteral("x*x"));
    // The tool tip of the formula column is the graph's name, and the status tip of the name
    // column is its plot type.
    QTest::newRow("tool tip") << 1 << int(Qt::ToolTipRole) << QVariant(QStringLiteral("c"));
    QTest::newRow("status tip") << 0 << int(Qt::StatusTipRole) << QVariant(QStringLiteral("Plane Curve F(y)"));
    QTest::newRow("checked") << 0 << int(Qt::CheckStateRole) << QVariant(int(Qt::Checked));
    // Only the name column carries the check box.
    QTest::newRow("check of column 1") << 1 << int(Qt::CheckStateRole) << QVariant();
    QTest::newRow("dimension") << 1 << int(PlotsModel::SpaceDimensionRole) << QVariant(2);
    QTest::newRow("description") << 0 << int(PlotsModel::DescriptionRole) << QVariant(QStringLiteral("x*x"));
    QTest::newRow("column 2") << 2 << int(Qt::DisplayRole) << QVariant();
    QTest::newRow("what's this") << 0 << int(Qt::WhatsThisRole) << QVariant();
    QTest::newRow("font") << 0 << int(Qt::FontRole) << QVariant();
}

void TestPlotsModel::data()
{
    QFETCH(int, column);
    QFETCH(int, role);
    QFETCH(QVariant, expected);

    PlotsModel model;
    model.addPlot(curveFor(QStringLiteral("x*x")));
    // An index of column 2 is not one the model makes; build it from a row of a wider model.
    const QModelIndex index = column < 2 ? model.index(0, column) : model.index(0, 0).sibling(0, 2);
    const QVariant value = model.data(index, role);
    // Where no data is expected, only validity is tested; there is no value to compare.
    if (!expected.isValid()) {
        QVERIFY(!value.isValid());
        return;
    }
    QCOMPARE(value, expected);
    QCOMPARE(QVariant(model.roleNames().value(PlotsModel::DescriptionRole)), QVariant("description"));
}

void TestPlotsModel::dataOutsideTheModel()
{
    PlotsModel model;
    model.addPlot(curveFor(QStringLiteral("x*x")));
    PlotsModel other;
    QVERIFY(!model.data(QModelIndex(), Qt::DisplayRole).isValid());
    QVERIFY(!model.data(model.index(1, 0), Qt::DisplayRole).isValid());
    QVERIFY(!model.data(other.index(0, 0), Qt::DisplayRole).isValid());

    const QVariant pointer = model.index(0, 1).data(PlotsModel::PlotItemRole);
    // The exact pointer type matters, because curveAt() reads the variant back as PlotItem* and
    // would get null from a variant holding an unrelated type.
    QCOMPARE(QByteArray(pointer.typeName()), QByteArray("Zorvan::PlotItem*"));
    QCOMPARE(pointer.value<PlotItem*>()->name(), QStringLiteral("c"));

    const QVariant swatch = model.index(0, 0).data(Qt::DecorationRole);
    QCOMPARE(swatch.userType(), int(QMetaType::QIcon));
    // The icon is drawn to a 16 by 16 image and its centre pixel is compared with the colour that
    // curveFor() gave the curve.
    const QImage image = swatch.value<QIcon>().pixmap(16, 16).toImage();
    QCOMPARE(image.pixelColor(8, 8), QColor(Qt::red));
    QCOMPARE(model.index(0, 1).data(Qt::DecorationRole).userType(), int(QMetaType::QIcon));
}

void TestPlotsModel::flagsHeadersAndRoleNames()
{
    PlotsModel model;
    model.addPlot(curveFor(QStringLiteral("x")));
    // 51 is 1 + 2 + 16 + 32: selectable, editable, user-checkable and enabled. The drag and drop
    // flags, 4 and 8, are absent, and an invalid index has no flags at all.
    QCOMPARE(int(model.flags(model.index(0, 0))), 51);
    QCOMPARE(int(model.flags(model.index(0, 1))), 51);
    QCOMPARE(int(model.flags(QModelIndex())), 0);

    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Plot"));
    // Past the last column the model falls back on Qt's default header, obtained here from another
    // model so that its value is not written out.
    QCOMPARE(model.headerData(2, Qt::Horizontal), QStringListModel().headerData(2, Qt::Horizontal));
    QCOMPARE(model.headerData(0, Qt::Vertical), QVariant(1));
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole), QVariant());

    // Not const, because take() removes the added role below. What remains must equal Qt's own
    // role names, so PlotItemRole and SpaceDimensionRole have no name.
    QHash<int, QByteArray> names = model.roleNames();
    const QHash<int, QByteArray> base = QStringListModel().roleNames();
    QCOMPARE(names.size(), base.size() + 1);
    QCOMPARE(names.take(PlotsModel::DescriptionRole), QByteArray("description"));
    QCOMPARE(names, base);
}

void TestPlotsModel::setCheckState()
{
    PlotsModel model;
    model.addPlot(curveFor(QStringLiteral("x")));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const QModelIndex index = model.index(0, 0);

    QVERIFY(model.setData(index, int(Qt::Unchecked), Qt::CheckStateRole));
    QCOMPARE(index.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // An item is either visible or hidden, so a partial check counts as checked.
    QVERIFY(model.setData(index, int(Qt::PartiallyChecked), Qt::CheckStateRole));
    QCOMPARE(index.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(changed.count(), 2);
}

void TestPlotsModel::setName()
{
    PlotsModel model;
    model.addPlot(curveFor(QStringLiteral("x")));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const QModelIndex index = model.index(0, 0);

    // An empty name is refused before anything changes, so the old name stays and no signal is
    // sent.
    QVERIFY(!model.setData(index, QString(), Qt::EditRole));
    QCOMPARE(index.data().toString(), QStringLiteral("c"));
    QCOMPARE(changed.count(), 0);

    QVERIFY(model.setData(index, QStringLiteral("g"), Qt::EditRole));
    QCOMPARE(index.data().toString(), QStringLiteral("g"));
    // One accepted rename gives two dataChanged signals, whereas a colour or check change gives
    // one.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(model.indexForName(QStringLiteral("g")), index);
}

void TestPlotsModel::setColor()
{
    PlotsModel model;
    model.addPlot(curveFor(QStringLiteral("x")));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const QModelIndex index = model.index(0, 0);
    PlotItem* item = curveAt(model, 0);

    QVERIFY(model.setData(index, QColor(Qt::green), Qt::DecorationRole));
    QCOMPARE(item->color(), QColor(Qt::green));
    // A colour may also arrive as text, which is converted by name.
    QVERIFY(model.setData(index, QStringLiteral("blue"), Qt::DecorationRole));
    QCOMPARE(item->color(), QColor(Qt::blue));
    // An unknown colour name is still accepted: the item ends up with an invalid colour and the
    // change is announced like the others.
    QVERIFY(model.setData(index, QStringLiteral("no such colour"), Qt::DecorationRole));
    QVERIFY(!item->color().isValid());
    QCOMPARE(changed.count(), 3);
}

// Writing back the text a row already shows must keep the same graph object, so pointers to it
// stay usable. The edit is still announced once.
void TestPlotsModel::setFormulaKeepsSameFormula()
{
    PlotsModel model;
    model.addFunction(QStringLiteral("x*x"), Space2D, {});
    PlotItem* before = curveAt(model, 0);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    QVERIFY(model.setData(model.index(0, 1), model.index(0, 1).data(), Qt::EditRole));
    QCOMPARE(curveAt(model, 0), before);
    QCOMPARE(changed.count(), 1);
}

void TestPlotsModel::setFormulaReplacesGraph()
{
    PlotsModel model;
    // The resolution is 100 when the row is added and 300 before the edit, so the point count at
    // the end shows that the new graph takes the current value.
    model.setResolution(100);
    model.addFunction(QStringLiteral("x*x"), Space2D, {});
    model.setResolution(300);
    PlotItem* before = curveAt(model, 0);
    // Copied now, because the edit puts another graph in the row and the old pointer is not read
    // after that.
    const QColor color = before->color();
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    QVERIFY(model.setData(model.index(0, 1), QStringLiteral("x*x*x"), Qt::EditRole));
    // The replacement appears as one change to an existing row, not as a removal followed by an
    // insertion, so the row keeps its place.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.rowCount(), 1);
    PlaneCurve* after = curveAt(model, 0);
    QCOMPARE(after->name(), QStringLiteral("f0"));
    QCOMPARE(after->color(), color);
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("x*x*x"));

    // The new graph is the model's: it announces its changes and samples at its resolution.
    after->setVisible(false);
    QCOMPARE(changed.count(), 2);
    // The change is reported for column 0, although the edit that installed this graph was made in
    // column 1.
    QCOMPARE(changed.last().at(0).toModelIndex(), model.index(0, 0));
    QVERIFY(qAbs(sampledPoints(after) - 300) <= 2);
}

// Each refused edit must leave the graph, its name and the other model as they were and send no
// signal. The cases are an invalid index, an index of another model, a role that cannot be set, a
// syntax error and a formula that is no plane graph.
void TestPlotsModel::setDataRejected()
{
    PlotsModel model;
    model.addPlot(curveFor(QStringLiteral("x")));
    PlotsModel other;
    other.addPlot(curveFor(QStringLiteral("x")));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    PlotItem* item = curveAt(model, 0);

    QVERIFY(!model.setData(QModelIndex(), QStringLiteral("g"), Qt::EditRole));
    QVERIFY(!model.setData(other.index(0, 0), QStringLiteral("g"), Qt::EditRole));
    QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("g"), Qt::ToolTipRole));
    QVERIFY(!model.setData(model.index(0, 1), QStringLiteral("x*("), Qt::EditRole));
    // This parses, but with x, y and z free it fits no plane type, and an edit does not move the
    // row into space.
    QVERIFY(!model.setData(model.index(0, 1), QStringLiteral("x*y*z"), Qt::EditRole));
    QCOMPARE(curveAt(model, 0), item);
    QCOMPARE(item->name(), QStringLiteral("c"));
    QCOMPARE(other.index(0, 0).data().toString(), QStringLiteral("c"));
    QCOMPARE(changed.count(), 0);

    // An index for a row that has gone.
    const QModelIndex stale = model.index(0, 0);
    model.clear();
    QVERIFY(!model.setData(stale, QStringLiteral("g"), Qt::EditRole));
}

void TestPlotsModel::removeRows()
{
    PlotsModel model;
    for (const char* name : {"a", "b", "c", "d"})
        model.addPlot(curveFor(QStringLiteral("x"), QLatin1String(name)));
    QSignalSpy aboutToRemove(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    // Takes out b and c with one pair of signals. Their range is inclusive: first is 1 and last is
    // 1 + 2 - 1 = 2.
    QVERIFY(model.removeRows(1, 2));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("a"));
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("d"));
    QCOMPARE(aboutToRemove.count(), 1);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().at(1).toInt(), 1);
    QCOMPARE(removed.first().at(2).toInt(), 2);

    // The table is flat, so no row has children, and a valid parent means that there is nothing to
    // remove.
    QVERIFY(!model.removeRows(0, 1, model.index(0, 0)));
    QCOMPARE(model.rowCount(), 2);
}

// The model has two rows. "Too many" starts on a valid row but would reach 1 + 2 = 3.
void TestPlotsModel::removeRowsOutsideTheModel_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");

    QTest::newRow("past the end") << 2 << 1;
    QTest::newRow("too many") << 1 << 2;
    QTest::newRow("negative row") << -1 << 1;
    QTest::newRow("no rows") << 0 << 0;
    QTest::newRow("negative count") << 0 << -1;
    // Here row + count does not fit in an int, so a bounds check must not add them. Comparing the
    // count with the rows left, 2 - 1 = 1, refuses it without overflow.
    QTest::newRow("overflowing count") << 1 << std::numeric_limits<int>::max();
}

void TestPlotsModel::removeRowsOutsideTheModel()
{
    QFETCH(int, row);
    QFETCH(int, count);

    PlotsModel model;
    model.addPlot(curveFor(QStringLiteral("x")));
    model.addPlot(curveFor(QStringLiteral("x")));
    QSignalSpy aboutToRemove(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
    QVERIFY(!model.removeRows(row, count));
    QCOMPARE(model.rowCount(), 2);
    // The refusal has to come before the removal is announced, since views react to that signal
    // even if no row goes.
    QCOMPARE(aboutToRemove.count(), 0);
}

void TestPlotsModel::updatePlot()
{
    PlotsModel model;
    model.addPlot(curveFor(QStringLiteral("x"), QStringLiteral("a")));
    model.addPlot(curveFor(QStringLiteral("x"), QStringLiteral("b")));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    PlaneCurve* replacement = curveFor(QStringLiteral("x*x"), QStringLiteral("r"));
    // The model takes over the replacement and links it to row 1, so the colour change further
    // down is reported for that row.
    model.updatePlot(1, replacement);
    QCOMPARE(curveAt(model, 1), replacement);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex(), model.index(1, 0));
    // Two graphs were added, so f2 is next; replacing a graph does not advance the number.
    QCOMPARE(model.freeId(), QStringLiteral("f2"));

    replacement->setColor(Qt::blue);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().at(0).toModelIndex(), model.index(1, 0));

    // Putting the row's own item in again must not delete it.
    model.updatePlot(1, replacement);
    QCOMPARE(curveAt(model, 1)->name(), QStringLiteral("r"));
}

void TestPlotsModel::updatePlotOutsideTheModel()
{
    PlotsModel model;
    model.addPlot(curveFor(QStringLiteral("x"), QStringLiteral("a")));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // Held in a scoped pointer because the model must not take an item for a row it does not have.
    // If it did, the curve would be deleted twice.
    QScopedPointer<PlaneCurve> stray(curveFor(QStringLiteral("x*x"), QStringLiteral("s")));
    model.updatePlot(1, stray.data());
    model.updatePlot(-1, stray.data());
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("a"));
    QCOMPARE(changed.count(), 0);
    // Still the caller's and not linked: its changes reach no model.
    stray->setName(QStringLiteral("t"));
    QCOMPARE(changed.count(), 0);
}

void TestPlotsModel::clear()
{
    PlotsModel model;
    QSignalSpy aboutToRemove(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.clear();
    // With no rows there is no valid range to announce, so clearing an empty model must stay
    // silent.
    QCOMPARE(aboutToRemove.count(), 0);

    model.addPlot(curveFor(QStringLiteral("x")));
    model.addPlot(curveFor(QStringLiteral("x")));
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    // Both rows go as one range, 0 to 1, not one signal per row.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().at(1).toInt(), 0);
    QCOMPARE(removed.first().at(2).toInt(), 1);
}

void TestPlotsModel::destructorRemovesRows()
{
    // Created on the heap so that the test can delete it and watch the signals sent on
    // destruction.
    auto* model = new PlotsModel;
    model->addPlot(curveFor(QStringLiteral("x")));
    int removed = 0;
    // The test object is the receiver, so the connection does not depend on another object owned
    // by the model.
    connect(model, &QAbstractItemModel::rowsRemoved, this, [&removed] { ++removed; });
    delete model;
    QCOMPARE(removed, 1);
}

// With duplicate names the first row wins, here row 1 of the two named b. Matching is
// case-sensitive, and a null name finds nothing.
void TestPlotsModel::indexForName()
{
    PlotsModel model;
    model.addPlot(curveFor(QStringLiteral("x"), QStringLiteral("a")));
    model.addPlot(curveFor(QStringLiteral("x"), QStringLiteral("b")));
    model.addPlot(curveFor(QStringLiteral("x"), QStringLiteral("b")));
    QCOMPARE(model.indexForName(QStringLiteral("b")), model.index(1, 0));
    QVERIFY(!model.indexForName(QStringLiteral("B")).isValid());
    QVERIFY(!model.indexForName(QString()).isValid());
}

// The new value also reaches graphs already in the model. No signal is sent; the effect shows at
// the next update(), which samples 48 to 52 points.
void TestPlotsModel::setResolution()
{
    PlotsModel model;
    model.addPlot(curveFor(QStringLiteral("x*x")));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setResolution(50);
    QCOMPARE(model.resolution(), 50);
    QCOMPARE(changed.count(), 0);
    QVERIFY(qAbs(sampledPoints(curveAt(model, 0)) - 50) <= 2);
}

// Needs a GUI application, unlike the factory test, because the decoration test renders an icon to
// a pixmap.
QTEST_MAIN(TestPlotsModel)
#include "tst_plotsmodel.moc"
