#pragma once
// The desktop host: a resizable portrait window that runs the frame loop and shows the frames the
// renderer draws. HiDPI aware: the screen the app sees has the window's drawable pixels, and its
// density says how many of them a logical point takes. Each new frame goes to the window through one
// streaming texture; a frame the renderer skipped (nothing changed) is not presented again.
//
// Between frames the host asks the engine when the next one is needed and, until then, waits for
// events (SDL_WaitEventTimeout) instead of running frames that would draw the same picture; work
// finished on other threads wakes it through an SdlWakeUp. A run with a frame count keeps
// stepping, so it takes as long as it always did. Frames never come faster than the display's
// refresh rate (60 when SDL cannot tell): without a present that waits for vsync, the host sleeps
// until the next frame's turn (FramePacer).
//
// Only this host touches SDL video, so headless runs and tests never need a display.
// Frame thread only, like every WindowHost: the thread that opens the window runs its frames; other
// threads reach it only through the MainThreadQueue, whose posts wake it.

#include "platform/backends/sdl/SdlInput.h"
#include "platform/device/Clock.h"
#include "platform/host/FrameLog.h"
#include "platform/host/FramePacer.h"
#include "platform/host/WindowHost.h"
#include "platform/ui/SystemTextInput.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;

namespace platform
{
class Engine;
class SdlWakeUp;

class SdlWindowHost final : public WindowHost
{
public:
    explicit SdlWindowHost(Engine& engine);
    ~SdlWindowHost() override;

    bool Open(const Options& options) override;
    bool RunFrame() override;
    void WaitForNextFrame() override;
    double SecondsUntilNextFrame() const override;
    uint64_t Finish() override;

    void SetKeyListener(KeyListener listener) override { m_Input.SetKeyListener(std::move(listener)); }
    // Receives every SDL event before the host looks at it (tests watch the event stream here).
    void SetEventHandler(std::function<void(const SDL_Event&)> handler)
    {
        m_EventHandler = std::move(handler);
    }
    void MarkFrameForScreenshot(uint64_t frame, std::filesystem::path path) override
    {
        m_Shots.emplace(frame, std::move(path));
    }
    void ResizeWindow(int logicalWidth, int logicalHeight) override;
    void Raise() override;
    uint64_t ButtonReleases() const override { return m_ButtonReleases; }
    uint64_t IdleWaits() const override { return m_IdleWaits.load(); }
    int DrawableWidth() const override;
    int DrawableHeight() const override;
#if defined(__EMSCRIPTEN__)
    // The page's loop: handed to the browser, never returns.
    uint64_t Run() override;
#endif

private:
#if defined(__EMSCRIPTEN__)
    void BrowserTurn();
    void Resume();
    static int ResumeOnEvent(void* user, SDL_Event* event);
    bool m_Paused = false;
    long m_ResumeTimer = 0;
    std::vector<uint32_t> m_CanvasPixels; // the last frame as the canvas takes it
#endif
    struct Window;
    void SyncScreenSize();
    void SyncRefreshRate();
    // The events that came since the last frame, each to the input and the host; false once the
    // window was closed.
    bool TakeEvents();
    void Present();
    bool WriteScreenshot(const std::filesystem::path& path);

    Engine& m_Engine;
    Options m_Options;
    std::unique_ptr<Window> m_Window;
    std::unique_ptr<SdlWakeUp> m_WakeUp;
    SdlInput m_Input;
    ServiceRegistration m_TextInput; // while the window is open
    std::function<void(const SDL_Event&)> m_EventHandler;
    uint64_t m_PresentedVersion = 0;
    uint64_t m_ButtonReleases = 0;
    std::atomic<uint64_t> m_IdleWaits{0};
    std::multimap<uint64_t, std::filesystem::path> m_Shots;
    FramePacer m_Pacer;
    FrameLog m_Log;
    // The loop's state between frames.
    uint64_t m_Frames = 0;
    bool m_Started = false;
    bool m_Closed = false;
    bool m_Presented = false; // the last frame showed something new
    double m_MaxDelta = 0.1;  // the longest time the next frame may advance by
    MonotonicClock::time_point m_Last;
};
} // namespace platform
