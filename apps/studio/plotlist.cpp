/*
 * Shows the plots model as an editable list and turns edits made there into undo commands. The
 * proxy normalises a value, refuses duplicate names, lets the plots model apply the change and
 * then pushes a command marked as already applied. The view works out where the style draws the
 * colour swatch, so that a click on it asks for a colour instead of acting as an ordinary click.
 */
#include "plotlist.h"

#include "plotcommands.h"

#include <ZorvanPlot/plotitem.h>
#include <ZorvanPlot/plotsmodel.h>

#include <QHeaderView>
#include <QMouseEvent>
#include <QUndoStack>

namespace Studio {

PlotListModel::PlotListModel(Zorvan::PlotsModel* plots, QUndoStack* undoStack, QObject* parent)
    : QIdentityProxyModel(parent)
    , m_plots(plots)
    , m_undoStack(undoStack)
{
    setSourceModel(plots);
}

// The edit is made at once, and recorded only when the model took it and it changed something.
bool PlotListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const QModelIndex source = mapToSource(index);
    if (!source.isValid())
        return false;
    const int row = source.row();
    const int column = source.column();
    // Must be read before the model changes, as undo restores it. An invalid value means there is
    // no item or the role is not editable.
    const QVariant before = EditPlotCommand::valueAt(m_plots, row, column, role);
    if (!before.isValid())
        return false;
    QVariant after = value;
    // Reduces the check state to two values: partially checked (1) becomes checked (2), matching
    // what valueAt() returns.
    if (role == Qt::CheckStateRole)
        after = int(value.toInt() == Qt::Unchecked ? Qt::Unchecked : Qt::Checked);
    if (role == Qt::EditRole)
        after = value.toString().trimmed();
    // An unchanged value counts as success but leaves the model and the undo stack alone.
    if (after == before)
        return true;
    // Names tell the plots apart, in the list and in a saved session.
    if (role == Qt::EditRole && column == 0) {
        // A match in the plot's own row is no clash.
        const QModelIndex other = m_plots->indexForName(after.toString());
        if (other.isValid() && other.row() != row) {
            emit nameRefused(after.toString());
            return false;
        }
    }
    if (!m_plots->setData(source, after, role)) {
        if (role == Qt::EditRole && column == 1)
            emit formulaRefused(after.toString());
        return false;
    }
    // Reads the value back instead of trusting the input, because the item may report it in
    // another form. If it reports the same as before, no command is pushed, which also spares the
    // redo history that a push would discard.
    const QVariant now = EditPlotCommand::valueAt(m_plots, row, column, role);
    if (now != before)
        m_undoStack->push(new EditPlotCommand(m_plots, row, column, role, before, now, true));
    return true;
}

QVariant PlotListModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::ToolTipRole && index.isValid()) {
        const Zorvan::PlotItem* item = Plots::itemAt(m_plots, index.row());
        if (item)
            return tr("%1: %2 (%3)").arg(item->name(), item->display(), item->typeName());
    }
    // Keeps the colour swatch out of the formula column, so it appears only beside the name.
    if (role == Qt::DecorationRole && index.column() == 1)
        return QVariant();
    return QIdentityProxyModel::data(index, role);
}

QVariant PlotListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == 1)
        return tr("Formula");
    return QIdentityProxyModel::headerData(section, orientation, role);
}

PlotListView::PlotListView(QWidget* parent)
    : QTreeView(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::SelectedClicked);
    header()->setStretchLastSection(true);
}

QRect PlotListView::swatchRect(const QModelIndex& index) const
{
    return elementRect(index, QStyle::SE_ItemViewItemDecoration);
}

QRect PlotListView::checkBoxRect(const QModelIndex& index) const
{
    return elementRect(index, QStyle::SE_ItemViewItemCheckIndicator);
}

// Any column's index is moved to column 0, where the swatch and check box are drawn, so a point
// over the formula falls outside both rectangles.
QRect PlotListView::elementRect(const QModelIndex& index, QStyle::SubElement element) const
{
    QStyleOptionViewItem option = viewOptions();
    const QModelIndex first = index.sibling(index.row(), 0);
    option.rect = visualRect(first);
    // The style lays out only the parts named in the features. Without these flags it would leave
    // no room for the check box or the swatch, and the rectangles would not match what is painted.
    option.features |= QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator
        | QStyleOptionViewItem::HasDisplay;
    option.index = first;
    option.text = first.data().toString();
    return style()->subElementRect(element, &option, this);
}

void PlotListView::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (event->button() == Qt::LeftButton && index.isValid()
        && swatchRect(index).contains(event->pos())) {
        // Returning here keeps the release from the base class, so no clicked() signal follows and
        // no edit starts from it. Other releases take the normal path, which handles the check
        // box.
        event->accept();
        emit colorRequested(index);
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

} // namespace Studio
