#pragma once
// The colours the user picked last, most recent first, at most Capacity of them, kept in a small
// settings file beside the user data. The file is a convenience: one that is missing, damaged or
// of an unknown version is ignored (with a log line) and rewritten at the next pick; a failed
// write keeps the list in memory for this run.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

class RecentColors
{
public:
    static constexpr std::size_t Capacity = 8;

    explicit RecentColors(std::filesystem::path path);
    // <persistent data directory>/RECENTCOLORS.
    static std::filesystem::path DefaultPath();

    // Replaces the list with the file's (empty when it cannot be used).
    void Load();
    // Puts `id` (a custom colour ID) first, dropping an earlier copy and the oldest beyond
    // Capacity, and rewrites the file atomically. Returns whether the file was written; IDs that
    // are not custom colours are refused and change nothing.
    bool Add(const std::string& id);

    const std::vector<std::string>& Colors() const { return m_Colors; }
    const std::filesystem::path& Path() const { return m_Path; }

private:
    bool Save() const;

    std::filesystem::path m_Path;
    std::vector<std::string> m_Colors;
};
