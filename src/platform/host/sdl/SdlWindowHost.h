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
// In a page the browser owns the loop: Run hands one turn per animation frame to it and pauses it
// while no frame is needed.
//
// Only this host touches SDL video, so headless runs and tests never need a display.

#include "platform/host/FramePacer.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

union SDL_Event;

namespace platform
{
class Engine;
class SdlWakeUp;

class SdlWindowHost
{
public:
    struct Options
    {
        std::string Title = "Paperdoll";
        int LogicalWidth = 540;
        int LogicalHeight = 960;
        // 0: run until the window is closed (or the app quits).
        uint64_t Frames = 0;
        // After this many frames (with Frames 0: the last one), write what the window shows here.
        std::filesystem::path Screenshot;
        uint64_t ScreenshotFrame = 0;
        // Wait for events when no frame is needed (off: step at the display's pace, as with Frames).
        bool WaitWhenIdle = true;
        // When set, what every frame cost is written here (FrameLog).
        std::filesystem::path FrameLog;
    };

    explicit SdlWindowHost(Engine& engine);
    ~SdlWindowHost();
    SdlWindowHost(const SdlWindowHost&) = delete;
    SdlWindowHost& operator=(const SdlWindowHost&) = delete;

    // Opens the window; false (with a log line naming SDL's error) when no display can be used.
    bool Open(const Options& options);
    // Runs frames until the window closes, the app quits or options.Frames ran; returns the count.
    uint64_t Run();

    // Receives every SDL event before the host looks at it (the UI's event system attaches here).
    void SetEventHandler(std::function<void(const SDL_Event&)> handler)
    {
        m_EventHandler = std::move(handler);
    }

    // Writes what the window shows after the frame with this engine frame number is presented
    // (a script's captures in a window run).
    void MarkFrameForScreenshot(uint64_t frame, std::filesystem::path path)
    {
        m_Shots.emplace(frame, std::move(path));
    }

    // Asks the window for this size in logical points (a script's resize in a window run); the
    // screen follows when the window system has done it.
    void ResizeWindow(int logicalWidth, int logicalHeight);

    // Brings the window to the front and shows it if it was minimised (another start of the app
    // handed it a file).
    void Raise();

    // Mouse buttons released in the window so far.
    uint64_t ButtonReleases() const { return m_ButtonReleases; }

    // Waits for events made so far because no frame was needed (each ends at an event, a wake-up
    // or a due timer).
    // Any thread (a test's worker waits for the host to wait).
    uint64_t IdleWaits() const { return m_IdleWaits.load(); }

    // Drawable pixels of the window right now.
    int DrawableWidth() const;
    int DrawableHeight() const;

private:
    struct Window;
    struct Loop;
    void BeginLoop();
    // One turn of the loop: events, a frame, its present. Whether a new frame was presented;
    // nothing once the loop is to end.
    std::optional<bool> Step();
    // Ends the loop (the frame log, the last screenshot); the frames it ran.
    uint64_t EndLoop();
#if defined(__EMSCRIPTEN__)
    void BrowserTurn();
    void Resume();
    static int ResumeOnEvent(void* user, SDL_Event* event);
    bool m_Paused = false;
    long m_ResumeTimer = 0;
    std::vector<uint32_t> m_CanvasPixels; // the last frame as the canvas takes it
#endif
    void SyncScreenSize();
    void SyncRefreshRate();
    // After a frame: paces the loop, waiting for events when the engine needs no frame; returns
    // the longest frame time the next frame may advance by.
    double WaitForNextFrame(bool presented, uint64_t frames);
    void Present();
    bool WriteScreenshot(const std::filesystem::path& path);

    Engine& m_Engine;
    Options m_Options;
    std::unique_ptr<Window> m_Window;
    std::unique_ptr<SdlWakeUp> m_WakeUp;
    std::function<void(const SDL_Event&)> m_EventHandler;
    uint64_t m_PresentedVersion = 0;
    uint64_t m_ButtonReleases = 0;
    std::atomic<uint64_t> m_IdleWaits{0};
    std::multimap<uint64_t, std::filesystem::path> m_Shots;
    FramePacer m_Pacer;
    std::unique_ptr<Loop> m_Loop;
};
} // namespace platform
