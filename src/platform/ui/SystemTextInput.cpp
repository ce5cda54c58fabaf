/*
 * Keeps one replaceable pair of callbacks in a function-local static; Start and Stop are checked
 * separately, so either may be left empty.
 */
#include "platform/ui/SystemTextInput.h"

#include <utility>

namespace platform
{
namespace
{
SystemTextInput& Provided()
{
    static SystemTextInput input;
    return input;
}
} // namespace

void SetSystemTextInput(SystemTextInput input)
{
    Provided() = std::move(input);
}

void StartSystemTextInput(float x, float y, float width, float height)
{
    if (Provided().Start)
        Provided().Start(x, y, width, height);
}

void StopSystemTextInput()
{
    if (Provided().Stop)
        Provided().Stop();
}
} // namespace platform
