#include "platform/render/TileWorkers.h"

namespace platform
{
TileWorkers::TileWorkers(int threads)
{
    for (int i = 0; i < threads; ++i)
        m_Threads.emplace_back([this] { WorkerLoop(); });
}

TileWorkers::~TileWorkers()
{
    {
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
        ++m_Running;
        lock.unlock();
        (*job)(index);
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
    if (m_Threads.empty() || count == 1)
    {
        for (int i = 0; i < count; ++i)
            job(i);
        return;
    }
    std::unique_lock lock(m_Lock);
    m_Job = &job;
    m_Count = count;
    m_Next = 0;
    ++m_Generation;
    m_Wake.notify_all();
    TakeJobs(lock);
    m_Done.wait(lock, [&] { return m_Next >= m_Count && m_Running == 0; });
    m_Job = nullptr;
    m_Count = 0;
}
} // namespace platform
