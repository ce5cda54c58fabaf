/*
 * Posted functions collect in a locked deque; Drain swaps it out whole and runs the batch in
 * posting order on the calling thread.
 */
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
    // One wake-up per batch: the frame that drains the queue takes everything posted before it.
    if (m_Work.size() == 1 && m_WakeUp)
        m_WakeUp();
}

void MainThreadQueue::SetWakeUp(std::function<void()> wakeUp)
{
    std::lock_guard lock(m_Lock);
    m_WakeUp = std::move(wakeUp);
}

size_t MainThreadQueue::Drain()
{
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(m_Lock);
        // Running outside the lock lets a work item call Post without deadlocking on the
        // non-recursive mutex; its post lands in the emptied deque.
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
            // One failed item does not stop the batch, and it still counts in the returned total.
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
