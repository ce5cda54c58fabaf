#pragma once
// Scripted input for headless runs: pointer, wheel, key and text events at frame numbers, fed into
// Input at the start of those frames, and waits for conditions so that a script runs the same at
// any speed, size and content root. The format is printed by --help (FormatHelp); the parser is
// InputScriptParser's, and the objects named by "@Name" are found by SceneQuery.
//
// A script is a list of segments: the lines before the first wait, then the lines after each wait.
// Frames of the first segment are absolute; a wait ends its segment, and the next one's frames
// count from the frame the wait's condition held. Drags may run on past a wait: every step keeps
// the segment it was written in.
// Frame thread only, except SetKeySource, which any thread may call; the condition table is
// unlocked, and Parse reads it to check wait names. FormatHelp is a constant.

#include "platform/device/Clock.h"
#include "platform/device/ServiceRegistry.h"
#include "platform/ui/Input.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{
class SceneObject;

class InputScript
{
public:
    // The format description, for --help.
    static const char* FormatHelp();

    // Parses a script; on failure returns nothing and sets `error` to "NAME:LINE: what is wrong".
    static std::optional<InputScript> Parse(std::string_view text, std::string& error,
                                            std::string_view name = "script");
    static std::optional<InputScript> Load(const std::filesystem::path& path, std::string& error);

    // Conditions that "wait NAME" checks, besides the built-in scene and object ones, for as long
    // as the registration lasts. Process-wide; the app registers its own (the executable: "ready").
    // Registering a name again answers over the older one until the newer registration ends.
    [[nodiscard]] static ServiceRegistration RegisterCondition(const std::string& name,
                                                               std::function<bool()> holds);
    // Whether the registered condition `name` holds now; false for a name nobody registered (a
    // driver outside the app, such as a browser test, asks through this).
    static bool HoldsCondition(const std::string& name);

    // A key pressed on a keyboard the script does not drive (a window's), for "wait key".
    struct PressedKey
    {
        Input::Key Code = Input::Key::Unknown;
        std::string Character; // for Input::Key::Character
    };
    // Where "wait key" takes keys from: each call hands over the oldest key pressed and not taken
    // yet, or nothing. Process-wide like the conditions; a window run registers one for as long as
    // it lasts, and without one "wait key" is refused when the script is parsed.
    [[nodiscard]] static ServiceRegistration SetKeySource(std::function<std::optional<PressedKey>()> next);

    InputScript() = default;
    InputScript(InputScript&& other) noexcept;
    InputScript& operator=(InputScript&& other) noexcept;
    InputScript(const InputScript&) = delete;
    InputScript& operator=(const InputScript&) = delete;
    ~InputScript();

    // Frames that "capture" names before the first wait, in order (later ones are only known as
    // the run goes; the capture handler hears of every one).
    const std::vector<uint64_t>& CaptureFrames() const { return m_Captures; }
    // The last frame the first segment names (0 for an empty script).
    uint64_t LastFrame() const { return m_LastFrame; }
    // The frame of the first "quit" before any wait, if any.
    std::optional<uint64_t> QuitFrame() const { return m_Quit; }
    size_t EventCount() const { return m_Steps.size(); }
    // Does the script wait for conditions? Then its length is only known as it runs: it asks the
    // engine to quit one frame after its last line (or at its quit).
    bool HasWaits() const { return !m_Waits.empty(); }

    // Every line has been fed and every wait has held.
    bool Finished() const;
    // A wait timed out or a named object was missing: the message names the line. The script
    // stops feeding and asks the engine to quit.
    bool Failed() const { return !m_Failure.empty(); }
    const std::string& Failure() const { return m_Failure; }

    // Called when a "capture" line is fed, with the frame and the name it gives (empty: none).
    void SetCaptureHandler(std::function<void(uint64_t frame, const std::string& name)> handler)
    {
        m_OnCapture = std::move(handler);
    }
    // Called for "signal NAME [@OBJECT]", with the object's centre as a screen point when one is
    // named: how a script tells a driver outside the app (a window test) that it may go on.
    void SetSignalHandler(std::function<void(const std::string& name, std::optional<glm::vec2> at)> handler)
    {
        m_OnSignal = std::move(handler);
    }
    // A window's frames come as fast as the machine draws them, hundreds a second: there a wait's
    // frame limit also gives it at least that many sixtieths of a second, so a busy machine's
    // slower threads do not time it out. Off (headless, tests): the limit counts frames only.
    void SetRealTimeLimits(bool on) { m_RealTimeLimits = on; }

    // Called for "resize WxH"; by default the screen takes the new size at once.
    void SetResizeHandler(std::function<void(int width, int height)> handler)
    {
        m_OnResize = std::move(handler);
    }

