/*
 * Edits one line of text in a panel drawn along the bottom of the screen. Open makes a keyboard
 * current and ensures a service component exists; that component feeds each frame's input events
 * to the keyboard and draws it with cairo. Finish ends editing once and takes the keyboard out of
 * the current slot, while callers can go on reading the one they hold. Text is valid UTF-8 with
 * the caret as a byte offset on a character boundary, but limits count UTF-16 units.
 */
#include "platform/ui/ScreenKeyboard.h"

#include "platform/render/CairoPaint.h"
#include "platform/render/Drawable.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/SystemTextInput.h"
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <utf8.h>

namespace platform
{
namespace
{
// The keyboard being edited, or null. At most one is current: Open finishes the old one before
// storing the new one.
std::shared_ptr<ScreenKeyboard> g_Current;
// The keyboard that finished last, kept alive until the next one finishes: a keyboard may end
// itself from inside one of its own calls while the service held the last reference.
std::shared_ptr<ScreenKeyboard> g_Finished;

constexpr const char* Family = "Noto Sans, Noto Sans CJK JP";

std::string Clean(const std::string& utf8)
{
    // Repair comes first because utf8::next throws on malformed input. After it, "a\tb\n" becomes
    // "ab".
    std::string valid;
    if (utf8::is_valid(utf8.begin(), utf8.end()))
        valid = utf8;
    else
        utf8::replace_invalid(utf8.begin(), utf8.end(), std::back_inserter(valid));
    // One line of text: control characters (line breaks, tabs) are not part of it.
    std::string out;
    out.reserve(valid.size());
    for (auto it = valid.begin(); it != valid.end();)
    {
        auto start = it;
        const uint32_t cp = utf8::next(it, valid.end());
        if (cp >= 0x20 && cp != 0x7F)
            out.append(start, it);
    }
    return out;
}

float Density()
{
    // Never below 1, so the panel keeps its base size on low-density screens.
    return std::max(1.0f, Screen::Density());
}

// The overlay panel in pixels from the top-left: the bottom strip of the screen, above the
// system's bottom inset.
struct Panel
{
    double X, Y, Width, Height;
};

Panel OverlayPanel()
{
    const double d = Density();
    const double height = std::round(64.0 * d);
    const double inset = std::max(0.0f, Screen::SafeArea().Y);
    // The panel reaches down through the inset to the screen's edge, while its contents use only
    // the part above. At density 2 with a screen 1080 high and an inset of 40, it starts at 1080 -
    // 40 - 128 = 912 and is 168 high.
    return {0.0, Screen::Height() - inset - height, static_cast<double>(Screen::Width()), height + inset};
}

constexpr double BlinkHalfPeriod = 0.53;

bool BlinkOn()
{
    // The caret shows for the first 0.53 seconds of each 1.06-second cycle, and steadily when no
    // engine supplies a time.
    return !Engine::Exists() ||
           std::fmod(Engine::Current().TimeSinceStart(), 2 * BlinkHalfPeriod) < BlinkHalfPeriod;
}

} // namespace

// Pumps input into the edited keyboard and draws its overlay. One lives in the objects that
// survive scene loads from the first Open of an engine's run until the engine ends.
class ScreenKeyboard::Service final : public Component, public OverlayDrawable
{
public:
    Service() = default;
    Service(const Service&) = delete;

    static void Ensure()
    {
        // The static reference can outlast the object it points to when an engine's run ends, so a
        // destroyed instance is replaced by a new one.
        if (s_Instance && !s_Instance.IsNullOrDestroyed())
            return;
        SceneObject& object = SceneObject::Create("ScreenKeyboard");
        object.KeepAcrossSceneLoads();
        s_Instance = &object.AddComponent<Service>();
    }

    int OverlaySortingOrder() const override { return 1 << 20; }

    uint64_t OverlayVersion() const override
    {
        const ScreenKeyboard* keyboard = g_Current.get();
        if (!keyboard)
            return 0;
        // Mixes what the picture depends on: the keyboard's edit version, the caret's blink phase
        // and the screen size. The phase adds 1 or 2 to four times the version, so version 3 gives
        // 13 or 14 and no phase collides with a neighbouring version.
        return (keyboard->m_Version * 4 + (BlinkOn() ? 2 : 1)) * 1000003u +
               static_cast<uint64_t>(Screen::Width()) * 8191u + static_cast<uint64_t>(Screen::Height());
    }

