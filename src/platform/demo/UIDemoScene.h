#pragma once
// A screen that shows the UI toolkit at work: sliced buttons with labels, a slider, a scrolling list
// with icons, English and Japanese text, an animated panel and text entry through the on-screen
// keyboard. It works with the mouse, touch, the wheel and the keyboard, and headless from a script.
// RegisterUIDemoScene may be called from any thread (it only registers a builder); the scene itself
// is built and runs on the frame thread.

namespace platform
{
// Registers the scene "UIDemo".
void RegisterUIDemoScene();
} // namespace platform
