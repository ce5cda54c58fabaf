#pragma once
// Lets a host that waits for SDL events be woken by work finished on other threads: while one of
// these lives, work posted to an empty MainThreadQueue pushes an SDL user event of its own type,
// which ends SDL_WaitEventTimeout. The event carries nothing; the frame it starts drains the queue.
//
// Needs SDL's event subsystem (video brings it). One at a time, on the frame thread.

#include <cstdint>

namespace platform
{
class SdlWakeUp
{
public:
    SdlWakeUp();
    ~SdlWakeUp();
    SdlWakeUp(const SdlWakeUp&) = delete;
    SdlWakeUp& operator=(const SdlWakeUp&) = delete;

    // The event type the wake-ups come as (0 when SDL had no user event type left).
    uint32_t EventType() const { return m_Type; }

    // Waits until an event is queued or `seconds` passed (infinity: until an event); the event is
    // left in the queue for the caller's SDL_PollEvent. True when an event is there.
    static bool WaitForEvent(double seconds);

private:
    uint32_t m_Type = 0;
};
} // namespace platform
