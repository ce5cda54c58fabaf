/*
 * Writes a file so that its final name never shows half-written content: bytes go to a temporary
 * file, are flushed to disk, and only then get the name. The constructor creates the temporary,
 * Write fills it, and either Commit, which replaces the target, or CommitAsNew, which takes the
 * first free name, ends it. m_Placed tells the destructor whether the temporary must be removed,
 * so dropping the object without a commit leaves the target alone. Failures throw an Error naming
 * the step, except a failed directory flush, which is only logged.
 */
#include "platform/device/AtomicFile.h"

#include "platform/backends/posix/FileDescriptor.h"
#include "platform/backends/posix/TemporaryFiles.h"
#include "platform/device/Log.h"
#include "platform/device/RegularFile.h"
#include "platform/device/StorageSync.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{
const char* Verb(AtomicFile::Step step)
{
    switch (step)
    {
    case AtomicFile::Step::Create:
        return "create";
    case AtomicFile::Step::Write:
    case AtomicFile::Step::Flush:
    case AtomicFile::Step::Close:
        return "write"; // to a user, a failed flush or close is a failed write
    case AtomicFile::Step::Replace:
        return "replace";
    case AtomicFile::Step::Place:
        return "name";
    }
    return "write";
}

// Renames only when `to` is not taken (EEXIST otherwise).
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to)
{
#if defined(__EMSCRIPTEN__)
    // The page's file system lives in this one thread's memory and nothing else writes to it while
    // we run, so looking first and renaming then cannot race.
    struct stat taken
    {
    };
    // lstat rather than stat, so that a symbolic link with a missing target also counts as a taken
    // name.
    if (::lstat(to.c_str(), &taken) == 0)
    {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
#else
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
#endif
}
} // namespace

AtomicFile::Error::Error(Step step, int code, const std::filesystem::path& path)
    : std::runtime_error(
          fmt::format("Cannot {} the file \"{}\": {}", Verb(step), path.string(), std::strerror(code))),
      m_Step(step), m_Code(code), m_Path(path)
{
}

AtomicFile::AtomicFile(std::filesystem::path path) : AtomicFile(path, path) {}

AtomicFile::AtomicFile(std::filesystem::path path, const std::filesystem::path& temporaryBase)
    : m_Path(std::move(path))
{
    // Comes before the new temporary exists, so the cleanup cannot meet our own file.
    RemoveStaleTemporaries(temporaryBase);
    std::optional<CreatedTemporary> created = CreateTemporary(temporaryBase);
    if (!created)
    {
        std::filesystem::path tried = temporaryBase;
        tried += ".tmp";
        throw Error(Step::Create, errno, tried);
    }
    m_File = created->File;
    m_TempPath = std::move(created->Path);
}

AtomicFile::~AtomicFile()
{
    if (m_File >= 0)
        ::close(m_File);
    if (!m_Placed)
        ::unlink(m_TempPath.c_str());
}

void AtomicFile::Write(std::span<const std::uint8_t> bytes)
{
    // On a file already closed no system call has run, so EBADF stands in for errno.
    if (m_File < 0 || !WriteFully(m_File, bytes.data(), bytes.size()))
        throw Error(Step::Write, m_File < 0 ? EBADF : errno, m_TempPath);
}

void AtomicFile::FlushAndClose()
{
    if (m_File < 0)
        throw Error(Step::Close, EBADF, m_TempPath);
    // The data must be on disk before the rename; otherwise a crash could leave the final name on
    // an empty or partial file.
    if (::fsync(m_File) != 0)
        throw Error(Step::Flush, errno, m_TempPath);
    const int closed = ::close(m_File);
    // Cleared even when close failed, because the descriptor's number may already be reused and
    // the destructor must not close it again.
    m_File = -1;
    if (closed != 0)
        throw Error(Step::Close, errno, m_TempPath);
}

void AtomicFile::Commit()
{
    FlushAndClose();
    if (::rename(m_TempPath.c_str(), m_Path.c_str()) != 0)
        throw Error(Step::Replace, errno, m_Path);
    // Set before the directory flush: from here on the file has its final name and the destructor
    // has nothing to remove.
    m_Placed = true;
    FlushDirectory(m_Path);
    storage::FileReplaced(m_Path);
}

std::filesystem::path AtomicFile::CommitAsNew(std::span<const std::filesystem::path> names)
{
    FlushAndClose();
    for (const std::filesystem::path& name : names)
    {
        int placed = RenameNoReplace(m_TempPath, name);
        if (placed != 0 && (errno == EINVAL || errno == ENOSYS))
        {
            // A file system without no-replace renames: a hard link fails the same way on a taken
            // name.
            placed = ::link(m_TempPath.c_str(), name.c_str());
            // The link gave the file a second name, so the temporary one has to go.
            if (placed == 0)
                ::unlink(m_TempPath.c_str());
        }
        if (placed == 0)
        {
            m_Placed = true;
            FlushDirectory(name);
            storage::FileReplaced(name);
            return name;
        }
        // Only a taken name moves on to the next candidate; any other error would probably hit the
        // rest as well.
        if (errno != EEXIST)
            throw Error(Step::Place, errno, name);
    }
    // An empty path tells the caller that all names were taken; the destructor then removes the
    // temporary.
    return {};
}

// A rename is an entry in the directory, so the directory needs its own fsync to survive a crash.
// Failure only warns, since the file is already in place.
void AtomicFile::FlushDirectory(const std::filesystem::path& placed) const
{
    std::filesystem::path directory = placed.parent_path();
    // A bare name such as "save.dat" has no parent path, and open needs a real one.
    if (directory.empty())
        directory = ".";
    const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0)
    {
        // errno first: the logger's first use changes it.
        const int error = errno;
        Log().warn("Could not flush the folder of \"{}\": {}", placed.string(), std::strerror(error));
    }
    if (dir >= 0)
        ::close(dir);
}
} // namespace platform
