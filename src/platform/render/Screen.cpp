/*
 * Keeps one record of the screen's size, density, safe area and frame image behind static
 * accessors. Changing the size or density marks a frame change only when the value differs. A
 * resize leaves the old image in place until PrepareFrame next runs, and MarkFrameChanged then
 * advances the version separately.
 */
#include "platform/render/Screen.h"

#include "platform/device/Assert.h"
#include "platform/scene/FrameChanges.h"

#include <optional>

namespace platform
{
namespace
{
struct ScreenState
{
    int Width = 540;
    int Height = 960;
    float Dpi = 160.0f;
    // Empty means no override, so SafeArea() derives the full screen from the current size and
    // follows later resizes.
    std::optional<Rect> SafeArea;
    Surface Frame;
    uint64_t FrameVersion = 0;
};

ScreenState& State()
{
    // Built on the first call, so code running during static initialisation can already use it.
    static ScreenState state;
    return state;
}
} // namespace

int Screen::Width()
{
    return State().Width;
}
int Screen::Height()
{
    return State().Height;
}
float Screen::Dpi()
{
    return State().Dpi;
}

Rect Screen::SafeArea()
{
    const ScreenState& s = State();
    return s.SafeArea ? *s.SafeArea : Rect(0, 0, static_cast<float>(s.Width), static_cast<float>(s.Height));
}

void Screen::SetSize(int width, int height)
{
    PD_ASSERT(width > 0 && height > 0, "Screen::SetSize: a screen has at least one pixel each way");
    if (State().Width != width || State().Height != height)
        FrameChanges::Mark();
    State().Width = width;
    State().Height = height;
}

void Screen::SetDpi(float dpi)
{
    PD_ASSERT(dpi > 0.0f, "Screen::SetDpi: pass a positive density");
    if (State().Dpi != dpi)
        FrameChanges::Mark(); // layouts scale by it
    State().Dpi = dpi;
}

void Screen::SetSafeArea(const Rect& area)
{
    State().SafeArea = area;
    FrameChanges::Mark();
}
void Screen::ResetSafeArea()
{
    State().SafeArea.reset();
    FrameChanges::Mark();
}

const Surface& Screen::Frame()
{
    return State().Frame;
}
uint64_t Screen::FrameVersion()
{
    return State().FrameVersion;
}

const Surface& Screen::PrepareFrame()
{
    ScreenState& s = State();
    // An image of the right size is reused with its old pixels still in it.
    if (!s.Frame || s.Frame.Width() != s.Width || s.Frame.Height() != s.Height)
        s.Frame = Surface(s.Width, s.Height);
    return s.Frame;
}

void Screen::MarkFrameChanged()
{
    ++State().FrameVersion;
}
} // namespace platform
