/*
 * Fills the application layer's callback slots with lambdas over the UI framework. Most of the
 * work happens later, when the app calls a slot or the first scene loads; running the function
 * mainly stores callbacks.
 */
#include "scenes/InstallUiSeams.h"

#include "app/AppSeams.h"
#include "app/AppSubsystem.h"
#include "platform/assets/AssetService.h"
#include "platform/scene/Scene.h"
#include "platform/text/LocalizationService.h"
#include "scenes/UiTemplates.h"
#include "ui/DialogBox.h"
#include "ui/ErrorDialog.h"
#include "ui/LoadingIndicator.h"
#include "ui/OptionDialog.h"
#include "ui/SoundSubsystem.h"
#include "ui/UIBlocker.h"

#include <memory>

void InstallUiSeams()
{
    AppSeams::ShowLoading = []
    {
        // The app's handle releases ours; sharing keeps the indicator's handle move-only.
        auto handle = std::make_shared<LoadingIndicator::Handle>(LoadingIndicator::Show());
        // The callback holds the shared pointer by value, so the indicator's handle lives as long
        // as a copy of the callback does.
        return LoadingHandle([handle] { handle->Dispose(); });
    };
    AppSeams::ShowLoadingFor = [](std::vector<std::shared_ptr<platform::AsyncOperation>> operations)
    { LoadingIndicator::Show(operations); };
    AppSeams::BlockInput = [] { UIBlocker::Block(); };
    AppSeams::OpenDialog = [](int dialogId, std::function<void(bool)> onResult)
    {
        // A missing dialog answers nothing: the caller goes on only in the callback.
        DialogBox* dialog = nullptr;
        if (DialogBox::TryFindDialog<DialogBox>(dialogId, dialog))
            dialog->Show(std::move(onResult));
    };
    // The service is looked up on each call, so nothing here ties the text to the service current
    // at start-up.
    AppSeams::Localize = [](const StringTableEntryRef& entry)
    { return platform::LocalizationService::Current().GetString(entry.Table, entry.Entry); };
    OptionDialog::OpenReview = []
    {
        // Looked up at the moment of use, because the application component is created with the
        // main scene, after this function has run. Without one the request does nothing.
        if (AppSubsystem* app = AppSubsystem::Current())
            app->OpenReviewURL();
    };
    ErrorDialog::InstallCriticalErrorHandler();
    if (platform::AssetService::Exists())
        uitemplates::RegisterTemplates(platform::AssetService::Current());
    SoundSubsystem::InstallOnFirstSceneLoad();
    platform::SceneManager::AddFirstSceneLoadedHook([] { uitemplates::BuildPersistentOverlays(); });
}
