#include "platform/ui/InputScript.h"

#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <fstream>
#include <sstream>

namespace platform
{
namespace
{
constexpr const char* Help = R"(Input script (--script FILE): one event per line, FRAME COMMAND [ARGUMENTS].
Blank lines and lines starting with # are skipped. FRAME is the frame the event arrives in (the
first frame is 1), or +N: N frames after the previous line's frame. Frames never go back.
Positions X Y are pixels of the frame image from its top-left corner (as read off a PNG that --out
wrote); a number ending in % is that share of the screen's width or height. POINTER is "mouse" or
a finger number (0, 1, ...).
  down POINTER X Y             press
  move POINTER X Y             move
  up POINTER X Y               release
  tap X Y [POINTER]            press and release in the same frame (default: the mouse)
  drag POINTER X0 Y0 X1 Y1 FRAMES
                               press at X0 Y0, move evenly to X1 Y1 over FRAMES frames, release
  wheel X Y STEPS [shift]      mouse wheel (positive: away from the user); shift rotates
  key NAME [shift] [ctrl] [alt]
                               enter, escape, backspace, delete, tab, left, right, up, down,
                               home, end, space, or one printable character (also typed)
  text TEXT                    typed text: the rest of the line, UTF-8
  compose TEXT                 IME composition in progress (the rest of the line; none ends it)
  focus-lost | focus-gained    the window loses or regains focus
  capture                      write this frame as a PNG (with --out)
  quit                         stop after this frame
Example:
  10 tap 50% 50%
  +5 text Alice
  +1 key enter
  +2 capture
)";

// Frames beyond this are a typo, not a plan: a day at 60 frames a second.
constexpr uint64_t MaxFrame = 60ull * 60 * 60 * 24;

struct Line
{
    std::string_view Text;
    std::vector<std::string_view> Words;
    // Where each word starts in Text, for commands that take the rest of the line.
    std::vector<size_t> Starts;
};

Line Split(std::string_view text)
{
    Line line{text, {}, {}};
    size_t at = 0;
    while (at < text.size())
    {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            ++at;
        if (at >= text.size())
            break;
        size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t')
            ++end;
        line.Words.push_back(text.substr(at, end - at));
        line.Starts.push_back(at);
        at = end;
    }
    return line;
}

bool ParseUnsigned(std::string_view word, uint64_t& value)
{
    if (word.empty())
        return false;
    auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value);
    return status == std::errc() && end == word.data() + word.size();
}

bool ParseFloat(std::string_view word, float& value)
{
    if (word.empty())
        return false;
    auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value);
    return status == std::errc() && end == word.data() + word.size() && std::isfinite(value);
}

bool ParseCoordinate(std::string_view word, InputScript::Coordinate& out)
{
    out.Percent = !word.empty() && word.back() == '%';
    if (out.Percent)
        word.remove_suffix(1);
    return ParseFloat(word, out.Value);
}

bool ParsePointer(std::string_view word, int& id)
{
    if (word == "mouse")
    {
        id = Input::MousePointerId;
        return true;
    }
    uint64_t finger = 0;
    if (!ParseUnsigned(word, finger) || finger >= static_cast<uint64_t>(Input::FirstSyntheticPointerId))
        return false;
    id = static_cast<int>(finger);
    return true;
}

bool ParseModifier(std::string_view word, uint32_t& modifiers)
{
    if (word == "shift")
        modifiers |= Input::Shift;
    else if (word == "ctrl")
        modifiers |= Input::Ctrl;
    else if (word == "alt")
        modifiers |= Input::Alt;
    else
        return false;
    return true;
}

bool ParseKey(std::string_view word, Input::Key& key, std::string& typed)
{
    static const std::pair<std::string_view, Input::Key> names[] = {
        {"enter", Input::Key::Enter}, {"return", Input::Key::Enter},        {"escape", Input::Key::Escape},
        {"esc", Input::Key::Escape},  {"backspace", Input::Key::Backspace}, {"delete", Input::Key::Delete},
        {"tab", Input::Key::Tab},     {"left", Input::Key::Left},           {"right", Input::Key::Right},
        {"up", Input::Key::Up},       {"down", Input::Key::Down},           {"home", Input::Key::Home},
        {"end", Input::Key::End},     {"space", Input::Key::Space}};
    for (const auto& [name, value] : names)
        if (word == name)
        {
            key = value;
            typed = value == Input::Key::Space ? " " : "";
            return true;
        }
    if (word.size() == 1 && word[0] > 32 && word[0] < 127)
    {
        key = Input::Key::Character;
        typed = std::string(word);
        return true;
    }
    return false;
}

