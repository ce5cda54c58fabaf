#pragma once
// The window system's own full screen, which the app's full-screen control asks for along with its
// own full-screen layout. A page's host provides it (the browser's full screen, which hides its
// address bar and a phone's system bars); a desktop window keeps its size, so with nothing
// provided the call does nothing. Frame thread.
#include <functional>

namespace platform
{
// The host sets it when its window opens and clears it (an empty function) when the window closes.
void SetSystemFullScreen(std::function<void(bool on)> enter);
void RequestSystemFullScreen(bool on);
} // namespace platform
