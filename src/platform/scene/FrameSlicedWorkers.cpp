#include "platform/scene/FrameSlicedWorkers.h"

#include "platform/device/Log.h"
#include "platform/scene/MainThreadQueue.h"

namespace platform
{
FrameSlicedWorkers::FrameSlicedWorkers(std::chrono::microseconds slice)
    : m_Slice(slice), m_Queue(std::make_shared<Queue>())
{
}

FrameSlicedWorkers::~FrameSlicedWorkers()
{
    // A slice already posted to the frame finds the queue dead and does nothing.
    const std::lock_guard lock(m_Queue->Lock);
    m_Queue->Alive = false;
    m_Queue->Jobs.clear();
}

void FrameSlicedWorkers::Run(std::function<void()> job)
{
    {
        const std::lock_guard lock(m_Queue->Lock);
        if (!m_Queue->Alive)
            return;
        m_Queue->Jobs.push_back(std::move(job));
    }
    QueueSlice();
}

std::size_t FrameSlicedWorkers::Pending() const
{
    const std::lock_guard lock(m_Queue->Lock);
    return m_Queue->Jobs.size();
}

void FrameSlicedWorkers::QueueSlice()
{
    {
        const std::lock_guard lock(m_Queue->Lock);
        if (m_Queue->SliceQueued || m_Queue->Jobs.empty())
            return;
        m_Queue->SliceQueued = true;
    }
    // The slice holds the queue, not the pool: a pool destroyed before its frame comes leaves a
    // slice that finds nothing to do.
    MainThreadQueue::Instance().Post(
        [queue = m_Queue, this]
        {
            {
                const std::lock_guard lock(queue->Lock);
                queue->SliceQueued = false;
                if (!queue->Alive)
                    return;
            }
            RunSlice();
        });
}

std::size_t FrameSlicedWorkers::RunSlice()
{
    const auto start = std::chrono::steady_clock::now();
    std::size_t ran = 0;
    // At least one job per slice, so a job longer than the slice still gets its turn.
    while (ran == 0 || std::chrono::steady_clock::now() - start < m_Slice)
    {
        std::function<void()> job;
        {
            const std::lock_guard lock(m_Queue->Lock);
            if (!m_Queue->Alive || m_Queue->Jobs.empty())
                break;
            job = std::move(m_Queue->Jobs.front());
            m_Queue->Jobs.pop_front();
        }
        ++ran;
        try
        {
            job();
        }
        catch (const std::exception& e)
        {
            Log().error("worker job failed: {}", e.what());
        }
    }
    // What is left waits for the next frame (a re-post waits for the next drain).
    QueueSlice();
    return ran;
}
} // namespace platform
