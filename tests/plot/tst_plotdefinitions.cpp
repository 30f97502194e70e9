// SPDX-License-Identifier: MIT
#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotsmodel.h>

#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using namespace Zorvan;

namespace {

// The height is negative because the rectangle starts at its top edge, y = 10, and y grows
// upwards.
const QRectF Viewport(-10, 10, 20, -20);

// Gives null for a definition's row, which has no plot item, for a plot that is no plane curve and
// for a row that doesn't exist. The callers below rely on this to skip or reject such rows.
PlaneCurve* curveAt(const PlotsModel& model, int row)
{
    return dynamic_cast<PlaneCurve*>(model.index(row, 0).data(PlotsModel::PlotItemRole).value<PlotItem*>());
}

// The row of the plot whose formula is `display`, -1 when there is none.
int plotRow(const PlotsModel& model, const QString& display)
{
    // Two plots of the same formula give the first one's row. The number is good only until rows
    // are inserted or removed ahead of it, so tests look it up after such changes.
    for (int row = 0; row < model.rowCount(); ++row) {
        const PlaneCurve* curve = curveAt(model, row);
        if (curve && curve->display() == display)
            return row;
    }
    return -1;
}

// The value the row's curve takes at x, read between its samples over -10..10 (the curves of
// these tests are straight there); NaN where it has none.
double valueAt(const PlotsModel& model, int row, double x)
{
    PlaneCurve* curve = curveAt(model, row);
    // A row of -1 from a failed `plotRow` ends here too, and the NaN then fails the caller's
    // comparison with a number.
    if (!curve)
        return std::nan("");
    // The curve is sampled anew on each call, so the result reflects the definitions as they are
    // now and not the last drawing.
    curve->update(Viewport);
    const QVector<QPointF>& points = curve->points();
    for (int i = 1; i < points.size(); ++i) {
        const QPointF a = points.at(i - 1), b = points.at(i);
        // The strict a.x() < b.x() leaves out vertical steps, which would divide by zero below.
        // For 2*x with samples at (0.9, 1.8) and (1.1, 2.2), x = 1 gives 1.8 + 0.4 * 0.1 / 0.2 =
        // 2.
        if (a.x() <= x && x <= b.x() && a.x() < b.x())
            return a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x());
    }
    return std::nan("");
}

// The rows that dataChanged named, in order, once each.
QList<int> changedRows(const QSignalSpy& spy)
{
    QList<int> rows;
    for (const QList<QVariant>& signal : spy) {
        // Only the top left index of a signal is read, so one signal spanning several rows counts
        // as its first row alone. The model has to announce rows one by one for the comparison in
        // `changeUpdatesExactlyItsUsers` to hold.
        const int row = signal.at(0).toModelIndex().row();
        if (!rows.contains(row))
            rows.append(row);
    }
    // Sorted because the order in which the model announces its rows is not part of what is
    // tested.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

// Each test that needs a model builds its own, so rows and names never carry over. Definitions go
// in through `setDefinition` and plots through `addFunction`; the results are read back through
// the model's roles and by sampling the curves with `valueAt`. Empty braces as the last argument
// of `addFunction` stand for the model's own variables. Only then do definitions reach the plot
// and free names become parameters.
class TestPlotDefinitions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void isDefinition_data();
    void isDefinition();
    void definitionRows_data();
    void definitionRows();
    void changeUpdatesExactlyItsUsers();
    void functionDefinitionFollowed();
    void removalLeavesUsersWrong();
    void refused_data();
    void refused();
    void freeNamesBecomeParameters_data();
    void freeNamesBecomeParameters();
    void newFormulaOfARowMakesParameters();
    void parameterRange();
    void valueRoleMovesThePlot();
};

