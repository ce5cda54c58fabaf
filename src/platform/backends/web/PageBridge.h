#pragma once
// What the page (web/shell/shell.js) and the app's UI say to each other beyond files: the phone's
// own keyboard through the page's hidden text field, the safe-area insets of a notched screen, the
// browser's full screen, and where a named object is on the canvas (how the browser tests tap
// controls by name, as input scripts do with "@Name").
// Frame thread only: a page has no other thread, and the page's callbacks arrive on it.

#include "platform/ui/SystemTextInput.h"

namespace platform::web
{
// The system text input of a page: focusing the hidden field shows a phone's keyboard and lets an
// input method compose into it; what it commits or composes arrives as Input text events. It is
// registered (RegisterSystemTextInput) once the page is ready, after the window opened.
SystemTextInput PageTextInput();
// Asks the browser for its full screen (on) or leaves it; installed as the system full screen
// (SetSystemFullScreen) with the text input. The browser grants it only shortly after a tap, which
// is when the app asks.
void SetPageFullScreen(bool on);
} // namespace platform::web