    // Hands Input every event of the frames up to `frame` not handed over yet.
    void Feed(uint64_t frame);
    // Feeds by itself from now on, as each frame's input is read; until Detach or destruction.
    void Attach();
    void Detach();

    struct Coordinate
    {
        float Value = 0.0f;
        bool Percent = false;
    };
    struct Step
    {
        enum class Kind
        {
            Down,
            Move,
            Up,
            Wheel,
            Key,
            Text,
            Compose,
            FocusLost,
            FocusGained,
            Resize,
            Capture,
            Signal,
            Quit
        };
        // Within its segment: the first segment's are absolute frames, later ones count from the
        // frame the segment's wait held.
        uint64_t Frame = 0;
        size_t Segment = 0;
        size_t Line = 0;
        Kind Type = Kind::Move;
        int PointerId = Input::MousePointerId;
        Coordinate X, Y; // Resize: the new width and height
        // When set, the position is the centre of this named object (or, for a drag between two
        // named objects, a point between them: see Drag), found when the step is fed.
        std::string Target;
        int Drag = -1;      // index of the drag between named objects this step is part of
        float Along = 0.0f; // how far along that drag, 0 to 1
        float Steps = 0.0f;
        uint32_t Modifiers = 0;
        Input::Key KeyCode = Input::Key::Unknown;
        std::string Text; // Capture: the name of the picture; Signal: the signal's
        bool Tap = false; // Down, Up: half of a tap
    };
    const std::vector<Step>& Steps() const { return m_Steps; }

    struct Wait
    {
        enum class Kind
        {
            Scene,     // a scene of this name is loaded
            Active,    // a named object is active
            Inactive,  // no object of this name is active
            Size,      // the screen has this size (Argument "WxH")
            Condition, // a registered condition holds
            Gesture,   // a desktop wheel gesture has lifted its fingers (each wait takes one)
            Key,       // the key source hands over this key (Argument: its name)
            Settled    // a frame went by that drew nothing new, with nothing loading or resampling
        };
        Kind Type = Kind::Condition;
        std::string Argument;
        uint64_t Frame = 0; // where the wait starts, within its segment (its index)
        uint64_t Timeout = 0;
        size_t Line = 0;
        std::string Text; // the line as written, for the failure message
        PressedKey Key;   // Key: the key it waits for
    };
    const std::vector<Wait>& Waits() const { return m_Waits; }

private:
    struct NamedDrag
    {
        std::string From, To;
        bool Resolved = false;
        glm::vec2 Start{0.0f}, End{0.0f};
    };
    friend struct ScriptParser;

    // What the parser checks a script's waits against: the registered conditions, by name, and
    // whether a key source is set.
    static bool HasCondition(std::string_view name);
    static std::vector<std::string> ConditionNames();
    static bool HasKeySource();

    void Fail(size_t line, const std::string& message);
    bool FeedStep(Step& step, uint64_t frame);
    bool ResolvePosition(const Step& step, glm::vec2& position);
    // A press at a named object must reach it: fails the script naming what is in front instead.
    bool CheckPressLands(const Step& step, glm::vec2 position);
    // Holds, not yet, or nothing (no such condition). A key other than the one waited for fails
    // the script.
    std::optional<bool> CheckWait(const Wait& wait, uint64_t frame);
    bool Settled(uint64_t frame);

    std::string m_Name = "script";
    std::vector<Step> m_Steps; // by segment, then frame; lines in order within a frame
    std::vector<bool> m_Fed;
    size_t m_FirstUnfed = 0;
    std::vector<Wait> m_Waits; // wait i ends segment i
    std::vector<NamedDrag> m_Drags;
    // The frame each segment started at, for the segments that have started.
    std::vector<uint64_t> m_Bases{0};
    std::vector<uint64_t> m_Captures;
    uint64_t m_LastFrame = 0;
    std::optional<uint64_t> m_Quit;
    bool m_HasQuitStep = false;
    std::optional<uint64_t> m_FinishedAt;
    std::string m_Failure;
    std::function<void(uint64_t, const std::string&)> m_OnCapture;
    std::function<void(int, int)> m_OnResize;
    std::function<void(const std::string&, std::optional<glm::vec2>)> m_OnSignal;
    uint64_t m_Feeder = 0;
    // Desktop gestures that ended and that "wait gesture" has taken; the ones before the script
    // began count as taken.
    uint64_t m_GesturesTaken = 0;
    // For "wait settled": the frame of its previous check and the screen frames drawn by then.
    std::optional<std::pair<uint64_t, uint64_t>> m_SettleMark;
    bool m_RealTimeLimits = false;
    // When the newest segment's wait was first checked.
    std::optional<MonotonicClock::time_point> m_WaitStarted;
};
} // namespace platform
