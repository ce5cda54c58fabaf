/*
 * Starts the application, drives it each frame and shuts it down. Creation loads the
 * configuration, hands it to the stage and the review prompt, and builds the histories; the start
 * then resumes the saved session or sets up defaults, and enters the first mode. Each update runs
 * the current mode before the histories, and the stage follows in the late update. Session changes
 * are muted while a session is being resumed, so that rebuilding it does not count as an edit.
 */
#include "app/AppSubsystem.h"

#include "app/AppContent.h"
#include "app/AppFrame.h"
#include "app/ComponentExtension.h"
#include "core/DecorationAsset.h"
#include "data/UserData.h"
#include "platform/device/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "ui/LoadingIndicator.h"

#include <algorithm>

void AppSubsystem::OnCreate()
{
    PersistentBehaviour<AppSubsystem>::OnCreate();
    m_StageRegistration = CharacterStage::SetCurrent(m_Stage);

    m_AppData = AppContent::Current().LoadAppData(AppDataKey);
    // The stage and the review prompt get a plain pointer, null after a failed load, while
    // m_AppData keeps the ownership. OnDestroy therefore clears both before dropping it.
    m_Stage.SetAppData(m_AppData.get());
    m_ReviewPrompt.SetAppData(m_AppData.get());
    m_ReviewRegistration = ReviewPage::SetCurrent(m_ReviewPrompt);
    if (m_AppData)
    {
        platform::Log().info("AppData: {} (AppDataSet)", AppDataKey);
        if (const DecorationCatalog* catalog = m_AppData->DressCatalog)
        {
            platform::Log().info("DressCatalog: {} (DecorationCatalog)", catalog->Key);
            // One line per item is hundreds of lines (each stamped with the local time) in the frame
            // that builds the main scene: only when asked for.
            for (const DecorationAsset* item : catalog->Items)
                platform::Log().debug("  {} (DecorationAsset)", item ? item->Key : std::string("null"));
        }
        if (const DecorationCatalog* catalog = m_AppData->PhotoAssetCatalog)
        {
            platform::Log().info("PhotoAssetCatalog: {} (DecorationCatalog)", catalog->Key);
            for (const DecorationAsset* item : catalog->Items)
                platform::Log().debug("  {} (DecorationAsset)", item ? item->Key : std::string("null"));
        }
    }
    else
        platform::Log().error("AppSubsystem: the configuration {} could not be loaded", AppDataKey);

    // The configuration's depth wins over the scene's; both histories allocate every slot now.
    const int32_t depth = m_AppData && m_AppData->MaxUndoCount > 0 ? m_AppData->MaxUndoCount : MaxUndoCount;
    // A configured depth of 0 or less falls back to the scene's value, and if that is 0 too, the
    // clamp still leaves one slot.
    const int32_t capacity = std::clamp(depth, int32_t(1), AppDataSet::MaxUndoLimit);
    m_Histories = std::make_unique<EditHistories>(m_Stage, capacity, SessionData::SessionPath(),
                                                  [this] { return InPhotoScreen(); });

    for (const std::string& scene : AdditionalScenes)
    {
        if (scene.empty())
            continue;
        auto operation = platform::SceneManager::LoadSceneAsync(scene, platform::LoadSceneMode::Additive);
        // The scenes load asynchronously, so a screen they contain may not exist yet in OnStart;
        // OnUpdate checks for the photo screen again.
        LoadingIndicator::Show({operation});
    }

    ComponentExtension::SetSceneObjectActiveSafe(m_Stage.SelectionFrame.Get(), false);
    m_Stage.Bubbles().MakeTemplate(TextAttachmentTemplate.Get());
}