    void DrawOverlay(cairo_t* cr) const override;

protected:
    void OnEnable() override
    {
        m_Hook = Engine::Current().AddHook(FramePhase::Input, [this] { Pump(); });
        RegisterOverlay();
    }
    void OnDisable() override
    {
        // The hook's lambda captures this component, so it must be removed before the component
        // goes away. Zero means that no hook is registered.
        if (m_Hook)
            Engine::Current().RemoveHook(m_Hook);
        m_Hook = 0;
        UnregisterOverlay();
    }
    void OnDestroy() override
    {
        // The run is over: nothing is edited any more.
        if (g_Current)
            g_Current->Finish(Status::LostFocus);
        // Finish has just moved the keyboard into g_Finished, so releasing it has to come second.
        g_Finished.reset();
    }

private:
    void Pump()
    {
        // A local owner keeps the keyboard alive through the loop even if a handler finishes it.
        const std::shared_ptr<ScreenKeyboard> keyboard = g_Current;
        if (keyboard)
        {
            // The caret blinks by frame time: the frame that shows its next turn must come.
            const double now = Engine::Current().TimeSinceStart();
            // Rounds up to the next half-period boundary: at 1.2 seconds, 1.2 / 0.53 floors to 2,
            // so the frame is requested for 3 * 0.53 = 1.59.
            Engine::Current().RequestFrameAt((std::floor(now / BlinkHalfPeriod) + 1.0) * BlinkHalfPeriod);
        }
        // Events of the opening frame are skipped, so the Enter press that opened the keyboard
        // does not also finish it.
        if (!keyboard || keyboard->m_OpenedFrame == Engine::Current().FrameCount())
            return;
        for (const Input::Event& event : Input::Instance().FrameEvents())
        {
            // Checked before every event, because an earlier one in the same frame may have ended
            // this keyboard; the rest are then not its input.
            if (g_Current != keyboard || !keyboard->Active())
                break;
            switch (event.Kind)
            {
            case Input::Event::Type::KeyDown:
                keyboard->HandleKey(event.KeyCode);
                break;
            case Input::Event::Type::TextInput:
                keyboard->HandleText(event.Text);
                break;
            case Input::Event::Type::TextEditing:
                keyboard->HandleComposition(event.Text, event.Cursor);
                break;
            case Input::Event::Type::FocusLost:
                keyboard->Finish(Status::LostFocus);
                break;
            default:
                break;
            }
        }
    }

