#pragma once
// A byte budget for decoded images in flight: the pixels a worker decodes are charged from the
// moment it starts until the frame thread has taken the result. A decode that does not fit waits
// in a queue (first come, first served) without holding a worker, and starts when enough is given
// back; it never fails for want of memory. A charge larger than the whole budget runs when nothing
// else is in flight, alone.
//
// Invariant: InFlight() <= Limit(), except while a single charge larger than the limit runs.
// Any thread.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace platform
{
class DecodeBudget : public std::enable_shared_from_this<DecodeBudget>
{
public:
    // Gives its bytes back when destroyed.
    class Grant
    {
    public:
        Grant(std::shared_ptr<DecodeBudget> budget, std::uint64_t bytes)
            : m_Budget(std::move(budget)), m_Bytes(bytes)
        {
        }
        ~Grant() { m_Budget->Release(m_Bytes); }
        Grant(const Grant&) = delete;
        Grant& operator=(const Grant&) = delete;

    private:
        std::shared_ptr<DecodeBudget> m_Budget;
        std::uint64_t m_Bytes;
    };
    using Job = std::function<void(std::shared_ptr<Grant>)>;
    // How a queued job is started once it fits (on a worker pool, say).
    using Dispatch = std::function<void(std::function<void()>)>;

    static std::shared_ptr<DecodeBudget> Create(std::uint64_t limit, Dispatch dispatch);

    // Runs `job` on this thread now when `bytes` fit, else queues it for Dispatch.
    void Request(std::uint64_t bytes, Job job);
    // Drops the queued jobs and dispatches nothing more (the pool is going away).
    void Close();

    std::uint64_t Limit() const { return m_Limit; }
    std::uint64_t InFlight() const;
    std::uint64_t PeakInFlight() const;

private:
    DecodeBudget(std::uint64_t limit, Dispatch dispatch) : m_Limit(limit), m_Dispatch(std::move(dispatch)) {}
    bool FitsLocked(std::uint64_t bytes) const { return m_InFlight == 0 || m_InFlight + bytes <= m_Limit; }
    std::shared_ptr<Grant> ChargeLocked(std::uint64_t bytes);
    void Release(std::uint64_t bytes);

    struct Waiting
    {
        std::uint64_t Bytes;
        Job Run;
    };

    const std::uint64_t m_Limit;
    mutable std::mutex m_Lock;
    Dispatch m_Dispatch;
    std::deque<Waiting> m_Waiting;
    std::uint64_t m_InFlight = 0;
    std::uint64_t m_Peak = 0;
    bool m_Closed = false;
};
} // namespace platform