void TestPlotDefinitions::isDefinition_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("definition");

    QTest::newRow("a=2") << "a=2" << true;
    QTest::newRow("a:=2") << "a:=2" << true;
    QTest::newRow("f(x)=x^2+1") << "f(x)=x^2+1" << true;
    QTest::newRow("f:=x->x^2+1") << "f:=x->x^2+1" << true;
    // `a` is defined nowhere, yet this is a definition: the function is static and judges the text
    // alone, without asking whether the names on the right exist.
    QTest::newRow("of other names") << "k=2*a+1" << true;
    // The same shape as a=2, but y is a coordinate, so the text is an equation to draw.
    QTest::newRow("line y=2") << "y=2" << false;
    QTest::newRow("circle r=2") << "r=2" << false;
    // The left side could be a name to define, but the right side reads the coordinate x, which
    // makes this a curve with `c` as its parameter.
    QTest::newRow("curve with a parameter") << "c=x^2" << false;
    // Compare f(x)=x^2+1 above: a call on the left defines a function only when its name is free
    // to be defined, and `sin` is not.
    QTest::newRow("equation of a call") << "sin(x)=0.5" << false;
    // Even := does not make a definition when the right side reads a bare coordinate; in
    // f:=x->x^2+1 the arrow binds the x.
    QTest::newRow("declared plot") << "g := x*x" << false;
    QTest::newRow("plain formula") << "x^2" << false;
    // Text that doesn't parse gives false here; `setDefinition` is what reports the syntax error.
    QTest::newRow("syntax error") << "a=(" << false;
}

void TestPlotDefinitions::isDefinition()
{
    QFETCH(QString, text);
    QFETCH(bool, definition);
    QCOMPARE(PlotsModel::isDefinition(text), definition);
}

void TestPlotDefinitions::definitionRows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QVariant>("value");

    // However the text was typed, the row shows it as a name, := and the right side.
    QTest::newRow("a=2") << "a=2" << "a" << "a := 2" << QVariant(2.);
    QTest::newRow("a:=2") << "a:=2" << "a" << "a := 2" << QVariant(2.);
    // The row keeps the formula as written, while the value role gives the number it evaluates to.
    QTest::newRow("a constant formula") << "a=pi/2" << "a" << "a := pi/2" << QVariant(M_PI / 2);
    // The call form is turned into an arrow function. A function has no single value, so its value
    // role holds an invalid QVariant.
    QTest::newRow("f(x)=x^2+1") << "f(x)=x^2+1" << "f" << "f := x->x^2+1" << QVariant();
    QTest::newRow("f:=x->x^2+1") << "f:=x->x^2+1" << "f" << "f := x->x^2+1" << QVariant();
}

// A definition is a row of its own: its name, its text, the kind "definition", no plot item.
void TestPlotDefinitions::definitionRows()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QFETCH(QVariant, value);
    PlotsModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QStringList errors;
    QVERIFY2(model.setDefinition(text, &errors), qPrintable(errors.join(QLatin1Char('\n'))));
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(model.rowCount(), 1);
    const QModelIndex row = model.index(0, 0);
    QCOMPARE(row.data().toString(), name);
    QCOMPARE(model.index(0, 1).data().toString(), shown);
    QCOMPARE(row.data(PlotsModel::KindRole).toString(), QStringLiteral("definition"));
    // The missing plot item is what makes `curveAt` pass over definition rows.
    QVERIFY(!row.data(PlotsModel::PlotItemRole).isValid());
    QCOMPARE(row.data(PlotsModel::ValueRole), value);
    // A definition the user typed is no parameter; only those the model makes for free names are,
    // as `freeNamesBecomeParameters` checks.
    QVERIFY(!row.data(PlotsModel::ParameterRole).toBool());
    QCOMPARE(model.indexForDefinition(name), row);
    QCOMPARE(model.definitionNames(), QStringList{name});
    QVERIFY(model.variables()->contains(name));
    // Defining the name again changes its row; it adds none.
    QVERIFY(model.setDefinition(name + QStringLiteral(":=3")));
    QCOMPARE(model.rowCount(), 1);
    // The index taken earlier still serves because no row was added or removed. In the two `f`
    // cases the row turns from a function without a value into the number 3.
    QCOMPARE(row.data(PlotsModel::ValueRole), QVariant(3.));
}

