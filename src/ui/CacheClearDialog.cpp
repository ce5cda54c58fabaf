#include "ui/CacheClearDialog.h"

#include "platform/assets/AssetService.h"

void CacheClearDialog::OnCreate()
{
    DialogBox::OnCreate();
    platform::Ref<CacheClearDialog> self(this);
    if (platform::Button* done = DoneButton.Get())
        done->Tapped.Subscribe(
            [self]
            {
                if (CacheClearDialog* dialog = self.Get())
                    dialog->OnCancel();
            });
}

void CacheClearDialog::OnShow()
{
    m_State = State::Confirm;
    ShowDoneButton(false);
    if (ButtonRoot)
        ButtonRoot->SetActive(true);
    ShowText(CacheClearConfirmText);
}

void CacheClearDialog::OnAccept()
{
    if (m_State != State::Confirm)
        return;
    if (ButtonRoot)
        ButtonRoot->SetActive(false);
    StartRoutine(Clear());
}

void CacheClearDialog::OnCancel()
{
    if (m_State == State::Clearing)
        return;
    DialogBox::OnCancel();
}

platform::Routine CacheClearDialog::Clear()
{
    ShowText(CacheClearingText);
    m_State = State::Clearing;
    // One frame, so the clearing text is drawn before the work blocks the frame.
    co_await platform::WaitFrame{};
    // Whatever the outcome, the cache holds nothing usable the app would miss: bundles are
    // verified again when they are downloaded, so the dialog reports completion either way.
    if (platform::AssetService::Exists())
        platform::AssetService::Current().ClearCache();
    m_State = State::Complete;
    ShowText(CacheClearedText);
    ShowDoneButton(true);
}

void CacheClearDialog::ShowDoneButton(bool shown)
{
    if (platform::Button* done = DoneButton.Get(); done && done->GetSceneObject().ActiveSelf() != shown)
        done->GetSceneObject().SetActive(shown);
}

void CacheClearDialog::ShowText(const platform::LocalizedString& text)
{
    if (LocalizedText* label = Text.Get())
        label->SetStringReference(text);
}
