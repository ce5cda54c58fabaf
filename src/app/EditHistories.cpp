/*
 * Connects two undo histories, one for the dressed character and one for the photo, to the single
 * stage they share. Recording copies the stage into a record, and restoring replaces what is on
 * the stage with the current record. Both report a session change, which the session keeper
 * answers later by asking for a snapshot of the two current records, the screen, the touched
 * assets and the locked categories.
 */
#include "app/EditHistories.h"

#include "app/AppStage.h"
#include "character/Character.h"
#include "data/UserData.h"
#include "platform/device/Log.h"
#include "platform/scene/Engine.h"

// The callbacks capture this object, so it must stay at one address for as long as they can be
// called.
EditHistories::EditHistories(AppStage& stage, int32_t capacity, std::filesystem::path sessionPath,
                             InPhotoScreen inPhotoScreen)
    : m_Stage(stage), m_InPhotoScreen(std::move(inPhotoScreen)),
      m_CharacterDataBuffer(
          capacity, [this] { RestoreCharacterDataBuffer(); },
          [this](CharacterData& record)
          {
              // The character history records just the first character on the stage; with an empty
              // stage the record is left as it was passed in.
              if (!m_Stage.Characters().empty())
                  m_Stage.Characters()[0]->CopyTo(record);
              NoteSessionChange();
          }),
      m_PhotoDataBuffer(
          capacity, [this] { RestorePhotoData(); },
          [this](PhotoData& record)
          {
              m_Stage.CopyPhotoData(record);
              NoteSessionChange();
          }),
      m_Session(std::move(sessionPath), [this] { return SessionSnapshot(); })
{
}

void EditHistories::ClearCharacterDataBuffer(const CharacterData& defaultData)
{
    m_Stage.ClearCharacters();
    m_Stage.AddCharacter(defaultData, false);
    m_CharacterDataBuffer.Reset();
    // Record reads the stage, so the character has to be on it by now. The history then starts
    // from this one state.
    m_CharacterDataBuffer.Record();
}

void EditHistories::ClearPhotoDataBuffer()
{
    m_Stage.ClearCharacters();
    m_PhotoDataBuffer.Reset();
    m_PhotoDataBuffer.Record();
}

void EditHistories::RestoreCharacterDataBuffer()
{
    m_Stage.ClearCharacters();
    m_Stage.AddCharacter(m_CharacterDataBuffer.Current(), true);
    NoteSessionChange();
}

void EditHistories::RestorePhotoData()
{
    m_Stage.LoadPhotoData(m_PhotoDataBuffer.Current(), true);
    NoteSessionChange();
}

SessionData EditHistories::SessionSnapshot() const
{
    SessionData session;
    // A photo session whose screen has not opened yet still counts as photo, so a write in the
    // meantime does not turn it into a dress session.
    const bool inPhoto = (m_InPhotoScreen && m_InPhotoScreen()) || m_ResumePhoto;
    session.CurrentScreen = inPhoto ? SessionData::Screen::Photo : SessionData::Screen::Dress;
    if (m_CharacterDataBuffer.Size() > 0)
        session.Character = m_CharacterDataBuffer.Current();
    if (m_PhotoDataBuffer.Size() > 0)
        session.Photo = m_PhotoDataBuffer.Current();
    session.TouchedAssets = UserData::Current().TouchedAssets();
    session.LockedCategories = m_LockedCategories;
    return session;
}

void EditHistories::SetCategoryLocked(const std::string& categoryGuid, bool locked)
{
    // Locking a locked category or unlocking an open one changes nothing and so schedules no
    // write.
    const bool changed =
        locked ? m_LockedCategories.insert(categoryGuid).second : m_LockedCategories.erase(categoryGuid) > 0;
    if (changed)
        NoteSessionChange();
}

void EditHistories::NoteSessionChange()
{
    // The records a start builds or resumes are what the file already holds (or the defaults).
    if (m_ResumingSession)
        return;
    m_ResumePhoto = false; // the user works on where the app is now
    m_Session.NoteChange(platform::Time::TimeSinceStart());
}

// Returns false before touching anything when no session can be loaded, leaving the caller to set
// up defaults. Otherwise the character is restored last, so it is what the stage shows.
bool EditHistories::ResumeSession()
{
    std::optional<SessionData> session = SessionData::LoadFrom(m_Session.Path());
    if (!session)
        return false;
    platform::Log().info("Resuming the session from \"{}\"", m_Session.Path().string());
    // Stars cleared in the last run stay cleared even though no slot was saved.
    UserData& user = UserData::Current();
    for (const std::string& guid : session->TouchedAssets)
        user.TouchAsset(guid);
    m_LockedCategories = session->LockedCategories;
    // The photo is kept as it was recorded; the stage shows it when the photo screen opens.
    ClearPhotoDataBuffer();
    // Overwrites the empty photo just recorded, so the resumed photo is the history's first state
    // and undo cannot go back past it.
    m_PhotoDataBuffer.Current().CopyFrom(session->Photo);
    ClearCharacterDataBuffer(session->Character);
    m_ResumePhoto = session->CurrentScreen == SessionData::Screen::Photo;
    return true;
}
