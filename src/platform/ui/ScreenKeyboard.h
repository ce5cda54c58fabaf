#pragma once
// The on-screen keyboard service. Open shows an edit overlay at the bottom of the screen, drawn
// over the whole app, with the start text; typing goes into it through SDL text input (IME
// composition is shown underlined at the caret) or, headless, through scripted text and keys.
//
//   Visible    being edited
//   Done       confirmed with Enter
//   Canceled   abandoned with Escape
//   LostFocus  the window lost focus, another keyboard was opened, or it was made inactive
//
// A finished keyboard keeps its status and text; only one is edited at a time. The character
// limit counts UTF-16 code units (as the text is stored by the app's records); typing stops at the
// limit and never splits a character. Owners hold the keyboard by shared pointer and poll it every
// frame; input reaches it in the frame's input phase, from the frame after Open on.
// Frame thread only, except RegisterTypingHandler, which any thread may call (the handler slot is
// locked). Utf16Length is a pure function.

#include "platform/device/ServiceRegistry.h"
#include "platform/ui/Input.h"

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class ScreenKeyboard
{
public:
    enum class Status
    {
        Visible = 0,
        Done = 1,
        Canceled = 2,
        LostFocus = 3
    };

    // Opens a keyboard editing `text` (limit 0: none). A keyboard still open loses focus.
    static std::shared_ptr<ScreenKeyboard> Open(std::string text, int characterLimit = 0);
    // The keyboard being edited, or null.
    static ScreenKeyboard* Current();
    // Text typed while no keyboard is edited is offered here first (the event system calls
    // OfferTyping before the frame's keys move the focus): the handler may Open a keyboard with
    // the typed text in it, which then takes the frame's keys. It answers until the registration
    // ends; with none, typing only drives the focus.
    using TypingHandler = std::function<void(const std::string& typed)>;
    [[nodiscard]] static ServiceRegistration RegisterTypingHandler(TypingHandler handler);
    static void OfferTyping(const std::vector<Input::Event>& events);
    // Whether a screen point (pixels from the bottom-left) lies on the edit overlay; the event
    // system leaves such presses to the keyboard.
    static bool OverlayContains(glm::vec2 screenPoint);

    ScreenKeyboard(const ScreenKeyboard&) = delete;
    ScreenKeyboard& operator=(const ScreenKeyboard&) = delete;
    ~ScreenKeyboard();

    Status GetStatus() const { return m_Status; }
    const std::string& Text() const { return m_Text; }
    // Replaces the text (cut to the limit) and puts the caret at its end.
    void SetText(std::string text);
    bool Active() const { return m_Status == Status::Visible; }
    // Making an edited keyboard inactive ends it with LostFocus; a finished one stays finished.
    void SetActive(bool active);
    int CharacterLimit() const { return m_CharacterLimit; }
    // 0 or less: no limit. A text longer than a new limit is cut at a character boundary.
    void SetCharacterLimit(int limit);
    // The IME composition in progress (not yet part of Text), and the caret (a byte offset in Text).
    const std::string& Composition() const { return m_Composition; }
    size_t Caret() const { return m_Caret; }

    // The number of UTF-16 code units of a UTF-8 string (invalid bytes count as one replacement).
    static size_t Utf16Length(const std::string& utf8);

    // Handles one input event while being edited (the service calls it; tests may too).
    void HandleKey(Input::Key key);
    void HandleText(const std::string& utf8);
    void HandleComposition(const std::string& utf8, int cursor);

    class Service;

private:
    ScreenKeyboard() = default;
    void Finish(Status status);
    void Truncate();
    void Changed();

    Status m_Status = Status::Visible;
    std::string m_Text;
    std::string m_Composition;
    int m_CompositionCursor = 0;
    size_t m_Caret = 0;
    int m_CharacterLimit = 0;
    uint64_t m_OpenedFrame = 0;
    uint64_t m_Version = 1;
};
} // namespace platform
