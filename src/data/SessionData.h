#pragma once
// What the user is editing right now, kept apart from the save slots so that nothing is lost when
// the app quits or dies between two saves: the dress screen's character, the photo screen's photo,
// the screen the user was on, the decorations whose new-item star the user has cleared and the
// categories locked against the dice. It lives in SESSION beside USERDATA, rewritten whole (and
// atomically) after every change.
//
// File layout: session version, record version, screen, character, photo, touched assets, and
// from version 2 the locked categories (a version 1 file reads as having none). The
// records use the user data's layout of the record version. Later versions only append fields, so
// a newer session reads here by the fields this build knows; a newer record layout cannot be read
// and is left alone. A damaged file is renamed to SESSION.damaged so it never blocks a start.

#include "data/Archive.h"
#include "data/CharacterData.h"
#include "data/PhotoData.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

struct SessionData final : IArchivable
{
    enum class Screen : std::int32_t
    {
        Dress = 0,
        Photo = 1
    };

    static constexpr std::int32_t SerializedVersion = 2;
    // One character and one photo: even a photo full of characters with every category worn is a
    // few tens of kilobytes, so anything near this bound is not a session this app wrote.
    static constexpr std::uint64_t MaxFileBytes = 4ull << 20;

    Screen CurrentScreen = Screen::Dress;
    CharacterData Character;
    PhotoData Photo;
    std::set<std::string> TouchedAssets;
    std::set<std::string> LockedCategories; // category GUIDs a roll of the dice leaves alone

    // <persistent data directory>/SESSION.
    static std::filesystem::path SessionPath();
    // Where a damaged session at `path` is set aside: "<path>.damaged".
    static std::filesystem::path DamagedPathFor(const std::filesystem::path& path);

    // Throws ArchiveFormatError for a version below 1 and ArchiveVersionError for records of a
    // layout newer than this build reads. An unknown screen reads as the dress screen.
    void Serialize(Archive& archive) override;

    // The session at `path`, or none when there is none to resume: nothing there, a newer record
    // layout (left in place), or a damaged file (renamed to DamagedPathFor(path), replacing an older
    // one, with a log line). Never throws, and never blocks on what sits at the path.
    static std::optional<SessionData> LoadFrom(const std::filesystem::path& path);
    // Replaces the file at `path` once the new one is complete; throws ArchiveError, leaving the old
    // file as it was.
    void SaveTo(const std::filesystem::path& path) const;

    bool operator==(const SessionData&) const = default;
};
