#pragma once
// SDL_InitSubSystem and SDL_QuitSubSystem keep unlocked reference counts (video and audio both
// count the event subsystem), and the audio device starts on a worker while the window host may be
// starting video. Every caller of either holds this lock. Any thread.

#include <mutex>

namespace platform
{
std::mutex& SdlSubsystemLock();
} // namespace platform
