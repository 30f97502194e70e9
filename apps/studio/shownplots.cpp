// SPDX-License-Identifier: MIT
#include "shownplots.h"

#include "plotcommands.h"

#include <Zorvan/variables.h>
#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotmirror.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/spacecurve.h>
#include <ZorvanPlot/surface.h>

#include <QCoreApplication>
#include <QRunnable>
#include <QThreadPool>
#include <QTimer>
#include <QVector3D>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace Studio {

// One update of one plot, computed on a worker from the formula alone, and its result.
struct PlotTask
{
    // Everything from here through `generation` is filled in by request() before the task reaches
    // a worker and stays unchanged afterwards, so the worker reads it without a lock.
    PlotState state;
    // A copy of the names the plot's formula reads besides its own, as its item holds them.
    QSharedPointer<Zorvan::Variables> variables;
    int resolution = 0;
    int gridResolution = 0;
    QVector<QPair<QString, QPair<double, double>>> intervals;
    QRectF viewport;
    quint64 generation = 0;
    // Set on the GUI thread while the worker may be reading it, hence atomic. Once set it stays
    // set: a request made later gets a task of its own.
    std::atomic<bool> abandoned{false};

    // Guards `done` alone. The buffers below need no lock, because the worker writes them before
    // it sets `done` and the GUI thread reads them only after seeing it set.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;

    QVector<QPointF> points;
    QVector<QVector3D> spacePoints;
    QVector<int> jumps;
    QVector<QVector3D> vertices;
    QVector<QVector3D> normals;
    QVector<unsigned int> indexes;
    bool normalsPerVertex = false;
    QVector3D upwards;
    QStringList errors;

    bool isDone()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return done;
    }
    // The predicate covers a task that ended before the wait began, as well as spurious wake-ups.
    // A negative time counts as 0, which is a single look at `done`.
    bool waitFor(int milliseconds)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return finished.wait_for(lock, std::chrono::milliseconds(qMax(0, milliseconds)), [this] { return done; });
    }
    void compute();
};

namespace {

using Zorvan::FunctionGraph;

// Requests closer together than this belong to one burst.
constexpr qint64 BurstGap = 10;

// Describes a request as text, so that request() can recognise one it has already made. Numbers
// are written with 17 significant digits, which tell any two different doubles apart: even the
// smallest pan gives a new key.
QString keyOf(const PlotTask& t)
{
    QString key = QStringLiteral("%1|%2|%3|%4").arg(t.state.formula).arg(int(t.state.space)).arg(t.resolution).arg(t.gridResolution);
    for (const auto& i : t.intervals)
        key += QStringLiteral("|%1=%2..%3").arg(i.first).arg(i.second.first, 0, 'g', 17).arg(i.second.second, 0, 'g', 17);
    // A window whose y axis points up has a negative height, say 10 by -10. QRectF calls that
    // invalid but not null, so the second test lets it into the key; only a rectangle with no
    // extent is left out.
    if (t.viewport.isValid() || !t.viewport.isNull())
        key += QStringLiteral("|%1,%2,%3,%4").arg(t.viewport.left(), 0, 'g', 17).arg(t.viewport.top(), 0, 'g', 17)
                   .arg(t.viewport.width(), 0, 'g', 17).arg(t.viewport.height(), 0, 'g', 17);
    return key;
}

// Shares ownership of the task, so a slot can be deleted while its worker is still computing.
class TaskRunner : public QRunnable
{
public:
    explicit TaskRunner(std::shared_ptr<PlotTask> task) : m_task(std::move(task)) {}
    void run() override
    {
        // A task abandoned while it was still queued skips the computation but is marked done all
        // the same: collect() has to see it end before it can start the request waiting behind it.
        if (!m_task->abandoned.load())
            m_task->compute();
        std::lock_guard<std::mutex> lock(m_task->mutex);
        m_task->done = true;
        m_task->finished.notify_all();
    }

private:
    std::shared_ptr<PlotTask> m_task;
};

// The workers of every window; they end with the application, after the work under way.
QThreadPool* workers()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool(QCoreApplication::instance());
        // At least two threads, even on a single core, so one slow plot does not hold up all the
        // others.
        p->setMaxThreadCount(qMax(2, QThread::idealThreadCount()));
        return p;
    }();
    return pool;
}

} // namespace

