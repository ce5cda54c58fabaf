#pragma once
// The window system's own text input (an input method, a phone's keyboard), which the on-screen
// keyboard turns on while a text field is focused, so typed and composed text arrives as text
// events. The window host registers it while its window is open; with no window (headless, tests)
// nothing is registered and the calls do nothing. Frame thread.
#include "platform/device/ServiceRegistry.h"

#include <functional>

namespace platform
{
struct SystemTextInput
{
    // Turns text input on; the area (in logical points of the window) is kept clear of the
    // system's candidate window.
    std::function<void(float x, float y, float width, float height)> Start;
    std::function<void()> Stop;
};

// Answers for as long as the registration lives.
[[nodiscard]] ServiceRegistration RegisterSystemTextInput(SystemTextInput input);
void StartSystemTextInput(float x, float y, float width, float height);
void StopSystemTextInput();
} // namespace platform
