#pragma once
// The text of one speech bubble while it is typed on the keyboard: the bubble shows the text as it
// goes, a Done keeps it, and anything else (a cancel, the screen going away) gives the bubble back
// what it said before.

#include "platform/scene/Ref.h"
#include "ui/ScreenKeyboardWithUIBlocker.h"

#include <cstdint>
#include <optional>
#include <string>

class Character;

class BubbleTextEditing
{
public:
    // Opens the keyboard on `text` for `bubble`; nothing without a keyboard.
    void Open(Character& bubble, const std::string& text, int32_t characterLimit);
    // Once a frame: the bubble shows what is typed so far.
    void Follow();
    // The keyboard's answer. True when a Done kept the text: the edit is a step of the history.
    bool Finish(ScreenKeyboardWithUIBlocker::Status status, const std::string& text);
    // Gives the bubble its old text back and forgets it.
    void Cancel();

    // The bubble being typed at, or null.
    Character* Target() const { return m_Target.Get(); }

private:
    platform::Ref<Character> m_Target;
    std::optional<std::string> m_OriginalText; // restored unless the typing is confirmed
    std::string m_LiveText;                    // what the bubble shows while it is typed
};
