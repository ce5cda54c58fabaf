#pragma once
// One running app per data folder. A run keeps the user data in memory from its start and rewrites
// whole files when it saves, so a second run on the same folder would silently undo the first one's
// saves (and the two would race on the same files). The first run therefore holds an exclusive
// advisory lock (flock) on the file LOCK inside the folder for as long as it runs; a later run finds
// it taken, says so and saves nothing. The kernel drops the lock when its holder exits, however it
// exits, so a crash or a kill never leaves the folder locked, and the file itself is never removed
// (removing it would let two runs lock two different files of the same name).
//
// The lock belongs to one open of the file: a second lock object in the same process conflicts with
// the first just as another process does. Its descriptor is close-on-exec, so programs the app
// starts (a viewer, a browser) never inherit it.
// Any thread; one owner at a time per lock object.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform
{
class DataFolderLock
{
public:
    static constexpr const char* FileName = "LOCK";

    // The lock on `folder`, or none: when another run holds it, or when the lock file cannot be
    // opened or locked at all (then `whyNot`, if given, says why; IsHeldByAnother tells the two
    // apart). A symbolic link at the lock file's name is removed, never followed. Writes the
    // holder's process id into the file for the message another run shows.
    static std::optional<DataFolderLock> TryAcquire(const std::filesystem::path& folder,
                                                    std::string* whyNot = nullptr);
    // Whether some other open of the lock file holds the lock now (another run, or another lock
    // object). False when there is no lock file.
    static bool IsHeldByAnother(const std::filesystem::path& folder);
    // The process id the holder wrote, when it can be read.
    static std::optional<std::int64_t> HolderProcess(const std::filesystem::path& folder);

    static std::filesystem::path LockFilePath(const std::filesystem::path& folder);
    // What a run that finds the folder taken tells the user, naming the folder (and the holder's
    // process when known) and what to do instead.
    static std::string HeldByAnotherMessage(const std::filesystem::path& folder);

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    // Releases the lock.
    ~DataFolderLock();

    const std::filesystem::path& Folder() const { return m_Folder; }

private:
    DataFolderLock(std::filesystem::path folder, int fd);

    std::filesystem::path m_Folder;
    int m_File = -1;
};
} // namespace platform
