// SPDX-License-Identifier: MIT
#include "plotmodelbinding.h"

#include <ZorvanPlot/plotitem.h>
#include <ZorvanPlot/plotsmodel.h>

#include <QAbstractItemModel>

namespace Zorvan {

// Relays a model's change signals to a set of optional callbacks and looks up the plot item behind
// a row. setModel() makes the connections, and row signals pass through call(), which drops nested
// rows, while reset and destruction go straight to their handlers. itemAt() and itemOf() read the
// model afresh at each call, so no item is cached here.
PlotModelBinding::PlotModelBinding(const Handlers& handlers)
    : m_handlers(handlers)
{
}

PlotModelBinding::~PlotModelBinding() = default;

// Calls no handler itself, so a caller that gets true must bring its own rows up to date.
bool PlotModelBinding::setModel(QAbstractItemModel* model)
{
    if (model == m_model)
        return false;
    // Without this, a model no longer followed would keep firing the same handlers.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (!model)
        return true;
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                call(m_handlers.rowsInserted, parent, first, last);
            });
    // The signal carries no parent, so it is taken from the corner index; columns are dropped: a
    // change from row 2, column 0 to row 4, column 1 arrives as (2, 4).
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                call(m_handlers.rowsChanged, topLeft.parent(), topLeft.row(), bottomRight.row());
            });
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                call(m_handlers.rowsAboutToBeRemoved, parent, first, last);
            });
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                call(m_handlers.rowsRemoved, parent, first, last);
            });
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this]() {
        if (m_handlers.aboutToBeReset)
            m_handlers.aboutToBeReset();
    });
    connect(model, &QAbstractItemModel::modelReset, this, [this]() {
        if (m_handlers.reset)
            m_handlers.reset();
    });
    connect(model, &QObject::destroyed, this, [this]() {
        m_model = nullptr;
        if (m_handlers.modelDestroyed)
            m_handlers.modelDestroyed();
    });
    return true;
}

int PlotModelBinding::rowCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

void PlotModelBinding::call(const RowsHandler& handler, const QModelIndex& parent, int first,
                            int last) const
{
    // Under a valid parent, first and last count that parent's children and would be mistaken for
    // top-level rows.
    if (handler && !parent.isValid())
        handler(first, last);
}

PlotItem* PlotModelBinding::itemAt(int row, Dimension dimension) const
{
    if (!m_model)
        return nullptr;
    PlotItem* item = itemOf(m_model->index(row, 0));
    // Compares for equality rather than testing bits, so a combined value such as 2|4 = 6 matches
    // neither a plane nor a space item.
    if (!item || (dimension != Dimension(0) && item->spaceDimension() != dimension))
        return nullptr;
    return item;
}

PlotItem* PlotModelBinding::itemOf(const QModelIndex& index)
{
    if (!index.isValid())
        return nullptr;
    QVariant value = index.data(PlotsModel::PlotItemRole);
    const int type = qMetaTypeId<PlotItem*>();
    if (!value.isValid())
        return nullptr;
    // The cast below needs exactly this stored type, so another type is converted in place first,
    // and a failed conversion gives null.
    if (value.userType() != type && !value.convert(type))
        return nullptr;
    return *static_cast<PlotItem* const*>(value.constData());
}

} // namespace Zorvan
