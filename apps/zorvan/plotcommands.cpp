// SPDX-License-Identifier: MIT
#include "commands.h"

#include "numbertext.h"
#include "queuedjobs.h"
#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotsfactory.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/spacecurve.h>
#include <ZorvanPlot/surface.h>

#include <Zorvan/expression.h>
#include <Zorvan/variables.h>

#include <QCoreApplication>
#include <QRectF>
#include <QSharedPointer>
#include <QThread>
#include <QThreadPool>
#include <QVector3D>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

using namespace Zorvan;

namespace {

// The points are held once (16 bytes each in the plane) and their text is streamed; above this
// the curve alone would take gigabytes.
const int MaximumResolution = 20000000;

QString dimensionText(int dimension)
{
    return QString::number(dimension);
}

int runTypes(const QStringList& arguments)
{
    CommandLine line(QStringLiteral("types"),
                     QCoreApplication::tr("Lists the registered plot types: id, name, dimension and arguments, "
                        "separated by tabs."));
    const int status = line.parse(arguments);
    if (status >= 0)
        return status;
    if (!line.positionalArguments().isEmpty())
        return line.usageError(QCoreApplication::tr("no arguments are taken"));

    const PlotsFactory* factory = PlotsFactory::self();
    for (const QString& id : factory->plotTypes()) {
        printLine(QStringList{id, factory->plotTypeName(id), dimensionText(factory->plotTypeDimension(id)),
                              factory->plotTypeArguments(id).join(QLatin1Char(','))}
                      .join(QLatin1Char('\t')));
    }
    return ExitOk;
}

// The geometry as JSON, streamed to standard output through one reused buffer, long lists of points
// through a few more (see points()): numbers with 17 significant digits, the non-finite ones as the
// strings "nan", "inf" and "-inf". flush() is false when standard output could not take it all;
// the writing stops at the first failure.
class JsonStream
{
public:
    JsonStream() = default;
    // Sends out what is left if nobody called flush(). A destructor cannot return the outcome, so
    // a caller who needs it must call flush() itself.
    ~JsonStream() { flush(); }

    void text(const char* literal) { append(literal, std::strlen(literal)); }
    void string(const QString& value);
    void integer(qint64 value);
    template<class Point>
    void points(const QVector<Point>& points);
    template<class Integer>
    void integers(const QVector<Integer>& values);
    bool flush();

private:
    // Room for any number written, and for a point with its brackets and the comma before it.
    static const size_t MaxNumber = SeventeenDigitsMaximum;
    // Two numbers, two brackets, the comma between the numbers and the one before the point: 2 *
    // 40 + 4 = 84 bytes. The pointer only selects the overload by its type and is never read, so
    // it may be null.
    static constexpr size_t pointRoom(const QPointF*) { return 2 * MaxNumber + 4; }
    // One number and one comma more than in the plane: 3 * 40 + 5 = 125 bytes.
    static constexpr size_t pointRoom(const QVector3D*) { return 3 * MaxNumber + 5; }
    static char* writeNumber(char* out, double value);
    static char* writePoint(char* out, const QPointF& point);
    static char* writePoint(char* out, const QVector3D& point);
    template<class Point>
    static char* writePoints(char* out, const QVector<Point>& points, int begin, int end);
    template<class Point>
    void pointsInParallel(const QVector<Point>& points);
    void append(const char* data, size_t size);
    void write(const char* data, size_t size);
    void writeBuffer()
    {
        write(m_buffer, m_used);
        m_used = 0;
    }
    // Gives a place with `size` free bytes, emptying the buffer first if they would not fit. It
    // does not advance m_used; the caller does that once it knows how much was written. `size`
    // must not exceed the whole buffer.
    char* reserve(size_t size)
    {
        if (m_used + size > sizeof(m_buffer))
            writeBuffer();
        return m_buffer + m_used;
    }

