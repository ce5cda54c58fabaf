#pragma once
// The app's own folders (the data folder, the content cache and its subfolders) looked at and
// cleaned entry by entry. Anyone who can write into such a folder can plant a symbolic link where
// a file or folder of the app should be, and cleaning through it would reach the user's other
// files: a folder opened here is the folder itself (optionally refusing a link in its place), its
// entries are listed without following them, and removing an entry removes a link itself, never
// what it points to, and empties a directory without descending through a link.
// Any thread, several at once on one folder too: a listing reads through a descriptor of its own,
// and removing works on names relative to the folder's descriptor.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform
{
struct FolderEntry
{
    enum class Kind
    {
        RegularFile,
        Directory,
        Link,
        Other // a FIFO, socket or device
    };
    std::string Name;
    Kind Type = Kind::Other;
    std::uint64_t Size = 0; // of a regular file
};

class StorageFolder
{
public:
    // Whether a link at the folder's own path is followed (a folder the user's settings name) or
    // refused (a folder of the app's own, inside one it owns).
    enum class AtLink
    {
        Refuse,
        Follow
    };
    // None when there is no folder there (errno says why; a refused link is ELOOP or ENOTDIR).
    static std::optional<StorageFolder> Open(const std::filesystem::path& folder, AtLink atLink);

    StorageFolder(StorageFolder&& other) noexcept;
    StorageFolder& operator=(StorageFolder&& other) noexcept;
    StorageFolder(const StorageFolder&) = delete;
    StorageFolder& operator=(const StorageFolder&) = delete;
    ~StorageFolder();

    // Every entry but "." and "..".
    std::vector<FolderEntry> List() const;
    // Removes the entry `name`: a file or link is unlinked, a directory is emptied the same way and
    // removed. True when it is gone.
    bool Remove(const std::string& name) const;

    struct Handle;

private:
    explicit StorageFolder(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> m_Handle;
};

// Makes `folder` a real directory: a link there is removed and a directory made in its place; a
// file there is left and refused. True when it is a directory now. Logs what it removed or refused.
bool EnsureOwnFolder(const std::filesystem::path& folder);

// Flushes the folder's entries (a rename into it) to the disk; best effort.
void SyncFolder(const std::filesystem::path& folder);

// The process id of this run, and whether a run with such an id still exists: names of temporary
// files carry their writer's id, so a clean-up leaves alone what a live run is writing.
std::int64_t ThisProcessId();
bool ProcessIsAlive(std::int64_t processId);
} // namespace platform
