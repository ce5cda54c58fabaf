// What every workers backend promises, run against each one (WORKERS_SUITE names it): a pool runs
// every job, a serial queue keeps their order and finishes them all before its destruction returns,
// a background job has run once it is waited for, and one-off background work runs at all. Without
// threads the work runs when the frame drains the main-thread queue, which the waits here do.
#include "platform/scene/MainThreadQueue.h"
#include "platform/scene/WorkerPool.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using namespace std::chrono_literals;

// Frames until `done` holds (at most about five seconds).
template <typename Condition> bool RunFramesUntil(Condition done)
{
    for (int frame = 0; frame < 5000 && !done(); ++frame)
    {
        platform::MainThreadQueue::Instance().Drain();
        std::this_thread::sleep_for(1ms);
    }
    return done();
}

TEST(WORKERS_SUITE, APoolRunsEveryJobItWasGiven)
{
    const std::unique_ptr<platform::WorkerPool> pool = platform::MakeWorkerPool(3);
    EXPECT_EQ(pool->WorkerCount(), platform::HasWorkerThreads() ? 3u : 0u);
    std::atomic<int> done{0};
    for (int i = 0; i < 50; ++i)
        pool->Run([&done] { ++done; });
    EXPECT_TRUE(RunFramesUntil([&] { return done.load() == 50; })) << done.load();
}

TEST(WORKERS_SUITE, ASerialQueueKeepsTheOrderAndItsDestructionFinishesEveryJob)
{
    std::mutex lock;
    std::vector<int> ran;
    {
        platform::SerialQueue queue;
        for (int i = 0; i < 20; ++i)
            queue.Run(
                [i, &lock, &ran]
                {
                    std::this_thread::sleep_for(100us);
                    const std::lock_guard guard(lock);
                    ran.push_back(i);
                });
    }
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i)
        expected.push_back(i);
    EXPECT_EQ(ran, expected);
    // Nothing of the queue is left for a later frame to trip over.
    platform::MainThreadQueue::Instance().Drain();
    EXPECT_EQ(ran.size(), 20u);
}

TEST(WORKERS_SUITE, ABackgroundJobHasRunOnceWaitedForAndOneOffWorkRuns)
{
    platform::BackgroundJob job;
    EXPECT_FALSE(job.Started());
    std::atomic<int> value{0};
    job.Start([&value] { value = 7; });
    EXPECT_TRUE(job.Started());
    job.Wait();
    EXPECT_EQ(value.load(), 7);
    job.Start([&value] { value = 8; }); // a second start after the first was waited for
    job.Wait();
    EXPECT_EQ(value.load(), 8);

    auto ran = std::make_shared<std::atomic<bool>>(false);
    platform::RunInBackground([ran] { *ran = true; });
    EXPECT_TRUE(RunFramesUntil([&] { return ran->load(); }));
}
} // namespace
