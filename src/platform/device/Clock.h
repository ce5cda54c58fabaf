#pragma once
// The clocks the platform reads: a monotonic one for frame times, timeouts and pacing, and the
// wall clock for names and dates a user reads. Any thread.
#include <chrono>
#include <ctime>

namespace platform
{
using MonotonicClock = std::chrono::steady_clock;

// Seconds since an arbitrary fixed point; never goes back.
double MonotonicSeconds();
MonotonicClock::time_point MonotonicNow();
// Seconds since the Unix epoch.
std::time_t WallClockNow();
// Sleeps the calling thread (never the frame thread of a page: it has no thread to spare).
void SleepFor(std::chrono::duration<double> seconds);
} // namespace platform
