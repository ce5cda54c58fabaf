/*
 * Hands out the indices of one job under m_Lock and runs them outside it, on the pool's threads
 * and on the caller alike. RunLocked publishes a job and bumps the generation, which wakes the
 * workers; both sides then take indices through TakeJobs until none is left, and the caller waits
 * for those still running. m_RunLock admits one job at a time, and a thread-local flag turns
 * nested calls into plain loops.
 */
#include "platform/render/TileWorkers.h"

#include <shared_mutex>

namespace platform
{
namespace
{
// ParallelFor holds the lock shared while it uses the pool, so SetShared (exclusive) returns only
// once nobody uses the old pool any more and the renderer may destroy it.
std::shared_mutex g_SharedLock;
TileWorkers* g_Shared = nullptr;
thread_local bool t_InPoolJob = false;

void RunInline(int count, const std::function<void(int)>& job)
{
    for (int i = 0; i < count; ++i)
        job(i);
}
} // namespace

TileWorkers::TileWorkers(int threads)
{
    for (int i = 0; i < threads; ++i)
        m_Threads.emplace_back([this] { WorkerLoop(); });
}

TileWorkers::~TileWorkers()
{
    {
        // Set under the lock, so a worker that has just tested the flag and is about to sleep
        // cannot miss the wake-up.
        std::lock_guard guard(m_Lock);
        m_Stop = true;
    }
    m_Wake.notify_all();
    for (std::thread& thread : m_Threads)
        thread.join();
}

void TileWorkers::TakeJobs(std::unique_lock<std::mutex>& lock)
{
    while (m_Job && m_Next < m_Count)
    {
        const int index = m_Next++;
        const auto* job = m_Job;
        // Counted before the lock is let go; otherwise RunLocked could see every index taken and
        // none running while this one has yet to start.
        ++m_Running;
        lock.unlock();
        const bool outer = t_InPoolJob;
        t_InPoolJob = true;
        (*job)(index);
        t_InPoolJob = outer;
        lock.lock();
        if (--m_Running == 0 && m_Next >= m_Count)
            m_Done.notify_all();
    }
}

void TileWorkers::WorkerLoop()
{
    std::unique_lock lock(m_Lock);
    uint64_t seen = 0;
    for (;;)
    {
        m_Wake.wait(lock, [&] { return m_Stop || (m_Generation != seen && m_Next < m_Count); });
        if (m_Stop)
            return;
        seen = m_Generation;
        TakeJobs(lock);
    }
}

void TileWorkers::Run(int count, const std::function<void(int)>& job)
{
    if (count <= 0)
        return;
    if (m_Threads.empty() || count == 1 || t_InPoolJob)
    {
        RunInline(count, job);
        return;
    }
    std::lock_guard run(m_RunLock);
    RunLocked(count, job);
}

void TileWorkers::SetShared(TileWorkers* workers)
{
    std::unique_lock lock(g_SharedLock);
    g_Shared = workers;
}

TileWorkers* TileWorkers::Shared()
{
    std::shared_lock lock(g_SharedLock);
    return g_Shared;
}

void TileWorkers::ParallelFor(int count, const std::function<void(int)>& job)
{
    if (count <= 0)
        return;
    std::shared_lock shared(g_SharedLock);
    TileWorkers* pool = g_Shared;
    if (!pool || pool->m_Threads.empty() || count == 1 || t_InPoolJob)
    {
        RunInline(count, job);
        return;
    }
    // Only tries the lock: another thread's job may hold the pool for long, and this caller can do
    // the work itself meanwhile.
    std::unique_lock run(pool->m_RunLock, std::try_to_lock);
    if (!run.owns_lock())
    {
        RunInline(count, job);
        return;
    }
    pool->RunLocked(count, job);
}

void TileWorkers::RunLocked(int count, const std::function<void(int)>& job)
{
    std::unique_lock lock(m_Lock);
    m_Job = &job;
    m_Count = count;
    m_Next = 0;
    ++m_Generation;
    m_Wake.notify_all();
    TakeJobs(lock);
    // The workers use the caller's function object through m_Job, so this must not return before
    // the last of them is done with it.
    m_Done.wait(lock, [&] { return m_Next >= m_Count && m_Running == 0; });
    m_Job = nullptr;
    m_Count = 0;
}
} // namespace platform
