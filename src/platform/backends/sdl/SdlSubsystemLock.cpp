/*
 * Hands every caller one shared mutex.
 */
#include "platform/backends/sdl/SdlSubsystemLock.h"

namespace platform
{
std::mutex& SdlSubsystemLock()
{
    // Static, so the returned reference stays valid after the call.
    static std::mutex lock;
    return lock;
}
} // namespace platform
