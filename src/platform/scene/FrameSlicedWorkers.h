#pragma once
// The worker pool of a build without threads: jobs wait in a queue and run on the frame thread,
// at the start of later frames, for at most a slice of each frame; a frame that has used its slice
// leaves the rest to the next one. A job that takes longer than the slice still runs whole (a job
// is never cut), so jobs should be short.
// Run and Pending may be called from any thread (the queue is locked); RunSlice runs on the frame
// thread.
#include "platform/scene/WorkerPool.h"

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>

namespace platform
{
class FrameSlicedWorkers final : public WorkerPool
{
public:
    static constexpr std::chrono::microseconds DefaultSlice{4000};

    explicit FrameSlicedWorkers(std::chrono::microseconds slice = DefaultSlice);
    ~FrameSlicedWorkers() override;

    std::size_t WorkerCount() const override { return 0; }
    // Any thread; the job runs on the frame thread in a later frame.
    void Run(std::function<void()> job) override;

    // Jobs still waiting.
    std::size_t Pending() const;
    // Runs waiting jobs until the slice is used; the number run. The frame does this through the
    // MainThreadQueue; tests call it directly.
    std::size_t RunSlice();

private:
    struct Queue
    {
        std::mutex Lock;
        std::deque<std::function<void()>> Jobs;
        bool SliceQueued = false;
        bool Alive = true;
    };
    void QueueSlice();

    std::chrono::microseconds m_Slice;
    std::shared_ptr<Queue> m_Queue;
};
} // namespace platform
