// SPDX-License-Identifier: MIT
#include "plotmodelbinding.h"

#include <ZorvanPlot/plotitem.h>
#include <ZorvanPlot/plotsmodel.h>

#include <QStandardItemModel>
#include <QtTest>

using namespace Zorvan;

namespace {

// What the handlers were told, one line per call: "inserted 0 1", "removing 2 2 f0", ...
struct Recorder
{
    // Kept in the order of the calls, so a test can check the sequence as well as the content.
    QStringList calls;
    // Set by the test after construction, since the binding itself needs handlers() first. It must
    // be set before any row is removed, because the removal handler reads items through it.
    PlotModelBinding* binding = nullptr;

    // The handlers capture this, so the recorder must stay where it is and outlive the binding.
    // The tests ensure that by declaring the recorder first.
    PlotModelBinding::Handlers handlers()
    {
        // Makes a handler for one kind of call. The returned lambda copies the this pointer and
        // the label pointer, so it stays valid after handlers() returns; the labels are string
        // literals and live as long as the program. rows("inserted") called with 0 and 1 logs
        // "inserted 0 1".
        auto rows = [this](const char* what) {
            return [this, what](int first, int last) {
                calls << QStringLiteral("%1 %2 %3").arg(QLatin1String(what)).arg(first).arg(last);
            };
        };
        PlotModelBinding::Handlers h;
        h.rowsInserted = rows("inserted");
        h.rowsChanged = rows("changed");
        // While rows are being removed their items must still be readable.
        h.rowsAboutToBeRemoved = [this](int first, int last) {
            QStringList names;
            for (int row = first; row <= last; ++row) {
                // A row whose item can no longer be read is logged as "null", so a removal
                // announced too late shows up as a wrong line in the log, not as a crash.
                PlotItem* item = binding->itemAt(row);
                names << (item ? item->name() : QStringLiteral("null"));
            }
            calls << QStringLiteral("removing %1 %2 %3").arg(first).arg(last).arg(names.join(QLatin1Char(',')));
        };
        h.rowsRemoved = rows("removed");
        h.aboutToBeReset = [this]() { calls << QStringLiteral("resetting"); };
        h.reset = [this]() { calls << QStringLiteral("reset"); };
        h.modelDestroyed = [this]() { calls << QStringLiteral("destroyed"); };
        return h;
    }
};

} // namespace

// Each test binds a Recorder to a model, changes the model directly and compares the log with the
// expected lines. Models on the stack are mostly declared after the binding, so they are destroyed
// while it still follows them and its handlers are still alive.
class TestPlotModelBinding : public QObject
{
    Q_OBJECT
private slots:
    void signalsReachHandlersWithRowRanges();
    void childRowsAreIgnored();
    void itemAt_data();
    void itemAt();
    void newModelDropsTheOldOne();
    void deletedModelReadsAsNull();
};

void TestPlotModelBinding::signalsReachHandlersWithRowRanges()
{
    Recorder recorder;
    PlotModelBinding binding(recorder.handlers());
    recorder.binding = &binding;
    PlotsModel model;
    // setModel() returns true when the followed model changes and false when it is given the one
    // it already follows. The log compared below also shows that the second call connected nothing
    // twice, as each signal appears once.
    QVERIFY(binding.setModel(&model));
    QVERIFY(!binding.setModel(&model));

    // addFunction() returns a list of errors, so an empty list means the plot was added. Unnamed
    // plots get the names f0, f1 and f2 in turn.
    QVERIFY(model.addFunction(QStringLiteral("x*x"), Space2D, {}).isEmpty());
    QVERIFY(model.addFunction(QStringLiteral("x+1"), Space2D, {}).isEmpty());
    QVERIFY(model.addFunction(QStringLiteral("x*y"), Space3D, {}).isEmpty());
    // The change is made on the item, not through the model, and still has to arrive as a changed
    // row 1.
    binding.itemAt(1)->setColor(Qt::blue);
    // The arguments are a first row and a count, while the handlers get a first and a last row:
    // removeRows(1, 2) is logged as rows 1 to 2 and leaves one row.
    QVERIFY(model.removeRows(1, 2));
    const QStringList expected = {
        QStringLiteral("inserted 0 0"), QStringLiteral("inserted 1 1"), QStringLiteral("inserted 2 2"),
        QStringLiteral("changed 1 1"),
        QStringLiteral("removing 1 2 f1,f2"), QStringLiteral("removed 1 2"),
    };
    QCOMPARE(recorder.calls, expected);
    QCOMPARE(binding.rowCount(), 1);

    // A reset is announced before and after.
    recorder.calls.clear();
    QStandardItemModel plain;
    // Changing to another model is not reported as a reset; the log compared below holds only the
    // two calls caused by clear().
    binding.setModel(&plain);
    plain.clear();
    QCOMPARE(recorder.calls, QStringList({ QStringLiteral("resetting"), QStringLiteral("reset") }));
}