// Of three plots, the one that reads `a` directly and the one that reads it through `k` follow
// a change of `a`; the other one is left alone.
void TestPlotDefinitions::changeUpdatesExactlyItsUsers()
{
    PlotsModel model;
    QVERIFY(model.setDefinition(QStringLiteral("a=2")));
    QVERIFY(model.setDefinition(QStringLiteral("b=3")));
    QVERIFY(model.setDefinition(QStringLiteral("k=2*a")));
    QVERIFY(model.addFunction(QStringLiteral("a*x"), Space2D, {}).isEmpty());
    QVERIFY(model.addFunction(QStringLiteral("b*x"), Space2D, {}).isEmpty());
    QVERIFY(model.addFunction(QStringLiteral("k+x"), Space2D, {}).isEmpty());
    QCOMPARE(model.rowCount(), 6);
    const int ax = plotRow(model, QStringLiteral("a*x"));
    const int bx = plotRow(model, QStringLiteral("b*x"));
    const int kx = plotRow(model, QStringLiteral("k+x"));
    // With a = 2 the first plot gives 2*1 = 2. `k` is 2*2 = 4, so k+x gives 4 + 1 = 5.
    QCOMPARE(valueAt(model, ax, 1), 2.);
    QCOMPARE(valueAt(model, kx, 1), 5.);

    // The spy starts after the set-up, so it records only what the change of `a` sets off.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setDefinition(QStringLiteral("a=5")));
    const int aRow = model.indexForDefinition(QStringLiteral("a")).row();
    const int kRow = model.indexForDefinition(QStringLiteral("k")).row();
    // Four of the six rows: `a`, `k`, whose value goes from 4 to 10, and the two plots that read
    // them. `b` and b*x must stay silent, which the comparison of the whole list enforces.
    QList<int> expected{aRow, kRow, ax, kx};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(changedRows(changed), expected);
    QVERIFY2(!changedRows(changed).contains(bx), "b*x was not to change");
    QCOMPARE(valueAt(model, ax, 1), 5.);
    // `k` was not defined again, yet it has to be evaluated with the new `a`: 2*5 + 1 = 11.
    QCOMPARE(valueAt(model, kx, 1), 11.);
    QCOMPARE(valueAt(model, bx, 1), 3.);
    QCOMPARE(model.index(kRow, 0).data(PlotsModel::ValueRole), QVariant(10.));
}

void TestPlotDefinitions::functionDefinitionFollowed()
{
    PlotsModel model;
    QVERIFY(model.setDefinition(QStringLiteral("f(x)=x^2+1")));
    QVERIFY(model.addFunction(QStringLiteral("f(x)-1"), Space2D, {}).isEmpty());
    const int row = plotRow(model, QStringLiteral("f(x)-1"));
    QVERIFY(row >= 0);
    QCOMPARE(valueAt(model, row, 2), 4.);
    QVERIFY(model.setDefinition(QStringLiteral("f:=t->t^3")));
    // The new definition names its argument t instead of x, which the call f(x) must not notice:
    // 2^3 - 1 = 7, where the old one gave 2^2 + 1 - 1 = 4.
    QCOMPARE(valueAt(model, row, 2), 7.);
}

