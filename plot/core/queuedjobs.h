// SPDX-License-Identifier: MIT
#ifndef ZORVAN_QUEUEDJOBS_H
#define ZORVAN_QUEUEDJOBS_H

#include <QRunnable>
#include <QThreadPool>

#include <deque>
#include <functional>
#include <mutex>

namespace Zorvan {

namespace QueuedJobs {

// The jobs waiting for a pool thread, one queue for the module that includes this header.
struct Queue
{
    std::mutex mutex;
    std::deque<std::function<void()>> waiting;
};

inline Queue& queue()
{
    static Queue* const jobs = new Queue;
    return *jobs;
}

inline void runOne()
{
    std::function<void()> job;
    {
        Queue& jobs = queue();
        const std::lock_guard<std::mutex> lock(jobs.mutex);
        if (jobs.waiting.empty())
            return;
        job = std::move(jobs.waiting.front());
        jobs.waiting.pop_front();
    }
    job();
}

} // namespace QueuedJobs

// Hands `job` to a thread of `pool`. The task given to the pool carries nothing and takes the
// oldest job from a queue: what a worker reads is handed over under a standard mutex, whose order
// ThreadSanitizer follows (it cannot see the one inside Qt's pool, and a task object that
// QtConcurrent builds and runs behind it looks shared without order). A job whose task never runs
// (its thread could not be created) is taken by a later task: callers that must not wait for it
// take its work themselves. Throws std::bad_alloc when there is no memory for the job.
inline void startQueued(QThreadPool* pool, std::function<void()> job)
{
    {
        QueuedJobs::Queue& jobs = QueuedJobs::queue();
        const std::lock_guard<std::mutex> lock(jobs.mutex);
        jobs.waiting.push_back(std::move(job));
    }
    pool->start(QRunnable::create(&QueuedJobs::runOne));
}

} // namespace Zorvan

#endif
