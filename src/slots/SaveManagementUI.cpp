/*
 * Connects a slot grid's provider to the application's modes and shows a live picture of the
 * current work. OnCreate finds the provider, registers the window for the mode that matches its
 * type and hides the window; Open then shows it, and being shown or hidden takes or gives back the
 * preview texture. Refresh requests from a load or a reset only set a flag, which OnUpdate turns
 * into a capture. Close and Hide both bring the app view back, but only Close runs the callback
 * given to Open.
 */
#include "slots/SaveManagementUI.h"

#include "app/AppFrame.h"
#include "app/AppMode.h"
#include "app/AppSubsystem.h"
#include "platform/scene/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextureImage.h"
#include "slots/SaveSlotUI.h"
#include "slots/SceneCaptureRequest.h"
#include "ui/DialogBox.h"
#include "ui/UIBlocker.h"

#include <algorithm>

namespace
{
// The first opening of the window would otherwise make a hundred slot objects and match the
// fonts of every label in one frame. The window is created hidden while its scene loads behind the
// loading indicator; one frame later the configuration that says how many slots to make has
// arrived (the application component comes after the windows), and the work is done then.
platform::Task<void> PrepareWhileHidden(platform::Ref<SaveManagementUI> window)
{
    co_await platform::NextFrame{};
    // The window may be destroyed during the wait, so the weak reference is read again only now.
    SaveManagementUI* alive = window.Get();
    if (!alive)
        co_return;
    // Slots come before the fonts, so that the labels of the cloned slots are among those warmed.
    if (SaveSlotUI* grid = alive->GetSceneObject().GetComponentInChildren<SaveSlotUI>(true))
        grid->BuildSlots();
    slots::WarmTextFonts(alive->GetSceneObject());
}
} // namespace

void SaveManagementUI::OnCreate()
{
    m_Provider = GetSceneObject().GetComponentInChildren<SaveSlotProviderBase>(true);
    if (m_Provider)
    {
        m_Provider->PreviewRefreshRequested = [this] { RequestUpdatePreview(); };
        // The provider's type picks the mode. A window with some other provider stays unregistered
        // but still shows its preview.
        if (dynamic_cast<CharacterSaveSlotProvider*>(m_Provider))
            m_Registration = SlotWindow::Register<CharacterSaveLoadMode>(*this);
        else if (dynamic_cast<PhotoSaveSlotProvider*>(m_Provider))
            m_Registration = SlotWindow::Register<PhotoSaveLoadMode>(*this);
    }
    InstanceList<SaveManagementUI>::Add(this);
    platform::Forget(PrepareWhileHidden(this));
    GetSceneObject().SetActive(false);
}

void SaveManagementUI::OnDestroy()
{
    // The callback holds a bare `this`, so it has to be cleared before the window is gone.
    if (m_Provider)
        m_Provider->PreviewRefreshRequested = nullptr;
    m_Registration.Release();
    InstanceList<SaveManagementUI>::Remove(this);
    ReleasePreview();
}

void SaveManagementUI::OnStart()
{
    if (platform::Button* button = CloseButton.Get())
        button->Tapped.Subscribe([this] { Close(); });
    if (platform::Button* button = ResetButton.Get())
        button->Tapped.Subscribe([this] { Reset(); });
    UpdatePreview();
    // Until this is set OnEnable does nothing, so the first showing captures here, once, and later
    // showings capture in OnEnable.
    m_Started = true;
}

void SaveManagementUI::OnEnable()
{
    if (m_Started)
        UpdatePreview();
}

void SaveManagementUI::OnDisable()
{
    ReleasePreview();
}

void SaveManagementUI::OnUpdate()
{
    const AppSubsystem* app = AppSubsystem::Current();
    // While characters load the flag stays set, so the request is postponed, not lost, and several
    // requests end in one capture. Without an application there is nothing to wait for.
    if (m_PreviewNeedsUpdate && !(app && app->Stage().IsCharacterLoading()))
    {
        m_PreviewNeedsUpdate = false;
        UpdatePreview();
    }
}