    static inline Ref<Service> s_Instance;
    Engine::HookId m_Hook = 0;
};

void ScreenKeyboard::Service::DrawOverlay(cairo_t* cr) const
{
    // Everything is laid out in pixels from the top-left, scaled by density. The counter is
    // measured before the field because its width is taken out of the field's.
    const ScreenKeyboard* keyboard = g_Current.get();
    if (!keyboard)
        return;
    const double d = Density();
    const Panel panel = OverlayPanel();
    cairo_set_source_rgba(cr, 0.10, 0.10, 0.12, 0.94);
    cairo_rectangle(cr, panel.X, panel.Y, panel.Width, panel.Height);
    cairo_fill(cr);

    // With a limit, its use shows at the right ("12/24"), turning warm at the limit: typing that
    // stops there is not taken for a stuck keyboard.
    double counterW = 0.0;
    if (keyboard->m_CharacterLimit > 0)
    {
        const size_t used = Utf16Length(keyboard->m_Text);
        const std::string counter = std::to_string(used) + "/" + std::to_string(keyboard->m_CharacterLimit);
        TextLayout::Style counterStyle;
        counterStyle.Family = Family;
        counterStyle.Size = static_cast<float>(18.0 * d);
        const TextLayout::SingleLine counterLine(counter, counterStyle);
        const double w = counterLine.Size().x;
        const double h = counterLine.Size().y;
        // The extra 16 is the gap to the field. At density 1 with a panel 800 wide and a counter
        // 50 wide, the field runs from 12 to 722 and the counter starts at 738.
        counterW = w + 16.0 * d;
        const Color counterColor = used >= static_cast<size_t>(keyboard->m_CharacterLimit)
                                       ? Color(1.0f, 0.62f, 0.45f)
                                       : Color(0.80f, 0.80f, 0.84f);
        counterLine.Draw(cr, panel.Width - 12.0 * d - w, panel.Y + 10.0 * d + (44.0 * d - h) * 0.5,
                         counterColor, counterColor);
    }

    const double fieldX = 12.0 * d, fieldY = panel.Y + 10.0 * d;
    const double fieldW = std::max(1.0, panel.Width - 24.0 * d - counterW), fieldH = 44.0 * d;
    RoundedRectPath(cr, fieldX, fieldY, fieldW, fieldH, 8.0 * d);
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_fill(cr);

    // The text as shown: the composition sits at the caret, underlined.
    const std::string before = keyboard->m_Text.substr(0, keyboard->m_Caret);
    const std::string after = keyboard->m_Text.substr(keyboard->m_Caret);
    const std::string shown = before + keyboard->m_Composition + after;
    TextLayout::Style fieldStyle;
    fieldStyle.Family = Family;
    fieldStyle.Size = static_cast<float>(22.0 * d);
    const TextLayout::SingleLine line(shown, fieldStyle, before.size(),
                                      before.size() + keyboard->m_Composition.size());
    // The caret: after the composition's own cursor when composing.
    size_t caretByte = before.size();
    // The composition cursor counts code points while CaretX takes bytes, so it is converted here.
    // Cursor 1 in a text of three-byte characters adds 3; a cursor past the end stops at the end.
    if (!keyboard->m_Composition.empty())
    {
        auto it = keyboard->m_Composition.begin();
        for (int i = 0; i < keyboard->m_CompositionCursor && it != keyboard->m_Composition.end(); ++i)
            utf8::next(it, keyboard->m_Composition.end());
        caretByte += static_cast<size_t>(it - keyboard->m_Composition.begin());
    }
    const double padding = 10.0 * d;
    const double innerW = fieldW - 2.0 * padding;
    // Measured from the start of the text, before scrolling. With density 1, an inner width of 700
    // and a caret at 900, the text shifts left by 202 and the caret lands at 698, just inside.
    const double caretX = line.CaretX(caretByte);
    // Long texts scroll so that the caret stays in view.
    const double scroll = std::max(0.0, caretX - innerW + 2.0 * d);
    const double lineH = line.Size().y;
    const double textY = fieldY + (fieldH - lineH) * 0.5;

    cairo_save(cr);
    // Scrolled text is cut off half a padding inside the field's sides; the restore below lifts
    // the clip again.
    cairo_rectangle(cr, fieldX + padding * 0.5, fieldY, fieldW - padding, fieldH);
    cairo_clip(cr);
    // The composition in blue, underlined.
    line.Draw(cr, fieldX + padding - scroll, textY, Color(0.12f, 0.12f, 0.14f),
              Color(0x1a / 255.0f, 0x55 / 255.0f, 0xc0 / 255.0f));
    if (BlinkOn())
    {
        cairo_set_source_rgb(cr, 0.10, 0.33, 0.75);
        // The bar is two units wide and centred on the caret position.
        cairo_rectangle(cr, fieldX + padding - scroll + caretX - d, textY, 2.0 * d, lineH);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

namespace
{
HandlerSlot<void(const std::string&)>& TypingHandlers()
{
    static auto* handlers = new HandlerSlot<void(const std::string&)>(); // outlives every registration
    return *handlers;
}
} // namespace

ServiceRegistration ScreenKeyboard::RegisterTypingHandler(TypingHandler handler)
{
    return TypingHandlers().Register(std::move(handler));
}

void ScreenKeyboard::OfferTyping(const std::vector<Input::Event>& events)
{
    // Handles typing while no keyboard is being edited; an active one takes precedence. The
    // handler is held by value for the call, and gets all of the batch's text in one string, or no
    // call if nothing printable was typed.
    const TypingHandler handler = TypingHandlers().Current();
    if (!handler || (g_Current && g_Current->Active()))
        return;
    std::string typed;
    for (const Input::Event& event : events)
        if (event.Kind == Input::Event::Type::TextInput)
            typed += Clean(event.Text);
    if (!typed.empty())
        handler(typed);
}

std::shared_ptr<ScreenKeyboard> ScreenKeyboard::Open(std::string text, int characterLimit)
{
    // Must precede StartSystemTextInput below: Finish stops the system's text input, and would
    // otherwise stop it for the new keyboard.
    if (g_Current)
        g_Current->Finish(Status::LostFocus);
    std::shared_ptr<ScreenKeyboard> keyboard(new ScreenKeyboard());
    // The limit is set before the text so that SetText already cuts the initial text to it. Zero
    // or less means no limit.
    keyboard->m_CharacterLimit = std::max(0, characterLimit);
    keyboard->SetText(std::move(text));
    keyboard->m_OpenedFrame = Engine::Exists() ? Engine::Current().FrameCount() : 0;
    g_Current = keyboard;
    if (Engine::Exists())
        Service::Ensure();
    {
        // Tells the input method where the edited text is, for its candidate window.
        const Panel panel = OverlayPanel();
        const float d = Density();
        // Pixels are divided by density here: at density 2 a panel top of 912 is passed as 456.
        StartSystemTextInput(0.0f, panel.Y / d, panel.Width / d, panel.Height / d);
    }
    return keyboard;
}

ScreenKeyboard* ScreenKeyboard::Current()
{
    return g_Current.get();
}

bool ScreenKeyboard::OverlayContains(glm::vec2 screenPoint)
{
    if (!g_Current)
        return false;
    const Panel panel = OverlayPanel();
    // Screen points count from the bottom and the panel from the top, so y is flipped. On a screen
    // 1080 high, y = 100 is 980 from the top, inside a panel that starts at 912.
    const double fromTop = Screen::Height() - screenPoint.y;
    return fromTop >= panel.Y && fromTop <= panel.Y + panel.Height && screenPoint.x >= 0.0f &&
           screenPoint.x <= panel.Width;
}

ScreenKeyboard::~ScreenKeyboard() = default;

size_t ScreenKeyboard::Utf16Length(const std::string& utf8)
{
    std::string valid;
    const std::string* text = &utf8;
    if (!utf8::is_valid(utf8.begin(), utf8.end()))
    {
        utf8::replace_invalid(utf8.begin(), utf8.end(), std::back_inserter(valid));
        text = &valid;
    }
    size_t units = 0;
    // Code points from 0x10000 up take a surrogate pair in UTF-16, so "a" followed by U+1F600
    // counts 3.
    for (auto it = text->begin(); it != text->end();)
        units += utf8::next(it, text->end()) >= 0x10000 ? 2 : 1;
    return units;
}

void ScreenKeyboard::Changed()
{
    // The version feeds OverlayVersion, so each edit that alters the picture has to pass through
    // here.
    ++m_Version;
}

void ScreenKeyboard::Truncate()
{
    if (m_CharacterLimit > 0)
    {
        size_t units = 0;
        auto it = m_Text.begin();
        while (it != m_Text.end())
        {
            auto next = it;
            const size_t width = utf8::next(next, m_Text.end()) >= 0x10000 ? 2 : 1;
            // Stops before a character that does not fit whole. With limit 3, "ab" followed by
            // U+1F600 would need 4 units, so only "ab" stays.
            if (units + width > static_cast<size_t>(m_CharacterLimit))
                break;
            units += width;
            it = next;
        }
        m_Text.erase(it, m_Text.end());
    }
    // Keeps the caret within the text after a cut; drawing and editing use it as an offset without
    // checking again.
    m_Caret = std::min(m_Caret, m_Text.size());
}

void ScreenKeyboard::SetText(std::string text)
{
    m_Text = Clean(text);
    m_Caret = m_Text.size();
    Truncate();
    Changed();
}

void ScreenKeyboard::SetCharacterLimit(int limit)
{
    m_CharacterLimit = std::max(0, limit);
    Truncate();
    Changed();
}

void ScreenKeyboard::SetActive(bool active)
{
    // Passing true does nothing, so a finished keyboard cannot be brought back; Open makes a new
    // one.
    if (!active && m_Status == Status::Visible)
        Finish(Status::LostFocus);
}

void ScreenKeyboard::Finish(Status status)
{
    // Only the first ending counts: a keyboard that is Done does not turn into LostFocus when the
    // next one opens.
    if (m_Status != Status::Visible)
        return;
    m_Status = status;
    m_Composition.clear();
    Changed();
    // Only the current keyboard may stop the system's text input. Moving the reference into
    // g_Finished, rather than dropping it, keeps this object alive until the call returns.
    if (g_Current.get() == this)
    {
        g_Finished = std::move(g_Current);
        g_Current.reset();
        StopSystemTextInput();
    }
}

void ScreenKeyboard::HandleKey(Input::Key key)
{
    if (!Active())
        return;
    // While composing, the IME owns the keys (Enter commits the composition, not the text).
    if (!m_Composition.empty())
        return;
    switch (key)
    {
    case Input::Key::Enter:
        Finish(Status::Done);
        return;
    case Input::Key::Escape:
        Finish(Status::Canceled);
        return;
    case Input::Key::Backspace:
        if (m_Caret > 0)
        {
            auto it = m_Text.begin() + static_cast<std::ptrdiff_t>(m_Caret);
            auto end = it;
            // Steps back one whole code point, so a two-byte "é" goes in one press. The caret is
            // stored before the erase, which invalidates the iterators.
            utf8::prior(it, m_Text.begin());
            m_Caret = static_cast<size_t>(it - m_Text.begin());
            m_Text.erase(it, end);
        }
        break;
    case Input::Key::Delete:
        if (m_Caret < m_Text.size())
        {
            auto it = m_Text.begin() + static_cast<std::ptrdiff_t>(m_Caret);
            auto end = it;
            // Removes the code point after the caret; the caret's offset stays valid as it is.
            utf8::next(end, m_Text.end());
            m_Text.erase(it, end);
        }
        break;
    case Input::Key::Left:
        if (m_Caret > 0)
        {
            auto it = m_Text.begin() + static_cast<std::ptrdiff_t>(m_Caret);
            utf8::prior(it, m_Text.begin());
            m_Caret = static_cast<size_t>(it - m_Text.begin());
        }
        break;
    case Input::Key::Right:
        if (m_Caret < m_Text.size())
        {
            auto it = m_Text.begin() + static_cast<std::ptrdiff_t>(m_Caret);
            utf8::next(it, m_Text.end());
            m_Caret = static_cast<size_t>(it - m_Text.begin());
        }
        break;
    case Input::Key::Home:
        m_Caret = 0;
        break;
    case Input::Key::End:
        m_Caret = m_Text.size();
        break;
    default:
        // A key that edits nothing leaves the version alone, so it causes no redraw through it.
        return;
    }
    Changed();
}

void ScreenKeyboard::HandleText(const std::string& utf8Text)
{
    if (!Active())
        return;
    // Committed text replaces the composition, even when the limit lets none of it in.
    m_Composition.clear();
    const std::string text = Clean(utf8Text);
    size_t units = Utf16Length(m_Text);
    std::string accepted;
    for (auto it = text.begin(); it != text.end();)
    {
        auto start = it;
        const size_t width = utf8::next(it, text.end()) >= 0x10000 ? 2 : 1;
        // The new text is cut rather than the result, since Truncate would drop the end of the
        // existing text when inserting in the middle. With limit 5 and "abcd" present, typing
        // "xyz" inserts only "x".
        if (m_CharacterLimit > 0 && units + width > static_cast<size_t>(m_CharacterLimit))
            break;
        units += width;
        accepted.append(start, it);
    }
    m_Text.insert(m_Caret, accepted);
    m_Caret += accepted.size();
    Changed();
}

void ScreenKeyboard::HandleComposition(const std::string& utf8Text, int cursor)
{
    if (!Active())
        return;
    // Each update replaces the whole composition, and an empty one ends it, which gives the keys
    // back to HandleKey. It is not counted against the limit until HandleText commits it.
    m_Composition = Clean(utf8Text);
    m_CompositionCursor = std::max(0, cursor);
    Changed();
}
} // namespace platform
