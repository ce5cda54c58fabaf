// The frame-sliced pool keeps a frame's share of a long queue to its slice and survives its own
// destruction with a slice still posted.
#include "platform/scene/FrameSlicedWorkers.h"

#include "platform/scene/MainThreadQueue.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace
{
using namespace std::chrono_literals;

class FrameSlicedWorkersTest : public testing::Test
{
protected:
    // The queue is one process-wide instance, so it is emptied on both sides of a test: a slice
    // left posted would otherwise run in, or be counted by, another test's Drain.
    void SetUp() override { platform::MainThreadQueue::Instance().Clear(); }
    void TearDown() override { platform::MainThreadQueue::Instance().Clear(); }
};

TEST_F(FrameSlicedWorkersTest, AFrameRunsJobsOnlyUntilItsSliceIsUsedAndTheRestInLaterFrames)
{
    platform::FrameSlicedWorkers workers(2ms);
    int ran = 0;
    for (int i = 0; i < 10; ++i)
        workers.Run(
            [&ran]
            {
                std::this_thread::sleep_for(1ms);
                ++ran;
            });
    EXPECT_EQ(ran, 0) << "queued work waits for a frame";

    int frames = 0;
    // The cap ends the loop if the pool stops making progress, so the test fails on the counts
    // instead of hanging.
    while (workers.Pending() > 0 && frames < 100)
    {
        const int before = ran;
        platform::MainThreadQueue::Instance().Drain();
        ++frames;
        EXPECT_GE(ran - before, 1) << "every frame makes progress";
        EXPECT_LE(ran - before, 3) << "a 2 ms slice holds at most a few 1 ms jobs";
    }
    EXPECT_EQ(ran, 10);
    // At three jobs a frame at most, ten jobs take 3 + 3 + 3 + 1, so four frames is the least.
    EXPECT_GE(frames, 4);
    EXPECT_EQ(platform::MainThreadQueue::Instance().Drain(), 0u)
        << "nothing left posted once the queue is empty";
}

TEST_F(FrameSlicedWorkersTest, AJobLongerThanTheSliceStillRunsAndAJobMayQueueAnother)
{
    // A slice of zero is used up before any job could finish, so this passes only if a frame runs
    // one job regardless of the time left.
    platform::FrameSlicedWorkers workers(0us);
    bool second = false;
    workers.Run([&] { workers.Run([&] { second = true; }); });
    platform::MainThreadQueue::Instance().Drain();
    EXPECT_FALSE(second) << "work queued by a job waits for the next frame";
    platform::MainThreadQueue::Instance().Drain();
    EXPECT_TRUE(second);
}

TEST_F(FrameSlicedWorkersTest, APoolDestroyedWithASlicePostedDropsItsJobs)
{
    bool ran = false;
    {
        platform::FrameSlicedWorkers workers;
        workers.Run([&ran] { ran = true; });
    }
    // The pool is gone but the queue is still drained: whatever the pool posted must not touch it
    // or run its job.
    platform::MainThreadQueue::Instance().Drain();
    EXPECT_FALSE(ran);
}

} // namespace