glm::vec2 ToScreen(const InputScript::Coordinate& x, const InputScript::Coordinate& y)
{
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    // Whole pixel numbers name pixels: their centres are half a pixel in.
    const float fromLeft = x.Percent ? x.Value * 0.01f * w : x.Value + 0.5f;
    const float fromTop = y.Percent ? y.Value * 0.01f * h : y.Value + 0.5f;
    return {fromLeft, h - fromTop};
}
} // namespace

const char* InputScript::FormatHelp()
{
    return Help;
}

InputScript::InputScript(InputScript&& other) noexcept
    : m_Steps(std::move(other.m_Steps)), m_Next(other.m_Next), m_Captures(std::move(other.m_Captures)),
      m_LastFrame(other.m_LastFrame), m_Quit(other.m_Quit)
{
    const bool attached = other.m_Feeder != 0;
    other.Detach();
    if (attached)
        Attach();
}

InputScript& InputScript::operator=(InputScript&& other) noexcept
{
    if (this == &other)
        return *this;
    Detach();
    const bool attached = other.m_Feeder != 0;
    other.Detach();
    m_Steps = std::move(other.m_Steps);
    m_Next = other.m_Next;
    m_Captures = std::move(other.m_Captures);
    m_LastFrame = other.m_LastFrame;
    m_Quit = other.m_Quit;
    if (attached)
        Attach();
    return *this;
}