// Removing a definition leaves the plots that read it in their rows, drawing nothing, with a
// message that names it; defining the name again mends them.
void TestPlotDefinitions::removalLeavesUsersWrong()
{
    PlotsModel model;
    QVERIFY(model.setDefinition(QStringLiteral("a=2")));
    QVERIFY(model.addFunction(QStringLiteral("a*x"), Space2D, {}).isEmpty());
    QVERIFY(model.addFunction(QStringLiteral("x^2"), Space2D, {}).isEmpty());
    QVERIFY(model.removeRows(model.indexForDefinition(QStringLiteral("a")).row(), 1));
    // Removing the row must also take the name out of the variables, or the plot would go on
    // reading the old value.
    QVERIFY(!model.variables()->contains(QStringLiteral("a")));
    QCOMPARE(model.rowCount(), 2);
    // Looked up only now, because removing the definition's row moves the plots up.
    const int ax = plotRow(model, QStringLiteral("a*x"));
    const QStringList errors = model.index(ax, 0).data(PlotsModel::ErrorsRole).toStringList();
    QCOMPARE(errors, QStringList{QStringLiteral("'a' is not defined")});
    QCOMPARE(model.index(ax, 0).data(Qt::ToolTipRole).toString(), errors.first());
    QVERIFY(std::isnan(valueAt(model, ax, 1)));
    // The plot that never read `a` carries no message.
    QVERIFY(model.index(plotRow(model, QStringLiteral("x^2")), 0).data(PlotsModel::ErrorsRole).toStringList().isEmpty());

    // `ax` is used below without a new lookup, so the row this adds must not land ahead of the
    // plot's.
    QVERIFY(model.setDefinition(QStringLiteral("a=4")));
    QVERIFY(model.index(ax, 0).data(PlotsModel::ErrorsRole).toStringList().isEmpty());
    QCOMPARE(valueAt(model, ax, 1), 4.);
}

void TestPlotDefinitions::refused_data()
{
    // The definitions made first, in this order; each of them has to be accepted.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");

    QTest::newRow("refers to itself") << QStringList() << "a=a+1" << "The definition of 'a' refers to itself";
    // A function may not call itself, so recursive definitions are refused like a=a+1.
    QTest::newRow("function that calls itself") << QStringList() << "f(n)=n*f(n-1)" << "The definition of 'f' refers to itself";
    // The message starts at the name being defined and follows what each definition reads: the new
    // `a` reads `b`, and `b` reads `a`.
    QTest::newRow("cycle of two") << QStringList{"a=1", "b=a+1"} << "a=b*2" << "The definition of 'a' forms a cycle: a -> b -> a";
    // The path follows the reading, not the order of definition: `a` reads `c`, `c` reads `b`, `b`
    // reads `a`.
    QTest::newRow("cycle of three") << QStringList{"a=1", "b=a+1", "c=b+1"} << "a:=c" << "The definition of 'a' forms a cycle: a -> c -> b -> a";
    // The names in a function's body count as read, so the cycle is found although f(2) doesn't
    // mention `a`.
    QTest::newRow("through a function") << QStringList{"a=1", "f(x)=a*x"} << "a=f(2)" << "The definition of 'a' forms a cycle: a -> f -> a";
    QTest::newRow("reserved word") << QStringList() << "pi := 3" << "'pi' is a reserved word and cannot be declared";
    QTest::newRow("coordinate") << QStringList() << "x := 3" << "'x' is a coordinate and cannot be defined";
    QTest::newRow("no definition") << QStringList() << "x^2" << "'x^2' defines no name";
    QTest::newRow("syntax error") << QStringList() << "a=(" << "Unexpected end of the formula";
}

// A refused definition changes nothing: no row, no name, no signal.
void TestPlotDefinitions::refused()
{
    QFETCH(QStringList, before);
    QFETCH(QString, text);
    QFETCH(QString, error);
    PlotsModel model;
    for (const QString& definition : before)
        QVERIFY(model.setDefinition(definition));
    const int rows = model.rowCount();
    // The cycle cases try to redefine a name that already exists, so an unchanged row count alone
    // would not show that the old text survived. With no earlier definitions this is an empty
    // string both times.
    const QString shown = model.index(0, 1).data().toString();
    // Both spies are made after the accepted definitions, so a count of zero speaks of the refused
    // text alone.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QStringList errors;
    QVERIFY(!model.setDefinition(text, &errors));
    QCOMPARE(errors, QStringList{error});
    QCOMPARE(model.rowCount(), rows);
    QCOMPARE(model.index(0, 1).data().toString(), shown);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(inserted.count(), 0);
}

