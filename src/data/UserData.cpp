/*
 * Loads, holds and saves the user's slots and settings as one versioned file. Load and Save pass
 * the default path to LoadFrom and SaveTo, and both directions go through the one Serialize, whose
 * statement order is the file format. A failed load does not throw: it sets m_HasError and reports
 * through UserDataManager, whereas a failed save throws to the caller. SaveTo does not look at
 * m_HasError, so callers check HasError() before saving. Setup must have sized the slot arrays
 * before slots are accessed by index.
 */
#include "data/UserData.h"

#include "data/ArchiveError.h"
#include "data/ArchiveExtension.h"
#include "data/ArchiveReader.h"
#include "data/ArchiveWriter.h"
#include "data/UserDataManager.h"
#include "platform/device/Assert.h"
#include "platform/device/Log.h"
#include "platform/device/Paths.h"

#include <fmt/format.h>
#include <optional>
#include <system_error>

namespace
{
// Element callback for the slot word vectors; the words pass through uninterpreted.
void SerializeWord(Archive& archive, std::uint64_t& word)
{
    archive.Serialize(word);
}

// Shrinking drops the records at the end: going from 5 slots to 3 loses indices 3 and 4.
template <class T> void ResizeSlots(std::vector<T>& slots, std::int32_t count)
{
    PD_ASSERT(count >= 0, "UserData::Setup needs slot counts of 0 or more");
    slots.resize(static_cast<std::size_t>(count));
}
} // namespace

UserData& UserData::Current()
{
    return UserDataManager::Current().GetUserData();
}

std::filesystem::path UserData::UserDataPath()
{
    return platform::DataDirectory() / "USERDATA";
}

// The error_code overload keeps this from throwing; a path that cannot be queried counts as no
// save data.
bool UserData::HasSaveData()
{
    std::error_code error;
    return std::filesystem::exists(UserDataPath(), error);
}

// Taking the review back restarts the count at 0, but a count already running is kept: with
// ReviewCondition at 5, passing false leaves 5.
void UserData::SetHasReviewedApp(bool reviewed)
{
    if (reviewed)
        ReviewCondition = -1;
    else if (ReviewCondition == -1)
        ReviewCondition = 0;
}

// Records and slot words are resized together, so both arrays of a pair have the same length.
void UserData::Setup(std::int32_t maxCharacterSlots, std::int32_t maxPhotoSlots)
{
    ResizeSlots(m_Characters, maxCharacterSlots);
    ResizeSlots(m_CharacterSlots, maxCharacterSlots);
    ResizeSlots(m_Photos, maxPhotoSlots);
    ResizeSlots(m_PhotoSlots, maxPhotoSlots);
}

void UserData::Serialize(Archive& archive)
{
    std::int32_t version = SerializedVersion;
    archive.Serialize(version);
    // Set before the check, so that LoadFrom can still name the version of a refused file: one of
    // version 4 is reported with "FormatVersion:4".
    archive.FormatVersion = version;
    if (version < MinSupportedFormatVersion || version > SerializedVersion)
        throw ArchiveVersionError("Unsupported format version");

    StringSerializer keys;
    ArchiveExtension::Serialize(archive, m_Characters);
    ArchiveExtension::Serialize(archive, m_CharacterSlots, SerializeWord);
    ArchiveExtension::Serialize(archive, m_AssetFlags, keys);
    ArchiveExtension::Serialize(archive, m_TouchedAssets, keys);
    archive.Serialize(EnableSound);
    ArchiveExtension::Serialize(archive, m_Photos);
    ArchiveExtension::Serialize(archive, m_PhotoSlots, SerializeWord);
    // Reading version 1 or 2 leaves ReviewCondition at the value it had. Writing uses version 3,
    // so the counter is then always stored.
    if (archive.FormatVersion >= 3)
        archive.Serialize(ReviewCondition);
}

void UserData::Load()
{
    LoadFrom(UserDataPath());
}

void UserData::Save()
{
    SaveTo(UserDataPath());
}

