#pragma once
// The device screen as the app sees it: size in pixels, density, safe area, and the frame image the
// renderer draws for it. Hosts set the size (window size in drawable pixels, or --size headless) and
// present or write the frame. Screen coordinates have their origin at the bottom-left.
// Frame thread only: the screen's state is unlocked, and hosts and the renderer both run on the
// frame thread.

#include "platform/render/Rect.h"
#include "platform/render/Surface.h"

#include <cstdint>

namespace platform
{
class Screen
{
public:
    static int Width();
    static int Height();
    // Dots per inch; 160 is density 1 (one logical point per pixel).
    static float Dpi();
    static float Density() { return Dpi() / 160.0f; }
    // The area not covered by notches or system bars, in screen pixels. Follows the size unless a
    // host set its own.
    static Rect SafeArea();

    // Host side.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static void SetSafeArea(const Rect& area);
    static void ResetSafeArea();

    // The latest frame (premultiplied ARGB32, rows top first), Width() x Height() once the renderer
    // has drawn one; empty before.
    static const Surface& Frame();
    // Advances each time the renderer drew a new frame; a host presents only when it changed.
    static uint64_t FrameVersion();

    // Renderer side: the frame to draw into, reallocated when the size changed.
    static const Surface& PrepareFrame();
    static void MarkFrameChanged();
};
} // namespace platform
