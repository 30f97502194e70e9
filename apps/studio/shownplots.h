// SPDX-License-Identifier: MIT
#ifndef ZORVAN_STUDIO_SHOWNPLOTS_H
#define ZORVAN_STUDIO_SHOWNPLOTS_H

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QList>
#include <QRectF>
#include <QStringList>

#include <memory>

class QTimer;
class QVector3D;

namespace Zorvan {
class FunctionGraph;
class PlotItem;
class PlotsModel;
}

namespace Studio {

struct PlotTask;

// The plots as the views draw them. Each row of the plots model gets a shown item of the same
// kind whose update() does not sample on the GUI thread: it hands the formula, the resolution and
// the window to a worker, which builds its own plot from the formula and samples into its own
// buffers; the result is swapped into the shown item on the GUI thread. Until then the shown
// item keeps its last geometry, so the views keep their last picture.
//
// Work that ends within the frame budget is taken at once, inside the update that asked for it,
// so quick plots appear in the same frame as their cause. A new request for a row supersedes the
// one before: a result that is no longer wanted is dropped, and a row has at most one worker
// busy at a time. Work no longer wanted is told to stop: curves end at their next evaluation;
// surfaces, whose sampling does not ask, run out unseen.
class ShownPlots : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit ShownPlots(Zorvan::PlotsModel* plots, QObject* parent = nullptr);
    ~ShownPlots() override;

    Zorvan::PlotsModel* plots() const { return m_plots; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Whether a wanted result is still being computed.
    bool isBusy() const;
    // The names of the plots being computed.
    QStringList busyNames() const;
    // Drops the work under way; the plots keep what they show until their formula, the window
    // or the size changes.
    void cancel();
    // Blocks until nothing is being computed, at most `timeout` milliseconds; true when idle.
    bool waitForIdle(int timeout);

    // Whether a worker of any window still computes, wanted or not.
    static bool workersBusy();

    // How long a request waits for its result before leaving it to the background.
    int frameBudget() const { return m_frameBudget; }
    void setFrameBudget(int milliseconds) { m_frameBudget = milliseconds; }

    // The messages the row's plot kept after its last update ("parts of the curve may be
    // missing"); empty when it has none.
    QStringList messages(int row) const;

Q_SIGNALS:
    void busyChanged(bool busy);
    void messagesChanged(int row);
    // A result was swapped in after the request that asked for it had returned.
    void resultArrived();

public:
    struct Slot;

private:
    void insertSlots(int first, int last);
    void removeSlots(int first, int last);
    void resetSlots();
    void sourceChanged(int first, int last);
    Slot* makeSlot(Zorvan::PlotItem* source);
    void deleteSlot(Slot* slot);
    static void keepGeometry(const Slot* from, Slot* to);
    int rowOf(const Slot* slot) const;

    void request(Slot* slot, const QRectF& viewport);
    void start(Slot* slot, const std::shared_ptr<PlotTask>& task);
    bool collect(Slot* slot);
    void poll();
    void updateBusy();

    Zorvan::PlotsModel* m_plots;
    QList<Slot*> m_slots;
    QTimer* m_poll;
    QElapsedTimer m_turn;
    QElapsedTimer m_lastRequest;
    int m_frameBudget = 30;
    bool m_busy = false;
};

} // namespace Studio

#endif
