/*
 * Turns script text into an InputScript holding steps (input events at frames) and waits.
 * InputScript::Parse cuts the text into lines; for each one, ScriptParser works out the frame,
 * looks the command up in a table and calls its parser, which appends to the script. The frame and
 * segment carried from line to line give a step its place: a wait closes the current segment, and
 * frames then count from zero again. The first bad line ends parsing with a message and no script.
 * Once all lines are read, the steps are sorted, because a drag writes steps into frames that
 * later lines also use. Conditions and the key source must be registered before parsing, since
 * wait names are checked against them here.
 */
#include "platform/ui/InputScriptParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <fstream>
#include <span>
#include <sstream>

namespace platform
{
namespace
{
constexpr const char* Help = R"(Input script (--script FILE): one line each, FRAME COMMAND [ARGUMENTS].
Blank lines and lines starting with # are skipped. FRAME is the frame the line acts in (the first
frame is 1), or +N: N frames after the previous line's frame. Frames never go back. After a wait,
frames are +N only and count from the frame its condition held, so a script runs the same however
long loading takes.
Positions X Y are pixels of the frame image from its top-left corner (as read off a PNG that --out
wrote); a number ending in % is that share of the screen's width or height. @NAME instead of X Y is
the centre of the named object on screen, wherever the layout put it: @Parent/Name also names its
parent, @Name#2 the second active object of that name. POINTER is "mouse" or a finger number.
  down POINTER X Y             press
  move POINTER X Y             move
  up POINTER X Y               release
  tap X Y [POINTER]            press and release in the same frame (default: the mouse)
  tap @NAME [POINTER]          a press at @NAME (tap, down) fails the run when something else
                               is in front of it there and would take it ("tap @NAME landed on
                               @OTHER": a loading indicator, a dialog's backdrop)
  drag POINTER X0 Y0 X1 Y1 FRAMES
  drag POINTER @FROM @TO FRAMES
                               press at the start, move evenly to the end over FRAMES frames,
                               release there
  wheel X Y STEPS [shift]      mouse wheel (positive: away from the user); shift rotates
  key NAME [shift] [ctrl] [alt]
                               enter, escape, backspace, delete, tab, left, right, up, down,
                               home, end, space, or one printable character (also typed)
  text TEXT                    typed text: the rest of the line, UTF-8
  compose TEXT                 IME composition in progress (the rest of the line; none ends it)
  focus-lost | focus-gained    the window loses or regains focus
  resize WIDTHxHEIGHT          the screen takes this size, as when a window is resized (in a
                               window run the window is asked to take it)
  signal NAME [@OBJECT]        with --out: write the file NAME there, holding the object's centre
                               in window points ("X Y"), for a driver outside the app to act on
  wait scene NAME [FRAMES]     until the scene is loaded
  wait active @NAME [FRAMES]   until the named object is active
  wait inactive @NAME [FRAMES] until no object of that name is active
  wait size WIDTHxHEIGHT [FRAMES]
                               until the screen has this size (a window resized from outside)
  wait ready [FRAMES]          until the content is loaded and the app takes input
  wait settled [FRAMES]        until a frame has gone by that drew nothing new, with nothing
                               loading or being decoded and no picture still being resampled
                               in the background
                               (what to wait for before comparing a window's frame after a
                               gesture, or capturing a screen that loaded something)
  wait gesture [FRAMES]        until the fingers a wheel turn made up have lifted, once the wheel
                               rested (each wait takes one gesture)
  wait click [FRAMES]          in a window: until a mouse button is released (each wait takes one)
  wait opened [FRAMES]         until the app has taken a file given from outside (--open, a drop,
                               another start's --open) (each wait takes one)
  wait key NAME [FRAMES]       in a window: until a key is pressed (each wait takes one); a key
                               other than NAME (as for key, without modifiers) fails the run
                               Each wait fails the run (exit status 1, naming its line) when its
                               condition has not held after FRAMES frames (default 600); in a
                               window, not before FRAMES/60 seconds either.
  capture [NAME]               write this frame as NAME.png, or frame-N.png (with --out)
  quit                         stop after this frame; with no quit, a script that waits ends
                               one frame after its last line (one that does not: not before
                               --frames, or the 60th frame)
Example:
  1 wait ready
  +1 tap @NameButton
  +5 text Alice
  +1 key enter
  +2 capture named
)";

// Frames beyond this are a typo, not a plan: a day at 60 frames a second.
constexpr uint64_t MaxFrame = 60ull * 60 * 60 * 24;
// Used by a wait that gives no frame limit. The help text spells out the same 600, so the two must
// change together.
constexpr uint64_t DefaultWaitFrames = 600;
// A drag is stored as one step per frame plus the release, so this also bounds how many steps a
// single line can add.
constexpr uint64_t MaxDragFrames = 100000;
// Sizes are held to this before they are cast to int, so the casts cannot overflow.
constexpr int MaxScreenSide = 8192;

// The views point into the text given to InputScript::Parse, so a Line must not outlive it. Words
// and Starts run in parallel and have the same length.
struct Line
{
    std::string_view Text;
    std::vector<std::string_view> Words;
    // Where each word starts in Text, for commands that take the rest of the line.
    std::vector<size_t> Starts;
};

// A run of spaces and tabs counts as one separator. "+1  tap @A" gives the words "+1", "tap" and
// "@A" with starts 0, 4 and 8; a blank line gives no words.
Line Split(std::string_view text)
{
    Line line{text, {}, {}};
    size_t at = 0;
    while (at < text.size())
    {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            ++at;
        // Blanks at the end of the line land here. Without the break they would add an empty word,
        // and callers take front() of the first word.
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

// The whole word has to be digits: "12x" fails because the conversion stops before its end, and a
// sign or a number too large for 64 bits fails too. The value may be used only when this returns
// true.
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
    // from_chars also reads "inf" and "nan", which would pass the other two tests, so non-finite
    // values are turned away separately.
    return status == std::errc() && end == word.data() + word.size() && std::isfinite(value);
}

// The number is kept as written: "50%" becomes Value 50 with Percent set, not 0.5. A lone "%"
// fails, because nothing is left to parse once the sign is removed.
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
    // Finger numbers stay below the first synthetic pointer id, so a script's finger cannot take
    // an id from that range, and the cast to int below fits.
    if (!ParseUnsigned(word, finger) || finger >= static_cast<uint64_t>(Input::FirstSyntheticPointerId))
        return false;
    id = static_cast<int>(finger);
    return true;
}

// Adds the flag to those already set, so the caller starts from 0 and calls this once per word; a
// repeated word changes nothing.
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

// The first name of each key is the one messages use.
constexpr std::pair<std::string_view, Input::Key> KeyNames[] = {
    {"enter", Input::Key::Enter}, {"return", Input::Key::Enter},        {"escape", Input::Key::Escape},
    {"esc", Input::Key::Escape},  {"backspace", Input::Key::Backspace}, {"delete", Input::Key::Delete},
    {"tab", Input::Key::Tab},     {"left", Input::Key::Left},           {"right", Input::Key::Right},
    {"up", Input::Key::Up},       {"down", Input::Key::Down},           {"home", Input::Key::Home},
    {"end", Input::Key::End},     {"space", Input::Key::Space}};

// Gives both the key and the text it types. "enter" types nothing, "space" types " ", and "a"
// becomes Key::Character with the text "a". Case is kept, so "A" and "a" are different characters.
bool ParseKey(std::string_view word, Input::Key& key, std::string& typed)
{
    for (const auto& [name, value] : KeyNames)
        if (word == name)
        {
            key = value;
            typed = value == Input::Key::Space ? " " : "";
            return true;
        }
    // Codes 33 to 126, the visible ASCII characters. Space cannot be a word of its own, which is
    // why it has a name in the table. Bytes of a UTF-8 sequence fall outside the range whether
    // char is signed or not.
    if (word.size() == 1 && word[0] > 32 && word[0] < 127)
    {
        key = Input::Key::Character;
        typed = std::string(word);
        return true;
    }
    return false;
}

// "@Name", "@Parent/Name" or "@Name#N": letters, digits and a few marks, so a typo reads as one.
bool IsReference(std::string_view word)
{
    // A lone "@" is refused. Beyond that the characters alone are checked, not whether such an
    // object exists, which can only be known when the step is fed.
    if (word.size() < 2 || word[0] != '@')
        return false;
    return std::all_of(word.begin() + 1, word.end(),
                       [](char c)
                       {
                           // isalnum is undefined for negative values, and a non-ASCII byte is
                           // negative where char is signed, hence the cast.
                           return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ||
                                  c == '/' || c == '#' || c == '.';
                       });
}

// Capture names become file names: no separators, no dot files.
bool IsPictureName(std::string_view word)
{
    return !word.empty() && word.size() <= 64 && word[0] != '.' &&
           std::all_of(word.begin(), word.end(),
                       [](char c) {
                           return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ||
                                  c == '.';
                       });
}

// Splits at the first "x". "800x600" gives 800 and 600; "800x" fails on its empty second half, and
// "1x2x3" fails because "2x3" is not a number. Width and height are written on success only.
bool ParseSize(std::string_view word, int& width, int& height)
{
    const size_t x = word.find('x');
    uint64_t w = 0, h = 0;
    if (x == std::string_view::npos || !ParseUnsigned(word.substr(0, x), w) ||
        !ParseUnsigned(word.substr(x + 1), h))
        return false;
    if (w < 1 || h < 1 || w > MaxScreenSide || h > MaxScreenSide)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

} // namespace

// The reverse of ParseKey, for messages and for a wait's argument. The table is searched from the
// top, so a script's "return" comes back as "enter".
std::string scriptsyntax::KeyName(const InputScript::PressedKey& key)
{
    if (key.Code == Input::Key::Character)
        return key.Character;
    for (const auto& [name, value] : KeyNames)
        if (value == key.Code)
            return std::string(name);
    return "an unknown key";
}

// One line at a time into the script; each command's parser reads its arguments from here.
struct ScriptParser
{
    using Step = InputScript::Step;
    using Wait = InputScript::Wait;

    // Keeps a reference to the script and a view of the name, so both must outlive the parser.
    ScriptParser(InputScript& script, std::string_view name) : Script(script), Name(name) {}

    InputScript& Script;
    std::string_view Name;
    // Empty as long as the current line has not failed. Parse clears it before each line, and
    // PointerEvent tests it to tell whether a more exact message is already set.
    std::string Error;
    size_t LineNumber = 0;
    // The current line without its line ending. The offsets in Words.Starts count from its
    // beginning.
    std::string_view Raw;
    Line Words;
    uint64_t Frame = 0;         // of this line, within the current segment
    uint64_t PreviousFrame = 0; // of the previous line, within the current segment
    // The number of waits read so far, which is also the index the next wait will get in the
    // script.
    size_t Segment = 0;

    std::string_view Command() const { return Words.Words[1]; }
    // Counts the words after the frame and the command. With fewer than two words the subtraction
    // would wrap round, so ParseLine checks for that before anything calls this.
    size_t Arguments() const { return Words.Words.size() - 2; }
    // No bounds check: a command parser may read as many arguments as its table entry's minimum,
    // and must test Arguments() before reading further.
    std::string_view Word(size_t i) const { return Words.Words[i + 2]; }
    // The rest of the line after the command, as written (spaces kept).
    std::string Rest() const
    {
        // Blanks between the command and its first argument are dropped, while those inside and at
        // the end of the text stay: "+5 text  a  b" gives "a  b".
        return Words.Words.size() < 3 ? std::string{} : std::string(Raw.substr(Words.Starts[2]));
    }
    // Returns false so that a parser can set the message and give up in one statement. A message
    // reads like "script:3: frames start at 1".
    bool Fail(const std::string& message)
    {
        Error = fmt::format("{}:{}: {}", Name, LineNumber, message);
        return false;
    }
    Step NewStep(Step::Kind kind) const
    {
        Step step;
        step.Type = kind;
        step.Frame = Frame;
        step.Segment = Segment;
        step.Line = LineNumber;
        return step;
    }
    // The maximum is needed because a drag reaches past the lines after it: a drag at frame 10
    // over 20 frames sets the last frame to 30, and a tap at 12 must not lower it. Later segments
    // are left out, as their absolute frames are unknown here.
    void Push(const Step& step)
    {
        Script.m_Steps.push_back(step);
        if (step.Segment == 0)
            Script.m_LastFrame = std::max(Script.m_LastFrame, step.Frame);
    }

    bool Pointer(size_t i, int& id)
    {
        return ParsePointer(Word(i), id) ||
               Fail(fmt::format("\"{}\" is not a pointer (mouse, or a finger number)", Word(i)));
    }
    // Reads two words, i and i + 1, so the caller makes sure that both exist.
    bool Position(size_t i, Step& step)
    {
        if (ParseCoordinate(Word(i), step.X) && ParseCoordinate(Word(i + 1), step.Y))
            return true;
        return Fail(
            fmt::format("\"{} {}\" is not a position (numbers, optionally with %)", Word(i), Word(i + 1)));
    }
    // Stores the name without its "@".
    bool Reference(size_t i, std::string& target)
    {
        if (!IsReference(Word(i)))
            return Fail(
                fmt::format("\"{}\" is not an object reference (@Name, @Parent/Name, @Name#N)", Word(i)));
        target = std::string(Word(i).substr(1));
        return true;
    }
    // Treats every word from the given index to the end of the line as a modifier, so modifiers
    // have to come last in a command.
    bool Modifiers(size_t from, uint32_t& modifiers)
    {
        for (size_t i = from; i < Arguments(); ++i)
            if (!ParseModifier(Word(i), modifiers))
                return Fail(fmt::format("\"{}\" is not a modifier (shift, ctrl, alt)", Word(i)));
        return true;
    }

    // down, move, up
    bool PointerEvent(Step::Kind kind)
    {
        Step step = NewStep(kind);
        if (!Pointer(0, step.PointerId))
            return false;
        // Two arguments must be a pointer and a reference, three a pointer and X Y. Position sets
        // its own message when it fails, as for "down mouse @A 5"; the general one is for a wrong
        // form such as "down mouse 10".
        if (Arguments() == 2 && IsReference(Word(1)))
        {
            if (!Reference(1, step.Target))
                return false;
        }
        else if (Arguments() != 3 || !Position(1, step))
            return Error.empty() ? Fail(fmt::format("{} expects: POINTER X Y or POINTER @NAME", Command()))
                                 : false;
        Push(step);
        return true;
    }

    bool Tap()
    {
        Step step = NewStep(Step::Kind::Down);
        // Index of the optional pointer argument: 2 after X Y, 1 after @NAME. Anything beyond it
        // is refused, so "tap @A 1 2" fails. When it is absent, the step keeps its default, the
        // mouse.
        size_t pointerAt = 2;
        if (IsReference(Word(0)))
        {
            if (!Reference(0, step.Target))
                return false;
            pointerAt = 1;
        }
        else if (Arguments() < 2)
            return Fail("tap expects: X Y [POINTER] or @NAME [POINTER]");
        else if (!Position(0, step))
            return false;
        if (Arguments() > pointerAt + 1)
            return Fail("tap expects: X Y [POINTER] or @NAME [POINTER]");
        if (Arguments() == pointerAt + 1 && !Pointer(pointerAt, step.PointerId))
            return false;
        // Set before the first push, because the same step is pushed again as the release. Both
        // halves share one frame, and the stable sort in Parse keeps the press ahead of the
        // release.
        step.Tap = true;
        Push(step);
        step.Type = Step::Kind::Up;
        Push(step);
        return true;
    }

    // Expands into one press, a move for each frame and a release in the frame of the last move. A
    // drag at frame 10 over 4 frames gives a press at 10, moves at 11 to 14 and a release at 14,
    // six steps in all.
    bool Drag()
    {
        Step step = NewStep(Step::Kind::Down);
        if (!Pointer(0, step.PointerId))
            return false;
        // The table lets 4 to 6 arguments through; 4 is the named form, 6 the one with
        // coordinates, and 5 is refused just below. The frame count is the last word in both
        // forms.
        const bool named = Arguments() == 4;
        if (!named && Arguments() != 6)
            return Fail("drag expects: POINTER X0 Y0 X1 Y1 FRAMES or POINTER @FROM @TO FRAMES");
        uint64_t frames = 0;
        const std::string_view count = Word(Arguments() - 1);
        // Zero frames must be refused, because the loops below divide by the count.
        if (!ParseUnsigned(count, frames) || frames < 1 || frames > MaxDragFrames)
            return Fail(fmt::format("\"{}\" is not a frame count from 1 to {}", count, MaxDragFrames));
        Step::Kind kind = Step::Kind::Down;
        if (named)
        {
            InputScript::NamedDrag drag;
            if (!Reference(1, drag.From) || !Reference(2, drag.To))
                return false;
            // The positions of named objects are not known yet, so the steps share an index into
            // the script's drags and carry just how far along they are. The index is taken before
            // the push, so it is that of the new entry.
            step.Drag = static_cast<int>(Script.m_Drags.size());
            Script.m_Drags.push_back(std::move(drag));
            for (uint64_t k = 0; k <= frames + 1; ++k, kind = Step::Kind::Move)
            {
                // The loop header turns the press into a move after the first pass. The extra
                // pass, k = frames + 1, is the release; min() keeps it in the last frame and at
                // the end point.
                step.Type = k > frames ? Step::Kind::Up : kind;
                step.Frame = Frame + std::min(k, frames);
                step.Along = static_cast<float>(std::min(k, frames)) / static_cast<float>(frames);
                Push(step);
            }
            return true;
        }
        InputScript::Coordinate x0, y0, x1, y1;
        if (!ParseCoordinate(Word(1), x0) || !ParseCoordinate(Word(2), y0) || !ParseCoordinate(Word(3), x1) ||
            !ParseCoordinate(Word(4), y1))
            return Fail("drag needs two positions (numbers, optionally with %)");
        // The points between the ends are computed here, without the screen size, so pixels and
        // percent cannot be mixed on one axis. X in percent with Y in pixels is fine.
        if (x0.Percent != x1.Percent || y0.Percent != y1.Percent)
            return Fail("both ends of a drag use the same units (pixels or %)");
        for (uint64_t k = 0; k <= frames + 1; ++k, kind = Step::Kind::Move)
        {
            const uint64_t at = std::min(k, frames);
            const float t = static_cast<float>(at) / static_cast<float>(frames);
            step.Type = k > frames ? Step::Kind::Up : kind;
            step.Frame = Frame + at;
            // From 100 to 200 over 4 frames, the steps get 100, 125, 150, 175 and 200, then 200
            // again for the release.
            step.X = {x0.Value + (x1.Value - x0.Value) * t, x0.Percent};
            step.Y = {y0.Value + (y1.Value - y0.Value) * t, y0.Percent};
            Push(step);
        }
        return true;
    }

    bool Wheel()
    {
        Step step = NewStep(Step::Kind::Wheel);
        if (!Position(0, step))
            return false;
        // Fractions and negative numbers are accepted, unlike for frame counts.
        if (!ParseFloat(Word(2), step.Steps))
            return Fail(fmt::format("\"{}\" is not a number of wheel steps", Word(2)));
        if (!Modifiers(3, step.Modifiers))
            return false;
        Push(step);
        return true;
    }

    bool Key()
    {
        Step step = NewStep(Step::Kind::Key);
        // The text the key types goes into the step along with its code; it stays empty for keys
        // such as enter.
        if (!ParseKey(Word(0), step.KeyCode, step.Text))
            return Fail(
                fmt::format("\"{}\" is not a key (enter, escape, backspace, delete, tab, left, right, "
                            "up, down, home, end, space, or one character)",
                            Word(0)));
        if (!Modifiers(1, step.Modifiers))
            return false;
        Push(step);
        return true;
    }

    bool Typed(Step::Kind kind)
    {
        Step step = NewStep(kind);
        step.Text = Rest();
        // An empty "compose" is let through, because that is how a composition is ended; an empty
        // "text" would do nothing and is taken for a mistake.
        if (kind == Step::Kind::Text && step.Text.empty())
            return Fail("text needs the text to type after it");
        Push(step);
        return true;
    }

    bool Resize()
    {
        Step step = NewStep(Step::Kind::Resize);
        int width = 0, height = 0;
        if (!ParseSize(Word(0), width, height))
            return Fail(
                fmt::format("\"{}\" is not a size WIDTHxHEIGHT (1 to {} each)", Word(0), MaxScreenSide));
        // The size travels in the fields for the position. Whole numbers up to the largest side
        // are exact in a float.
        step.X.Value = static_cast<float>(width);
        step.Y.Value = static_cast<float>(height);
        Push(step);
        return true;
    }

    bool Capture()
    {
        Step step = NewStep(Step::Kind::Capture);
        if (Arguments() == 1)
        {
            if (!IsPictureName(Word(0)))
                return Fail(fmt::format("\"{}\" is not a picture name (letters, digits, - _ .)", Word(0)));
            step.Text = std::string(Word(0));
        }
        // Two captures in the same frame list it once. Comparing with the last entry is enough,
        // since frames do not go back within a segment.
        if (Segment == 0 && (Script.m_Captures.empty() || Script.m_Captures.back() != Frame))
            Script.m_Captures.push_back(Frame);
        Push(step);
        return true;
    }

    bool Signal()
    {
        Step step = NewStep(Step::Kind::Signal);
        // Signal names follow the same rule as picture names, because they become file names too.
        if (!IsPictureName(Word(0)))
            return Fail(fmt::format("\"{}\" is not a signal name (letters, digits, - _ .)", Word(0)));
        step.Text = std::string(Word(0));
        if (Arguments() == 2 && !Reference(1, step.Target))
            return false;
        Push(step);
        return true;
    }

    bool Quit()
    {
        // Keeps the first quit before any wait. The flag below is set for a quit in any segment,
        // so the two can differ.
        if (Segment == 0 && !Script.m_Quit)
            Script.m_Quit = Frame;
        Script.m_HasQuitStep = true;
        Push(NewStep(Step::Kind::Quit));
        return true;
    }

    // Reads what to wait for, then an optional frame limit, and closes the segment. The built-in
    // words are tested first, so a registered condition with one of those names cannot be reached
    // from a script.
    bool WaitFor()
    {
        Wait wait;
        wait.Frame = Frame;
        wait.Line = LineNumber;
        // Starts at the command, so a failure message shows "wait scene Main 300" without the
        // frame in front.
        wait.Text = std::string(Raw.substr(Words.Starts[1]));
        wait.Timeout = DefaultWaitFrames;
        // How many arguments belong to the wait itself; the frame limit, if given, is the word
        // after them. It is 1 for "wait ready 300" and 2 for "wait scene Main 300".
        size_t used = 1;
        const std::string_view what = Word(0);
        if (what == "size")
        {
            int width = 0, height = 0;
            if (Arguments() < 2 || !ParseSize(Word(1), width, height))
                return Fail("wait size expects: WIDTHxHEIGHT [FRAMES]");
            used = 2;
            wait.Type = Wait::Kind::Size;
            // Written out again from the numbers, so that "0800x600" and "800x600" give the same
            // argument.
            wait.Argument = fmt::format("{}x{}", width, height);
        }
        else if (what == "scene" || what == "active" || what == "inactive")
        {
            if (Arguments() < 2)
                return Fail(
                    fmt::format("wait {} expects: {} [FRAMES]", what, what == "scene" ? "NAME" : "@NAME"));
            // The word after "scene" is taken as the name even if it is a number: "wait scene 300"
            // waits for a scene called 300 with the default limit.
            used = 2;
            if (what == "scene")
            {
                wait.Type = Wait::Kind::Scene;
                wait.Argument = std::string(Word(1));
            }
            else
            {
                wait.Type = what == "active" ? Wait::Kind::Active : Wait::Kind::Inactive;
                if (!Reference(1, wait.Argument))
                    return false;
            }
        }
        else if (what == "gesture")
            wait.Type = Wait::Kind::Gesture;
        else if (what == "settled")
            wait.Type = Wait::Kind::Settled;
        else if (what == "key")
        {
            if (Arguments() < 2)
                return Fail("wait key expects: NAME [FRAMES]");
            // Checked while parsing, so a run without a keyboard fails at once instead of at the
            // wait's time limit.
            if (!InputScript::HasKeySource())
                return Fail("wait key: this run has no keyboard of its own (a window run has)");
            std::string typed;
            if (!ParseKey(Word(1), wait.Key.Code, typed))
                return Fail(fmt::format("\"{}\" is not a key to wait for", Word(1)));
            // ParseKey also gives a text for space, but Character is meant for Key::Character
            // alone, so it is copied in that case only.
            if (wait.Key.Code == Input::Key::Character)
                wait.Key.Character = typed;
            used = 2;
            wait.Type = Wait::Kind::Key;
            wait.Argument = scriptsyntax::KeyName(wait.Key);
        }
        else
        {
            wait.Type = Wait::Kind::Condition;
            wait.Argument = std::string(what);
            // A misspelt name is caught here, before the run starts. It also means that a
            // condition registered after parsing comes too late for the script.
            if (!InputScript::HasCondition(what))
            {
                // Must be kept in step with the branches above; "key" is listed only when it could
                // be used.
                std::string known = "scene, active, inactive, size, gesture, settled";
                if (InputScript::HasKeySource())
                    known += ", key";
                for (const std::string& name : InputScript::ConditionNames())
                    known += ", " + name;
                return Fail(fmt::format("\"{}\" is not something to wait for ({})", what, known));
            }
        }
        // The table caps the count at 3, which still lets "wait ready 300 5" through; this refuses
        // it.
        if (Arguments() > used + 1)
            return Fail(fmt::format("wait {}: one frame limit at most after it", what));
        if (Arguments() == used + 1 &&
            (!ParseUnsigned(Word(used), wait.Timeout) || wait.Timeout < 1 || wait.Timeout > MaxFrame))
            return Fail(fmt::format("\"{}\" is not a frame limit from 1 to {}", Word(used), MaxFrame));
        // The wait goes in before Segment is raised, which keeps wait i as the end of segment i.
        Script.m_Waits.push_back(std::move(wait));
        // The lines after it count from the frame its condition holds.
        ++Segment;
        // Without this, "+1" after "10 wait ready" would mean frame 11 of the new segment instead
        // of one frame after the condition held.
        PreviousFrame = 0;
        return true;
    }

    // One command: its name, the fewest and most arguments it takes, the text shown when the count
    // is wrong, and its parser. The counts leave out the frame and the command.
    struct CommandEntry
    {
        std::string_view Name;
        size_t MinArguments, MaxArguments;
        std::string_view Usage;
        bool (*Parse)(ScriptParser&);
    };
    // Defined after the struct: its lambdas call members, which need the complete type.
    static const std::span<const CommandEntry> Commands;

    // The frame word: N (first segment only) or +N.
    bool ParseFrame()
    {
        std::string_view frameWord = Words.Words[0];
        const bool relative = frameWord.front() == '+';
        if (relative)
            frameWord.remove_prefix(1);
        uint64_t frame = 0;
        // A lone "+" ends up here as an empty word. The message shows the word as written, with
        // its "+".
        if (!ParseUnsigned(frameWord, frame))
            return Fail(fmt::format("\"{}\" is not a frame number (N or +N)", Words.Words[0]));
        if (!relative && Segment > 0)
            return Fail(fmt::format("after a wait, frames count from when it held: write +N, not {}", frame));
        // On the first line the previous frame is 0, so "+1" there means frame 1. A sum too large
        // for 64 bits wraps to less than the previous frame, and the checks below refuse it.
        if (relative)
            frame += PreviousFrame;
        // Later segments may use "+0", the very frame in which the wait's condition held.
        if (frame < 1 && Segment == 0)
            return Fail("frames start at 1");
        if (frame > MaxFrame)
            return Fail(fmt::format("frame {} is beyond {} (a day of frames)", frame, MaxFrame));
        if (frame < PreviousFrame)
            return Fail(
                fmt::format("frame {} comes before the previous line's frame {}", frame, PreviousFrame));
        // Frame is what NewStep stamps on steps; PreviousFrame is the base for the next line's
        // "+N". A drag does not move it, so the line after a drag counts from the drag's start.
        Frame = PreviousFrame = frame;
        return true;
    }

    bool ParseLine()
    {
        // Command() and Arguments() rely on there being two words. Parse has already skipped lines
        // with none, so the first word exists.
        if (Words.Words.size() < 2)
            return Fail(fmt::format("\"{}\" needs a command after the frame", Words.Words[0]));
        if (!ParseFrame())
            return false;
        for (const CommandEntry& command : Commands)
        {
            if (command.Name != Command())
                continue;
            // Checked before the parser is called, so parsers can read their required arguments
            // without testing the count again.
            if (Arguments() < command.MinArguments || Arguments() > command.MaxArguments)
                return Fail(fmt::format("{} expects: {}", command.Name, command.Usage));
            return command.Parse(*this);
        }
        std::string names;
        for (const CommandEntry& command : Commands)
            names += (names.empty() ? "" : ", ") + std::string(command.Name);
        return Fail(fmt::format("unknown command \"{}\" ({})", Command(), names));
    }
};

// An entry here is enough for a command to be found and to be named in the unknown-command
// message; the help text is separate. The limits are loose where a command has several forms:
// "tap" allows 1 for @NAME, so Tap itself refuses a lone X.
const ScriptParser::CommandEntry CommandTable[] = {
    {"down", 2, 3, "POINTER X Y or POINTER @NAME",
     [](ScriptParser& p) { return p.PointerEvent(ScriptParser::Step::Kind::Down); }},
    {"move", 2, 3, "POINTER X Y or POINTER @NAME",
     [](ScriptParser& p) { return p.PointerEvent(ScriptParser::Step::Kind::Move); }},
    {"up", 2, 3, "POINTER X Y or POINTER @NAME",
     [](ScriptParser& p) { return p.PointerEvent(ScriptParser::Step::Kind::Up); }},
    {"tap", 1, 3, "X Y [POINTER] or @NAME [POINTER]", [](ScriptParser& p) { return p.Tap(); }},
    {"drag", 4, 6, "POINTER X0 Y0 X1 Y1 FRAMES or POINTER @FROM @TO FRAMES",
     [](ScriptParser& p) { return p.Drag(); }},
    {"wheel", 3, 6, "X Y STEPS [shift] [ctrl] [alt]", [](ScriptParser& p) { return p.Wheel(); }},
    {"key", 1, 4, "NAME [shift] [ctrl] [alt]", [](ScriptParser& p) { return p.Key(); }},
    {"text", 0, SIZE_MAX, "TEXT", [](ScriptParser& p) { return p.Typed(ScriptParser::Step::Kind::Text); }},
    {"compose", 0, SIZE_MAX, "TEXT",
     [](ScriptParser& p) { return p.Typed(ScriptParser::Step::Kind::Compose); }},
    {"focus-lost", 0, 0, "no arguments",
     [](ScriptParser& p)
     {
         p.Push(p.NewStep(ScriptParser::Step::Kind::FocusLost));
         return true;
     }},
    {"focus-gained", 0, 0, "no arguments",
     [](ScriptParser& p)
     {
         p.Push(p.NewStep(ScriptParser::Step::Kind::FocusGained));
         return true;
     }},
    {"resize", 1, 1, "WIDTHxHEIGHT", [](ScriptParser& p) { return p.Resize(); }},
    {"wait", 1, 3,
     "scene NAME | active @NAME | inactive @NAME | size WxH | key NAME | CONDITION, then [FRAMES]",
     [](ScriptParser& p) { return p.WaitFor(); }},
    {"capture", 0, 1, "[NAME]", [](ScriptParser& p) { return p.Capture(); }},
    {"signal", 1, 2, "NAME [@OBJECT]", [](ScriptParser& p) { return p.Signal(); }},
    {"quit", 0, 0, "no arguments", [](ScriptParser& p) { return p.Quit(); }},
};
const std::span<const ScriptParser::CommandEntry> ScriptParser::Commands{CommandTable};

const char* InputScript::FormatHelp()
{
    return Help;
}

// On success `error` is left as it was, so callers should judge by the result and not by the
// message.
std::optional<InputScript> InputScript::Parse(std::string_view text, std::string& error,
                                              std::string_view name)
{
    InputScript script;
    script.m_Name = std::string(name);
    // Read at parse time, so gestures that ended before the script was parsed do not satisfy its
    // first "wait gesture".
    script.m_GesturesTaken = Input::Instance().GesturesEnded();
    ScriptParser parser(script, name);
    while (!text.empty())
    {
        const size_t newline = text.find('\n');
        // Without a newline the length is npos, which takes all the remaining text, so a last line
        // with no line ending is read as well.
        std::string_view raw = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        // Blank and comment lines are counted too, so the number in a message matches the one in
        // an editor.
        ++parser.LineNumber;
        // Files are read in binary, so Windows line endings arrive whole. Left in, the "\r" would
        // become part of the last word, or of the text to type.
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        parser.Raw = raw;
        parser.Words = Split(raw);
        parser.Error.clear();
        // The test is on the first word, so an indented comment is skipped as well. A "#" further
        // on is ordinary text: "+1 text #1" types "#1".
        if (parser.Words.Words.empty() || parser.Words.Words[0].front() == '#')
            continue;
        if (!parser.ParseLine())
        {
            error = parser.Error;
            return std::nullopt;
        }
    }
    // Drags reach into later frames; keep each frame's events in the order they were written.
    std::stable_sort(script.m_Steps.begin(), script.m_Steps.end(),
                     [](const Step& a, const Step& b)
                     { return a.Segment != b.Segment ? a.Segment < b.Segment : a.Frame < b.Frame; });
    // Runs parallel to the steps, so it is sized once they are all in.
    script.m_Fed.assign(script.m_Steps.size(), false);
    return script;
}

// Reads the whole file and hands it to Parse with the path as the name in messages. An empty file
// gives an empty script, not an error.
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
    // The temporary string lives until Parse returns. That is long enough, because the script
    // copies what it keeps into strings of its own.
    return Parse(contents.str(), error, path.string());
}
} // namespace platform
