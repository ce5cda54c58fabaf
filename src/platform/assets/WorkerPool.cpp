/*
 * Runs queued jobs on threads started by the constructor, or on the caller's thread when there are
 * none. Run, Work and the destructor share the queue and the stop flag under m_Lock, and m_Wake
 * rouses idle workers.
 */
#include "platform/assets/WorkerPool.h"

#include "platform/device/Log.h"
#include "platform/device/Threads.h"

namespace platform
{
WorkerPool::WorkerPool(std::size_t workers)
{
    if (!CanStartThreads())
        return; // Run does each job at once, on the caller's thread
    // hardware_concurrency may return 0, hence the floor of one.
    if (workers == 0)
        workers = std::max(1u, std::thread::hardware_concurrency());
    m_Threads.reserve(workers);
    for (std::size_t i = 0; i < workers; ++i)
        m_Threads.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(m_Lock);
        // Set under the lock so that a worker between its check and its sleep cannot miss the
        // wake-up.
        m_Stopping = true;
        m_Jobs.clear();
    }
    m_Wake.notify_all();
    for (auto& thread : m_Threads)
        thread.join();
}

void WorkerPool::Run(std::function<void()> job)
{
    if (m_Threads.empty())
    {
        RunJob(job);
        return;
    }
    {
        std::lock_guard lock(m_Lock);
        if (m_Stopping)
            return;
        m_Jobs.push_back(std::move(job));
    }
    m_Wake.notify_one();
}

void WorkerPool::Work()
{
    for (;;)
    {
        std::function<void()> job;
        {
            std::unique_lock lock(m_Lock);
            m_Wake.wait(lock, [this] { return m_Stopping || !m_Jobs.empty(); });
            if (m_Stopping)
                return;
            job = std::move(m_Jobs.front());
            m_Jobs.pop_front();
        }
        // Runs outside the lock, so other workers go on and the job itself may call Run.
        RunJob(job);
    }
}

void WorkerPool::RunJob(const std::function<void()>& job)
{
    // A std::exception leaving a thread function would end the process.
    try
    {
        job();
    }
    catch (const std::exception& e)
    {
        Log().error("worker job failed: {}", e.what());
    }
}
} // namespace platform
