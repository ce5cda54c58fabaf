#include "platform/device/FolderStorage.h"

#include "platform/backends/posix/FileDescriptor.h"
#include "platform/backends/posix/OwnFolder.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
struct StorageFolder::Handle
{
    explicit Handle(int fd) : Folder(fd) {}
    FileDescriptor Folder;
};

std::optional<StorageFolder> StorageFolder::Open(const std::filesystem::path& folder, AtLink atLink)
{
    const int fd = atLink == AtLink::Refuse ? OpenFolderNoFollow(folder)
                                            : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    return StorageFolder(std::make_unique<Handle>(fd));
}

StorageFolder::StorageFolder(std::unique_ptr<Handle> handle) : m_Handle(std::move(handle)) {}
StorageFolder::StorageFolder(StorageFolder&& other) noexcept = default;
StorageFolder& StorageFolder::operator=(StorageFolder&& other) noexcept = default;
StorageFolder::~StorageFolder() = default;

std::vector<FolderEntry> StorageFolder::List() const
{
    std::vector<FolderEntry> entries;
    const int dir = m_Handle->Folder.Get();
    // The listing reads from a descriptor of its own, so that closing it leaves the folder's open,
    // and from an open of its own: a dup would share the folder's read position, so a second
    // listing (or one on another thread) would start where the last one stopped.
    const int listed = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!listing)
    {
        if (listed >= 0)
            ::close(listed);
        return entries;
    }
    while (const dirent* entry = ::readdir(listing))
    {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat info
        {
        };
        if (::fstatat(dir, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone meanwhile
        FolderEntry found;
        found.Name = entry->d_name;
        if (S_ISREG(info.st_mode))
        {
            found.Type = FolderEntry::Kind::RegularFile;
            found.Size = static_cast<std::uint64_t>(info.st_size);
        }
        else if (S_ISDIR(info.st_mode))
            found.Type = FolderEntry::Kind::Directory;
        else if (S_ISLNK(info.st_mode))
            found.Type = FolderEntry::Kind::Link;
        entries.push_back(std::move(found));
    }
    ::closedir(listing);
    return entries;
}

bool StorageFolder::Remove(const std::string& name) const
{
    return RemoveEntryAt(m_Handle->Folder.Get(), name.c_str());
}

void SyncFolder(const std::filesystem::path& folder)
{
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0)
        ::fsync(dir.Get());
}

std::int64_t ThisProcessId()
{
    return ::getpid();
}

bool ProcessIsAlive(std::int64_t processId)
{
    if (processId <= 0 || processId != static_cast<pid_t>(processId))
        return false;
    // EPERM: it exists, it is another user's.
    return ::kill(static_cast<pid_t>(processId), 0) == 0 || errno != ESRCH;
}
} // namespace platform