    // Part of the object itself, so a JsonStream on the stack takes 64 KiB there.
    char m_buffer[1 << 16];
    size_t m_used = 0;
    // Never cleared once set: after a gap in the output nothing more may follow.
    bool m_failed = false;
};

// Text longer than the free room is split across buffers, so unlike reserve() this takes any
// length.
void JsonStream::append(const char* data, size_t size)
{
    while (size > 0) {
        if (m_used == sizeof(m_buffer))
            writeBuffer();
        const size_t part = std::min(size, sizeof(m_buffer) - m_used);
        std::memcpy(m_buffer + m_used, data, part);
        m_used += part;
        data += part;
        size -= part;
    }
}

void JsonStream::write(const char* data, size_t size)
{
    if (size > 0 && !m_failed && std::fwrite(data, 1, size, stdout) != size) {
        m_failed = true;
        noteOutputError(errno);
    }
}

// The buffer must be emptied before fflush(), which knows only what has reached stdout. Some
// errors, such as a full disk, may show up only in fflush(), so both results count.
bool JsonStream::flush()
{
    writeBuffer();
    return std::fflush(stdout) == 0 && !m_failed;
}

void JsonStream::string(const QString& value)
{
    QByteArray escaped("\"");
    for (const QChar c : value) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            escaped += '\\' + QString(c).toUtf8();
        else if (c.unicode() < 0x20)
            escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUtf8();
        else
            escaped += QString(c).toUtf8();
    }
    escaped += '"';
    append(escaped.constData(), size_t(escaped.size()));
}

// The shortest form of 17 significant digits, as printf's %.17g writes it.
char* JsonStream::writeNumber(char* out, double value)
{
    if (std::isfinite(value))
        return writeSeventeenDigits(out, value);
    // JSON has no literals for these values, so they are written as strings with their quotes. The
    // longest has 6 characters, well within MaxNumber.
    const char* text = std::isnan(value) ? "\"nan\"" : value > 0 ? "\"inf\"" : "\"-inf\"";
    const size_t size = std::strlen(text);
    std::memcpy(out, text, size);
    return out + size;
}

// The longest value, the smallest qint64, has 20 characters with its sign, so to_chars() always
// has enough room.
void JsonStream::integer(qint64 value)
{
    char* out = reserve(MaxNumber);
    m_used += size_t(std::to_chars(out, out + MaxNumber, value).ptr - out);
}

// Checks no bounds: the caller must have pointRoom() bytes free at `out`. The result is the end of
// the text, from which the callers work out its length.
char* JsonStream::writePoint(char* out, const QPointF& point)
{
    *out++ = '[';
    out = writeNumber(out, point.x());
    *out++ = ',';
    out = writeNumber(out, point.y());
    *out++ = ']';
    return out;
}

char* JsonStream::writePoint(char* out, const QVector3D& point)
{
    *out++ = '[';
    out = writeNumber(out, point.x());
    *out++ = ',';
    out = writeNumber(out, point.y());
    *out++ = ',';
    out = writeNumber(out, point.z());
    *out++ = ']';
    return out;
}

// The points from `begin` to `end` with the commas that separate them from those before.
template<class Point>
char* JsonStream::writePoints(char* out, const QVector<Point>& points, int begin, int end)
{
    // `n` counts from the start of the whole list, not of the chunk. Only point 0 goes without a
    // comma, and chunks written apart can therefore be joined as they are.
    for (int n = begin; n < end; ++n) {
        if (n)
            *out++ = ',';
        out = writePoint(out, points[n]);
    }
    return out;
}

// Beyond two chunks of points, the chunks are written on worker threads, each into a buffer of a
// small ring that standard output takes in order: the memory stays a few megabytes whatever the
// length of the list.
const int ChunkPoints = 1 << 14;
// Also bounds the memory, as there are two buffers more than workers: 10 at most, about 14 MB in
// the plane and 20 MB in space.
const int MaximumWorkers = 8;

// Up to 32768 points are written here on the calling thread, one at a time through the shared
// buffer.
template<class Point>
void JsonStream::points(const QVector<Point>& points)
{
    text("[");
    if (points.size() > 2 * ChunkPoints) {
        pointsInParallel(points);
    } else {
        // reserve() may empty the buffer and move the write position back to its start. For this
        // reason m_used is computed from the returned end pointer and not added to.
        for (int n = 0; n < points.size(); ++n)
            m_used = size_t(writePoints(reserve(pointRoom(points.constData())), points, n, n + 1) - m_buffer);
    }
    text("]");
}

// The pool of the writer's workers. It is never destroyed: a worker whose thread could not be
// created counts as running for ever, and the end of the process must not wait for it.
QThreadPool* writerPool()
{
    static QThreadPool* const pool = [] {
        auto* created = new QThreadPool;
        created->setMaxThreadCount(MaximumWorkers);
        return created;
    }();
    return pool;
}