void PlotTask::compute()
{
    // Work no longer wanted ends at its next evaluation.
    struct Stop
    {
        // The guard clears the flag on every way out of compute(), early returns included, so the
        // engine is not left with a pointer into a task that may be gone.
        explicit Stop(const std::atomic<bool>* flag) { FunctionGraph::setUpdateStop(flag); }
        ~Stop() { FunctionGraph::setUpdateStop(nullptr); }
    } stop(&abandoned);
    QStringList buildErrors;
    std::unique_ptr<FunctionGraph> graph(Plots::create(state, &buildErrors, variables));
    if (!graph) {
        // Without a graph the geometry buffers stay empty, and the build errors are the whole
        // result.
        errors = buildErrors;
        return;
    }
    graph->setResolution(resolution);
    for (const auto& i : intervals)
        graph->setInterval(i.first, i.second.first, i.second.second);
    const QVector3D origin(0, 0, 0);
    // Only a plane curve is sampled for the viewport; the two space kinds are updated with the
    // origin for both arguments. Each kind fills its own buffers and leaves the others empty,
    // which collect() relies on.
    if (auto* curve = dynamic_cast<Zorvan::PlaneCurve*>(graph.get())) {
        curve->update(viewport);
        points = curve->points();
        jumps = curve->jumps();
        // Taken before the visibility message is appended, and the branch then returns, because
        // the assignment at the end of the method would overwrite that message.
        errors = graph->errors();
        if (!curve->isVisibleIn(viewport))
            errors << QCoreApplication::translate("QCoreApplication", "nothing of '%1' lies in this window").arg(state.formula);
        return;
    } else if (auto* spaceCurve = dynamic_cast<Zorvan::SpaceCurve*>(graph.get())) {
        spaceCurve->update(origin, origin);
        spacePoints = spaceCurve->points();
        jumps = spaceCurve->jumps();
    } else if (auto* surface = dynamic_cast<Zorvan::Surface*>(graph.get())) {
        surface->setGridResolution(gridResolution);
        surface->update(origin, origin);
        vertices = surface->vertices();
        normals = surface->normals();
        indexes = surface->indexes();
        normalsPerVertex = surface->normalsPerVertex();
        upwards = surface->upwards();
    }
    errors = graph->errors();
}

// The state of one row. At most one task is running and one pending; `generation` tells whether
// the running one is still wanted.
struct ShownPlots::Slot
{
    // A row that holds no plot (a definition): nothing to show or compute.
    Slot()
        : source(nullptr)
    {
    }
    explicit Slot(FunctionGraph* item)
        : source(item)
    {
    }

    // The model's own item. It supplies the settings of a request, and its address shows
    // sourceChanged() whether the row has been given another item.
    FunctionGraph* source;
    // The item the views draw, null for a row that holds no plot.
    FunctionGraph* shown = nullptr;
    // Owns the item in `shown`. Its callback holds a plain pointer to this slot, which is sound
    // because the mirror is destroyed together with the slot.
    std::unique_ptr<Zorvan::PlotMirror> mirror;
    // Raised by each accepted request and by cancel(). If task 3 is running when a new request
    // makes this 4, task 3 no longer matches when it ends, and its result is dropped.
    quint64 generation = 0;
    // The key of the result wanted last (being computed or shown), of the result shown, and of
    // a request that was cancelled, which is not made again until something changes.
    QString wantedKey;
    QString shownKey;
    QString cancelledKey;
    std::shared_ptr<PlotTask> running;
    std::shared_ptr<PlotTask> pending;
    QStringList messages;

    // After cancel() a worker may still be running with an older generation and nothing pending;
    // such a slot counts as idle.
    bool isLive() const
    {
        return pending || (running && running->generation == generation);
    }
};

ShownPlots::ShownPlots(Zorvan::PlotsModel* plots, QObject* parent)
    : QAbstractListModel(parent)
    , m_plots(plots)
    , m_poll(new QTimer(this))
{
    // Runs only while some slot has a running task: start() switches it on and poll() switches it
    // off.
    m_poll->setInterval(15);
    connect(m_poll, &QTimer::timeout, this, &ShownPlots::poll);
    connect(plots, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (!parent.isValid())
                    insertSlots(first, last);
            });
    // Removal is announced here, while the slots still exist, and completed by removeSlots() once
    // the source rows are gone. Insertion needs only one step, since slots are built from items
    // the model already holds.
    connect(plots, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (!parent.isValid())
                    beginRemoveRows(QModelIndex(), first, last);
            });
    connect(plots, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (!parent.isValid())
                    removeSlots(first, last);
            });
    // The reset is opened here and closed by resetSlots(), so the two signals have to arrive as a
    // pair.
    connect(plots, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(plots, &QAbstractItemModel::modelReset, this, &ShownPlots::resetSlots);
    connect(plots, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                sourceChanged(topLeft.row(), bottomRight.row());
            });
    // Plots already in the model sent no signal to this object, so they are added as if just
    // inserted.
    if (plots->rowCount() > 0)
        insertSlots(0, plots->rowCount() - 1);
}