void UserData::LoadFrom(const std::filesystem::path& path)
{
    std::error_code missing;
    // A false result without an error means there is no file, as on a first start, and the present
    // values stay. If the query itself failed, the read below is tried, so the problem is reported
    // and not mistaken for an empty start.
    if (!std::filesystem::exists(path, missing) && !missing)
    {
        m_HasError = false;
        return;
    }
    // A file that exists but cannot be opened is treated like one that cannot be read: the user
    // must not go on and later overwrite it with empty slots.
    std::optional<ArchiveReader> reader;
    try
    {
        reader.emplace(path, MaxFileBytes);
        // Reads straight into this object, so an exception halfway leaves a mix of new and old
        // values; m_HasError marks that state.
        Serialize(*reader);
        // Such files have always loaded, so they still do; the next save drops the extra bytes,
        // which the log records.
        if (const std::size_t extra = reader->RemainingBytes(); extra > 0)
            platform::Log().warn("The user data file \"{}\" has {} bytes after its end; they are ignored",
                                 path.string(), extra);
        reader->Dispose();
        m_HasError = false;
    }
    catch (const std::exception& failure)
    {
        // If opening failed, there is no reader and the version is given as 0.
        const std::int32_t version = reader ? reader->FormatVersion : 0;
        // Set before the report, so code that runs because of the report already sees HasError()
        // as true.
        m_HasError = true;
        UserDataManager::ReportCriticalError(FailureText(failure.what(), version));
    }
}

std::string UserData::FailureText(std::string_view message, std::int32_t formatVersion)
{
    return fmt::format("{}\nFormatVersion:{}", message, formatVersion);
}

void UserData::SaveTo(const std::filesystem::path& path)
{
    // Uses the same limit as LoadFrom, so a file too large to load again is not written.
    ArchiveWriter writer(path, MaxFileBytes);
    Serialize(writer);
    // Comes last: if Serialize throws, this is not reached and the old file stays in place.
    writer.Commit();
}

bool UserData::IsCharacterValid(std::int32_t index) const
{
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    PD_ASSERT(index >= 0 && static_cast<std::size_t>(index) < m_Characters.size(),
              "character slot index out of range: call UserData::Setup and stay below MaxCharacterSlots");
    return m_Characters[static_cast<std::size_t>(index)].IsValid;
}

// Returns a copy; changes to it reach the slot through SetCharacter, and the file with the next
// save.
CharacterData UserData::GetCharacter(std::int32_t index) const
{
    PD_ASSERT(index >= 0 && static_cast<std::size_t>(index) < m_Characters.size(),
              "character slot index out of range: call UserData::Setup and stay below MaxCharacterSlots");
    return m_Characters[static_cast<std::size_t>(index)];
}

void UserData::SetCharacter(std::int32_t index, const CharacterData& source)
{
    PD_ASSERT(index >= 0 && static_cast<std::size_t>(index) < m_Characters.size(),
              "character slot index out of range: call UserData::Setup and stay below MaxCharacterSlots");
    m_Characters[static_cast<std::size_t>(index)].CopyFrom(source);
}

bool UserData::IsPhotoValid(std::int32_t index) const
{
    PD_ASSERT(index >= 0 && static_cast<std::size_t>(index) < m_Photos.size(),
              "photo slot index out of range: call UserData::Setup and stay below MaxPhotoSlots");
    return m_Photos[static_cast<std::size_t>(index)].IsValid;
}

PhotoData UserData::GetPhoto(std::int32_t index) const
{
    PD_ASSERT(index >= 0 && static_cast<std::size_t>(index) < m_Photos.size(),
              "photo slot index out of range: call UserData::Setup and stay below MaxPhotoSlots");
    return m_Photos[static_cast<std::size_t>(index)];
}

// Changes the slot in memory only; Save writes it to the file.
void UserData::SetPhoto(std::int32_t index, const PhotoData& source)
{
    PD_ASSERT(index >= 0 && static_cast<std::size_t>(index) < m_Photos.size(),
              "photo slot index out of range: call UserData::Setup and stay below MaxPhotoSlots");
    m_Photos[static_cast<std::size_t>(index)].CopyFrom(source);
}
