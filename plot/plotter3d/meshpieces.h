// SPDX-License-Identifier: MIT
#ifndef ZORVAN_MESHPIECES_H
#define ZORVAN_MESHPIECES_H

#include "queuedjobs.h"

#include <ZorvanPlot/surface.h>

#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <new>

namespace Zorvan {

// Work on a mesh cut into pieces for the library's worker threads, for the printable mesh and
// the writers of its files.
namespace MeshPieces {

// The pool of the mesh's workers. It is never destroyed: a pool counts a worker whose thread
// could not be created as running for ever, and the end of the process must not wait for it.
inline QThreadPool* workerPool()
{
    static QThreadPool* const pool = new QThreadPool;
    return pool;
}

// How many pieces work on `items` things is cut into: at most one per thread the process allows
// the library's workers (Surface::maximumWorkerThreads()), none of fewer than `grain` things.
inline int piecesFor(qint64 items, qint64 grain)
{
    const int allowed = Surface::maximumWorkerThreads();
    const qint64 threads = allowed > 0 ? allowed : std::max(1, QThread::idealThreadCount());
    return int(std::max<qint64>(1, std::min<qint64>({threads, items / grain, 256})));
}

// The first of `count` things that piece `piece` of `pieces` takes.
inline int pieceStart(int count, int piece, int pieces)
{
    return int(qint64(count) * piece / pieces);
}

// Runs work(0) .. work(count - 1) on pool threads and the calling thread, and returns when all
// have run. The calling thread takes whatever no worker has taken, so that the work gets done
// when the pool is busy or no thread can be started; a worker that starts after everything is
// taken returns at once. Out of memory in any piece, std::bad_alloc is thrown once all have run.
inline void runPieces(int count, const std::function<void(int)>& work)
{
    if (count <= 1) {
        if (count == 1)
            work(0);
        return;
    }
    struct Shared
    {
        std::atomic<int> next{0};
        int count = 0;
        const std::function<void(int)>* work = nullptr;
        std::atomic<bool> outOfMemory{false};
        // Standard ones, whose waits ThreadSanitizer follows.
        std::mutex mutex;
        std::condition_variable idle;
        int running = 0;
        bool closed = false;
    };
    const auto shared = std::make_shared<Shared>();
    shared->count = count;
    shared->work = &work;
    const auto loop = [](Shared& s) {
        for (int n = s.next++; n < s.count; n = s.next++) {
            try {
                (*s.work)(n);
            } catch (const std::bad_alloc&) {
                s.outOfMemory = true;
            }
        }
    };
    try {
        for (int n = 1; n < count; ++n) {
            startQueued(workerPool(), [shared, loop] {
                {
                    const std::lock_guard<std::mutex> lock(shared->mutex);
                    if (shared->closed)
                        return;
                    ++shared->running;
                }
                loop(*shared);
                const std::lock_guard<std::mutex> lock(shared->mutex);
                if (--shared->running == 0)
                    shared->idle.notify_all();
            });
        }
    } catch (const std::bad_alloc&) {
        // Fewer workers: the calling thread does the rest.
    }
    loop(*shared);
    {
        std::unique_lock<std::mutex> lock(shared->mutex);
        shared->closed = true;
        shared->idle.wait(lock, [&] { return shared->running == 0; });
    }
    if (shared->outOfMemory)
        throw std::bad_alloc();
}

} // namespace MeshPieces

} // namespace Zorvan

#endif
