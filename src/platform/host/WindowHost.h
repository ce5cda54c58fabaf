#pragma once
// The host of a run with a window: it opens the window (a desktop window, or a page's canvas),
// turns the window system's input into Input calls, runs the engine's frames and shows what the
// renderer drew. The build chooses the backend; the app only ever sees this interface.
//
// The loop is expressed one frame at a time, because not every target lets the app own its loop:
// a desktop host calls RunFrame and WaitForNextFrame in a loop of its own (Run), while a page
// calls RunFrame once per animation frame and stops asking while SecondsUntilNextFrame says no
// frame is needed. Frame thread only, unless a member says otherwise.
#include "platform/ui/Input.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform
{
class Engine;

class WindowHost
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
        // Wait for input when no frame is needed (off: step at the display's pace, as with Frames).
        bool WaitWhenIdle = true;
        // When set, what every frame cost is written here (FrameLog).
        std::filesystem::path FrameLog;
    };
    using KeyListener = std::function<void(Input::Key key, const std::string& character)>;

    virtual ~WindowHost() = default;
    WindowHost() = default;
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Opens the window; false (with a log line saying why) when no display can be used.
    virtual bool Open(const Options& options) = 0;
    // One frame: the input that arrived since the last one, the engine's frame, the present and
    // any screenshot due. False once the run is over (the window closed, the app quit or
    // options.Frames ran); call Finish then.
    virtual bool RunFrame() = 0;
    // Between frames: waits until the next frame is due (input, a wake-up, a timer, the display's
    // pace). A page never calls it: it asks SecondsUntilNextFrame instead.
    virtual void WaitForNextFrame() = 0;
    // How long no frame is needed (0: one is needed now; infinity: not before input or a wake-up).
    virtual double SecondsUntilNextFrame() const = 0;
    // Ends the run (the last screenshot, the frame log); the number of frames run.
    virtual uint64_t Finish() = 0;

    // Frames until the run is over; the number run. The desktop's loop; a page's host hands the
    // loop to the browser instead and does not return.
    virtual uint64_t Run()
    {
        while (RunFrame())
            WaitForNextFrame();
        return Finish();
    }

    // Hears each key press passed on, once per press (not the repeats of a held key): how a window
    // run tells its script which key a driver outside the app sent.
    virtual void SetKeyListener(KeyListener listener) = 0;
    // Writes what the window shows after the frame with this engine frame number is presented.
    virtual void MarkFrameForScreenshot(uint64_t frame, std::filesystem::path path) = 0;
    // Asks the window for this size in logical points; the screen follows when the window system
    // has done it.
    virtual void ResizeWindow(int logicalWidth, int logicalHeight) = 0;
    // Brings the window to the front and shows it if it was minimised.
    virtual void Raise() = 0;
    // Mouse buttons released in the window so far.
    virtual uint64_t ButtonReleases() const = 0;
    // Waits made so far because no frame was needed. Any thread.
    virtual uint64_t IdleWaits() const = 0;
    // Drawable pixels of the window right now.
    virtual int DrawableWidth() const = 0;
    virtual int DrawableHeight() const = 0;
};

// The build's window host for `engine`.
std::unique_ptr<WindowHost> MakeWindowHost(Engine& engine);
} // namespace platform