InputScript::~InputScript()
{
    Detach();
}

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string& error,
                                              std::string_view name)
{
    InputScript script;
    uint64_t previousFrame = 0;
    size_t lineNumber = 0;
    auto fail = [&](const std::string& message)
    {
        error = fmt::format("{}:{}: {}", name, lineNumber, message);
        return std::optional<InputScript>{};
    };
    while (!text.empty())
    {
        const size_t newline = text.find('\n');
        std::string_view raw = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        ++lineNumber;
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        const Line line = Split(raw);
        if (line.Words.empty() || line.Words[0].front() == '#')
            continue;
        if (line.Words.size() < 2)
            return fail(fmt::format("\"{}\" needs a command after the frame", line.Words[0]));

        // The frame.
        std::string_view frameWord = line.Words[0];
        const bool relative = frameWord.front() == '+';
        if (relative)
            frameWord.remove_prefix(1);
        uint64_t frame = 0;
        if (!ParseUnsigned(frameWord, frame))
            return fail(fmt::format("\"{}\" is not a frame number (N or +N)", line.Words[0]));
        if (relative)
            frame += previousFrame;
        if (frame < 1)
            return fail("frames start at 1");
        if (frame > MaxFrame)
            return fail(fmt::format("frame {} is beyond {} (a day of frames)", frame, MaxFrame));
        if (frame < previousFrame)
            return fail(
                fmt::format("frame {} comes before the previous line's frame {}", frame, previousFrame));
        previousFrame = frame;
        script.m_LastFrame = std::max(script.m_LastFrame, frame);

        const std::string_view command = line.Words[1];
        const size_t arguments = line.Words.size() - 2;
        auto word = [&](size_t i) { return line.Words[i + 2]; };
        auto rest = [&]() -> std::string
        {
            if (line.Words.size() < 3)
                return {};
            return std::string(raw.substr(line.Starts[2]));
        };
        auto expect = [&](size_t min, size_t max, const char* usage) -> bool
        {
            if (arguments < min || arguments > max)
            {
                error = fmt::format("{}:{}: {} expects: {}", name, lineNumber, command, usage);
                return false;
            }
            return true;
        };
        Step step;
        step.Frame = frame;

        if (command == "down" || command == "move" || command == "up")
        {
            if (!expect(3, 3, "POINTER X Y"))
                return std::nullopt;
            if (!ParsePointer(word(0), step.PointerId))
                return fail(fmt::format("\"{}\" is not a pointer (mouse, or a finger number)", word(0)));
            if (!ParseCoordinate(word(1), step.X) || !ParseCoordinate(word(2), step.Y))
                return fail(fmt::format("\"{} {}\" is not a position (numbers, optionally with %)", word(1),
                                        word(2)));
            step.Type = command == "down" ? Step::Kind::Down
                                          : (command == "move" ? Step::Kind::Move : Step::Kind::Up);
            script.m_Steps.push_back(step);
        }
        else if (command == "tap")
        {
            if (!expect(2, 3, "X Y [POINTER]"))
                return std::nullopt;
            if (!ParseCoordinate(word(0), step.X) || !ParseCoordinate(word(1), step.Y))
                return fail(fmt::format("\"{} {}\" is not a position (numbers, optionally with %)", word(0),
                                        word(1)));
            if (arguments == 3 && !ParsePointer(word(2), step.PointerId))
                return fail(fmt::format("\"{}\" is not a pointer (mouse, or a finger number)", word(2)));
            step.Type = Step::Kind::Down;
            script.m_Steps.push_back(step);
            step.Type = Step::Kind::Up;
            script.m_Steps.push_back(step);
        }
        else if (command == "drag")
        {
            if (!expect(6, 6, "POINTER X0 Y0 X1 Y1 FRAMES"))
                return std::nullopt;
            Coordinate x0, y0, x1, y1;
            uint64_t frames = 0;
            if (!ParsePointer(word(0), step.PointerId))
                return fail(fmt::format("\"{}\" is not a pointer (mouse, or a finger number)", word(0)));
            if (!ParseCoordinate(word(1), x0) || !ParseCoordinate(word(2), y0) ||
                !ParseCoordinate(word(3), x1) || !ParseCoordinate(word(4), y1))
                return fail("drag needs two positions (numbers, optionally with %)");
            if (x0.Percent != x1.Percent || y0.Percent != y1.Percent)
                return fail("both ends of a drag use the same units (pixels or %)");
            if (!ParseUnsigned(word(5), frames) || frames < 1 || frames > 100000)
                return fail(fmt::format("\"{}\" is not a frame count from 1 to 100000", word(5)));
            step.Type = Step::Kind::Down;
            step.X = x0;
            step.Y = y0;
            script.m_Steps.push_back(step);
            for (uint64_t k = 1; k <= frames; ++k)
            {
                const float t = static_cast<float>(k) / static_cast<float>(frames);
                step.Type = Step::Kind::Move;
                step.Frame = frame + k;
                step.X = {x0.Value + (x1.Value - x0.Value) * t, x0.Percent};
                step.Y = {y0.Value + (y1.Value - y0.Value) * t, y0.Percent};
                script.m_Steps.push_back(step);
            }
            step.Type = Step::Kind::Up;
            script.m_Steps.push_back(step);
            script.m_LastFrame = std::max(script.m_LastFrame, frame + frames);
        }
        else if (command == "wheel")
        {
            if (!expect(3, 6, "X Y STEPS [shift] [ctrl] [alt]"))
                return std::nullopt;
            if (!ParseCoordinate(word(0), step.X) || !ParseCoordinate(word(1), step.Y))
                return fail(fmt::format("\"{} {}\" is not a position (numbers, optionally with %)", word(0),
                                        word(1)));
            if (!ParseFloat(word(2), step.Steps))
                return fail(fmt::format("\"{}\" is not a number of wheel steps", word(2)));
            for (size_t i = 3; i < arguments; ++i)
                if (!ParseModifier(word(i), step.Modifiers))
                    return fail(fmt::format("\"{}\" is not a modifier (shift, ctrl, alt)", word(i)));
            step.Type = Step::Kind::Wheel;
            script.m_Steps.push_back(step);
        }
        else if (command == "key")
        {
            if (!expect(1, 4, "NAME [shift] [ctrl] [alt]"))
                return std::nullopt;
            if (!ParseKey(word(0), step.KeyCode, step.Text))
                return fail(
                    fmt::format("\"{}\" is not a key (enter, escape, backspace, delete, tab, left, right, "
                                "up, down, home, end, space, or one character)",
                                word(0)));
            for (size_t i = 1; i < arguments; ++i)
                if (!ParseModifier(word(i), step.Modifiers))
                    return fail(fmt::format("\"{}\" is not a modifier (shift, ctrl, alt)", word(i)));
            step.Type = Step::Kind::Key;
            script.m_Steps.push_back(step);
        }
        else if (command == "text")
        {
            step.Text = rest();
            if (step.Text.empty())
                return fail("text needs the text to type after it");
            step.Type = Step::Kind::Text;
            script.m_Steps.push_back(step);
        }
        else if (command == "compose")
        {
            step.Text = rest();
            step.Type = Step::Kind::Compose;
            script.m_Steps.push_back(step);
        }
        else if (command == "focus-lost" || command == "focus-gained" || command == "capture" ||
                 command == "quit")
        {
            if (!expect(0, 0, "no arguments"))
                return std::nullopt;
            if (command == "capture")
            {
                if (script.m_Captures.empty() || script.m_Captures.back() != frame)
                    script.m_Captures.push_back(frame);
                continue;
            }
            if (command == "quit")
            {
                if (!script.m_Quit)
                    script.m_Quit = frame;
                step.Type = Step::Kind::Quit;
            }
            else
                step.Type = command == "focus-lost" ? Step::Kind::FocusLost : Step::Kind::FocusGained;
            script.m_Steps.push_back(step);
        }
        else
            return fail(
                fmt::format("unknown command \"{}\" (down, move, up, tap, drag, wheel, key, text, compose, "
                            "focus-lost, focus-gained, capture, quit)",
                            command));
    }
    // Drags reach into later frames; keep each frame's events in the order they were written.
    std::stable_sort(script.m_Steps.begin(), script.m_Steps.end(),
                     [](const Step& a, const Step& b) { return a.Frame < b.Frame; });
    return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = fmt::format("{}: cannot be read", path.string());
        return std::nullopt;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    return Parse(contents.str(), error, path.string());
}

