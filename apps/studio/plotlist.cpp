// SPDX-License-Identifier: MIT
#include "plotlist.h"

#include "plotcommands.h"
#include "shownplots.h"

#include <Zorvan/expression.h>
#include <ZorvanPlot/functiongraph.h>
#include <ZorvanPlot/plotitem.h>
#include <ZorvanPlot/plotsmodel.h>

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <QUndoStack>

#include <memory>

namespace Studio {

namespace {

// Presents a plots model as an editable list with an extra column for the space a plot lives in,
// and records plot edits on an undo stack. Edits enter through setData(); formulas go on to
// setFormula(), which tries the plot's own space, then the other, and finally keeps the text as a
// draft. Drafts live in the proxy, not in the plots model, and data() lays them over the drawn
// formula. The space column has no source index, so it is handled before the base class is asked.
// The view adds a colour swatch that answers clicks.
Zorvan::Dimension otherSpace(Zorvan::Dimension d)
{
    return d == Zorvan::Space2D ? Zorvan::Space3D : Zorvan::Space2D;
}

QString spaceText(Zorvan::Dimension d)
{
    return d == Zorvan::Space3D ? PlotListModel::tr("3D") : PlotListModel::tr("2D");
}

} // namespace

PlotListModel::PlotListModel(Zorvan::PlotsModel* plots, QUndoStack* undoStack, QObject* parent)
    : QIdentityProxyModel(parent)
    , m_plots(plots)
    , m_undoStack(undoStack)
{
    setSourceModel(plots);
    // The space column follows its row: a new item may live in the other space.
    connect(plots, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
                    const QModelIndex space = index(row, SpaceColumn);
                    emit dataChanged(space, space);
                }
            });
}

void PlotListModel::setShownPlots(ShownPlots* shown)
{
    // Until this is called m_shown is null, and data() then shows no messages.
    m_shown = shown;
    connect(shown, &ShownPlots::messagesChanged, this, &PlotListModel::rowChanged);
}

void PlotListModel::rowChanged(int row)
{
    emit dataChanged(index(row, NameColumn), index(row, SpaceColumn));
}

int PlotListModel::columnCount(const QModelIndex& parent) const
{
    // The extra column comes after the source's own; the list is flat, so a valid parent has no
    // columns.
    return parent.isValid() ? 0 : SpaceColumn + 1;
}

QModelIndex PlotListModel::index(int row, int column, const QModelIndex& parent) const
{
    // The index is made here because the source has no such column to map from; rows out of range
    // fall through to the base class.
    if (column == SpaceColumn && !parent.isValid() && row >= 0 && row < rowCount())
        return createIndex(row, column);
    return QIdentityProxyModel::index(row, column, parent);
}

QModelIndex PlotListModel::parent(const QModelIndex& child) const
{
    if (child.column() == SpaceColumn)
        return QModelIndex();
    return QIdentityProxyModel::parent(child);
}

QModelIndex PlotListModel::sibling(int row, int column, const QModelIndex& idx) const
{
    // Goes through index() so that it works both from and to the space column, which the source
    // model could not resolve.
    return index(row, column, parent(idx));
}

QModelIndex PlotListModel::mapToSource(const QModelIndex& proxyIndex) const
{
    // The invalid result also makes setData() refuse edits in this column.
    if (proxyIndex.column() == SpaceColumn)
        return QModelIndex();
    return QIdentityProxyModel::mapToSource(proxyIndex);
}

Qt::ItemFlags PlotListModel::flags(const QModelIndex& index) const
{
    if (index.column() == SpaceColumn)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return QIdentityProxyModel::flags(index);
}

