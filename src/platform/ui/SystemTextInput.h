#pragma once
// The window system's own text input (an input method, a phone's keyboard), which the on-screen
// keyboard turns on while a text field is focused, so typed and composed text arrives as text
// events. The window host provides it while its window is open; with no window (headless, tests)
// nothing is provided and the calls do nothing. Frame thread.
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

// The host sets it when its window opens and clears it (an empty one) when the window closes.
void SetSystemTextInput(SystemTextInput input);
void StartSystemTextInput(float x, float y, float width, float height);
void StopSystemTextInput();
} // namespace platform
