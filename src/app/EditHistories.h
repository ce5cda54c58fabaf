#pragma once
// What the user has done and can go back on: the dress screen's and the photo screen's undo
// histories, the dress categories locked against the dice, and the session they make up, which
// the keeper writes a moment after every recorded edit, undo and mode switch (and on quit) so the
// next start resumes from it.
//
// Each history records from the stage and rebuilds the stage when it steps: the dress history
// holds the one character, the photo history the whole stage.

#include "app/SessionKeeper.h"
#include "data/CharacterData.h"
#include "data/PhotoData.h"
#include "data/SessionData.h"
#include "data/UndoBuffer.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

class AppStage;

class EditHistories
{
public:
    // Whether the app shows the photo screen (or its slots) now, for the session's screen.
    using InPhotoScreen = std::function<bool()>;

    // Both histories allocate their `capacity` slots now.
    EditHistories(AppStage& stage, int32_t capacity, std::filesystem::path sessionPath,
                  InPhotoScreen inPhotoScreen);
    EditHistories(const EditHistories&) = delete;
    EditHistories& operator=(const EditHistories&) = delete;

    UndoBuffer<CharacterData>& CharacterDataBuffer() { return m_CharacterDataBuffer; }
    UndoBuffer<PhotoData>& PhotoDataBuffer() { return m_PhotoDataBuffer; }

    // Starts a history over from what the stage shows: the dress history from `defaultData` on a
    // stage of its own, the photo history from an empty stage.
    void ClearCharacterDataBuffer(const CharacterData& defaultData);
    void ClearPhotoDataBuffer();
    // Rebuild the stage from the history's current record.
    void RestoreCharacterDataBuffer();
    void RestorePhotoData();

    // The dress categories locked against the dice, by GUID; kept with the session, so a restart
    // keeps them.
    bool IsCategoryLocked(const std::string& categoryGuid) const
    {
        return m_LockedCategories.contains(categoryGuid);
    }
    void SetCategoryLocked(const std::string& categoryGuid, bool locked);

    // Session: what the next start resumes from, and the keeper that writes it.
    SessionData SessionSnapshot() const;
    const SessionKeeper& Session() const { return m_Session; }
    // The one place every change to the edited records reports to.
    void NoteSessionChange();
    // Replaces the fresh start's records with the session's; false when there is none.
    bool ResumeSession();
    // While set, the records being replaced are the session's (or a fresh start's), not edits.
    void SetResuming(bool resuming) { m_ResumingSession = resuming; }
    // The session was in the photo screen, which has not been shown yet; the first edit forgets it.
    bool PhotoScreenPending() const { return m_ResumePhoto; }
    void ForgetPhotoScreen() { m_ResumePhoto = false; }
    // Writes the session once edits have paused (`now` on the app's clock), or at once.
    void Update(double now) { m_Session.Update(now); }
    void Flush() { m_Session.Flush(); }

private:
    AppStage& m_Stage;
    InPhotoScreen m_InPhotoScreen;
    UndoBuffer<CharacterData> m_CharacterDataBuffer;
    UndoBuffer<PhotoData> m_PhotoDataBuffer;
    SessionKeeper m_Session;
    bool m_ResumingSession = false;
    bool m_ResumePhoto = false;
    std::set<std::string> m_LockedCategories;
};