// A chunk that no worker has taken when its turn comes (its worker could not start, or there
// was no memory for its buffer) is written by the calling thread itself, so nothing waits for a
// worker that never runs; the workers keep what they use alive, and one that starts after its
// chunk was taken returns at once.
template<class Point>
void JsonStream::pointsInParallel(const QVector<Point>& points)
{
    struct Slot
    {
        std::unique_ptr<char[]> text;
        size_t size = 0;
        int chunk = -1;
        bool taken = false;
        bool ready = false;
    };
    struct Shared
    {
        QVector<Point> points;
        std::vector<Slot> ring;
        std::mutex mutex;
        std::condition_variable written;
    };
    const int chunks = (points.size() + ChunkPoints - 1) / ChunkPoints;
    const int workers = std::max(1, std::min(QThread::idealThreadCount(), MaximumWorkers));
    std::shared_ptr<Shared> shared;
    bool parallel = true;
    try {
        shared = std::make_shared<Shared>();
        shared->points = points;
        // Two more buffers than workers keep them busy while one is written out.
        shared->ring.resize(size_t(workers + 2));
    } catch (const std::bad_alloc&) {
        parallel = false;
    }
    const auto start = [&](int chunk) {
        if (!parallel)
            return;
        Slot& slot = shared->ring[size_t(chunk) % shared->ring.size()];
        {
            const std::lock_guard<std::mutex> lock(shared->mutex);
            slot.chunk = chunk;
            slot.taken = slot.ready = false;
        }
        try {
            if (!slot.text)
                slot.text.reset(new char[size_t(ChunkPoints) * pointRoom(points.constData())]);
            std::function<void()> job = [shared, chunk] {
                Slot& slot = shared->ring[size_t(chunk) % shared->ring.size()];
                {
                    const std::lock_guard<std::mutex> lock(shared->mutex);
                    if (slot.chunk != chunk || slot.taken)
                        return;
                    slot.taken = true;
                }
                const int begin = chunk * ChunkPoints;
                const int end = std::min(begin + ChunkPoints, shared->points.size());
                const size_t size = size_t(writePoints(slot.text.get(), shared->points, begin, end) - slot.text.get());
                const std::lock_guard<std::mutex> lock(shared->mutex);
                slot.size = size;
                slot.ready = true;
                shared->written.notify_all();
            };
            startQueued(writerPool(), std::move(job));
        } catch (const std::bad_alloc&) {
            parallel = false;
        }
    };

    writeBuffer();
    int started = 0;
    int chunk = 0;
    for (; chunk < chunks && !m_failed; ++chunk) {
        const int ahead = parallel ? int(shared->ring.size()) : 1;
        while (started < chunks && started < chunk + ahead)
            start(started++);
        Slot* slot = parallel ? &shared->ring[size_t(chunk) % shared->ring.size()] : nullptr;
        bool mine = true;
        if (slot) {
            std::unique_lock<std::mutex> lock(shared->mutex);
            mine = slot->chunk != chunk || !slot->taken;
            if (mine) {
                slot->taken = true;
            } else {
                shared->written.wait(lock, [slot] { return slot->ready; });
            }
        }
        if (mine) {
            const int end = std::min((chunk + 1) * ChunkPoints, points.size());
            for (int n = chunk * ChunkPoints; n < end; ++n)
                m_used = size_t(writePoints(reserve(pointRoom(points.constData())), points, n, n + 1) - m_buffer);
        } else {
            writeBuffer();
            write(slot->text.get(), slot->size);
        }
    }
    if (parallel) {
        // The chunks started but not written, after a failed write: a worker that has not
        // taken its chunk yet returns at once, and one that has is waited for, so that no
        // worker still formats numbers when the failure ends the process.
        std::unique_lock<std::mutex> lock(shared->mutex);
        for (int c = chunk; c < started; ++c) {
            Slot& slot = shared->ring[size_t(c) % shared->ring.size()];
            if (slot.chunk != c)
                continue;
            if (!slot.taken)
                slot.taken = true;
            else
                shared->written.wait(lock, [&slot] { return slot.ready; });
        }
    }
}

