/*
 * Checks in which frame routines and tasks resume, how they end, and when the engine says it needs
 * its next frame. The fixture owns an engine and a Host component on which routines are started;
 * Run advances the engine by a fixed step, so the expected frame numbers follow from the step
 * times. Coroutines report progress through references to variables that the test or fixture owns,
 * and Guard objects count the coroutine frames destroyed. The last tests put pending work in place
 * and read SecondsUntilFrameNeeded.
 */
#include "platform/scene/AsyncOperation.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FrameChanges.h"
#include "platform/scene/MainThreadQueue.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Task.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace
{
// Adds nothing to Component; it only gives routines an owner that can be disabled or destroyed.
struct Host : Component
{
};

// Frame numbers at which each step of a routine ran.
struct Steps
{
    std::vector<std::pair<std::string, uint64_t>> Seen;
    void Mark(const std::string& step) { Seen.emplace_back(step, Time::FrameCount()); }
};

class Routines : public ::testing::Test
{
protected:
    // Declared before the engine: routines still running at the end of a test are destroyed with
    // the engine and touch these.
    int destroyed = 0;
    int ticks = 0;
    Engine m_Engine;
    // Must stay declared after m_Engine: members are initialised in declaration order, and the
    // object is created in the engine.
    Host& m_Host = SceneObject::Create("host").AddComponent<Host>();
    void Run(int frames, float dt = 0.1f)
    {
        for (int i = 0; i < frames; ++i)
            m_Engine.Frame(dt);
    }
};

Routine Nested(Steps& steps)
{
    steps.Mark("nested.begin");
    co_await WaitFrame{};
    steps.Mark("nested.end");
}

Routine Sequence(Steps& steps, bool& flag)
{
    steps.Mark("begin");
    co_await WaitFrame{};
    steps.Mark("frame");
    // The wait counts from the moment it is reached, not from the start of the routine.
    co_await WaitSeconds{0.25f};
    steps.Mark("seconds");
    // The flag is captured by reference, so the test can release this wait by setting its own
    // variable between frames.
    co_await WaitUntil{[&flag] { return flag; }};
    steps.Mark("until");
    co_await Nested(steps);
    steps.Mark("after nested");
    co_await WaitEndOfFrame{};
    steps.Mark("end of frame");
}

TEST_F(Routines, WaitsResumeInTheFramesTheyPromise)
{
    Steps steps;
    bool flag = false;
    m_Engine.Frame(0.1f); // frame 1
    m_Host.StartRoutine(Sequence(steps, flag));
    Run(5); // frames 2..6: frame at 2; 0.25 s after frame 2 (t=0.2) is t>=0.45: frame 5
    flag = true;
    Run(3); // until at 7, nested.begin at 7, nested.end at 8, after nested 8, end of frame 8
    using S = std::vector<std::pair<std::string, uint64_t>>;
    EXPECT_EQ(steps.Seen, (S{{"begin", 1},
                             {"frame", 2},
                             {"seconds", 5},
                             {"until", 7},
                             {"nested.begin", 7},
                             {"nested.end", 8},
                             {"after nested", 8},
                             {"end of frame", 8}}));
}

// Lives inside a coroutine as a local, so its destructor shows that the coroutine frame was really
// destroyed, not merely left suspended.
struct Guard
{
    int& Destroyed;
    ~Guard() { ++Destroyed; }
};

Routine Forever(int& destroyed, int& ticks)
{
    Guard guard{destroyed};
    for (;;)
    {
        ++ticks;
        co_await WaitFrame{};
    }
}

TEST_F(Routines, StopWhenTheOwnerIsDisabledOrDestroyedAndRunTheirDestructors)
{
    m_Host.StartRoutine(Forever(destroyed, ticks));
    Run(3);
    // One tick when StartRoutine runs the body up to its first wait, then one in each of three
    // frames: 1 + 3 = 4.
    EXPECT_EQ(ticks, 4);
    m_Host.SetEnabled(false);
    EXPECT_EQ(destroyed, 1);
    Run(2);
    // Still 4: disabling the owner destroyed the routine, so further frames have nothing to
    // resume.
    EXPECT_EQ(ticks, 4);

    m_Host.SetEnabled(true);
    auto handle = m_Host.StartRoutine(Forever(destroyed, ticks));
    m_Host.StopRoutine(handle);
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(handle);

    m_Host.StartRoutine(Forever(destroyed, ticks));
    // No frame is running, so the destruction takes effect at once and the count can be checked
    // without another Run.
    SceneObject::Destroy(m_Host.GetSceneObject());
    EXPECT_EQ(destroyed, 3);
}

// Takes the handle by reference because the body starts before StartRoutine has returned it; the
// first wait puts off reading it until the caller has assigned it.
Routine StopsItself(Host& host, RoutineHandle& self, int& destroyed)
{
    Guard guard{destroyed};
    co_await WaitFrame{};
    host.StopRoutine(self); // must not destroy the frame that is running
    co_await WaitFrame{};
    ADD_FAILURE() << "a stopped routine resumed";
}

TEST_F(Routines, ARoutineMayStopItself)
{
    RoutineHandle handle;
    handle = m_Host.StartRoutine(StopsItself(m_Host, handle, destroyed));
    Run(3);
    EXPECT_EQ(destroyed, 1);
}

Routine Throws()
{
    co_await WaitFrame{};
    throw std::runtime_error("routine failure");
}

TEST_F(Routines, AFailingRoutineStopsAndOthersGoOn)
{
    m_Host.StartRoutine(Throws());
    m_Host.StartRoutine(Forever(destroyed, ticks));
    Run(3);
    // The same 1 + 3 ticks as without a failure: the exception in the first frame ends only the
    // routine that threw.
    EXPECT_EQ(ticks, 4);
}

Task<int> DelayedValue(float seconds, int value)
{
    co_await Delay(seconds);
    co_return value;
}

// Awaits one after the other, so the second delay starts only when the first value has arrived;
// the result is 2 + 3 = 5.
Task<int> Sum()
{
    const int a = co_await DelayedValue(0.15f, 2);
    const int b = co_await DelayedValue(0.0f, 3);
    co_return a + b;
}

Task<> Fails()
{
    co_await NextFrame{};
    throw std::runtime_error("task failure");
}

TEST_F(Routines, TasksResumeOnLaterFramesAndCarryResultsAndFailures)
{
    Task<int> sum = Sum();
    EXPECT_FALSE(sum.IsDone());
    Run(2); // t = 0.2 >= 0.15 at frame 2
    EXPECT_FALSE(sum.IsDone());
    Run(1); // the zero delay resumes one frame later
    ASSERT_TRUE(sum.IsDone());
    EXPECT_EQ(sum.Result(), 5);

    Task<> failing = Fails();
    bool continued = false;
    // Registered while the task is still suspended, so the callback sees the failure when the next
    // frame resumes it.
    failing.ContinueWith([&](const Task<>& t) { continued = t.IsFaulted(); });
    Forget(failing);
    Run(1);
    EXPECT_TRUE(continued);
    // The failure stays with the task: Result still throws it after Forget and after the
    // continuation has run.
    EXPECT_THROW(failing.Result(), std::runtime_error);
}

TEST(TaskShutdown, SuspendedTasksAreDestroyedWithTheEngine)
{
    int destroyed = 0;
    {
        Engine engine;
        // The counter is a parameter, not a capture, because the lambda object is destroyed before
        // the engine, while the suspended coroutine lives until the engine goes. A capture would
        // then be read from a dead closure.
        auto waiter = [](int& count) -> Task<>
        {
            Guard guard{count};
            co_await DelayedValue(100.0f, 1);
        };
        Forget(waiter(destroyed));
        // A tenth of a second out of a 100 second delay, so the task is certainly still suspended
        // when the engine leaves its scope.
        engine.Frame(0.1f);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
}
} // namespace

namespace
{
Routine WaitsSeconds(float seconds)
{
    co_await WaitSeconds{seconds};
}

Routine WaitsFrames()
{
    for (;;)
        co_await WaitFrame{};
}

Routine WaitsUntil(const bool& flag)
{
    co_await WaitUntil{[&flag] { return flag; }};
}
} // namespace

// What a waiting host asks between frames: when the next one is needed, given what is pending.
TEST_F(Routines, TheNextFrameIsDueWhenSomethingPendingNeedsIt)
{
    const double never = std::numeric_limits<double>::infinity();
    bool flag = false;
    // Held outside the cases so that the operation stays alive after Make returns; the reset at
    // the start of the next round drops it.
    std::shared_ptr<AsyncOperation> operation;
    struct Case
    {
        const char* Name;
        std::function<void()> Make;
        double Seconds; // until the next frame is needed, 0: at once
    };
    const std::vector<Case> cases = {
        {"nothing pending", [] {}, never},
        {"a routine waiting 2 s", [&] { m_Host.StartRoutine(WaitsSeconds(2.0f)); }, 2.0},
        {"a timer in 0.5 s", [&] { m_Engine.RunAfter(0.5f, [] {}); }, 0.5},
        {"the earlier of a timer and a routine",
         [&]
         {
             m_Engine.RunAfter(3.0f, [] {});
             m_Host.StartRoutine(WaitsSeconds(1.5f));
         },
         1.5},
        {"a frame asked for at a time", [&] { m_Engine.RequestFrameAt(m_Engine.TimeSinceStart() + 4.0); },
         4.0},
        {"a routine waiting for frames", [&] { m_Host.StartRoutine(WaitsFrames()); }, 0.0},
        {"a routine polling a condition", [&] { m_Host.StartRoutine(WaitsUntil(flag)); }, 0.0},
        {"work posted for the frame thread", [] { MainThreadQueue::Instance().Post([] {}); }, 0.0},
        {"an operation in flight", [&] { operation = std::make_shared<AsyncOperation>(); }, 0.0},
        {"a frame asked for", [&] { m_Engine.RequestFrame(); }, 0.0},
        {"a change marked between frames", [] { FrameChanges::Mark(); }, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Endless routines such as WaitsFrames would keep a frame due forever, so they are stopped
        // before the quiet frames that must bring the engine back to never.
        m_Host.StopAllRoutines();
        operation.reset();
        // Two quiet frames: the first may still see the previous case's changes.
        Run(3);
        ASSERT_EQ(m_Engine.SecondsUntilFrameNeeded(), never) << "the previous case left something";
        c.Make();
        const double seconds = m_Engine.SecondsUntilFrameNeeded();
        // Infinity needs an exact comparison: the difference of two infinities is not a number,
        // which no tolerance accepts.
        if (c.Seconds == never)
            EXPECT_EQ(seconds, never);
        else
            EXPECT_NEAR(seconds, c.Seconds, 1e-6);
        Run(1);
        Run(1, 5.0f); // long enough for every timer and wait above to be over
    }
}

TEST_F(Routines, AFrameThatChangedSomethingBuysTheNextOne)
{
    Run(3);
    EXPECT_EQ(m_Engine.SecondsUntilFrameNeeded(), std::numeric_limits<double>::infinity());
    // A change in a frame: code that reacts to it by polling gets one more frame, then it is quiet.
    m_Engine.RunAfter(0.0f, [this] { m_Host.GetTransform().SetLocalPosition({1, 0, 0}); });
    // The zero timer fires within this frame and moves the transform, so the next frame is due at
    // once.
    Run(1);
    EXPECT_EQ(m_Engine.SecondsUntilFrameNeeded(), 0.0);
    Run(1);
    EXPECT_EQ(m_Engine.SecondsUntilFrameNeeded(), std::numeric_limits<double>::infinity());
    // Setting what is already there is not a change.
    m_Engine.RunAfter(0.0f, [this] { m_Host.GetTransform().SetLocalPosition({1, 0, 0}); });
    // The position is already (1, 0, 0), so this frame counts as quiet although the timer ran.
    Run(1);
    EXPECT_EQ(m_Engine.SecondsUntilFrameNeeded(), std::numeric_limits<double>::infinity());
}
