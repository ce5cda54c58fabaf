/*
 * Polls a condition against a steady-clock deadline, sleeping a millisecond between passes.
 * PumpUntil drains the main-thread queue itself, while FrameUntil leaves that to the caller's
 * frame.
 */
#include "support/FramePump.h"

#include "platform/scene/MainThreadQueue.h"

#include <thread>

namespace test
{
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true)
    {
        // Draining first lets `done` see what the queued work just did; even a zero timeout gets
        // one drain and one check.
        platform::MainThreadQueue::Instance().Drain();
        if (done())
        {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool FrameUntil(const std::function<void()>& frame, const std::function<bool()>& done,
                std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Checked before the first frame, so a condition that already holds runs none.
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void PumpFor(std::chrono::milliseconds duration)
{
    PumpUntil([] { return false; }, duration);
}
} // namespace test
