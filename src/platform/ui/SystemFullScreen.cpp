/*
 * Keeps one replaceable callback in a function-local static and forwards each request to it, if
 * one is set.
 */
#include "platform/ui/SystemFullScreen.h"

#include <utility>

namespace platform
{
namespace
{
std::function<void(bool)>& Provided()
{
    static std::function<void(bool)> enter;
    return enter;
}
} // namespace

void SetSystemFullScreen(std::function<void(bool on)> enter)
{
    Provided() = std::move(enter);
}

void RequestSystemFullScreen(bool on)
{
    if (Provided())
        Provided()(on);
}
} // namespace platform
