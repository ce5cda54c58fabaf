#pragma once
// Scripted input for headless runs: pointer, wheel, key and text events at frame numbers, fed into
// Input at the start of those frames. The format (also printed by --help):
//
//   One event per line: FRAME COMMAND [ARGUMENTS]. Blank lines and lines starting with # are
//   skipped. FRAME is the frame the event arrives in (the first frame is 1), or +N: N frames after
//   the previous line's frame. Frames never go back.
//   Positions X Y are pixels of the frame image, from its top-left corner, as read off a PNG that
//   --out wrote; a number ending in % is that share of the screen's width or height.
//   POINTER is "mouse" or a finger number (0, 1, ...).
//
//     down POINTER X Y          press
//     move POINTER X Y          move
//     up POINTER X Y            release
//     tap X Y [POINTER]         press and release in the same frame (default: the mouse)
//     drag POINTER X0 Y0 X1 Y1 FRAMES
//                               press at X0 Y0, move evenly to X1 Y1 over FRAMES frames, release
//     wheel X Y STEPS [shift]   mouse wheel (positive: away from the user); shift rotates
//     key NAME [shift] [ctrl] [alt]
//                               enter, escape, backspace, delete, tab, left, right, up, down,
//                               home, end, space, or one printable character (also typed)
//     text TEXT                 typed text: the rest of the line, UTF-8
//     compose TEXT              IME composition in progress (the rest of the line; none ends it)
//     focus-lost | focus-gained the window loses or regains focus
//     capture                   write this frame as a PNG (with --out)
//     quit                      stop after this frame
//
//   Example: tap the middle of the screen at frame 10, type a name, confirm, save the frame.
//     10 tap 50% 50%
//     +5 text Alice
//     +1 key enter
//     +2 capture

#include "platform/ui/Input.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{
class InputScript
{
public:
    // The format description above, for --help.
    static const char* FormatHelp();

    // Parses a script; on failure returns nothing and sets `error` to "NAME:LINE: what is wrong".
    static std::optional<InputScript> Parse(std::string_view text, std::string& error,
                                            std::string_view name = "script");
    static std::optional<InputScript> Load(const std::filesystem::path& path, std::string& error);

    InputScript() = default;
    InputScript(InputScript&& other) noexcept;
    InputScript& operator=(InputScript&& other) noexcept;
    InputScript(const InputScript&) = delete;
    InputScript& operator=(const InputScript&) = delete;
    ~InputScript();

    // Frames that "capture" names, in order.
    const std::vector<uint64_t>& CaptureFrames() const { return m_Captures; }
    // The last frame the script names (0 for an empty script).
    uint64_t LastFrame() const { return m_LastFrame; }
    // The frame of the first "quit", if any.
    std::optional<uint64_t> QuitFrame() const { return m_Quit; }
    size_t EventCount() const { return m_Steps.size(); }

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
            Quit
        };
        uint64_t Frame = 0;
        Kind Type = Kind::Move;
        int PointerId = Input::MousePointerId;
        Coordinate X, Y;
        float Steps = 0.0f;
        uint32_t Modifiers = 0;
        Input::Key KeyCode = Input::Key::Unknown;
        std::string Text;
    };
    const std::vector<Step>& Steps() const { return m_Steps; }

private:
    std::vector<Step> m_Steps; // in frame order
    size_t m_Next = 0;
    std::vector<uint64_t> m_Captures;
    uint64_t m_LastFrame = 0;
    std::optional<uint64_t> m_Quit;
    uint64_t m_Feeder = 0;
};
} // namespace platform
