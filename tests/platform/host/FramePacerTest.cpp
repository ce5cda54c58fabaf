#include "platform/host/FramePacer.h"

#include <gtest/gtest.h>
#include <vector>

using platform::FramePacer;

namespace
{
// Runs a host loop on a made-up clock: each frame starts, works for `work(i)` seconds, then the
// host sleeps for what the pacer says. Returns the start times.
template <typename Work>
std::vector<double> RunFrames(FramePacer& pacer, int count, Work work, double start = 1000.0)
{
    std::vector<double> starts;
    double now = start;
    for (int i = 0; i < count; ++i)
    {
        pacer.FrameStarted(now);
        starts.push_back(now);
        now += work(i);
        now += pacer.SecondsUntilNextFrame(now);
    }
    return starts;
}
} // namespace

TEST(FramePacerTest, FramesNeverComeFasterThanTheRefreshRate)
{
    struct Case
    {
        double Rate;
        double (*Work)(int);
        double ExpectedRate; // frames a second the loop settles at
    };
    const Case cases[] = {
        {60.0, [](int) { return 0.0; }, 60.0},                            // nothing to do: a spinner
        {60.0, [](int) { return 0.004; }, 60.0},                          // light frames
        {144.0, [](int) { return 0.001; }, 144.0},                        // a fast display
        {60.0, [](int i) { return i % 2 ? 0.020 : 0.001; }, 60.0},        // a slow frame, then a quick one
        {60.0, [](int) { return 0.025; }, 40.0},                          // slower than the display
        {60.0, [](int i) { return i % 10 == 0 ? 0.3 : 0.0; }, 10 / 0.45}, // stalls
    };
    for (const Case& c : cases)
    {
        FramePacer pacer;
        pacer.SetRefreshRate(c.Rate);
        const std::vector<double> starts = RunFrames(pacer, 600, c.Work);
        // A frame after a slow one may come sooner than a period (the schedule holds), but over any
        // second there are at most `rate` (+1 for the fence post) frames.
        for (size_t i = 0, j = 0; i < starts.size(); ++i)
        {
            while (j < starts.size() && starts[j] < starts[i] + 1.0)
                ++j;
            if (starts.back() >= starts[i] + 1.0)
            {
                ASSERT_LE(static_cast<double>(j - i), c.Rate + 1.0) << c.Rate << " at frame " << i;
            }
        }
        const double seconds = starts.back() - starts.front();
        EXPECT_NEAR(static_cast<double>(starts.size() - 1) / seconds, c.ExpectedRate, c.ExpectedRate * 0.02)
            << c.Rate;
    }
}

TEST(FramePacerTest, AFrameAfterAStallOrAnIdleWaitIsNotFollowedByABurst)
{
    FramePacer pacer;
    pacer.SetRefreshRate(60.0);
    EXPECT_EQ(pacer.SecondsUntilNextFrame(5.0), 0.0) << "the first frame starts at once";
    pacer.FrameStarted(10.0);
    EXPECT_NEAR(pacer.SecondsUntilNextFrame(10.0), 1.0 / 60.0, 1e-12);
    EXPECT_NEAR(pacer.SecondsUntilNextFrame(10.010), 1.0 / 60.0 - 0.010, 1e-12);
    // A frame a little late keeps the schedule, so the rate holds over time.
    pacer.FrameStarted(10.0 + 1.0 / 60.0 + 0.002);
    EXPECT_NEAR(pacer.SecondsUntilNextFrame(10.0 + 1.0 / 60.0 + 0.002), 1.0 / 60.0 - 0.002, 1e-9);
    // Two seconds idle (the host waited for events): the next frame starts at once, and the one
    // after it a whole period later, not at once to catch up.
    pacer.FrameStarted(12.0);
    EXPECT_NEAR(pacer.SecondsUntilNextFrame(12.0), 1.0 / 60.0, 1e-12);
}

TEST(FramePacerTest, AnUnknownOrNonsenseRefreshRateFallsBackTo60)
{
    const std::pair<double, double> cases[] = {{0.0, 60.0},  {-30.0, 60.0},  {1e6, 60.0},
                                               {59.0, 59.0}, {120.0, 120.0}, {30.0, 30.0}};
    for (const auto& [given, used] : cases)
    {
        FramePacer pacer;
        pacer.SetRefreshRate(given);
        EXPECT_NEAR(pacer.RefreshRate(), used, 1e-9) << given;
    }
}
