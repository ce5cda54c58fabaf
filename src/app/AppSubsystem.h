#pragma once
// The one application-wide component of the main scene. It owns the configuration, the modes, the
// stage (the characters on it, back to front, and a pool of hidden ones), the selection frame, the
// two undo histories and the text-bubble pool, and it does the per-frame work no screen owns: the
// current mode's update, then, after every update, placing the selection frame and (when asked)
// renumbering every character's layers with one counter.
//
// It also keeps the session: every recorded edit, undo and mode switch is noted, the session file
// follows a moment later and on quit, and the next start resumes from it.
//
// Characters and bubbles are pooled and deactivated, never destroyed while in use: building a
// character's objects and layers is the expensive part.

#include "app/AppMode.h"
#include "app/ReviewPrompt.h"
#include "app/SessionKeeper.h"
#include "character/Character.h"
#include "character/CharacterStage.h"
#include "character/TextAttachment.h"
#include "character/TopViewInfo.h"
#include "core/AppDataSet.h"
#include "core/PersistentBehaviour.h"
#include "core/PreloadedData.h"
#include "data/CharacterData.h"
#include "data/PhotoData.h"
#include "data/UndoBuffer.h"
#include "platform/device/ServiceRegistry.h"
#include "platform/render/SpriteDrawer.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

class AppSubsystem final : public PersistentBehaviour<AppSubsystem>, public CharacterStage
{
public:
    static constexpr const char* AppDataKey = "APPDATA";

    // Configuration set in the scene.
    StringTableEntryRef TextPlaceholder;                  // text of a bubble without text
    platform::Ref<platform::SpriteDrawer> SelectionFrame; // nine-slice, pivot top-left
    float SelectionFramePadding = 0.0f;                   // in the character's local units
    platform::Ref<platform::SceneObject> TextAttachmentTemplate;
    int32_t MaxUndoCount = 10; // unless the configuration sets its own
    int32_t ReviewDialogID = ReviewPrompt::DialogID;
    std::vector<std::string> AdditionalScenes;

    AppSubsystem() = default;
    AppSubsystem(const AppSubsystem&) = delete;

    static AppSubsystem* Current() { return PersistentBehaviour<AppSubsystem>::Current(); }

    // The configuration; null only when it could not be loaded.
    const AppDataSet* AppData() const override { return m_AppData.get(); }
    UndoBuffer<CharacterData>& CharacterDataBuffer() { return *m_CharacterDataBuffer; }
    UndoBuffer<PhotoData>& PhotoDataBuffer() { return *m_PhotoDataBuffer; }
    // The layout reports the top view's size here.
    TopViewInfo& GetTopViewInfo() { return m_TopViewInfo; }

    // Modes.
    template <class T> void SetMode();
    AppMode* CurrentMode() const { return m_CurrentMode; }
    size_t ModeCount() const { return m_Modes.size(); }
    void ResetBackgroundColor();

    // The character a new user starts with: the configured decorations and colours, scaled to
    // this screen's app view.
    CharacterData DefaultCharacter() const;

    // Review prompt (see ReviewPrompt).
    void IncrementReviewCondition() { m_ReviewPrompt.IncrementCondition(); }
    void ConditionalOpenReviewURL() { m_ReviewPrompt.ConditionalOpen(ReviewDialogID); }
    void OpenReviewURL() { m_ReviewPrompt.OpenReviewURL(); }

    // Roster.
    const std::vector<Character*>& Characters() const { return m_ActiveCharacters; }
    size_t PooledCharacterCount() const { return m_InactiveCharacters.size(); }
    Character& AddCharacter(const CharacterData& data, bool sync);
    void RemoveCharacter(Character* character);
    void ClearCharacters();
    void SelectCharacter(Character* character);
    Character* SelectedCharacter() const { return m_SelectedCharacter; }
    bool MoveCharacter(Character* character, int offset);
    void SortCharacters() override { m_SortCharacters = true; }
    bool IsCharacterLoading() const;
    void CopyPhotoData(PhotoData& dest) const;
    void LoadPhotoData(const PhotoData& photo, bool sync);
    void ClearCharacterDataBuffer(const CharacterData& defaultData);
    void ClearPhotoDataBuffer();
    void RestoreCharacterDataBuffer();
    void RestorePhotoData();

    // Session: what the next start resumes from, and the keeper that writes it.
    SessionData SessionSnapshot() const;
    const SessionKeeper& Session() const { return *m_Session; }
    // The dress categories locked against the dice, by GUID; kept with the session, so a restart
    // keeps them.
    bool IsCategoryLocked(const std::string& categoryGuid) const
    {
        return m_LockedCategories.contains(categoryGuid);
    }
    void SetCategoryLocked(const std::string& categoryGuid, bool locked);

    // Text bubbles.
    TextAttachment* CreateTextAttachment() override;
    void ReleaseTextAttachment(TextAttachment* attachment) override;
    const std::vector<platform::Ref<TextAttachment>>& TextAttachments() const { return m_TextAttachments; }
    int NumActiveTextAttachments() const { return m_NumActiveTextAttachments; }

    // CharacterStage.
    std::unique_ptr<SpriteRequest> LoadSprite(const std::string& key) override;
    glm::vec2 TopViewSize() const override { return m_TopViewInfo.TopViewSize(); }
    std::string TextPlaceholderText() const override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    void PlaceSelectionFrame();
    void SortPass();
    // The one place every change to the edited records reports to.
    void NoteSessionChange();
    // Replaces the fresh start's records with the session's; false when there is none.
    bool ResumeSession();
    void ResumePhotoScreen();

    std::shared_ptr<const AppDataSet> m_AppData; // dropping it releases the configuration
    std::vector<std::unique_ptr<AppMode>> m_Modes;
    AppMode* m_CurrentMode = nullptr;
    // Characters are root objects of the main scene and never destroyed while it runs; the
    // stage and the pool are the only places they live.
    std::vector<Character*> m_ActiveCharacters;
    std::vector<Character*> m_InactiveCharacters;
    bool m_SortCharacters = false;
    Character* m_SelectedCharacter = nullptr;
    std::unique_ptr<UndoBuffer<CharacterData>> m_CharacterDataBuffer;
    std::unique_ptr<UndoBuffer<PhotoData>> m_PhotoDataBuffer;
    platform::Ref<TextAttachment> m_TextAttachmentTemplate;
    std::vector<platform::Ref<TextAttachment>> m_TextAttachments;
    int m_NumActiveTextAttachments = 0;
    ReviewPrompt m_ReviewPrompt;
    TopViewInfo m_TopViewInfo;
    platform::ServiceRegistration m_StageRegistration;
    platform::ServiceRegistration m_ReviewRegistration;
    std::optional<SessionKeeper> m_Session;
    bool m_ResumingSession = false; // the records being replaced are the session's, not edits
    bool m_ResumePhoto = false;     // the session was in the photo screen, which has not appeared yet
    std::set<std::string> m_LockedCategories;
};

template <class T> void AppSubsystem::SetMode()
{
    AppMode* mode = nullptr;
    for (const auto& existing : m_Modes)
    {
        const AppMode& candidate = *existing;
        if (typeid(candidate) == typeid(T)) // the exact class: a subclass is another mode
        {
            mode = existing.get();
            break;
        }
    }
    if (!mode)
        mode = m_Modes.emplace_back(std::make_unique<T>()).get();
    if (m_CurrentMode)
        m_CurrentMode->OnExit();
    m_CurrentMode = mode;
    m_CurrentMode->OnEnter();
    NoteSessionChange();
}