void InputScript::Feed(uint64_t frame)
{
    Input& input = Input::Instance();
    for (; m_Next < m_Steps.size() && m_Steps[m_Next].Frame <= frame; ++m_Next)
    {
        const Step& step = m_Steps[m_Next];
        switch (step.Type)
        {
        case Step::Kind::Down:
            input.PointerDown(step.PointerId, ToScreen(step.X, step.Y));
            break;
        case Step::Kind::Move:
            input.PointerMove(step.PointerId, ToScreen(step.X, step.Y));
            break;
        case Step::Kind::Up:
            input.PointerUp(step.PointerId, ToScreen(step.X, step.Y));
            break;
        case Step::Kind::Wheel:
            input.Wheel(ToScreen(step.X, step.Y), {0.0f, step.Steps}, step.Modifiers);
            break;
        case Step::Kind::Key:
            input.KeyDown(step.KeyCode, step.Modifiers, step.Text);
            if (!step.Text.empty())
                input.TextInput(step.Text);
            break;
        case Step::Kind::Text:
            input.TextInput(step.Text);
            break;
        case Step::Kind::Compose:
        {
            int codePoints = 0;
            for (const char c : step.Text)
                codePoints += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
            input.TextEditing(step.Text, codePoints);
            break;
        }
        case Step::Kind::FocusLost:
            input.FocusLost();
            break;
        case Step::Kind::FocusGained:
            input.FocusGained();
            break;
        case Step::Kind::Quit:
            if (Engine::Exists())
                Engine::Current().RequestQuit();
            break;
        }
    }
}

void InputScript::Attach()
{
    if (m_Feeder == 0)
        m_Feeder = Input::Instance().AddFeeder([this](uint64_t frame) { Feed(frame); });
}

void InputScript::Detach()
{
    if (m_Feeder != 0)
        Input::Instance().RemoveFeeder(m_Feeder);
    m_Feeder = 0;
}
} // namespace platform