// The edit is made at once, and recorded only when the model took it and it changed something.
bool PlotListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const QModelIndex source = mapToSource(index);
    if (!source.isValid())
        return false;
    const int row = source.row();
    const int column = source.column();
    // A definition's row is the model's to judge; it is not a plot step.
    if (!Plots::itemAt(m_plots, row))
        return m_plots->setData(source, value, role);
    if (role == Qt::EditRole && column == FormulaColumn)
        return setFormula(row, value.toString().trimmed());
    // Read before the edit, for undo. An invalid value means the role is not one that
    // EditPlotCommand can restore, so the edit is refused.
    const QVariant before = EditPlotCommand::valueAt(m_plots, row, column, role);
    if (!before.isValid())
        return false;
    QVariant after = value;
    // Partially checked counts as checked. Bringing the value to one of two ints lets the
    // comparison with the old value work.
    if (role == Qt::CheckStateRole)
        after = int(value.toInt() == Qt::Unchecked ? Qt::Unchecked : Qt::Checked);
    if (role == Qt::EditRole)
        after = value.toString().trimmed().left(SessionFile::MaxNameLength);
    // An unchanged value is accepted but leaves no step on the undo stack.
    if (after == before)
        return true;
    // Names tell the plots apart, in the list and in a saved session.
    if (role == Qt::EditRole && column == NameColumn) {
        const QModelIndex other = m_plots->indexForName(after.toString());
        // The plot's own row may match, which lets a name through that the lookup finds only in
        // the plot being edited.
        if (other.isValid() && other.row() != row) {
            emit nameRefused(after.toString());
            return false;
        }
    }
    if (!m_plots->setData(source, after, role))
        return false;
    // Read back because the model may store something other than it was given; redo then restores
    // what was really there.
    const QVariant now = EditPlotCommand::valueAt(m_plots, row, column, role);
    // The last argument tells the command that the edit is already in the model, so the redo that
    // push() triggers does nothing.
    if (now != before)
        m_undoStack->push(new EditPlotCommand(m_plots, row, column, role, before, now, true));
    return true;
}

// A formula of the row's space replaces the plot's; one of the other space replaces the plot
// by one there; anything else is kept as the row's draft with the reason it is not drawn.
bool PlotListModel::setFormula(int row, const QString& formula)
{
    // A persistent index follows its row when others are inserted or removed, so a draft stays
    // with its plot. It belongs to m_plots, not to this proxy.
    const QPersistentModelIndex key(m_plots->index(row, 0));
    const PlotState before = Plots::stateAt(m_plots, row);
    // Typing the drawn formula again, or clearing the field, discards the draft. The first counts
    // as accepted; an empty text that differs from the drawn formula returns false.
    if (formula == before.formula || formula.isEmpty()) {
        if (m_drafts.remove(key))
            rowChanged(row);
        return formula == before.formula;
    }
    const QModelIndex source = m_plots->index(row, FormulaColumn);
    // The plot's own space comes first, so a formula that the model accepts there does not move
    // the plot.
    if (m_plots->setData(source, formula, Qt::EditRole)) {
        m_drafts.remove(key);
        // The formula is read back, so the step holds the model's form of it rather than the typed
        // text.
        const QString now = Plots::stateAt(m_plots, row).formula;
        m_undoStack->push(new EditPlotCommand(m_plots, row, FormulaColumn, Qt::EditRole, before.formula, now, true));
        rowChanged(row);
        return true;
    }
    PlotState moved = before;
    moved.formula = formula;
    moved.space = otherSpace(before.space);
    QStringList otherErrors;
    // The graph is built only as a test and deleted at once by the temporary pointer. The real one
    // is built by the command's redo(), which push() runs below.
    if (std::unique_ptr<Zorvan::FunctionGraph>(Plots::create(moved, &otherErrors, m_plots->variables()))) {
        m_drafts.remove(key);
        m_undoStack->push(new ReplacePlotCommand(m_plots, row, before, moved));
        rowChanged(row);
        emit plotMoved(moved.name, moved.space);
        return true;
    }
    PlotState same = before;
    same.formula = formula;
    QStringList errors;
    // Built only for its messages and discarded. Errors for the plot's own space are preferred,
    // then those for the other space, then a general sentence, so a draft always has a reason to
    // show.
    std::unique_ptr<Zorvan::FunctionGraph>(Plots::create(same, &errors, m_plots->variables()));
    if (errors.isEmpty())
        errors = otherErrors;
    if (errors.isEmpty())
        errors << tr("No kind of plot fits this formula.");
    // The formula still drawn is stored as the draft's base; liveDraft() uses it to tell whether
    // the draft still applies.
    Draft draft{formula, before.formula, errors.join(QLatin1Char('\n'))};
    m_drafts.insert(key, draft);
    rowChanged(row);
    emit formulaKept(formula, draft.error);
    // True although nothing new is drawn: the text was taken, as a draft.
    return true;
}