template<class Integer>
void JsonStream::integers(const QVector<Integer>& values)
{
    text("[");
    for (int n = 0; n < values.size(); ++n) {
        // One byte more than a number needs, for the comma. The conversion to qint64 gives
        // to_chars() the same type whatever the element type is.
        char* start = reserve(MaxNumber + 1);
        char* out = start;
        if (n)
            *out++ = ',';
        m_used += size_t(std::to_chars(out, out + MaxNumber, qint64(values[n])).ptr - start);
    }
    text("]");
}

// Whether the plot drew anything: in the viewport for a plane curve, anywhere for space plots.
bool drewSomething(PlotItem* item, const QRectF& viewport)
{
    const auto finite = [](const QVector3D& v) {
        return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
    };
    if (auto* curve = dynamic_cast<PlaneCurve*>(item))
        return curve->isVisibleIn(viewport);
    if (auto* spaceCurve = dynamic_cast<SpaceCurve*>(item))
        return std::any_of(spaceCurve->points().begin(), spaceCurve->points().end(), finite);
    if (auto* surface = dynamic_cast<Surface*>(item)) {
        const QVector<QVector3D> vertices = surface->vertices();
        return !surface->indexes().isEmpty() && std::any_of(vertices.begin(), vertices.end(), finite);
    }
    return true;
}

bool writeGeometry(PlotItem* item, const QRectF& viewport)
{
    JsonStream json;
    json.text("{\"type\":");
    json.string(item->typeName());
    json.text(",\"dimension\":");
    json.integer(item->spaceDimension());
    const QVector3D origin;
    if (auto* curve = dynamic_cast<PlaneCurve*>(item)) {
        curve->update(viewport);
        json.text(",\"points\":");
        json.points(curve->points());
        json.text(",\"jumps\":");
        json.integers(curve->jumps());
        if (curve->hasRegion()) {
            // Each cell as its low corner and its high corner, in turn.
            const auto corners = [](const QVector<QRectF>& cells) {
                QVector<QPointF> out;
                out.reserve(2 * cells.size());
                for (const QRectF& r : cells)
                    out << r.topLeft() << r.bottomRight();
                return out;
            };
            json.text(",\"region\":{\"strict\":");
            json.text(curve->isRegionStrict() ? "true" : "false");
            json.text(",\"inside\":");
            json.points(corners(curve->regionCells(PlaneCurve::InsideCells)));
            json.text(",\"boundary\":");
            json.points(corners(curve->regionCells(PlaneCurve::BoundaryCells)));
            json.text(",\"boundaryFilled\":");
            json.points(corners(curve->regionCells(PlaneCurve::FilledBoundaryCells)));
            json.text("}");
        }
    } else if (auto* spaceCurve = dynamic_cast<SpaceCurve*>(item)) {
        spaceCurve->update(origin, origin);
        json.text(",\"points\":");
        json.points(spaceCurve->points());
        json.text(",\"jumps\":");
        json.integers(spaceCurve->jumps());
    } else if (auto* surface = dynamic_cast<Surface*>(item)) {
        surface->update(origin, origin);
        json.text(",\"vertices\":");
        json.points(surface->vertices());
        json.text(",\"normals\":");
        json.points(surface->normals());
        json.text(",\"indexes\":");
        json.integers(surface->indexes());
    }
    json.text("}\n");
    return json.flush();
}