void AppSubsystem::OnStart()
{
    if (m_AppData)
        UserData::Current().Setup(m_AppData->MaxCharacterSlots, m_AppData->MaxPhotoSlots);
    ResetBackgroundColor();
    // Filling the histories and switching modes both report a session change. Muting them keeps a
    // plain start from scheduling a write, and keeps the pending photo screen from being forgotten
    // before it can open.
    m_Histories->SetResuming(true);
    if (!m_Histories->ResumeSession())
    {
        // Both calls empty the stage, so the photo goes first and the default character is what
        // remains on it for the dress screen.
        m_Histories->ClearPhotoDataBuffer();
        m_Histories->ClearCharacterDataBuffer(DefaultCharacter());
    }
    if (m_Histories->PhotoScreenPending() && ModeScreen::Exists<PhotoMode>())
        ResumePhotoScreen();
    else
        SetMode<DressMode>();
    m_Histories->SetResuming(false);
}

// Callers must mute session changes around this, since both the restore and the mode switch report
// one. The photo is put on the stage before the mode is entered, replacing the character shown
// there.
void AppSubsystem::ResumePhotoScreen()
{
    m_Histories->ForgetPhotoScreen();
    m_Histories->RestorePhotoData();
    SetMode<PhotoMode>();
}

void AppSubsystem::OnUpdate()
{
    if (m_CurrentMode)
        m_CurrentMode->OnUpdate();
    // The photo screen may come with a scene loaded after the start; until the user edits, the
    // session waits for it.
    if (m_Histories->PhotoScreenPending() && ModeScreen::Exists<PhotoMode>() &&
        dynamic_cast<DressMode*>(m_CurrentMode))
    {
        m_Histories->SetResuming(true);
        ResumePhotoScreen();
        m_Histories->SetResuming(false);
    }
    m_Histories->Update(platform::Time::TimeSinceStart());
    // The write waits for the edits to stop; a host that waits for events wakes for it.
    const SessionKeeper& session = m_Histories->Session();
    // Asked for again on every update while a change is pending, so the wake-up follows the due
    // time when further edits move it.
    if (session.HasPendingChange())
        platform::Engine::Current().RequestFrameAt(session.DueAt());
}

void AppSubsystem::OnLateUpdate()
{
    m_Stage.LateUpdate();
}

// The flush comes first, while the histories, the modes and the stage are still intact, because a
// session snapshot reads the histories and asks which mode is current.
void AppSubsystem::OnDestroy()
{
    if (m_Histories)
        m_Histories->Flush();
    PersistentBehaviour<AppSubsystem>::OnDestroy();
    m_StageRegistration.Release();
    m_ReviewRegistration.Release();
    m_ReviewPrompt.SetAppData(nullptr);
    m_Stage.SetAppData(nullptr);
    m_AppData.reset();
}

void AppSubsystem::ResetBackgroundColor()
{
    platform::Camera* camera = platform::Camera::Main();
    if (!camera || !m_AppData)
        return;
    const glm::vec4& c = m_AppData->DefaultBackgroundColor;
    camera->SetBackgroundColor(platform::Color(c.r, c.g, c.b, c.a));
}

// The photo slot window counts as the photo screen because closing it leads back there. Before the
// first mode is set the pointer is null, both casts fail and the answer is false.
bool AppSubsystem::InPhotoScreen() const
{
    return dynamic_cast<const PhotoMode*>(m_CurrentMode) ||
           dynamic_cast<const PhotoSaveLoadMode*>(m_CurrentMode);
}

CharacterData AppSubsystem::DefaultCharacter() const
{
    CharacterDefaults defaults;
    if (m_AppData)
    {
        defaults.HairColor = m_AppData->DefaultHairColorID;
        defaults.SkinColor = m_AppData->DefaultSkinColorID;
        // Empty entries in the configured list are skipped. Without a configuration the defaults
        // go through as CharacterDefaults initialises them.
        for (const DecorationAsset* asset : m_AppData->DefaultCharacterAssets)
            if (asset)
                defaults.DecorationGUIDs.push_back(asset->GUID);
        defaults.CharacterScale = m_AppData->DefaultCharacterScale;
        defaults.BaseViewHeight = AppFrame::ReferenceHeight;
        defaults.ViewHeight = AppFrame::Current().AppViewHeight();
    }
    return CharacterData::CreateDefault(defaults);
}
