#pragma once
// Stands in for the frame loop in tests: drains MainThreadQueue on the calling thread, which
// thereby plays the frame thread.

#include <chrono>
#include <functional>

namespace test
{
// Drains about once a millisecond until `done` holds (true) or `timeout` passes (false).
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Drains for `duration`, for tests that show something does not happen.
void PumpFor(std::chrono::milliseconds duration);

// Runs `frame` (one engine frame, which drains the queue) about once a millisecond until `done`
// holds (true) or `timeout` passes (false): for waits on work that other threads finish, bounded
// by time rather than by a count of frames, so a loaded machine does not make it fail.
bool FrameUntil(const std::function<void()>& frame, const std::function<bool()>& done,
                std::chrono::milliseconds timeout = std::chrono::seconds(10));
} // namespace test