ShownPlots::~ShownPlots()
{
    for (Slot* slot : qAsConst(m_slots))
        deleteSlot(slot);
}

int ShownPlots::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_slots.size();
}

QVariant ShownPlots::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_slots.size())
        return QVariant();
    const Slot* slot = m_slots.at(index.row());
    // A row without a plot gives a typed null item for the item role and passes other roles on to
    // the plots model, so its text still appears.
    if (!slot->shown) {
        return role == Zorvan::PlotsModel::PlotItemRole ? QVariant::fromValue<Zorvan::PlotItem*>(nullptr)
                                                        : m_plots->index(index.row(), index.column()).data(role);
    }
    switch (role) {
    case Zorvan::PlotsModel::PlotItemRole:
        return QVariant::fromValue<Zorvan::PlotItem*>(slot->shown);
    case Zorvan::PlotsModel::SpaceDimensionRole:
        return int(slot->shown->spaceDimension());
    case Qt::DisplayRole:
        return slot->shown->name();
    case Zorvan::PlotsModel::DescriptionRole:
        return slot->shown->display();
    }
    return QVariant();
}

ShownPlots::Slot* ShownPlots::makeSlot(Zorvan::PlotItem* item)
{
    // The cast also fails on a null item, so both an empty row and an item that is not a function
    // graph get a slot without a mirror.
    auto* graph = dynamic_cast<FunctionGraph*>(item);
    if (!graph)
        return new Slot;
    auto* slot = new Slot(graph);
    // The shown item's updates become requests to the workers.
    slot->mirror.reset(new Zorvan::PlotMirror(graph, [this, slot](const QRectF& viewport) { request(slot, viewport); }));
    slot->shown = slot->mirror->item();
    return slot;
}

void ShownPlots::deleteSlot(Slot* slot)
{
    // The worker cannot be interrupted from here, only told to stop; the runner's share keeps the
    // task alive until it has ended.
    if (slot->running)
        slot->running->abandoned = true;
    delete slot;
}

int ShownPlots::rowOf(const Slot* slot) const
{
    // Slots do not store their row, because insertions and removals shift it. Gives -1 for a slot
    // that is not in the list.
    return m_slots.indexOf(const_cast<Slot*>(slot));
}

void ShownPlots::insertSlots(int first, int last)
{
    beginInsertRows(QModelIndex(), first, last);
    // Ascending order puts each slot at its source row: for rows 1 to 2, the slot at 1 is in place
    // before the one at 2 goes in.
    for (int row = first; row <= last; ++row)
        m_slots.insert(row, makeSlot(Plots::itemAt(m_plots, row)));
    endInsertRows();
    updateBusy();
}

void ShownPlots::removeSlots(int first, int last)
{
    // Goes from the back so that taking one slot out does not shift the rows still to be removed.
    // The matching beginRemoveRows() was called before the source removed its rows.
    for (int row = last; row >= first; --row)
        deleteSlot(m_slots.takeAt(row));
    endRemoveRows();
    updateBusy();
}

void ShownPlots::resetSlots()
{
    for (Slot* slot : qAsConst(m_slots))
        deleteSlot(slot);
    m_slots.clear();
    for (int row = 0; row < m_plots->rowCount(); ++row)
        m_slots.append(makeSlot(Plots::itemAt(m_plots, row)));
    endResetModel();
    updateBusy();
}

