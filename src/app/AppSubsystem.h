#pragma once
// The one application-wide component of the main scene. It owns the configuration, the modes, the
// stage (AppStage: the characters on it, the selection frame, the text-bubble pool) and the edit
// histories (EditHistories: both undo histories and the session they make up), and it does the
// per-frame work no screen owns: the current mode's update, the session's write once edits pause,
// then, after every update, the stage's frame and draw-order pass.

#include "app/AppMode.h"
#include "app/AppStage.h"
#include "app/EditHistories.h"
#include "app/ReviewPrompt.h"
#include "core/AppDataSet.h"
#include "core/PersistentBehaviour.h"
#include "data/CharacterData.h"
#include "platform/device/ServiceRegistry.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

class AppSubsystem final : public PersistentBehaviour<AppSubsystem>
{
public:
    static constexpr const char* AppDataKey = "APPDATA";

    // Configuration set in the scene (the stage's own is on Stage()).
    platform::Ref<platform::SceneObject> TextAttachmentTemplate;
    int32_t MaxUndoCount = 10; // unless the configuration sets its own
    int32_t ReviewDialogID = ReviewPrompt::DialogID;
    std::vector<std::string> AdditionalScenes;

    AppSubsystem() = default;
    AppSubsystem(const AppSubsystem&) = delete;

    static AppSubsystem* Current() { return PersistentBehaviour<AppSubsystem>::Current(); }

    // The configuration; null only when it could not be loaded.
    const AppDataSet* AppData() const { return m_AppData.get(); }
    AppStage& Stage() { return m_Stage; }
    const AppStage& Stage() const { return m_Stage; }
    // Exists from the component's creation on.
    EditHistories& Histories() { return *m_Histories; }
    const EditHistories& Histories() const { return *m_Histories; }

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

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    void ResumePhotoScreen();
    bool InPhotoScreen() const;

    std::shared_ptr<const AppDataSet> m_AppData; // dropping it releases the configuration
    std::vector<std::unique_ptr<AppMode>> m_Modes;
    AppMode* m_CurrentMode = nullptr;
    AppStage m_Stage;
    std::unique_ptr<EditHistories> m_Histories;
    ReviewPrompt m_ReviewPrompt;
    platform::ServiceRegistration m_StageRegistration;
    platform::ServiceRegistration m_ReviewRegistration;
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
    if (m_Histories)
        m_Histories->NoteSessionChange();
}
