#pragma once
// Clears the downloaded-content cache after asking: Confirm (question and buttons) → Clearing
// (buttons hidden, cannot be cancelled) → Complete (done text; a cancel, such as the backdrop,
// closes it). Every Show starts again at Confirm.

#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/text/LocalizedString.h"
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
        : DialogBox(other), ButtonRoot(other.ButtonRoot), Text(other.Text),
          CacheClearConfirmText(other.CacheClearConfirmText), CacheClearingText(other.CacheClearingText),
          CacheClearedText(other.CacheClearedText)
    {
    }

    // Parent of the accept and cancel buttons.
    platform::Ref<platform::SceneObject> ButtonRoot;
    platform::Ref<LocalizedText> Text;
    platform::LocalizedString CacheClearConfirmText;
    platform::LocalizedString CacheClearingText;
    platform::LocalizedString CacheClearedText;

    State CurrentState() const { return m_State; }

protected:
    void OnShow() override;
    // Stays open: it starts clearing instead of closing.
    void OnAccept() override;
    void OnCancel() override;

private:
    platform::Routine Clear();
    void ShowText(const platform::LocalizedString& text);

    State m_State = State::Confirm;
};
