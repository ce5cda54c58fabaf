/*
 * Writes a download to a file under another name and renames it to the destination once it is
 * complete. Open starts an empty, uniquely named file beside the destination, while OpenPartial
 * goes on from the bytes a caller-named file already holds. Append gathers chunks in a buffer,
 * which Flush passes to Write; Close must succeed before MoveIntoPlace. A transfer that stops
 * early ends in Keep, which leaves a partial file for resuming, or in Discard, which deletes the
 * file. No lock guards the shared buffer and counters, so calls on one object must not overlap.
 */
#include "platform/device/DownloadFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform
{
namespace
{
constexpr std::size_t BufferSize = 1 << 20;
// 8 MiB. With syncing on, writeback is started about every so many bytes, which leaves less for
// the fdatasync in Close to wait for.
constexpr std::uint64_t WritebackStride = 8u << 20;

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0)
    {
        // write may take fewer bytes than asked: after 5 of 8, the next round starts at byte 5
        // with 3 left.
        const ssize_t written = ::write(fd, data, size);
        if (written < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}
// Opens the partial file for appending without ever going through a link: the folder is opened
// without following one, and so is the file in it. A link or a hard link planted at its name (whose
// target would be truncated and written, and would then be cached as the bundle) is removed and a
// file of our own made in its place; a folder or a pipe there is refused. -1 with `error` set.
int OpenOwnPartial(const std::filesystem::path& partial, std::string& error)
{
    auto fail = [&](const std::string& why)
    {
        error = fmt::format("cannot open {}: {}", partial.string(), why);
        return -1;
    };
    const std::filesystem::path folder = partial.parent_path();
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return fail(errno == ELOOP || errno == ENOTDIR ? "its folder is a link or no folder"
                                                       : std::strerror(errno));
    const std::string name = partial.filename().string();
    int fd = -1;
    std::string why = "it is not a file of its own";
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        // An existing file is opened without truncation, since its bytes are what a resume builds
        // on. Only when there is none does the O_EXCL open create it, and that fails if something
        // took the name in between.
        fd = ::openat(dir, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT)
            fd = ::openat(dir, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                          0644);
        bool planted = false;
        if (fd < 0)
        {
            planted = errno == ELOOP;
            if (!planted)
                why = std::strerror(errno);
        }
        else
        {
            struct stat info
            {
            };
            const bool known = ::fstat(fd, &info) == 0;
            // A link count above 1 means the file has another name, and appending would change
            // what is seen there too.
            if (known && S_ISREG(info.st_mode) && info.st_nlink == 1)
                break;
            planted = known && S_ISREG(info.st_mode);
            ::close(fd);
            fd = -1;
        }
        // Only a link or a regular file with more than one name is unlinked and tried again; other
        // failures end the loop with -1.
        if (!planted || ::unlinkat(dir, name.c_str(), 0) != 0)
            break;
    }
    ::close(dir);
    if (fd < 0)
        return fail(why);
    // O_NONBLOCK was needed only so that opening a pipe could not hang; the descriptor goes back
    // to ordinary blocking mode.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}
} // namespace

bool DownloadFile::OpenResumingWhereFree(const std::filesystem::path& partial,
                                         const std::filesystem::path& destination, std::uint64_t expectedSize,
                                         bool sync, std::string& error, std::string& passedOver)
{
    if (!partial.empty())
    {
        if (OpenPartial(partial, destination, expectedSize, sync, error))
            return true;
        // The reason the partial file could not be used goes to `passedOver`, so `error` is set
        // only if the fallback fails as well.
        passedOver = std::move(error);
        error.clear();
    }
    return Open(destination, sync, error);
}

bool DownloadFile::Open(const std::filesystem::path& destination, bool sync, std::string& error)
{
    // Anything still open from an earlier transfer is closed and its file deleted first.
    Discard();
    m_Destination = destination;
    m_Sync = sync;
    std::string pattern = destination.string() + ".XXXXXX.part";
    // The 5 is the length of ".part". The call replaces the X's inside `pattern`, which is why the
    // temporary path is taken from it only afterwards.
    m_File = ::mkostemps(pattern.data(), 5, O_CLOEXEC);
    if (m_File < 0)
    {
        error = fmt::format("cannot create a file beside {}: {}", destination.string(), std::strerror(errno));
        return false;
    }
    m_TempPath = pattern;
    m_Partial = false;
    m_Buffer = std::make_unique<std::uint8_t[]>(BufferSize);
    m_Buffered = 0;
    m_Written = 0;
    m_WritebackStart = 0;
    return true;
}

bool DownloadFile::OpenPartial(const std::filesystem::path& partial, const std::filesystem::path& destination,
                               std::uint64_t expectedSize, bool sync, std::string& error)
{
    Discard();
    m_Destination = destination;
    m_Sync = sync;
    m_File = OpenOwnPartial(partial, error);
    if (m_File < 0)
        return false;
    // Two transfers appending to one file would interleave their bytes.
    if (::flock(m_File, LOCK_EX | LOCK_NB) != 0)
    {
        error = fmt::format("{} is in use by another download", partial.string());
        ::close(m_File);
        m_File = -1;
        return false;
    }
    const off_t end = ::lseek(m_File, 0, SEEK_END);
    std::uint64_t kept = end > 0 ? static_cast<std::uint64_t>(end) : 0;
    // A file as long as expected or longer is no unfinished download and starts over. With 1000
    // bytes expected, 300 kept resume at 300, while 1000 or 1200 give 0.
    if (kept >= expectedSize)
    {
        kept = 0;
    }
    // The seek is needed because the position is still at the old end: after cutting to 0, a write
    // there would leave a gap of zeros.
    if (::ftruncate(m_File, static_cast<off_t>(kept)) != 0 ||
        ::lseek(m_File, static_cast<off_t>(kept), SEEK_SET) < 0)
    {
        error = fmt::format("cannot prepare {}: {}", partial.string(), std::strerror(errno));
        ::close(m_File);
        m_File = -1;
        return false;
    }
    // Set only now, so that after a failure above, Discard does not delete a partial file that
    // another download is using.
    m_TempPath = partial;
    m_Partial = true;
    m_Buffer = std::make_unique<std::uint8_t[]>(BufferSize);
    m_Buffered = 0;
    // Counts the kept bytes too, so it stands for the file's length and not for what this run
    // wrote.
    m_Written = kept;
    m_WritebackStart = kept;
    m_LastWrite = std::chrono::steady_clock::now();
    return true;
}

bool DownloadFile::Restart(std::string& error)
{
    // Bytes still in the buffer belong to the abandoned attempt and must not reach the emptied
    // file.
    m_Buffered = 0;
    if (::ftruncate(m_File, 0) != 0 || ::lseek(m_File, 0, SEEK_SET) < 0)
    {
        error = fmt::format("cannot empty {}: {}", m_TempPath.string(), std::strerror(errno));
        return false;
    }
    m_Written = 0;
    m_WritebackStart = 0;
    return true;
}

bool DownloadFile::Append(const std::uint8_t* data, std::size_t size, std::string& error)
{
    // Earlier bytes go out first to keep the order. With 1,000,000 buffered, a chunk of 100,000
    // would pass 1,048,576 and causes a flush; a chunk of a whole buffer or more then skips the
    // copy.
    if (m_Buffered + size > BufferSize && !Flush(error))
    {
        return false;
    }
    if (size >= BufferSize)
    {
        return Write(data, size, error);
    }
    std::memcpy(m_Buffer.get() + m_Buffered, data, size);
    m_Buffered += size;
    // On a slow transfer this puts bytes on file before the buffer is full, so a killed process
    // loses less. The time is checked only when a chunk arrives.
    if (m_Partial && std::chrono::steady_clock::now() - m_LastWrite >= PartialFlushInterval)
    {
        return Flush(error);
    }
    return true;
}

bool DownloadFile::Flush(std::string& error)
{
    const std::size_t pending = m_Buffered;
    // Reset before writing, so bytes whose write failed are not written a second time by a later
    // flush.
    m_Buffered = 0;
    return pending == 0 || Write(m_Buffer.get(), pending, error);
}

bool DownloadFile::Write(const std::uint8_t* data, std::size_t size, std::string& error)
{
    if (!WriteAll(m_File, data, size))
    {
        error = fmt::format("writing {}: {}", m_TempPath.string(), std::strerror(errno));
        return false;
    }
    m_Written += size;
    m_LastWrite = std::chrono::steady_clock::now();
    if (m_Sync && m_Written - m_WritebackStart >= WritebackStride)
    {
        // Asynchronous: queues the range for writeback and returns at once. (A page's files
        // have no writeback to start.)
#if !defined(__EMSCRIPTEN__)
        ::sync_file_range(m_File, static_cast<off_t>(m_WritebackStart),
                          static_cast<off_t>(m_Written - m_WritebackStart), SYNC_FILE_RANGE_WRITE);
#endif
        m_WritebackStart = m_Written;
    }
    return true;
}

bool DownloadFile::Close(std::string& error)
{
    if (!Flush(error))
    {
        // Discard's own system calls can change errno, so the cause is saved and put back for the
        // caller.
        const int cause = errno;
        Discard();
        errno = cause;
        return false;
    }
    // Done before the rename, so that after a crash the final name does not stand for data that
    // never reached the disk.
    if (m_Sync && ::fdatasync(m_File) != 0)
    {
        const int cause = errno;
        error = fmt::format("syncing {}: {}", m_TempPath.string(), std::strerror(cause));
        Discard();
        errno = cause;
        return false;
    }
    ::close(m_File);
    m_File = -1;
    return true;
}

bool DownloadFile::MoveIntoPlace(std::string& error)
{
    std::error_code failure;
    // The rename replaces an existing destination in one step. It fails across file systems, and
    // the finished download is then deleted, even a partial one.
    std::filesystem::rename(m_TempPath, m_Destination, failure);
    if (failure)
    {
        error = fmt::format("moving the download to {}: {}", m_Destination.string(), failure.message());
        Discard();
        errno = failure.value();
        return false;
    }
    m_TempPath.clear();
    return true;
}

void DownloadFile::Keep()
{
    if (!m_Partial)
    {
        Discard();
        return;
    }
    if (m_File >= 0)
    {
        std::string ignored;
        // A failed flush is ignored: the next OpenPartial takes the file's real length, so lost
        // bytes are simply fetched again.
        Flush(ignored);
        ::close(m_File);
        m_File = -1;
    }
    // With the path cleared, a later Discard has nothing to delete and the partial file stays.
    m_TempPath.clear();
}

void DownloadFile::Discard()
{
    if (m_File >= 0)
    {
        ::close(m_File);
        m_File = -1;
    }
    if (!m_TempPath.empty())
    {
        std::error_code ignored;
        std::filesystem::remove(m_TempPath, ignored);
        m_TempPath.clear();
    }
}
} // namespace platform
