/*
 * Shows keyboard input live in the target bubble and keeps a copy of its old text to undo it. Open
 * records both, Follow writes changes while the keyboard is active, and Finish or Cancel settles
 * the text and drops the target.
 */
#include "screens/BubbleTextEditing.h"

#include "character/Character.h"
#include "platform/ui/ScreenKeyboard.h"

#include <algorithm>

void BubbleTextEditing::Open(Character& bubble, const std::string& text, int32_t characterLimit)
{
    ScreenKeyboardWithUIBlocker* keyboard = ScreenKeyboardWithUIBlocker::Current();
    if (!keyboard)
        return;
    m_Target = &bubble;
    m_OriginalText = bubble.GetAttachedText();
    m_LiveText = bubble.GetAttachedText().value_or(std::string());
    keyboard->Open(text, characterLimit);
}

void BubbleTextEditing::Follow()
{
    Character* target = m_Target.Get();
    const platform::ScreenKeyboard* typing = platform::ScreenKeyboard::Current();
    if (!target || !typing || !typing->Active())
        return;
    std::string shown = typing->Text();
    // Uncommitted composition text is shown at the caret: "helo" with caret 3 and "l" composing
    // reads "hello". The cap matters because insert throws past the end.
    shown.insert(std::min(typing->Caret(), shown.size()), typing->Composition());
    if (shown != m_LiveText)
    {
        m_LiveText = shown;
        target->SetAttachedText(shown);
    }
}

bool BubbleTextEditing::Finish(ScreenKeyboardWithUIBlocker::Status status, const std::string& text)
{
    // Visible is not an answer, so the target stays.
    if (status == ScreenKeyboardWithUIBlocker::Status::Visible)
        return false;
    Character* target = m_Target.Get();
    m_Target = nullptr;
    if (!target)
        return false;
    if (status == ScreenKeyboardWithUIBlocker::Status::Done)
    {
        target->SetAttachedText(text);
        return true;
    }
    target->SetAttachedText(m_OriginalText); // what was typed live goes again
    return false;
}

void BubbleTextEditing::Cancel()
{
    if (Character* target = m_Target.Get())
        target->SetAttachedText(m_OriginalText);
    m_Target = nullptr;
}