void SaveManagementUI::Open(std::function<void()> onClose)
{
    OnClose = std::move(onClose);
    // Activation leads to OnEnable and thus a new preview; if the window is already open, only the
    // callback and the thumbnails are renewed.
    if (!GetSceneObject().ActiveSelf())
        GetSceneObject().SetActive(true);
    // The grid reads the slots afresh: a save made elsewhere (the photo screen's palette) shows.
    if (SaveSlotUI* grid = GetSceneObject().GetComponentInChildren<SaveSlotUI>())
        grid->ReloadThumbnails();
}

void SaveManagementUI::UpdatePreview()
{
    if (!m_Provider)
        return;
    const ThumbnailCaptureDesc desc = m_Provider->GetThumbnailCaptureDesc();
    platform::TextureImage* image = PreviewImage.Get();
    if (!image || desc.Width <= 0 || desc.Height <= 0)
        return;
    // The texture is taken once per showing. Later refreshes capture into the same one, so the
    // image needs no new texture.
    if (!m_PreviewRT)
    {
        // An image without a rect counts as square, and the lower bound on the height avoids a
        // division by zero.
        glm::vec2 size{1.0f, 1.0f};
        if (auto* rect = image->GetSceneObject().GetComponent<platform::RectTransform>())
            size = rect->Size();
        image->SetUVRect(
            slots::FitThumbnailUV(float(desc.Width) / float(desc.Height), size.x / std::max(size.y, 1e-6f)));
        m_PreviewRT = platform::RenderTexture::GetTemporary(desc.Width, desc.Height);
        image->SetTexture(m_PreviewRT);
    }
    const AppSubsystem* app = AppSubsystem::Current();
    static const AppDataSet defaults;
    const AppDataSet& config = app && app->AppData() ? *app->AppData() : defaults;
    SceneCaptureRequest::Create(m_PreviewRT, {0.0f, 0.0f}, config.CharacterThumbnailCullingMask, desc.Scale);
}

void SaveManagementUI::ReleasePreview()
{
    if (!m_PreviewRT)
        return;
    // Detached before it goes back to the pool, where it may be handed out again; a different
    // texture set on the image meanwhile is left alone.
    if (platform::TextureImage* image = PreviewImage.Get(); image && image->GetTexture() == m_PreviewRT)
        image->SetTexture(nullptr);
    platform::RenderTexture::ReleaseTemporary(m_PreviewRT);
    m_PreviewRT.reset();
}

void SaveManagementUI::Hide()
{
    // A window that is already hidden must not bring back the app view or the review prompt a
    // second time.
    if (!GetSceneObject().ActiveSelf())
        return;
    GetSceneObject().SetActive(false);
    AppFrame::Current().SetAppViewActive(true);
    if (AppSubsystem* app = AppSubsystem::Current())
        app->ConditionalOpenReviewURL();
}

void SaveManagementUI::Close()
{
    UIBlocker::Block();
    // The window is hidden and the app view restored before the callback, so whatever the callback
    // opens or switches is not undone here.
    GetSceneObject().SetActive(false);
    AppFrame::Current().SetAppViewActive(true);
    if (OnClose)
    {
        // The callback may switch modes, which may open this window again and set a new one.
        std::function<void()> onClose = OnClose;
        onClose();
    }
    if (AppSubsystem* app = AppSubsystem::Current())
        app->ConditionalOpenReviewURL();
}

void SaveManagementUI::Reset()
{
    UIBlocker::Block();
    DialogBox* dialog = nullptr;
    if (!DialogBox::TryFindDialog<DialogBox>(ResetDialogID, dialog))
        return;
    // The dialog may be answered after the window is gone, hence the weak reference.
    platform::Ref<SaveManagementUI> self = this;
    dialog->Show(
        [self](bool accepted)
        {
            SaveManagementUI* window = self.Get();
            if (!accepted || !window)
                return;
            if (window->m_Provider)
                window->m_Provider->ResetActiveData();
            // Sets the flag instead of capturing at once, so the picture waits for characters that
            // the reset may have started loading.
            window->m_PreviewNeedsUpdate = true;
        });
}
