/*
 * Keeps a short list of colour IDs in memory and mirrors it to a small archive file. Load parses
 * into a local list and moves it into place only after the last entry has passed, so a file that
 * fails halfway leaves the list empty, not half filled. Add changes the list first and then has
 * Save rewrite the whole file. Load and Save must agree on the field order: version, count, then
 * that many IDs.
 */
#include "screens/RecentColors.h"

#include "character/CustomColor.h"
#include "data/ArchiveError.h"
#include "data/ArchiveReader.h"
#include "data/ArchiveWriter.h"
#include "platform/device/Log.h"
#include "platform/device/Paths.h"
#include "platform/device/RegularFile.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr std::int32_t FileVersion = 1;
// Version, count and Capacity IDs of 1 + 7 bytes, with room to spare; anything larger is not ours.
constexpr std::uint64_t MaxFileBytes = 256;
} // namespace

RecentColors::RecentColors(std::filesystem::path path) : m_Path(std::move(path)) {}

std::filesystem::path RecentColors::DefaultPath()
{
    return platform::DataDirectory() / "RECENTCOLORS";
}

void RecentColors::Load()
{
    m_Colors.clear();
    std::vector<std::string> colors;
    try
    {
        ArchiveReader reader(platform::RegularFile::ReadAll(m_Path, MaxFileBytes));
        std::int32_t version = 0;
        reader.Serialize(version);
        if (version != FileVersion)
            throw ArchiveVersionError("unknown version " + std::to_string(version));
        std::int32_t count = 0;
        reader.Serialize(count);
        // Checked before the loop, so a damaged count cannot drive the reads: 0 to 8 pass, -1 or 9
        // is rejected.
        if (count < 0 || static_cast<std::size_t>(count) > Capacity)
            throw ArchiveFormatError("bad colour count " + std::to_string(count));
        for (std::int32_t i = 0; i < count; ++i)
        {
            std::string id;
            reader.Serialize(id);
            if (!character::IsCustomId(id))
                throw ArchiveFormatError("not a colour: \"" + id + "\"");
            // The first copy of a repeated ID wins, as it is the more recent one; the list may end
            // up shorter than count.
            if (std::find(colors.begin(), colors.end(), id) == colors.end())
                colors.push_back(std::move(id));
        }
    }
    catch (const platform::RegularFile::Error& error)
    {
        // A missing file is the normal state before the first pick, so it is not logged.
        if (error.Reason() != platform::RegularFile::Error::Kind::Missing)
            platform::Log().warn("Recent colours ignored: {}", error.what());
        return;
    }
    catch (const ArchiveError& error)
    {
        platform::Log().warn("Recent colours in \"{}\" ignored: {}", m_Path.string(), error.what());
        return;
    }
    m_Colors = std::move(colors);
}

bool RecentColors::Add(const std::string& id)
{
    if (!character::IsCustomId(id))
        return false;
    std::string canonical = id;
    // Raising a to f gives each colour one spelling, so the erase below finds an earlier copy.
    std::transform(canonical.begin(), canonical.end(), canonical.begin(),
                   [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c; });
    // Erasing before inserting moves a known colour without growing the list: picking C from A, B,
    // C gives C, A, B. A new colour on a full list makes nine entries, and the resize drops the
    // last.
    std::erase(m_Colors, canonical);
    m_Colors.insert(m_Colors.begin(), std::move(canonical));
    if (m_Colors.size() > Capacity)
        m_Colors.resize(Capacity);
    return Save();
}

bool RecentColors::Save() const
{
    try
    {
        ArchiveWriter writer(m_Path);
        std::int32_t version = FileVersion;
        writer.Serialize(version);
        std::int32_t count = static_cast<std::int32_t>(m_Colors.size());
        writer.Serialize(count);
        for (std::string id : m_Colors)
            writer.Serialize(id);
        writer.Commit();
        return true;
    }
    catch (const ArchiveError& error)
    {
        platform::Log().warn("Recent colours not saved: {}", error.what());
        return false;
    }
}
