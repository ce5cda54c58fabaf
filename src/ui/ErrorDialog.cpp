/*
 * Keeps one shared error dialog and routes its two answers. Open finds a registered dialog or
 * clones the template, sets its texts and buttons, stores the callbacks and shows it. Accepting or
 * cancelling first closes the dialog through DialogBox, then calls the matching callback.
 * CriticalErrorDialog feeds failed loads into the same path, with both callbacks empty.
 */
#include "ui/ErrorDialog.h"

#include "core/PreloadedData.h"
#include "data/UserDataManager.h"
#include "platform/assets/AssetService.h"
#include "platform/device/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/LocalizedText.h"

#include <optional>
#include <utility>

namespace
{
// The cloned dialog lives as long as its handle; it serves the whole run.
std::optional<platform::AssetHandle<platform::Ref<platform::SceneObject>>>& ClonedTemplate()
{
    static std::optional<platform::AssetHandle<platform::Ref<platform::SceneObject>>> handle;
    return handle;
}
} // namespace

void ErrorDialog::OnCreate()
{
    DialogBox::OnCreate();
    IManagedInstanceExt::AddToList<ErrorDialog>(this);
    GetSceneObject().KeepAcrossSceneLoads();
}

void ErrorDialog::OnDestroy()
{
    IManagedInstanceExt::RemoveFromList<ErrorDialog>(this);
    DialogBox::OnDestroy();
}

void ErrorDialog::OnAccept()
{
    // Dropped before any callback runs, so that a way back set by a new Open inside the callback
    // is not wiped.
    m_OnBack = nullptr;
    DialogBox::OnAccept();
    // This field is separate from the one in DialogBox. It is copied because the callback may call
    // Open again, which replaces the field while the old function is still running.
    if (auto callback = m_Callback)
        callback();
}

void ErrorDialog::OnCancel()
{
    // Taken out before closing, since the function may open the next error and store a new way
    // back. The explicit null is needed because a moved-from std::function has an unspecified
    // value.
    auto back = std::move(m_OnBack);
    m_OnBack = nullptr;
    DialogBox::OnCancel();
    if (back)
        back();
}

ErrorDialog* ErrorDialog::FindOrClone()
{
    if (ErrorDialog* existing = InstanceList<ErrorDialog>::FirstOrNull())
        return existing;
    const PreloadedData* preloaded = PreloadedData::Current();
    if (!preloaded || preloaded->ErrorDialogTemplate.empty() || !platform::AssetService::Exists())
        return nullptr;
    auto handle = platform::AssetService::Current().InstantiateAsync(preloaded->ErrorDialogTemplate);
    // Blocks until the clone is finished, so Open can fill in and return the dialog within the
    // same call.
    if (handle.WaitForCompletion() != platform::AssetStatus::Succeeded)
    {
        platform::Log().error("The error dialog template '{}' could not be cloned: {}",
                              preloaded->ErrorDialogTemplate, handle.Error());
        return nullptr;
    }
    const auto clone = handle.Result();
    platform::SceneObject* object = clone ? clone->Get() : nullptr;
    ErrorDialog* dialog = object ? object->GetComponentInChildren<ErrorDialog>(true) : nullptr;
    if (!dialog)
        return nullptr;
    // Only a clone that contains an ErrorDialog is kept; on the earlier returns the local handle
    // goes out of scope.
    ClonedTemplate() = std::move(handle);
    return dialog;
}

ErrorDialog* ErrorDialog::Open(const platform::LocalizedString* text, const std::string& errorCode,
                               ButtonType buttonType, std::function<void()> callback,
                               std::function<void()> onBack)
{
    ErrorDialog* dialog = FindOrClone();
    if (!dialog)
        return nullptr;
    if (platform::Text* code = dialog->ErrorCode.Get())
    {
        // Visibility is set on every Open because the dialog is reused: an empty code after an
        // earlier "E1" hides the line, with the old text still in it.
        code->GetSceneObject().SetActive(!errorCode.empty());
        if (!errorCode.empty())
            code->SetText(errorCode);
    }
    if (LocalizedText* message = dialog->Text.Get())
    {
        // Shown first, so the new reference is attached at once.
        message->GetSceneObject().SetActive(text != nullptr);
        if (text)
            message->SetStringReference(*text);
    }
    if (platform::Button* yes = dialog->Yes.Get())
        if (auto* label = yes->GetSceneObject().GetComponentInChildren<LocalizedText>(true))
        {
            yes->GetSceneObject().SetActive(buttonType != ButtonType::None);
            if (buttonType == ButtonType::OK)
                label->SetStringReference(dialog->OKText);
            else if (buttonType == ButtonType::Retry)
                label->SetStringReference(dialog->RetryText);
        }
    if (platform::Button* no = dialog->No.Get())
        no->GetSceneObject().SetActive(onBack != nullptr);
    dialog->m_Callback = std::move(callback);
    dialog->m_OnBack = std::move(onBack);
    // Shown without a callback, so the result DialogBox reports on closing goes nowhere and only
    // the two functions stored above answer the caller.
    dialog->Show();
    return dialog;
}

void CriticalErrorDialog::OnCriticalError(const std::string& failure)
{
    const PreloadedData* preloaded = PreloadedData::Current();
    if (!preloaded)
        return;
    const platform::LocalizedString message(preloaded->CriticalErrorText.Table,
                                            preloaded->CriticalErrorText.Entry);
    ErrorDialog::Open(&message, failure, ErrorDialog::ButtonType::None, {});
}
