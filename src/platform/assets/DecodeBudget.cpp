/*
 * Admits decode jobs against a shared count of bytes. A request that fits is charged and run on
 * the caller's thread; otherwise it is queued, and each grant that is destroyed gives its bytes
 * back and passes the jobs at the front of the queue to the dispatcher as far as they fit. One
 * mutex guards the count, the queue and the dispatcher, and it is released before a job is run or
 * dispatched.
 */
#include "platform/assets/DecodeBudget.h"

#include <algorithm>
#include <vector>

namespace platform
{
std::shared_ptr<DecodeBudget> DecodeBudget::Create(std::uint64_t limit, Dispatch dispatch)
{
    return std::shared_ptr<DecodeBudget>(new DecodeBudget(limit, std::move(dispatch)));
}

std::shared_ptr<DecodeBudget::Grant> DecodeBudget::ChargeLocked(std::uint64_t bytes)
{
    m_InFlight += bytes;
    m_Peak = std::max(m_Peak, m_InFlight);
    return std::make_shared<Grant>(shared_from_this(), bytes);
}

void DecodeBudget::Request(std::uint64_t bytes, Job job)
{
    std::shared_ptr<Grant> grant;
    {
        std::lock_guard lock(m_Lock);
        if (m_Closed)
            return;
        // Nobody overtakes the queue: a large charge waiting for room is not starved by small ones.
        if (!m_Waiting.empty() || !FitsLocked(bytes))
        {
            m_Waiting.push_back({bytes, std::move(job)});
            return;
        }
        grant = ChargeLocked(bytes);
    }
    job(std::move(grant));
}

void DecodeBudget::Release(std::uint64_t bytes)
{
    std::vector<std::function<void()>> start;
    Dispatch dispatch;
    {
        std::lock_guard lock(m_Lock);
        m_InFlight -= bytes;
        // Each start is charged before the next test. With a limit of 100 and 30 still in flight,
        // waiting jobs of 50 and 40 give one start: 80 fits, 120 does not.
        while (!m_Closed && !m_Waiting.empty() && FitsLocked(m_Waiting.front().Bytes))
        {
            Waiting next = std::move(m_Waiting.front());
            m_Waiting.pop_front();
            start.push_back([run = std::move(next.Run), grant = ChargeLocked(next.Bytes)]() mutable
                            { run(std::move(grant)); });
        }
        dispatch = m_Dispatch;
    }
    // Outside the lock: a dispatched job may finish (and release) on another thread at once.
    for (auto& job : start)
        dispatch(std::move(job));
}

void DecodeBudget::Close()
{
    // Declared outside the locked block so the dropped jobs are destroyed after the unlock; a
    // grant captured by one would lock the same mutex in Release.
    std::deque<Waiting> dropped;
    {
        std::lock_guard lock(m_Lock);
        m_Closed = true;
        dropped.swap(m_Waiting);
        m_Dispatch = nullptr;
    }
}

std::uint64_t DecodeBudget::InFlight() const
{
    std::lock_guard lock(m_Lock);
    return m_InFlight;
}

std::uint64_t DecodeBudget::PeakInFlight() const
{
    std::lock_guard lock(m_Lock);
    return m_Peak;
}
} // namespace platform