const PlotListModel::Draft* PlotListModel::liveDraft(int row) const
{
    const auto it = m_drafts.constFind(QPersistentModelIndex(m_plots->index(row, 0)));
    // A draft shows only while the plot has the formula it was typed over. If an undo turns x^2
    // back into x, a draft based on x^2 is hidden but not deleted, and a redo to x^2 brings it
    // back.
    if (it == m_drafts.constEnd() || it->base != Plots::stateAt(m_plots, row).formula)
        return nullptr;
    // Points into m_drafts, so it must not be held across a change to that container.
    return &*it;
}

QString PlotListModel::draft(int row) const
{
    const Draft* d = liveDraft(row);
    return d ? d->text : QString();
}

QString PlotListModel::draftError(int row) const
{
    const Draft* d = liveDraft(row);
    return d ? d->error : QString();
}

QVariant PlotListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int row = index.row();
    const Zorvan::PlotItem* item = Plots::itemAt(m_plots, row);
    const Draft* d = liveDraft(row);
    const QStringList messages = m_shown ? m_shown->messages(row) : QStringList();
    // Answered before the columns are told apart, so that the space column shows the same tip as
    // the others.
    if (role == Qt::ToolTipRole && item) {
        QString tip = tr("%1: %2 (%3)").arg(item->name(), item->display(), item->typeName());
        if (d)
            tip += QLatin1Char('\n') + tr("Not drawn: \"%1\": %2\nThe plot shows its last good formula.").arg(d->text, d->error);
        if (!messages.isEmpty())
            tip += QLatin1Char('\n') + messages.join(QLatin1Char('\n'));
        return tip;
    }
    // Each path in this branch returns, since the base class has no source index to read for this
    // column.
    if (index.column() == SpaceColumn) {
        if (role == Qt::DisplayRole && item)
            return spaceText(item->spaceDimension());
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return QVariant();
    }
    if (index.column() == FormulaColumn) {
        // The editor opens with the draft too, so a refused formula can be corrected instead of
        // typed again.
        if (d && (role == Qt::DisplayRole || role == Qt::EditRole))
            return d->text;
        if (role == Qt::DecorationRole) {
            // A draft's error takes precedence over messages about the plot that is drawn; with
            // neither, the cell has no icon whatever the source model offers.
            if (d)
                return QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
            if (!messages.isEmpty())
                return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
            return QVariant();
        }
        if (d && role == Qt::ForegroundRole)
            return QColor(170, 0, 0);
    }
    return QIdentityProxyModel::data(index, role);
}

QVariant PlotListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == FormulaColumn)
        return tr("Formula");
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == SpaceColumn)
        return tr("Space");
    if (section == SpaceColumn)
        return QVariant();
    return QIdentityProxyModel::headerData(section, orientation, role);
}

PlotListView::PlotListView(QWidget* parent)
    : QTreeView(parent)
{
    setRootIsDecorated(false);
    // Lets the view measure one row and use its height for all, so rows must not differ in height.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::SelectedClicked);
    setTextElideMode(Qt::ElideRight);
    header()->setStretchLastSection(false);
}

QRect PlotListView::swatchRect(const QModelIndex& index) const
{
    return elementRect(index, QStyle::SE_ItemViewItemDecoration);
}

QRect PlotListView::checkBoxRect(const QModelIndex& index) const
{
    return elementRect(index, QStyle::SE_ItemViewItemCheckIndicator);
}

QRect PlotListView::elementRect(const QModelIndex& index, QStyle::SubElement element) const
{
    QStyleOptionViewItem option = viewOptions();
    // The swatch and check box sit in the first column, so they are measured there whichever
    // column the index names. A click in another column then misses them by position.
    const QModelIndex first = index.sibling(index.row(), 0);
    option.rect = visualRect(first);
    // The style reserves room only for parts the option announces. Check box, decoration and text
    // are all declared so that the computed places match a cell that has all three.
    option.features |= QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator
        | QStyleOptionViewItem::HasDisplay;
    option.index = first;
    option.text = first.data().toString();
    return style()->subElementRect(element, &option, this);
}

void PlotListView::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    // A left release on the swatch asks for a colour and ends here; passed on, the base class
    // would also treat it as an ordinary click on the item.
    if (event->button() == Qt::LeftButton && index.isValid()
        && swatchRect(index).contains(event->pos())) {
        event->accept();
        emit colorRequested(index);
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

} // namespace Studio
