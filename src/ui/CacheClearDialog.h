#pragma once
// Clears the downloaded-content cache after asking: Confirm (question and buttons) → Clearing
// (buttons hidden, cannot be cancelled) → Complete (done text and an OK button; it, or any other
// cancel such as the backdrop, closes it). Every Show starts again at Confirm.

#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/text/LocalizedString.h"
#include "platform/ui/Button.h"
#include "ui/DialogBox.h"
#include "ui/LocalizedText.h"

class CacheClearDialog : public DialogBox
{
public:
    enum class State
    {
        Confirm = 0,
        Clearing = 1,
        Complete = 2
    };

    CacheClearDialog() = default;
    CacheClearDialog(const CacheClearDialog& other)
        : DialogBox(other), ButtonRoot(other.ButtonRoot), DoneButton(other.DoneButton), Text(other.Text),
          CacheClearConfirmText(other.CacheClearConfirmText), CacheClearingText(other.CacheClearingText),
          CacheClearedText(other.CacheClearedText)
    {
    }

    // Parent of the accept and cancel buttons.
    platform::Ref<platform::SceneObject> ButtonRoot;
    // Optional, outside ButtonRoot: shown only once the cache is cleared, and closes the dialog.
    platform::Ref<platform::Button> DoneButton;
    platform::Ref<LocalizedText> Text;
    platform::LocalizedString CacheClearConfirmText;
    platform::LocalizedString CacheClearingText;
    platform::LocalizedString CacheClearedText;

    State CurrentState() const { return m_State; }

protected:
    void OnCreate() override;
    void OnShow() override;
    // Stays open: it starts clearing instead of closing.
    void OnAccept() override;
    void OnCancel() override;

private:
    platform::Routine Clear();
    void ShowText(const platform::LocalizedString& text);
    void ShowDoneButton(bool shown);

    State m_State = State::Confirm;
};
