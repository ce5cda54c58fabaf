#pragma once
// An open POSIX file descriptor (a file, a directory, a socket, a pipe end) that closes itself.
// Any thread; one owner at a time.

#include <cstddef>
#include <cstdint>
#include <unistd.h>
#include <utility>

namespace platform
{
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1) : m_Fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { Close(); }

    int Get() const { return m_Fd; }
    // Hands the descriptor to the caller, who closes it from then on.
    int Release() { return std::exchange(m_Fd, -1); }
    // False when close reported an error (a write that did not reach the file, for one).
    bool Close()
    {
        if (m_Fd < 0)
            return true;
        return ::close(std::exchange(m_Fd, -1)) == 0;
    }

private:
    int m_Fd;
};
// Writes all `size` bytes to the open descriptor, going on after short writes and interrupts;
// false on the first error (errno says which).
bool WriteFully(int fd, const std::uint8_t* data, std::size_t size);
} // namespace platform