int runGeometry(const QStringList& arguments)
{
    CommandLine line(QStringLiteral("geometry"),
                     QCoreApplication::tr("Prints the geometry of FORMULA as JSON after one update, as the plotters "
                        "compute it."));
    const QCommandLineOption space(QStringLiteral("3d"), QCoreApplication::tr("plot in space"));
    const QCommandLineOption viewportOption(QStringLiteral("viewport"),
                                            QCoreApplication::tr("the plane's visible area (default -10,10,-10,10)"),
                                            QStringLiteral("XMIN,XMAX,YMIN,YMAX"));
    const QCommandLineOption resolutionOption(QStringLiteral("resolution"),
                                              QCoreApplication::tr("the sampling resolution, 2 to 20000000 (default 500): N steps of y = F(x) and "
                                                                  "x = F(y), 10 N of parametric and space curves (at most 4194304), "
                                                                  "the polar step scaled by 500/N; for implicit surfaces the grid's "
                                                                  "points per axis, 2 to 512, default 64"),
                                              QStringLiteral("N"));
    const QCommandLineOption intervalOption(QStringLiteral("interval"),
                                            QCoreApplication::tr("fix the range of an argument; may be repeated"),
                                            QStringLiteral("NAME=LO..HI"));
    line.addOption(space);
    line.addOption(viewportOption);
    line.addOption(resolutionOption);
    line.addOption(intervalOption, true);
    line.addOption(setOption(), true);
    line.addPositionalArgument(QStringLiteral("FORMULA"), QCoreApplication::tr("the formula to plot"));
    const int status = line.parse(arguments);
    if (status >= 0)
        return status;
    if (line.positionalArguments().size() != 1)
        return line.usageError(QCoreApplication::tr("exactly one formula is needed"));

    QRectF viewport(-10, 10, 20, -20);
    if (line.isSet(QStringLiteral("viewport")) && !parseViewport(line.value(QStringLiteral("viewport")), &viewport))
        return line.usageError(QCoreApplication::tr("--viewport takes XMIN,XMAX,YMIN,YMAX, finite numbers with XMIN < XMAX and "
                                  "YMIN < YMAX, neither extent too small to draw, not '%1'")
                                   .arg(line.value(QStringLiteral("viewport"))));

    PlotsModel model;
    int resolution = -1;
    if (line.isSet(QStringLiteral("resolution"))) {
        bool ok = false;
        resolution = line.value(QStringLiteral("resolution")).toInt(&ok);
        // A curve needs two samples at least.
        if (!ok || resolution < 2 || resolution > MaximumResolution)
            return line.usageError(QCoreApplication::tr("--resolution takes a whole number from 2 to %1, not '%2'")
                                       .arg(MaximumResolution).arg(line.value(QStringLiteral("resolution"))));
        model.setResolution(resolution);
    }

    QVector<IntervalArgument> intervals;
    int usage = ExitOk;
    if (!readIntervals(line, &intervals, &usage) || !readSettings(line, &model, &usage))
        return usage;

    const QString formula = line.positionalArguments().first();
    const Dimension dimension = line.isSet(QStringLiteral("3d")) ? Space3D : Space2D;
    const QSharedPointer<Variables> variables = model.variables();
    const QStringList unset = unsetNames(formula, model);
    if (!unset.isEmpty())
        return rejected(plotDiagnosis(formula, dimension, unset, variables));
    const QStringList errors = model.addFunction(formula, dimension, variables);
    const int plotRow = model.rowCount() - 1;
    if (plotRow < 0 || model.index(plotRow, 0).data(PlotsModel::KindRole).toString() != QLatin1String("plot")) {
        return rejected(plotDiagnosis(formula, dimension, errors, variables));
    }

    auto* graph = dynamic_cast<FunctionGraph*>(
        model.index(plotRow, 0).data(PlotsModel::PlotItemRole).value<PlotItem*>());
    if (!graph)
        return rejected({});
    const QString intervalError = applyIntervals(intervals, {graph});
    if (!intervalError.isEmpty())
        return line.usageError(intervalError);
    // Surfaces sampled on a grid (implicit surfaces) take the resolution as its points per axis.
    auto* surface = dynamic_cast<Surface*>(graph);
    if (surface && resolution >= 0 && surface->maximumGridResolution() > 0) {
        if (resolution < 2 || resolution > surface->maximumGridResolution())
            return line.usageError(QCoreApplication::tr("the resolution of an implicit surface must be a whole "
                                      "number from 2 to %1")
                                       .arg(surface->maximumGridResolution()));
        surface->setGridResolution(resolution);
    }

    // A failed write is told by finishOutput, with the system's reason.
    if (!writeGeometry(graph, viewport))
        return ExitRejected;
    // A surface left empty by a failure (memory ran out) is no result.
    if (surface && surface->vertices().isEmpty() && !surface->isCorrect())
        return rejected(surface->errors());
    // What the update found: the backend's messages, and a plot that drew nothing.
    for (const QString& message : graph->errors())
        printError(message);
    if (!drewSomething(graph, viewport))
        printError(QCoreApplication::tr("nothing of '%1' lies in this window").arg(formula));
    return ExitOk;
}

} // namespace

QVector<Command> plotCommands()
{
    return {
        {QStringLiteral("types"), QCoreApplication::tr("list the registered plot types"), runTypes},
        {QStringLiteral("geometry"), QCoreApplication::tr("print the geometry of a plot as JSON"), runGeometry},
    };
}
