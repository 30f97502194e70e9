// SPDX-License-Identifier: MIT
#include "plotcommands.h"

#include <Zorvan/expression.h>
#include <ZorvanPlot/functiongraph.h>
#include <ZorvanPlot/plotsfactory.h>
#include <ZorvanPlot/plotsmodel.h>

#include <QCoreApplication>
#include <QHash>

#include <memory>

namespace Studio {

namespace Plots {

// Makes changes to a plots model undoable. Plots are kept as PlotState values rather than live
// items, and create() builds a fresh graph, owned by its caller, whenever a step needs one. Plot
// steps address their plot by row number, so they rely on the undo stack running them in strict
// order; a definition is found again by its name. QUndoStack::push() calls redo() at once:
// constructing a command leaves the model alone and pushing it makes the change, except for an
// edit that was made beforehand.
Zorvan::FunctionGraph* create(const PlotState& state, QStringList* errors,
                              const QSharedPointer<Zorvan::Variables>& variables)
{
    const Zorvan::Expression expression(state.formula, Zorvan::Expression::isMathML(state.formula));
    if (!expression.isCorrect()) {
        *errors = parseErrors(state.formula);
        return nullptr;
    }
    const Zorvan::PlotBuilder builder = Zorvan::PlotsFactory::self()->requestPlot(
        expression, state.space, variables);
    if (!builder.canDraw()) {
        *errors = builder.errors();
        return nullptr;
    }
    // Held by a smart pointer so that a graph that turns out incorrect is deleted on the early
    // return.
    std::unique_ptr<Zorvan::FunctionGraph> graph(builder.create(state.color, state.name));
    // When the builder gives no graph at all the messages are empty, so a caller cannot take an
    // empty list for success; the null result is what tells.
    if (!graph || !graph->isCorrect()) {
        *errors = graph ? graph->errors() : QStringList();
        return nullptr;
    }
    // The builder receives only colour and name, so visibility has to be set on the finished
    // graph.
    graph->setVisible(state.visible);
    return graph.release();
}

QStringList parseErrors(const QString& formula)
{
    const Zorvan::Expression expression(formula, Zorvan::Expression::isMathML(formula));
    QStringList messages;
    for (const Zorvan::Diagnostic& d : expression.diagnostics()) {
        const QString column = QCoreApplication::translate("Studio", "column %1").arg(d.column());
        // The column is added only when the message does not already name it, in the current
        // language: a message about column 5 gets "(column 5)" at its end.
        messages << (d.hasPosition() && !d.message.contains(column)
                         ? QStringLiteral("%1 (%2)").arg(d.message, column) : d.message);
    }
    return messages;
}

Zorvan::PlotItem* itemAt(const QAbstractItemModel* model, int row)
{
    // A row out of range gives an invalid index, whose data is an invalid variant, which converts
    // to null here. Callers also use null to recognise a row that holds no plot.
    const QVariant v = model->index(row, 0).data(Zorvan::PlotsModel::PlotItemRole);
    return v.value<Zorvan::PlotItem*>();
}

PlotState stateAt(const QAbstractItemModel* model, int row)
{
    PlotState state;
    // Copies the fields, so the state outlives the item. A row without a plot gives a default
    // PlotState.
    if (const Zorvan::PlotItem* item = itemAt(model, row)) {
        state.formula = item->display();
        state.name = item->name();
        state.color = item->color();
        state.visible = item->isVisible();
        state.space = item->spaceDimension();
    }
    return state;
}

} // namespace Plots

namespace {

// How a step names its plot in the Edit menu: by its formula, which people recognise.
QString stepLabel(const PlotState& plot)
{
    constexpr int Longest = 40;
    const QString formula = plot.formula.simplified();
    if (formula.isEmpty())
        return plot.name;
    // The ellipsis counts towards the limit: a formula of 50 characters is cut to 39 plus the
    // ellipsis, 40 in all.
    return formula.size() > Longest ? formula.left(Longest - 1) + QChar(0x2026) : formula;
}

void appendPlots(Zorvan::PlotsModel* model, const QList<PlotState>& plots)
{
    for (const PlotState& state : plots) {
        QStringList errors;
        // A plot that cannot be built is skipped with a warning and the others are still added, so
        // fewer rows may appear than states were given.
        if (Zorvan::FunctionGraph* graph = Plots::create(state, &errors, model->variables()))
            model->addPlot(graph);
        else
            qWarning("a plot that was built once could not be built again: %s",
                     qPrintable(errors.join(QLatin1Char(' '))));
    }
}

} // namespace

AddPlotsCommand::AddPlotsCommand(Zorvan::PlotsModel* model, const QList<PlotState>& plots,
                                 QUndoCommand* parent)
    : QUndoCommand(parent)
    , m_model(model)
    , m_plots(plots)
{
    setText(plots.size() == 1 ? QCoreApplication::translate("Studio", "Add %1").arg(stepLabel(plots.first()))
                              : QCoreApplication::translate("Studio", "Add Plots"));
}

void AddPlotsCommand::redo()
{
    // Measured on each redo, since it marks where this run's rows begin.
    m_first = m_model->rowCount();
    appendPlots(m_model, m_plots);
}

void AddPlotsCommand::undo()
{
    // Counted from the model, not from m_plots, because appendPlots() may have skipped some: three
    // states with one refused leave two rows to remove. The rows from m_first on must be the ones
    // redo() appended.
    const int added = m_model->rowCount() - m_first;
    if (added > 0)
        m_model->removeRows(m_first, added);
}

// The plot's state is taken here, while the row still exists; after redo() there is nothing left
// to read it from.
RemovePlotCommand::RemovePlotCommand(Zorvan::PlotsModel* model, int row, QUndoCommand* parent)
    : QUndoCommand(parent)
    , m_model(model)
    , m_row(row)
    , m_plot(Plots::stateAt(model, row))
{
    setText(QCoreApplication::translate("Studio", "Remove %1").arg(stepLabel(m_plot)));
}

void RemovePlotCommand::redo()
{
    m_model->removeRows(m_row, 1);
}

// The model only appends, so the rows after the removed one are rebuilt behind it.
void RemovePlotCommand::undo()
{
    QList<PlotState> plots{m_plot};
    const int count = m_model->rowCount();
    // These states must be read before the rows are removed below. With plots A, B, C, D and B
    // removed, the rows from m_row on hold C and D, so the list becomes B, C, D and is appended
    // behind A.
    for (int row = m_row; row < count; ++row)
        plots.append(Plots::stateAt(m_model, row));
    // If the removed plot was the last row, nothing follows it and it is simply appended.
    if (count > m_row)
        m_model->removeRows(m_row, count - m_row);
    appendPlots(m_model, plots);
}

ReplacePlotCommand::ReplacePlotCommand(Zorvan::PlotsModel* model, int row, const PlotState& before,
                                       const PlotState& after, QUndoCommand* parent)
    : QUndoCommand(parent)
    , m_model(model)
    , m_row(row)
    , m_before(before)
    , m_after(after)
{
    // Labelled by the old formula, the one the user knew the plot by before the step.
    setText(QCoreApplication::translate("Studio", "Edit %1").arg(stepLabel(before)));
}

namespace {

void replacePlot(Zorvan::PlotsModel* model, int row, const PlotState& state)
{
    QStringList errors;
    // The new graph takes over the same row, so the rows behind it need no rebuilding. If it
    // cannot be built, the row keeps the plot it has.
    if (Zorvan::FunctionGraph* graph = Plots::create(state, &errors, model->variables()))
        model->updatePlot(row, graph);
    else
        qWarning("a plot that was built once could not be built again: %s",
                 qPrintable(errors.join(QLatin1Char(' '))));
}

} // namespace

DefineCommand::DefineCommand(Zorvan::PlotsModel* model, const QString& text, QUndoCommand* parent)
    : QUndoCommand(parent)
    , m_model(model)
    , m_text(text)
{
    setText(QCoreApplication::translate("Studio", "Define %1").arg(text.simplified()));
}

void DefineCommand::redo()
{
    // An empty m_name means that no run has yet found which name the text defines.
    if (m_name.isEmpty()) {
        // Which name the text defines shows in the model: a new row, or a row whose text changed.
        QHash<QString, QString> before;
        for (const QString& name : m_model->definitionNames())
            before.insert(name, m_model->indexForDefinition(name).sibling(m_model->indexForDefinition(name).row(), 1).data().toString());
        m_model->setDefinition(m_text);
        for (const QString& name : m_model->definitionNames()) {
            const QString now = m_model->indexForDefinition(name).sibling(m_model->indexForDefinition(name).row(), 1).data().toString();
            // With "a := 2" in the model, typing a=3 changes that row's text, so m_name becomes a
            // and m_previous "a := 2". For a new name, before has no entry and m_previous stays
            // empty.
            if (!before.contains(name) || before.value(name) != now) {
                m_name = name;
                m_previous = before.value(name);
                break;
            }
        }
        return;
    }
    m_model->setDefinition(m_text);
}

void DefineCommand::undo()
{
    // Found by name, as the row may have another number by now; if the name is gone there is
    // nothing to undo.
    const QModelIndex row = m_model->indexForDefinition(m_name);
    if (!row.isValid())
        return;
    if (m_previous.isEmpty())
        m_model->removeRows(row.row(), 1);
    else
        m_model->setDefinition(m_previous);
}

void ReplacePlotCommand::redo()
{
    replacePlot(m_model, m_row, m_after);
}

void ReplacePlotCommand::undo()
{
    replacePlot(m_model, m_row, m_before);
}

EditPlotCommand::EditPlotCommand(Zorvan::PlotsModel* model, int row, int column, int role,
                                 const QVariant& before, const QVariant& after, bool applied,
                                 QUndoCommand* parent)
    : QUndoCommand(parent)
    , m_model(model)
    , m_row(row)
    , m_column(column)
    , m_role(role)
    , m_before(before)
    , m_after(after)
    , m_skipRedo(applied)
{
    // Read from the model as it is now. For an edit already applied that is the state after it, so
    // an edited formula appears in its new form.
    const QString name = stepLabel(Plots::stateAt(model, row));
    switch (role) {
    case Qt::DecorationRole:
        setText(QCoreApplication::translate("Studio", "Recolour %1").arg(name));
        break;
    case Qt::CheckStateRole:
        setText(after.toInt() == Qt::Unchecked ? QCoreApplication::translate("Studio", "Hide %1").arg(name)
                                               : QCoreApplication::translate("Studio", "Show %1").arg(name));
        break;
    default:
        setText(column == 0 ? QCoreApplication::translate("Studio", "Rename %1").arg(name)
                            : QCoreApplication::translate("Studio", "Edit %1").arg(name));
    }
}

void EditPlotCommand::redo()
{
    // Pushing the command calls redo() at once, which would repeat an edit already made. The flag
    // is cleared so that a redo after an undo does set the value.
    if (m_skipRedo) {
        m_skipRedo = false;
        return;
    }
    m_model->setData(m_model->index(m_row, m_column), m_after, m_role);
}

void EditPlotCommand::undo()
{
    m_model->setData(m_model->index(m_row, m_column), m_before, m_role);
}

QVariant EditPlotCommand::valueAt(const QAbstractItemModel* model, int row, int column, int role)
{
    const Zorvan::PlotItem* item = Plots::itemAt(model, row);
    if (!item)
        return QVariant();
    switch (role) {
    case Qt::DecorationRole:
        return item->color();
    case Qt::CheckStateRole:
        // Given as an int, the form PlotListModel::setData() brings its new value to, so that the
        // two compare equal when nothing changed.
        return int(item->isVisible() ? Qt::Checked : Qt::Unchecked);
    case Qt::EditRole:
        return column == 0 ? item->name() : item->display();
    }
    // Other roles yield an invalid variant, which PlotListModel::setData() takes as a sign that
    // the edit is not possible.
    return QVariant();
}

} // namespace Studio
