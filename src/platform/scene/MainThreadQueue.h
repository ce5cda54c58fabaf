#pragma once
// Hands work from worker threads (decodes, downloads, HTTP) to the frame thread. The engine drains
// it at the start of every frame, so a posted function always runs on the frame thread, in a later
// frame than the one that started the work.
// Post, PendingCount, Clear and SetWakeUp may be called from any thread (the queue is locked);
// Drain runs on the frame thread.

#include <deque>
#include <functional>
#include <mutex>

namespace platform
{
class MainThreadQueue
{
public:
    // The process-wide queue.
    static MainThreadQueue& Instance();

    // Thread-safe. The function runs at the start of the next frame.
    void Post(std::function<void()> work);

    // Frame thread: runs everything posted before this call; work posted while draining waits for
    // the next drain, so a function that re-posts itself cannot stall a frame. Returns the count run.
    size_t Drain();

    // Drops pending work (engine shutdown).
    void Clear();

    size_t PendingCount() const;

    // Called (on the posting thread) when work arrives in an empty queue, so a host waiting for
    // events wakes for it. Hosts that wait set it; null: nobody is waiting.
    void SetWakeUp(std::function<void()> wakeUp);

private:
    mutable std::mutex m_Lock;
    std::deque<std::function<void()>> m_Work;
    std::function<void()> m_WakeUp; // called under m_Lock, so it cannot be cleared mid-call
};
} // namespace platform