// A row whose item was replaced (a new formula) is removed and inserted again, so that the views
// forget what they kept for the old item; other changes are copied to the shown item.
void ShownPlots::sourceChanged(int first, int last)
{
    for (int row = qMax(first, 0); row <= last && row < m_slots.size(); ++row) {
        Slot* slot = m_slots.at(row);
        Zorvan::PlotItem* item = Plots::itemAt(m_plots, row);
        if (item != slot->source) {
            beginRemoveRows(QModelIndex(), row, row);
            Slot* fresh = makeSlot(item);
            // Has to come before the old slot is deleted, since the points belong to its mirror.
            keepGeometry(slot, fresh);
            deleteSlot(m_slots.takeAt(row));
            endRemoveRows();
            beginInsertRows(QModelIndex(), row, row);
            m_slots.insert(row, fresh);
            endInsertRows();
            continue;
        }
        const QModelIndex changed = index(row, 0);
        if (!slot->shown) {
            emit dataChanged(changed, changed);
            continue;
        }
        slot->shown->setName(item->name());
        slot->shown->setColor(item->color());
        slot->shown->setVisible(item->isVisible());
        emit dataChanged(changed, changed);
    }
    updateBusy();
}

// The new item of a plane curve shows the old one's picture until its own is computed. (The 3D
// plotter asks a space plot for its geometry only while it has none, so those start empty.)
void ShownPlots::keepGeometry(const Slot* from, Slot* to)
{
    // The cast gives null for a row that showed no plot as well as for a space plot, and then
    // nothing is carried over.
    auto* old = dynamic_cast<const Zorvan::PlaneCurve*>(from->shown);
    if (old && to->mirror)
        to->mirror->setCurve(old->points(), old->jumps());
}

// Turns an update of the shown item into a task. The slot must already be in the list, because the
// formula is looked up by its row. The task then runs at once, or waits behind the one it
// supersedes.
void ShownPlots::request(Slot* slot, const QRectF& viewport)
{
    auto task = std::make_shared<PlotTask>();
    task->state = Plots::stateAt(m_plots, rowOf(slot));
    // The worker gets its own Variables object, so it does not read the item's while the GUI
    // thread may be changing it.
    if (const Zorvan::Variables* names = slot->source->variables())
        task->variables = QSharedPointer<Zorvan::Variables>::create(*names);
    task->resolution = m_plots->resolution();
    if (auto* surface = dynamic_cast<Zorvan::Surface*>(slot->source))
        task->gridResolution = surface->gridResolution();
    if (slot->source->hasIntervals()) {
        for (const QString& name : slot->source->parameters())
            task->intervals.append(qMakePair(name, slot->source->interval(name)));
    }
    task->viewport = viewport;
    const QString key = keyOf(*task);
    // Views ask again on later updates, so a request equal to the one wanted or shown must not
    // restart the work. A cancelled one is refused until a different request clears its key.
    if (key == slot->wantedKey || key == slot->cancelledKey)
        return;
    slot->wantedKey = key;
    slot->cancelledKey.clear();
    task->generation = ++slot->generation;
    if (slot->running) {
        // Superseded: it stops, and this one starts as it ends.
        slot->running->abandoned = true;
        // Replaces any request already waiting: during a quick drag the windows in between are
        // skipped and only the newest is computed.
        slot->pending = task;
        updateBusy();
        return;
    }
    // Started before the budget is looked at, so the worker is already computing even when no time
    // is left to wait.
    start(slot, task);
    // The requests of one burst (one update of the views) share the budget.
    if (!m_turn.isValid() || !m_lastRequest.isValid() || m_lastRequest.elapsed() > BurstGap) {
        // The clock starts with the first request of a burst and is dropped when the event loop
        // runs again. With a budget of 30 ms, if the first plot takes 20, the next can wait for
        // 10.
        m_turn.start();
        QTimer::singleShot(0, this, [this] { m_turn.invalidate(); });
    }
    const qint64 left = m_frameBudget - m_turn.elapsed();
    // Collected here, the result is in place before the asking update returns, so no
    // resultArrived() is sent. With a budget of 0 this is skipped and poll() takes the result.
    if (left > 0 && task->waitFor(int(left)))
        collect(slot);
    m_lastRequest.start();
    updateBusy();
}

void ShownPlots::start(Slot* slot, const std::shared_ptr<PlotTask>& task)
{
    slot->running = task;
    // The pool deletes the runner after run(), as QRunnable does by default.
    workers()->start(new TaskRunner(task));
    if (!m_poll->isActive())
        m_poll->start();
}

