#pragma once
// Work that workers hand back to the frame thread, and the waiting of blocking handles. A post
// wakes a waiter and, once per batch, asks the MainThreadQueue to run the batch next frame, for at
// most FrameSlice of the frame (hundreds of configuration objects built at once would otherwise
// take a frame of their own; what is left runs in the frames after); a
// blocking wait runs the queue itself (and, for network-bound operations, the MainThreadQueue,
// through which HTTP results arrive) until its operation is done.
//
// Post: any thread. Run, Wait: frame thread.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace platform
{
class AssetOperation;

class CompletionQueue : public std::enable_shared_from_this<CompletionQueue>
{
public:
    void Post(std::function<void()> work);
    // Runs what was queued when it started (work queued meanwhile waits for the next call).
    // Returns how many ran; a failing one is logged and the rest run.
    std::size_t Run();
    // The frame thread's share of a frame for completions, when the frame runs them.
    static constexpr std::chrono::microseconds FrameSlice{8000};
    void Wait(AssetOperation& operation, bool networkBound);
    // An operation whose blocking wait runs this queue.
    std::shared_ptr<AssetOperation> NewOperation(bool networkBound);

private:
    // Runs for at most `slice` (the last one started may overrun it); whether work is left.
    bool RunFor(std::chrono::microseconds slice);
    void PostDrain();

    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::deque<std::function<void()>> m_Work;
    bool m_DrainPosted = false;
};
} // namespace platform