void TestPlotModelBinding::childRowsAreIgnored()
{
    Recorder recorder;
    PlotModelBinding binding(recorder.handlers());
    recorder.binding = &binding;
    QStandardItemModel model;
    // Added before the model is bound, so this row leaves no line in the log.
    model.appendRow(new QStandardItem(QStringLiteral("top")));
    binding.setModel(&model);
    // Insertion, change and removal below a top-level item send the same model signals as
    // top-level rows, but with a valid parent index. Their row numbers count within that parent
    // and would be mistaken for plots if they were passed on.
    model.item(0)->appendRow(new QStandardItem(QStringLiteral("child")));
    model.item(0)->child(0)->setText(QStringLiteral("changed"));
    model.item(0)->removeRow(0);
    QVERIFY2(recorder.calls.isEmpty(), qPrintable(recorder.calls.join(QLatin1String("; "))));
    // Changing the top-level row proves that the binding was listening, so the empty log above is
    // not due to a missing connection.
    model.item(0)->setText(QStringLiteral("changed"));
    QCOMPARE(recorder.calls, QStringList{ QStringLiteral("changed 0 0") });
}

void TestPlotModelBinding::itemAt_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("dimension");
    QTest::addColumn<QString>("name");

    // A dimension of 0 puts no condition on the item's space; any other value must match it, or
    // the row reads as null.
    QTest::newRow("plane item, any space") << 0 << 0 << "f0";
    QTest::newRow("plane item, plane") << 0 << int(Space2D) << "f0";
    QTest::newRow("plane item, space") << 0 << int(Space3D) << "";
    QTest::newRow("space item, space") << 1 << int(Space3D) << "f1";
    QTest::newRow("space item, plane") << 1 << int(Space2D) << "";
    // The model holds two plots, in rows 0 and 1, so row 2 is the first one outside.
    QTest::newRow("row after the last") << 2 << 0 << "";
    QTest::newRow("negative row") << -1 << 0 << "";
}

void TestPlotModelBinding::itemAt()
{
    QFETCH(int, row);
    QFETCH(int, dimension);
    QFETCH(QString, name);

    // Built with no handler set. The model below is declared later and destroyed first, so the
    // binding also has to get through the loss of its model with an empty handler.
    PlotModelBinding binding({});
    QVERIFY(!binding.itemAt(0));
    PlotsModel model;
    QVERIFY(model.addFunction(QStringLiteral("x*x"), Space2D, {}).isEmpty());
    QVERIFY(model.addFunction(QStringLiteral("x*y"), Space3D, {}).isEmpty());
    binding.setModel(&model);
    PlotItem* item = binding.itemAt(row, Dimension(dimension));
    // A null item becomes a null QString, which compares equal to the empty name in the table.
    QCOMPARE(item ? item->name() : QString(), name);
}

void TestPlotModelBinding::newModelDropsTheOldOne()
{
    Recorder recorder;
    PlotModelBinding binding(recorder.handlers());
    recorder.binding = &binding;
    PlotsModel first, second;
    binding.setModel(&first);
    QVERIFY(binding.setModel(&second));
    QCOMPARE(binding.model(), &second);
    // The model left behind is still alive and still sends signals; the empty log shows that the
    // binding has disconnected from it, and that changing models calls no handler either.
    QVERIFY(first.addFunction(QStringLiteral("x*x"), Space2D, {}).isEmpty());
    QVERIFY(recorder.calls.isEmpty());
    // Rows that hold no plot item read as null.
    QStandardItemModel plain;
    plain.appendRow(new QStandardItem(QStringLiteral("text")));
    binding.setModel(&plain);
    QVERIFY(!binding.itemAt(0));
    // Following no model is a change like any other, so this returns true; afterwards the binding
    // counts zero rows.
    QVERIFY(binding.setModel(nullptr));
    QCOMPARE(binding.rowCount(), 0);
    QVERIFY(second.addFunction(QStringLiteral("x*x"), Space2D, {}).isEmpty());
    QVERIFY(recorder.calls.isEmpty());
}

void TestPlotModelBinding::deletedModelReadsAsNull()
{
    Recorder recorder;
    PlotModelBinding binding(recorder.handlers());
    recorder.binding = &binding;
    // On the heap, because the test deletes the model while the binding still follows it.
    auto model = new PlotsModel;
    QVERIFY(model->addFunction(QStringLiteral("x*x"), Space2D, {}).isEmpty());
    binding.setModel(model);
    recorder.calls.clear();
    delete model;
    QVERIFY(!binding.model());
    QVERIFY(!binding.itemAt(0));
    QCOMPARE(binding.rowCount(), 0);
    // Only the last call is compared, so other calls may come before it while the model is torn
    // down.
    QVERIFY(recorder.calls.endsWith(QStringLiteral("destroyed")));
    // The binding can follow another model afterwards.
    PlotsModel next;
    QVERIFY(binding.setModel(&next));
}

QTEST_GUILESS_MAIN(TestPlotModelBinding)
#include "tst_plotmodelbinding.moc"
