#include "platform/scene/MainThreadQueue.h"

#include "platform/device/Log.h"

namespace platform
{
MainThreadQueue& MainThreadQueue::Instance()
{
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::Post(std::function<void()> work)
{
    std::lock_guard lock(m_Lock);
    m_Work.push_back(std::move(work));
}

size_t MainThreadQueue::Drain()
{
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(m_Lock);
        batch.swap(m_Work);
    }
    for (auto& work : batch)
    {
        try
        {
            work();
        }
        catch (const std::exception& e)
        {
            Log().error("main-thread work failed: {}", e.what());
        }
    }
    return batch.size();
}

void MainThreadQueue::Clear()
{
    std::lock_guard lock(m_Lock);
    m_Work.clear();
}

size_t MainThreadQueue::PendingCount() const
{
    std::lock_guard lock(m_Lock);
    return m_Work.size();
}
} // namespace platform
