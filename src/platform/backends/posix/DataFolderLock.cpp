/*
 * Lets one holder at a time use a data folder, through an exclusive flock on a file inside it.
 * TryAcquire opens the folder, opens the lock file through that descriptor, takes the lock without
 * waiting and writes its process id into the file; the returned object owns the descriptor and so
 * the lock. IsHeldByAnother probes the same file with a shared lock, and HolderProcess reads the
 * id back for the refusal message. The lock decides, not the file's presence or content, so a file
 * left by a dead process blocks nobody.
 */
#include "platform/device/DataFolderLock.h"

#include "platform/backends/posix/FileDescriptor.h"
#include "platform/device/RegularFile.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform
{
namespace fs = std::filesystem;

namespace
{
// Opens the lock file inside the folder's descriptor without following a link at its name: a link
// planted there is removed (the link, not what it points to) and the file created afresh.
int OpenLockFile(int folder, int flags)
{
    // The first round may only get as far as removing a link; the second then opens or creates the
    // file. A link that is back by then ends in ELOOP.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        // O_NONBLOCK keeps a read-only open from waiting for a writer when a pipe sits at the
        // name.
        const int fd = ::openat(folder, DataFolderLock::FileName,
                                flags | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
        // Without O_CREAT, as in IsHeldByAnother, a link is left where it is and the open just
        // fails, so asking does not change the folder.
        if (fd >= 0 || errno != ELOOP || !(flags & O_CREAT))
            return fd;
        struct stat there
        {
        };
        if (::fstatat(folder, DataFolderLock::FileName, &there, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(there.st_mode) || ::unlinkat(folder, DataFolderLock::FileName, 0) != 0)
            return -1;
    }
    errno = ELOOP;
    return -1;
}
} // namespace

fs::path DataFolderLock::LockFilePath(const fs::path& folder)
{
    return folder / FileName;
}

DataFolderLock::DataFolderLock(fs::path folder, int fd) : m_Folder(std::move(folder)), m_File(fd) {}

// The source is left with -1, so its destructor does not close the descriptor and drop the lock
// that moved here.
DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : m_Folder(std::move(other.m_Folder)), m_File(std::exchange(other.m_File, -1))
{
}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept
{
    if (this != &other)
    {
        // The lock held until now is released before the other one is taken over.
        if (m_File >= 0)
            ::close(m_File);
        m_Folder = std::move(other.m_Folder);
        m_File = std::exchange(other.m_File, -1);
    }
    return *this;
}

DataFolderLock::~DataFolderLock()
{
    // Closing the only descriptor of this open releases the lock.
    if (m_File >= 0)
        ::close(m_File);
}

std::optional<DataFolderLock> DataFolderLock::TryAcquire(const fs::path& folder, std::string* whyNot)
{
    auto refuse = [&](const std::string& reason) -> std::optional<DataFolderLock>
    {
        if (whyNot)
            *whyNot = reason;
        return std::nullopt;
    };
    const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0)
        return refuse(
            fmt::format("Cannot open the folder \"{}\": {}", folder.string(), std::strerror(errno)));
    FileDescriptor file(OpenLockFile(dir.Get(), O_RDWR | O_CREAT));
    if (file.Get() < 0)
        return refuse(fmt::format("Cannot open the file \"{}\": {}", LockFilePath(folder).string(),
                                  std::strerror(errno)));
    struct stat info
    {
    };
    // The check is made on the open descriptor, not on the path, so it describes the very file
    // that is locked below.
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return refuse(
            fmt::format("Cannot lock \"{}\": it is not a regular file", LockFilePath(folder).string()));
    int locked = 0;
    while ((locked = ::flock(file.Get(), LOCK_EX | LOCK_NB)) != 0 && errno == EINTR)
    {
    }
    if (locked != 0)
    {
        // flock belongs to the open, not to the process, so a second TryAcquire within this
        // process is refused here too.
        if (errno == EWOULDBLOCK)
            return refuse(HeldByAnotherMessage(folder));
        return refuse(
            fmt::format("Cannot lock \"{}\": {}", LockFilePath(folder).string(), std::strerror(errno)));
    }
    // Only the holder writes, and only once it holds the lock; a failure here costs the message its
    // process id, nothing else.
    const std::string pid = fmt::format("{}\n", ::getpid());
    if (::ftruncate(file.Get(), 0) == 0)
        (void)WriteFully(file.Get(), reinterpret_cast<const std::uint8_t*>(pid.data()), pid.size());
    // Release keeps the local owner from closing the descriptor on return, which would drop the
    // lock just taken.
    return DataFolderLock(folder, file.Release());
}

bool DataFolderLock::IsHeldByAnother(const fs::path& folder)
{
    const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder or lock file that cannot be opened counts as not held, so false does not promise
    // that TryAcquire will succeed.
    if (dir.Get() < 0)
        return false;
    const FileDescriptor file(OpenLockFile(dir.Get(), O_RDONLY));
    if (file.Get() < 0)
        return false;
    // A shared lock is refused exactly while someone holds the exclusive one; taking it changes
    // nothing for anyone, and it goes with the descriptor.
    int probed = 0;
    while ((probed = ::flock(file.Get(), LOCK_SH | LOCK_NB)) != 0 && errno == EINTR)
    {
    }
    return probed != 0 && errno == EWOULDBLOCK;
}

std::optional<std::int64_t> DataFolderLock::HolderProcess(const fs::path& folder)
{
    struct stat there
    {
    };
    if (::lstat(LockFilePath(folder).c_str(), &there) != 0 || !S_ISREG(there.st_mode))
        return std::nullopt;
    try
    {
        const std::vector<std::uint8_t> bytes = RegularFile::ReadAll(LockFilePath(folder), 32);
        const auto* begin = reinterpret_cast<const char*>(bytes.data());
        pid_t pid = 0;
        // Parsing stops at the first non-digit, so "4242\n" gives 4242. An empty file, as between
        // the holder's truncate and its write, is an error and gives no id.
        const auto [end, error] = std::from_chars(begin, begin + bytes.size(), pid);
        if (error != std::errc() || pid <= 0)
            return std::nullopt;
        return pid;
    }
    catch (const RegularFile::Error&)
    {
        return std::nullopt;
    }
}

std::string DataFolderLock::HeldByAnotherMessage(const fs::path& folder)
{
    // The id is optional: the brackets hold "/data, process 4242" with it and just "/data"
    // without.
    const std::optional<std::int64_t> holder = HolderProcess(folder);
    return fmt::format(
        "Another Paperdoll is open on this data folder ({}{}). Close it first, or start this one "
        "with --data-dir on another folder.",
        folder.string(), holder ? fmt::format(", process {}", *holder) : std::string());
}
} // namespace platform