void TestPlotDefinitions::freeNamesBecomeParameters_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("parameters");

    QTest::newRow("a*sin(b*x)") << "a*sin(b*x)" << QStringList{"a", "b"};
    QTest::newRow("y=x^2+c") << "y=x^2+c" << QStringList{"c"};
    // Beside x and y the name r is a free one and gets a parameter, while in the polar formula
    // below it is the coordinate.
    QTest::newRow("circle of free centre and radius") << "(x-h)^2+(y-k)^2=r^2" << QStringList{"h", "k", "r"};
    QTest::newRow("polar") << QString::fromUtf8("r=1+a*cos(\u03b8)") << QStringList{"a"};
    // The arrow binds t, so only `w` is free.
    QTest::newRow("parametric") << "t->vector{w*cos(t), sin(t)}" << QStringList{"w"};
    QTest::newRow("none") << "x^2" << QStringList();
}

// Each free name that is no coordinate gets a definition at 1 with the default range, made
// before the plot's row.
void TestPlotDefinitions::freeNamesBecomeParameters()
{
    QFETCH(QString, formula);
    QFETCH(QStringList, parameters);
    PlotsModel model;
    // These queries come before the plot is added, because afterwards the names would be defined
    // and no longer show how free names are treated.
    QCOMPARE(model.parametersOf(Expression(formula)), parameters);
    QVERIFY(model.canAddFunction(formula, Space2D, {}));
    QCOMPARE(model.spaceOf(formula, {}), Space2D);
    QCOMPARE(model.addFunctionErrors(formula, Space2D, {}), QStringList());
    QVERIFY(model.definitionNames().isEmpty()); // asking adds nothing
    QVERIFY(model.addFunction(formula, Space2D, {}).isEmpty());
    // One row for each parameter and one for the plot: a*sin(b*x) makes 3.
    QCOMPARE(model.rowCount(), parameters.size() + 1);
    QCOMPARE(model.definitionNames(), parameters);
    for (const QString& name : parameters) {
        const QModelIndex row = model.indexForDefinition(name);
        QVERIFY(row.data(PlotsModel::ParameterRole).toBool());
        QCOMPARE(row.data(PlotsModel::ValueRole), QVariant(1.));
        QCOMPARE(row.data(PlotsModel::MinimumRole), QVariant(-10.));
        QCOMPARE(row.data(PlotsModel::MaximumRole), QVariant(10.));
        QCOMPARE(row.data(PlotsModel::StepRole), QVariant(0.1));
    }
    // The plot is the last row because its parameters were inserted first.
    QCOMPARE(model.index(model.rowCount() - 1, 0).data(PlotsModel::KindRole).toString(), QStringLiteral("plot"));
    // A second plot reuses the parameters it shares.
    QVERIFY(model.addFunction(formula, Space2D, {}).isEmpty());
    // Only a plot row is added, so a*sin(b*x) now has 4 rows: `a`, `b` and two plots.
    QCOMPARE(model.rowCount(), parameters.size() + 2);
    // A caller's own store makes no parameters.
    PlotsModel other;
    // The returned errors are left unread; what counts is that the model defined no names of its
    // own.
    other.addFunction(formula, Space2D, QSharedPointer<Variables>::create());
    QVERIFY(other.definitionNames().isEmpty());
}

// A formula typed over a plot's own gets parameters for its free names too.
void TestPlotDefinitions::newFormulaOfARowMakesParameters()
{
    PlotsModel model;
    QVERIFY(model.addFunction(QStringLiteral("x^2"), Space2D, {}).isEmpty());
    // Column 1 holds the formula, and editing it replaces the one the plot was made with.
    QVERIFY(model.setData(model.index(0, 1), QStringLiteral("c*x+1"), Qt::EditRole));
    QCOMPARE(model.definitionNames(), QStringList{QStringLiteral("c")});
    // Looked up again because making `c` may have moved the plot's row.
    const int row = plotRow(model, QStringLiteral("c*x+1"));
    QVERIFY(row >= 0);
    QVERIFY(model.setDefinition(QStringLiteral("c=3")));
    // 3*1 + 1 = 4, so the plot reads the model's `c` and not a copy made when the formula was
    // typed.
    QCOMPARE(valueAt(model, row, 1), 4.);
}