// Takes the finished work of `slot`, and starts the request that waited behind it. True when a
// result was swapped in.
bool ShownPlots::collect(Slot* slot)
{
    const std::shared_ptr<PlotTask> task = slot->running;
    // Cleared before the pending task is started, because start() stores that one in the same
    // field.
    slot->running.reset();
    bool swapped = false;
    if (task && task->generation == slot->generation) {
        // The mirror is offered the plane points, then the space points, then the mesh, until one
        // call accepts; the task filled only the buffers of its own kind.
        if (Zorvan::PlotMirror* mirror = slot->mirror.get()) {
            if (!mirror->setCurve(task->points, task->jumps) && !mirror->setCurve(task->spacePoints, task->jumps))
                mirror->setMesh(task->vertices, task->normals, task->indexes, task->normalsPerVertex, task->upwards);
        }
        // With equal generations no request or cancel has come since, so the wanted key is the key
        // of this very task.
        slot->shownKey = slot->wantedKey;
        const bool messagesChanged = slot->messages != task->errors;
        slot->messages = task->errors;
        if (messagesChanged)
            emit this->messagesChanged(rowOf(slot));
        swapped = true;
    }
    if (slot->pending) {
        const std::shared_ptr<PlotTask> next = slot->pending;
        slot->pending.reset();
        start(slot, next);
    }
    return swapped;
}

void ShownPlots::poll()
{
    int first = -1;
    int last = -1;
    for (int row = 0; row < m_slots.size(); ++row) {
        Slot* slot = m_slots.at(row);
        // isDone() is asked first, so the GUI thread does not wait here. A dropped result makes
        // collect() return false and leaves the row out of the signal below.
        if (slot->running && slot->running->isDone() && collect(slot)) {
            first = first < 0 ? row : first;
            last = row;
        }
    }
    bool working = false;
    // Abandoned workers count too: the timer has to go on until they are collected, or a pending
    // request behind one would not start.
    for (const Slot* slot : qAsConst(m_slots))
        working = working || slot->running;
    if (!working)
        m_poll->stop();
    if (first >= 0) {
        // One signal spans the changed rows: results in rows 1 and 4 report 1 to 4, the rows
        // between included.
        emit dataChanged(index(first, 0), index(last, 0));
        emit resultArrived();
    }
    updateBusy();
}

void ShownPlots::updateBusy()
{
    const bool busy = isBusy();
    if (busy == m_busy)
        return;
    // Stored before the signal, so a handler that leads back here does not announce the same
    // change twice.
    m_busy = busy;
    emit busyChanged(busy);
}

bool ShownPlots::isBusy() const
{
    for (const Slot* slot : m_slots) {
        if (slot->isLive())
            return true;
    }
    return false;
}

QStringList ShownPlots::busyNames() const
{
    QStringList names;
    for (const Slot* slot : m_slots) {
        // A live slot has a shown item, since requests come only from a mirror.
        if (slot->isLive())
            names.append(slot->shown->name());
    }
    return names;
}

void ShownPlots::cancel()
{
    for (Slot* slot : qAsConst(m_slots)) {
        if (!slot->isLive())
            continue;
        // Makes the running task stale, so collect() drops its result even if it finishes before
        // it notices the flag. The task stays in `running` until then, which keeps the row to one
        // worker.
        ++slot->generation;
        if (slot->running)
            slot->running->abandoned = true;
        slot->pending.reset();
        slot->cancelledKey = slot->wantedKey;
        // The row is back to what it shows: a request for that same picture needs no work, and one
        // for the cancelled picture is refused by its own key.
        slot->wantedKey = slot->shownKey;
        slot->messages = QStringList{tr("Drawing was stopped: the plot shows what it had. A change of the window or the formula draws it again.")};
        emit messagesChanged(rowOf(slot));
    }
    updateBusy();
}

bool ShownPlots::waitForIdle(int timeout)
{
    QElapsedTimer clock;
    clock.start();
    while (isBusy() && clock.elapsed() < timeout) {
        // Waits on the first live row only, in steps of at most 20 ms, so that poll() can collect
        // other rows and start pending ones in between. The timer cannot do this, as the event
        // loop is blocked here.
        for (Slot* slot : qAsConst(m_slots)) {
            if (slot->running && slot->isLive()) {
                slot->running->waitFor(int(qMin<qint64>(20, timeout - clock.elapsed())));
                break;
            }
        }
        poll();
    }
    return !isBusy();
}

bool ShownPlots::workersBusy()
{
    // The pool is shared, so this also counts abandoned work and the plots of other windows.
    return workers()->activeThreadCount() > 0;
}

QStringList ShownPlots::messages(int row) const
{
    return row >= 0 && row < m_slots.size() ? m_slots.at(row)->messages : QStringList();
}

} // namespace Studio
