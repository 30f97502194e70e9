// SPDX-License-Identifier: MIT
#ifndef ZORVAN_PLOTMODELBINDING_H
#define ZORVAN_PLOTMODELBINDING_H

#include <ZorvanPlot/plottingenums.h>
#include "zorvanplotinternal.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractItemModel;
class QModelIndex;

namespace Zorvan {

class PlotItem;

// A plotter's tie to the model it shows. The plotters are not Qt objects: this one receives the
// model's signals for them and hands each on as a call with the range of top-level rows it
// concerns; rows under a parent never reach the handlers. The model is not owned and may be
// deleted first: it then reads as null.
class ZORVANPLOT_INTERNAL_EXPORT PlotModelBinding : public QObject
{
public:
    using RowsHandler = std::function<void(int first, int last)>;
    using Handler = std::function<void()>;

    // Any handler may stay empty. The "about to" handlers run while the rows' items still exist,
    // which is the last chance to forget what is keyed by them; the others run after the change.
    struct Handlers
    {
        RowsHandler rowsInserted;
        RowsHandler rowsChanged;
        RowsHandler rowsAboutToBeRemoved;
        RowsHandler rowsRemoved;
        Handler aboutToBeReset;
        Handler reset;
        // The model was deleted; its items are gone already.
        Handler modelDestroyed;
    };

    explicit PlotModelBinding(const Handlers& handlers);
    ~PlotModelBinding() override;

    // Follows `model` from now on and drops every connection to the previous one. False, and
    // nothing changes, when `model` is the one already followed.
    bool setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const { return m_model; }
    // Top-level rows of the model; 0 without one.
    int rowCount() const;

    // The plot item of top-level `row`, read through the plot-item role; null for a row outside
    // the model, a row holding no item, and, with `dimension` other than zero, an item of
    // another space.
    PlotItem* itemAt(int row, Dimension dimension = Dimension(0)) const;
    // The plot item a model index holds under the plot-item role, or null.
    static PlotItem* itemOf(const QModelIndex& index);

private:
    void call(const RowsHandler& handler, const QModelIndex& parent, int first, int last) const;

    Handlers m_handlers;
    QPointer<QAbstractItemModel> m_model;
};

} // namespace Zorvan

#endif
