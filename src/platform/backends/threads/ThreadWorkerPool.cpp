/*
 * Runs jobs on a fixed set of threads fed from one locked queue. Run appends and wakes one thread,
 * and Work takes the oldest job and runs it unlocked. Once stopping is set, queued jobs are
 * dropped and new ones ignored.
 */
#include "platform/backends/threads/ThreadWorkerPool.h"

#include "platform/device/Log.h"

#include <algorithm>

namespace platform
{
ThreadWorkerPool::ThreadWorkerPool(std::size_t workers)
{
    // hardware_concurrency may return 0 when the count is unknown, so at least one worker is made.
    if (workers == 0)
        workers = std::max(1u, std::thread::hardware_concurrency());
    m_Threads.reserve(workers);
    for (std::size_t i = 0; i < workers; ++i)
        m_Threads.emplace_back([this] { Work(); });
}

ThreadWorkerPool::~ThreadWorkerPool()
{
    {
        std::lock_guard lock(m_Lock);
        m_Stopping = true;
        m_Jobs.clear();
    }
    m_Wake.notify_all();
    for (auto& thread : m_Threads)
        thread.join();
}

void ThreadWorkerPool::Run(std::function<void()> job)
{
    {
        std::lock_guard lock(m_Lock);
        if (m_Stopping)
            return;
        m_Jobs.push_back(std::move(job));
    }
    m_Wake.notify_one();
}

void ThreadWorkerPool::Work()
{
    for (;;)
    {
        std::function<void()> job;
        {
            std::unique_lock lock(m_Lock);
            m_Wake.wait(lock, [this] { return m_Stopping || !m_Jobs.empty(); });
            // Checked before the queue, so a stopping worker takes no further job.
            if (m_Stopping)
                return;
            job = std::move(m_Jobs.front());
            m_Jobs.pop_front();
        }
        try
        {
            job();
        }
        catch (const std::exception& e)
        {
            // Logged and passed over, so that one failed job does not end the worker.
            Log().error("worker job failed: {}", e.what());
        }
    }
}
std::unique_ptr<WorkerPool> MakeWorkerPool(std::size_t workers)
{
    return std::make_unique<ThreadWorkerPool>(workers);
}

bool HasWorkerThreads()
{
    return true;
}
} // namespace platform
