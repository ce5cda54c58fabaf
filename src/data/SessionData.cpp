/*
 * Saves the current screen, the character, the photo and two sets of strings to one file, and
 * restores them from it. Serialize serves both directions, so the order of its calls is the file
 * layout. LoadFrom logs a failed read and returns nothing, while SaveTo lets archive errors reach
 * its caller.
 */
#include "data/SessionData.h"

#include "data/ArchiveError.h"
#include "data/ArchiveExtension.h"
#include "data/ArchiveReader.h"
#include "data/ArchiveWriter.h"
#include "data/UserData.h"
#include "platform/device/Log.h"
#include "platform/device/Paths.h"

#include <system_error>

std::filesystem::path SessionData::SessionPath()
{
    return platform::DataDirectory() / "SESSION";
}

std::filesystem::path SessionData::DamagedPathFor(const std::filesystem::path& path)
{
    std::filesystem::path damaged = path;
    damaged += ".damaged";
    return damaged;
}

void SessionData::Serialize(Archive& archive)
{
    std::int32_t version = SerializedVersion;
    archive.Serialize(version);
    if (version < 1)
        throw ArchiveFormatError("The session has no valid version");
    // A second number, separate from the session's own layout version, because the nested records
    // have their own format. It must be in FormatVersion before they run: the photo decides by it
    // whether its texts are present.
    std::int32_t recordVersion = UserData::SerializedVersion;
    archive.Serialize(recordVersion);
    if (recordVersion < UserData::MinSupportedFormatVersion)
        throw ArchiveFormatError("The session has no valid record version");
    if (recordVersion > UserData::SerializedVersion)
        throw ArchiveVersionError("The session was written by a newer version of the app");
    archive.FormatVersion = recordVersion;

    auto screen = static_cast<std::int32_t>(CurrentScreen);
    archive.Serialize(screen);
    // Any number other than Photo's becomes Dress, so an unknown value from the file never enters
    // the enum.
    CurrentScreen = screen == static_cast<std::int32_t>(Screen::Photo) ? Screen::Photo : Screen::Dress;
    Character.Serialize(archive);
    Photo.Serialize(archive);
    // The stage records a photo without texts as having none; an empty list read back means that.
    if (archive.IsReading() && Photo.TextAttachments && Photo.TextAttachments->empty())
        Photo.TextAttachments.reset();
    StringSerializer keys;
    ArchiveExtension::Serialize(archive, TouchedAssets, keys);
    // Version 1 data ends before this set. Clearing it keeps a reused object from retaining its
    // old categories.
    if (version >= 2)
        ArchiveExtension::Serialize(archive, LockedCategories, keys);
    else if (archive.IsReading())
        LockedCategories.clear();
}

std::optional<SessionData> SessionData::LoadFrom(const std::filesystem::path& path)
{
    std::error_code error;
    // Does not follow links, so a dangling link counts as present and fails in the reader instead.
    // A missing file returns without a log line.
    const auto status = std::filesystem::symlink_status(path, error);
    if (error || status.type() == std::filesystem::file_type::not_found)
        return std::nullopt;
    try
    {
        ArchiveReader reader(path, MaxFileBytes);
        SessionData session;
        session.Serialize(reader);
        return session;
    }
    catch (const ArchiveVersionError& failure)
    {
        // Left in place, since a newer app can still read it. This handler must precede the
        // general one, which would move the file away.
        platform::Log().warn("The session \"{}\" is not resumed: {}", path.string(), failure.what());
    }
    catch (const std::exception& failure)
    {
        const std::filesystem::path aside = DamagedPathFor(path);
        // Replaces an earlier damaged copy, so only the latest is kept. The error-code form lets a
        // failed move be logged instead of thrown.
        std::filesystem::rename(path, aside, error);
        if (error)
            platform::Log().error("The session \"{}\" is damaged ({}) and could not be set aside: {}",
                                  path.string(), failure.what(), error.message());
        else
            platform::Log().warn("The session \"{}\" is damaged ({}); it was moved to \"{}\"", path.string(),
                                 failure.what(), aside.string());
    }
    return std::nullopt;
}

void SessionData::SaveTo(const std::filesystem::path& path) const
{
    // Serialize runs both directions on one object; writing leaves it as it was.
    SessionData copy = *this;
    ArchiveWriter writer(path, MaxFileBytes);
    copy.Serialize(writer);
    writer.Commit();
}
