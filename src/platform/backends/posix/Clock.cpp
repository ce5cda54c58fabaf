/*
 * Reads the monotonic clock for measuring intervals and the system's calendar time, and pauses the
 * calling thread; a zero or negative pause returns at once.
 */
#include "platform/device/Clock.h"

#include <thread>

namespace platform
{
MonotonicClock::time_point MonotonicNow()
{
    return MonotonicClock::now();
}

double MonotonicSeconds()
{
    return std::chrono::duration<double>(MonotonicNow().time_since_epoch()).count();
}

std::time_t WallClockNow()
{
    return std::time(nullptr);
}

void SleepFor(std::chrono::duration<double> seconds)
{
    if (seconds.count() > 0.0)
        std::this_thread::sleep_for(seconds);
}
} // namespace platform
