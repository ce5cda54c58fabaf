#pragma once
// Everything the app remembers about its user between runs: the character and photo save slots,
// the decorations already used, the sound switch and the review counter. It lives in one file,
// USERDATA in the persistent data directory, read once and rewritten completely on every save.
//
// File layout (version 3): version, characters, character slot words, asset flags, touched assets,
// sound switch, photos, photo slot words, review counter. Version 1 lacks the photos' texts and the
// review counter; version 2 lacks the review counter. Older files are read and saved as version 3.

#include "data/Archive.h"
#include "data/AssetFlagData.h"
#include "data/CharacterData.h"
#include "data/PhotoData.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class UserData
{
public:
    static constexpr std::int32_t SerializedVersion = 3;
    static constexpr std::int32_t MinSupportedFormatVersion = 1;
    // The largest file Load() reads; a larger one is refused unread. Every slot full to the brim with
    // the configured limits (100 + 100 slots, 8 characters and 20 props per photo, 24-character
    // texts) and today's content (20 categories, 36-byte GUIDs) is about 1.4 MB; 64 decorations per
    // character, 127-byte names and 4096 catalogue assets would still stay near 10 MB.
    static constexpr std::uint64_t MaxFileBytes = 64ull << 20;

    bool EnableSound = true;
    // Counts slot-window visits with a save, for the review prompt; -1 once the user has reviewed.
    std::int32_t ReviewCondition = 0;

    // The user data of the manager in use (creating the manager, and loading the file, on first use).
    static UserData& Current();
    // Whether a user data file exists yet.
    static bool HasSaveData();
    // <persistent data directory>/USERDATA.
    static std::filesystem::path UserDataPath();

    // The last load failed while reading the file; the file must then not be overwritten.
    bool HasError() const { return m_HasError; }

    bool HasReviewedApp() const { return ReviewCondition == -1; }
    void SetHasReviewedApp(bool reviewed);

    // Sizes the slot arrays: records that fit are kept, new slots are empty records.
    void Setup(std::int32_t maxCharacterSlots, std::int32_t maxPhotoSlots);

    // Reads USERDATA if there is one. On a failure the values read so far stay, HasError() is set
    // and the registered CriticalErrorSink receives "<message>\nFormatVersion:<n>".
    // Anything but a regular file, and a file over MaxFileBytes, is such a failure; the load never
    // blocks on what sits at the path. Bytes after complete data are ignored with a warning.
    void Load();
    // Writes everything to USERDATA, replacing the old file only once the new one is complete.
    // Failures (ArchiveError) reach the caller; the old file is then unchanged. Data that would
    // make a file over MaxFileBytes, which Load() would refuse, is such a failure
    // (ArchiveTooLargeError).
    void Save();
    // Load() and Save() on another file (support tools, tests).
    void LoadFrom(const std::filesystem::path& path);
    void SaveTo(const std::filesystem::path& path);

    // The text of a failed load: "<message>\nFormatVersion:<version read, or 0>".
    static std::string FailureText(std::string_view message, std::int32_t formatVersion);

    // The file layout, in both directions. Throws ArchiveVersionError for versions outside 1..3.
    void Serialize(Archive& archive);

    // Slot access; indices run from 0 to the sizes given to Setup().
    bool IsCharacterValid(std::int32_t index) const;
    CharacterData GetCharacter(std::int32_t index) const;
    void SetCharacter(std::int32_t index, const CharacterData& source);
    bool IsPhotoValid(std::int32_t index) const;
    PhotoData GetPhoto(std::int32_t index) const;
    void SetPhoto(std::int32_t index, const PhotoData& source);

    bool IsAssetTouched(const std::string& guid) const { return m_TouchedAssets.contains(guid); }
    void TouchAsset(const std::string& guid) { m_TouchedAssets.insert(guid); }

    // The stored collections, for tools that show or build whole files.
    const std::vector<CharacterData>& Characters() const { return m_Characters; }
    const std::vector<PhotoData>& Photos() const { return m_Photos; }
    const std::vector<std::uint64_t>& CharacterSlots() const { return m_CharacterSlots; }
    const std::vector<std::uint64_t>& PhotoSlots() const { return m_PhotoSlots; }
    const std::map<std::string, AssetFlagData>& AssetFlags() const { return m_AssetFlags; }
    const std::set<std::string>& TouchedAssets() const { return m_TouchedAssets; }
    void SetCharacterSlots(std::vector<std::uint64_t> words) { m_CharacterSlots = std::move(words); }
    void SetPhotoSlots(std::vector<std::uint64_t> words) { m_PhotoSlots = std::move(words); }
    void SetAssetFlags(std::map<std::string, AssetFlagData> flags) { m_AssetFlags = std::move(flags); }

    bool operator==(const UserData&) const = default;

private:
    std::map<std::string, AssetFlagData> m_AssetFlags;
    std::set<std::string> m_TouchedAssets;
    std::vector<CharacterData> m_Characters;
    std::vector<std::uint64_t> m_CharacterSlots; // carried from the file back to the file
    std::vector<PhotoData> m_Photos;
    std::vector<std::uint64_t> m_PhotoSlots; // carried from the file back to the file
    bool m_HasError = false;
};
