/*
 * Splits a numbered job over a fixed set of threads, with the calling thread taking part, and also
 * runs single posted tasks on those threads. A run publishes its job under the pool's lock, wakes
 * the workers, and returns once each index has finished. Posted tasks wait in a queue that workers
 * turn to when no run has indices left. A thread already inside pool work runs nested jobs inline.
 * ParallelFor does the same through one shared pool, or inline where that pool is missing or busy.
 */
#include "platform/render/TileWorkers.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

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

struct TileWorkers::Pool
{
    std::vector<std::thread> Threads;
    std::mutex RunLock; // one Run at a time
    std::mutex Lock;
    std::condition_variable Wake;
    std::condition_variable Done;
    // Points at the caller's function object, which is valid only until RunLocked returns.
    const std::function<void(int)>* Job = nullptr;
    int Count = 0;
    int Next = 0;
    int Running = 0;
    // Grows by one per run; a worker compares it with the last value it saw to tell a new run from
    // one it has already worked on.
    uint64_t Generation = 0;
    bool Stop = false;
    std::deque<std::function<void()>> Posted;

    // Entered and left with the lock held. Each index is claimed under the lock and run outside
    // it: with Count 3, two threads may take 0 and 1, and whichever is free first takes 2. The
    // thread that brings Running to 0 with Next at 3 signals Done.
    void TakeJobs(std::unique_lock<std::mutex>& lock)
    {
        while (Job && Next < Count)
        {
            const int index = Next++;
            const auto* job = Job;
            ++Running;
            lock.unlock();
            const bool outer = t_InPoolJob;
            t_InPoolJob = true;
            (*job)(index);
            t_InPoolJob = outer;
            lock.lock();
            if (--Running == 0 && Next >= Count)
                Done.notify_all();
        }
    }

    // Runs one posted task (the lock released meanwhile); false when none is queued.
    bool TakePosted(std::unique_lock<std::mutex>& lock)
    {
        if (Posted.empty())
            return false;
        std::function<void()> task = std::move(Posted.front());
        Posted.pop_front();
        lock.unlock();
        t_InPoolJob = true;
        task();
        t_InPoolJob = false;
        task = nullptr; // whatever it holds goes outside the lock
        lock.lock();
        return true;
    }

    void WorkerLoop()
    {
        std::unique_lock lock(Lock);
        uint64_t seen = 0;
        for (;;)
        {
            Wake.wait(lock, [&] { return Stop || (Generation != seen && Next < Count) || !Posted.empty(); });
            if (Generation != seen && Next < Count)
            {
                seen = Generation;
                TakeJobs(lock);
                continue;
            }
            // One posted task at a time, so that a frame's bands arriving meanwhile are taken next.
            if (TakePosted(lock))
                continue;
            // Stopping only once nothing posted is left: whoever posted counts on each task running.
            if (Stop)
                return;
        }
    }

    // The caller must hold RunLock, as there is room for one job only. Because the caller takes
    // indices too, the run advances even when all workers are busy with posted tasks.
    void RunLocked(int count, const std::function<void(int)>& job)
    {
        std::unique_lock lock(Lock);
        Job = &job;
        Count = count;
        Next = 0;
        ++Generation;
        Wake.notify_all();
        TakeJobs(lock);
        // Next reaching Count only means that the last index was claimed; Running must also be 0
        // before the job may go out of scope.
        Done.wait(lock, [&] { return Next >= Count && Running == 0; });
        Job = nullptr;
        Count = 0;
    }
};

TileWorkers::TileWorkers(int threads) : m_Pool(std::make_unique<Pool>())
{
    for (int i = 0; i < threads; ++i)
        m_Pool->Threads.emplace_back([pool = m_Pool.get()] { pool->WorkerLoop(); });
}

TileWorkers::~TileWorkers()
{
    {
        std::lock_guard guard(m_Pool->Lock);
        m_Pool->Stop = true;
    }
    m_Pool->Wake.notify_all();
    for (std::thread& thread : m_Pool->Threads)
        thread.join();
}

int TileWorkers::ThreadCount() const
{
    return static_cast<int>(m_Pool->Threads.size());
}

void TileWorkers::Run(int count, const std::function<void(int)>& job)
{
    if (count <= 0)
        return;
    // Waiting for RunLock inside a pool job could deadlock, since the run that holds it waits for
    // that very job.
    if (m_Pool->Threads.empty() || count == 1 || t_InPoolJob)
    {
        RunInline(count, job);
        return;
    }
    std::lock_guard run(m_Pool->RunLock);
    m_Pool->RunLocked(count, job);
}

// False means the task was neither queued nor run; the caller has to deal with it.
bool TileWorkers::Post(std::function<void()> task)
{
    if (m_Pool->Threads.empty())
        return false;
    {
        std::lock_guard guard(m_Pool->Lock);
        m_Pool->Posted.push_back(std::move(task));
    }
    m_Pool->Wake.notify_one();
    return true;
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
    TileWorkers* workers = g_Shared;
    if (!workers || workers->m_Pool->Threads.empty() || count == 1 || t_InPoolJob)
    {
        RunInline(count, job);
        return;
    }
    // Tries the lock instead of waiting: if another thread's run has the pool, this one does its
    // work itself.
    std::unique_lock run(workers->m_Pool->RunLock, std::try_to_lock);
    if (!run.owns_lock())
    {
        RunInline(count, job);
        return;
    }
    workers->m_Pool->RunLocked(count, job);
}
} // namespace platform
