/*
 * Opens, prepares and deletes folders without following a link at the last part of the name.
 * EnsureOwnFolder leaves a real directory at the path or returns false; RemoveEntryAt deletes an
 * entry and what lies below it, going through open directory descriptors instead of full paths.
 */
#include "platform/backends/posix/OwnFolder.h"

#include "platform/device/Log.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform
{
namespace fs = std::filesystem;

int OpenFolderNoFollow(const fs::path& folder)
{
    // O_NOFOLLOW covers only the last component; links higher up in the path are still followed.
    return ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool EnsureOwnFolder(const fs::path& folder)
{
    struct stat there
    {
    };
    if (::lstat(folder.c_str(), &there) == 0)
    {
        if (S_ISDIR(there.st_mode))
            return true;
        if (!S_ISLNK(there.st_mode))
        {
            Log().error("\"{}\" should be a folder but is a file; leaving it and not using it",
                        folder.string());
            return false;
        }
        if (::unlink(folder.c_str()) != 0)
        {
            const int error = errno;
            Log().error("Cannot remove the link \"{}\": {}", folder.string(), std::strerror(error));
            return false;
        }
        Log().warn("\"{}\" was a link, not a folder; removed the link (not what it pointed to)",
                   folder.string());
    }
    std::error_code error;
    fs::create_directories(folder, error);
    // The disk decides, not `error`: a folder made by someone else meanwhile counts, a link does
    // not.
    return ::lstat(folder.c_str(), &there) == 0 && S_ISDIR(there.st_mode);
}

bool RemoveEntryAt(int dir, const char* name)
{
    if (::unlinkat(dir, name, 0) == 0 || errno == ENOENT)
        return true;
    if (errno != EISDIR && errno != EPERM)
        return false;
    // A directory (unlink says EISDIR, or EPERM on some systems): empty it through its own
    // descriptor, which O_NOFOLLOW keeps from being a link swapped in meanwhile.
    const int inner = ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner < 0)
        return false;
    // On success the listing owns `inner`, and closedir closes it.
    DIR* listing = ::fdopendir(inner);
    if (!listing)
    {
        ::close(inner);
        return false;
    }
    // Names are collected first, because deleting while reading could make readdir skip entries.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    bool emptied = true;
    // The call stands before the &&, so one failure does not keep the remaining children from
    // being removed.
    for (const std::string& child : names)
        emptied = RemoveEntryAt(::dirfd(listing), child.c_str()) && emptied;
    ::closedir(listing);
    return emptied && ::unlinkat(dir, name, AT_REMOVEDIR) == 0;
}
} // namespace platform