void TestPlotDefinitions::parameterRange()
{
    PlotsModel model;
    QVERIFY(model.addFunction(QStringLiteral("a*x"), Space2D, {}).isEmpty());
    const QModelIndex a = model.indexForDefinition(QStringLiteral("a"));
    // The range starts at -10..10, so the minimum stays below the maximum after each of these
    // steps.
    QVERIFY(model.setData(a, -2., PlotsModel::MinimumRole));
    QVERIFY(model.setData(a, 4., PlotsModel::MaximumRole));
    QVERIFY(model.setData(a, 0.5, PlotsModel::StepRole));
    QCOMPARE(a.data(PlotsModel::MinimumRole), QVariant(-2.));
    QCOMPARE(a.data(PlotsModel::MaximumRole), QVariant(4.));
    QCOMPARE(a.data(PlotsModel::StepRole), QVariant(0.5));
    // An empty range, a step that does not advance and values that are no numbers are refused.
    QVERIFY(!model.setData(a, 4., PlotsModel::MinimumRole));
    // -3 lies below the minimum of -2 set above.
    QVERIFY(!model.setData(a, -3., PlotsModel::MaximumRole));
    QVERIFY(!model.setData(a, 0., PlotsModel::StepRole));
    // Every ordering comparison with NaN is false, so a test for maximum <= minimum alone would
    // let it through.
    QVERIFY(!model.setData(a, std::nan(""), PlotsModel::MaximumRole));
    // QVariant turns text that is no number into 0 and reports the failure apart, so the model
    // must look at that report.
    QVERIFY(!model.setData(a, QStringLiteral("wide"), PlotsModel::StepRole));
    // The refused calls must leave all three settings as they were.
    QCOMPARE(a.data(PlotsModel::MinimumRole), QVariant(-2.));
    QCOMPARE(a.data(PlotsModel::MaximumRole), QVariant(4.));
    QCOMPARE(a.data(PlotsModel::StepRole), QVariant(0.5));
    // Roles of plots do not apply to definitions.
    QVERIFY(!model.setData(a, true, Qt::CheckStateRole));
}

// What a slider does: the value role moves the plot and keeps the row a parameter.
void TestPlotDefinitions::valueRoleMovesThePlot()
{
    PlotsModel model;
    QVERIFY(model.addFunction(QStringLiteral("a*x"), Space2D, {}).isEmpty());
    const QModelIndex a = model.indexForDefinition(QStringLiteral("a"));
    const int plot = plotRow(model, QStringLiteral("a*x"));
    // The parameter starts at 1, so the plot gives 1*2 = 2; the value 1.5 then gives 3.
    QCOMPARE(valueAt(model, plot, 2), 2.);
    QVERIFY(model.setData(a, 1.5, PlotsModel::ValueRole));
    QCOMPARE(valueAt(model, plot, 2), 3.);
    QVERIFY(a.data(PlotsModel::ParameterRole).toBool());
    QVERIFY(!model.setData(a, std::numeric_limits<double>::infinity(), PlotsModel::ValueRole));
    // Typing the definition anew in the formula column is the other way to set the value: 7*2 =
    // 14.
    QVERIFY(model.setData(model.index(a.row(), 1), QStringLiteral("a = 7"), Qt::EditRole));
    QCOMPARE(valueAt(model, plot, 2), 14.);
    // An edit may change what a row defines but not its name; this text defines `b` in the row of
    // `a`.
    QVERIFY(!model.setData(model.index(a.row(), 1), QStringLiteral("b = 7"), Qt::EditRole));
}

QTEST_MAIN(TestPlotDefinitions)
#include "tst_plotdefinitions.moc"
