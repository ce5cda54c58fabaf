#include "platform/backends/sdl/SdlWakeUp.h"

#include "platform/scene/MainThreadQueue.h"

#include <SDL.h>
#include <cmath>

namespace platform
{
SdlWakeUp::SdlWakeUp()
{
    const Uint32 type = SDL_RegisterEvents(1);
    if (type == static_cast<Uint32>(-1))
        return;
    m_Type = type;
    MainThreadQueue::Instance().SetWakeUp(
        [type]
        {
            SDL_Event event{};
            event.type = type;
            SDL_PushEvent(&event); // thread-safe; wakes a thread in SDL_WaitEventTimeout
        });
}

SdlWakeUp::~SdlWakeUp()
{
    if (m_Type)
        MainThreadQueue::Instance().SetWakeUp(nullptr);
}

bool SdlWakeUp::WaitForEvent(double seconds)
{
    if (seconds <= 0.0)
        return SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
    // A null event only looks: the event stays queued for the caller's poll.
    if (!std::isfinite(seconds) || seconds > 86400.0)
        return SDL_WaitEvent(nullptr) == 1;
    const int ms = static_cast<int>(std::ceil(seconds * 1000.0));
    return SDL_WaitEventTimeout(nullptr, ms) == 1;
}
} // namespace platform
