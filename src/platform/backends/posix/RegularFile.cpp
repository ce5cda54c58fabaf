/*
 * Opens a path for reading only when a regular file within the caller's size limit is there, and
 * reads it into memory. The constructor makes the checks and throws an Error whose kind separates
 * a missing file, a wrong type, an oversized file and other failures. An object that exists
 * therefore holds a checked descriptor and the size seen at opening, which ReadAll uses for its
 * buffer. WriteFully stands apart and sends a buffer to a descriptor the caller owns.
 */
#include "platform/device/RegularFile.h"

#include "platform/backends/posix/FileDescriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{
std::string Describe(mode_t mode)
{
    if (S_ISDIR(mode))
        return "it is a directory";
    if (S_ISFIFO(mode))
        return "it is a pipe, not a file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a file";
    return "it is not a regular file";
}
} // namespace

RegularFile::RegularFile(const std::filesystem::path& path, std::uint64_t maxBytes) : m_Path(path)
{
    auto failure = [&](const char* what, Error::Kind kind, const std::string& reason)
    { return Error(kind, fmt::format("Cannot {} the file \"{}\": {}", what, m_Path.string(), reason)); };

    // Non-blocking, so that a FIFO without a writer (or a device) cannot hold the open.
    m_File.Value = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_File.Value < 0)
    {
        // Saved first, because the stat below can overwrite errno before the message is built.
        const int error = errno;
        // A socket cannot be opened at all (ENXIO); name what is there rather than the errno.
        struct stat there
        {
        };
        if (error != ENOENT && ::stat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode))
            throw failure("open", Error::Kind::NotRegularFile, Describe(there.st_mode));
        throw failure("open", error == ENOENT ? Error::Kind::Missing : Error::Kind::Failed,
                      std::strerror(error));
    }

    struct stat info
    {
    };
    // Asks the descriptor, not the path, so type and size describe the file actually opened even
    // if the path is replaced meanwhile.
    if (::fstat(m_File.Value, &info) != 0)
        throw failure("open", Error::Kind::Failed, std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        throw failure("open", Error::Kind::NotRegularFile, Describe(info.st_mode));
    m_Size = static_cast<std::uint64_t>(info.st_size);
    // A file of exactly maxBytes passes. Checking here keeps ReadAll from allocating for more than
    // the limit.
    if (m_Size > maxBytes)
        throw failure("read", Error::Kind::TooLarge,
                      fmt::format("it is {} bytes, more than the {} it can be", m_Size, maxBytes));
    // Blocking reads from here on: a regular file never makes them wait, and a descriptor handed on
    // should behave like any other.
    const int flags = ::fcntl(m_File.Value, F_GETFL);
    if (flags >= 0)
        ::fcntl(m_File.Value, F_SETFL, flags & ~O_NONBLOCK);
}

// A negative Value means nothing was opened, as after a failed open.
RegularFile::Descriptor::~Descriptor()
{
    if (Value >= 0)
        ::close(Value);
}

// Reads at explicit offsets, so the descriptor's own position stays put and a second call starts
// at byte 0 again. Bytes appended after opening are not read.
std::vector<std::uint8_t> RegularFile::ReadAll()
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(m_Size));
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t got =
            ::pread(m_File.Value, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw Error(Error::Kind::Failed, fmt::format("Cannot read the file \"{}\": {}", m_Path.string(),
                                                         std::strerror(errno)));
        if (got == 0)
            break; // shrunk since it was opened: what is there is the file
        done += static_cast<std::size_t>(got);
    }
    // Drops the unread tail: a file opened at 100 bytes that now ends at 60 gives 60 bytes, not 40
    // trailing zeros.
    bytes.resize(done);
    return bytes;
}

std::vector<std::uint8_t> RegularFile::ReadAll(const std::filesystem::path& path, std::uint64_t maxBytes)
{
    RegularFile file(path, maxBytes);
    return file.ReadAll();
}
// One write may take only part of the data: if 6 of 10 bytes go out, the next round sends the
// remaining 4 from data + 6. Size 0 succeeds without a write; on false, some bytes may already be
// written.
bool WriteFully(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}
} // namespace platform
