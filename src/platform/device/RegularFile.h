#pragma once
// A file from outside the app's control (the data directory, the cache) opened for reading in a way
// that can neither hang nor exhaust memory. A FIFO, a device node or a socket sitting where a file
// should be would block a plain open() or read() for ever, so the open never blocks and anything but
// a regular file is refused before a byte is read; a file larger than its reader's stated maximum is
// refused from its size alone. Reads never block: a regular file always has its bytes ready.
//
// The descriptor is closed with the object. Sizes are those of the file when it was opened: a file
// that grows later is read up to that size, one that shrinks is read to its end.
// One thread at a time per instance (workers each open their own); the static ReadAll may be called
// from any thread.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform
{
class RegularFile
{
public:
    class Error : public std::runtime_error
    {
    public:
        enum class Kind
        {
            Missing,        // nothing at the path
            NotRegularFile, // a directory, FIFO, socket or device
            TooLarge,       // larger than the reader's maximum; not read at all
            Failed          // any other failure of open, stat or read
        };
        Error(Kind kind, const std::string& message) : std::runtime_error(message), m_Kind(kind) {}
        Kind Reason() const { return m_Kind; }

    private:
        Kind m_Kind;
    };

    // Throws Error; every message starts "Cannot open the file "<path>"" or "Cannot read the file
    // "<path>"", and can be shown to a user as it is.
    RegularFile(const std::filesystem::path& path, std::uint64_t maxBytes);
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // The size when opened; at most the maximum given.
    std::uint64_t Size() const { return m_Size; }
    // The whole file from the start: Size() bytes, or fewer if it has shrunk since. Throws Error.
    std::vector<std::uint8_t> ReadAll();

    // Opens and reads in one step.
    static std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path, std::uint64_t maxBytes);

private:
    // Closes itself, also when the constructor throws half-way.
    struct Descriptor
    {
        int Value = -1;
        ~Descriptor();
    };

    std::filesystem::path m_Path;
    Descriptor m_File;
    std::uint64_t m_Size = 0;
};
} // namespace platform
