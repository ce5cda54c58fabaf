#pragma once
// The body of one download on its way to its destination. Bytes go into a temporary file beside
// the destination (so the final rename stays on one file system and is atomic) through a buffer,
// so that small network reads do not each become a write(2). When syncing, writeback of what has
// arrived is started as it arrives, so the final fdatasync only waits for the tail. A partial file
// is also written out at least every PartialFlushInterval, so a process that is killed (which runs
// no destructor) leaves the bytes of a slow download for the next start to continue.
//
// Invariant: the destination is touched only by MoveIntoPlace; until then, and after Discard, it
// keeps whatever it held before. The temporary file is removed by Discard and, unless it is a
// partial file kept for resuming, by Keep and the destructor. A call that fails leaves errno as the
// system call that failed set it, so the caller can tell a full disk from a read-only folder.
// One thread at a time.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace platform
{
class DownloadFile
{
public:
    static constexpr std::chrono::milliseconds PartialFlushInterval{250};

    DownloadFile() = default;
    ~DownloadFile() { Keep(); }
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    // Creates the temporary file; false with `error` set when it cannot be made.
    bool Open(const std::filesystem::path& destination, bool sync, std::string& error);
    // Opens (or creates) `partial` as the temporary file and keeps the bytes it holds, so the body
    // continues after them; Keep leaves it in place for a later download. Bytes beyond
    // `expectedSize` (or all of them when they already reach it, since nothing would be left to
    // ask for) are dropped. Another download holding the same partial file makes this fail.
    bool OpenPartial(const std::filesystem::path& partial, const std::filesystem::path& destination,
                     std::uint64_t expectedSize, bool sync, std::string& error);
    // OpenPartial when `partial` is given and no other download holds it, else Open: a partial file
    // that cannot be taken is passed over (this download starts from nothing) and why is left in
    // `passedOver`. False with `error` set (and errno from the last try) when nothing could be opened.
    bool OpenResumingWhereFree(const std::filesystem::path& partial, const std::filesystem::path& destination,
                               std::uint64_t expectedSize, bool sync, std::string& error,
                               std::string& passedOver);
    bool IsOpen() const { return m_File >= 0; }
    // Bytes the file holds, buffered ones included: where a resumed body continues.
    std::uint64_t Size() const { return m_Written + m_Buffered; }
    // Empties the file, for a body that starts over.
    bool Restart(std::string& error);

    // Appends (buffered); false with `error` set when the file cannot take it.
    bool Append(const std::uint8_t* data, std::size_t size, std::string& error);
    // Writes out what is buffered.
    bool Flush(std::string& error);
    // Flushes, syncs when asked to, and closes: the bytes are complete on disk.
    bool Close(std::string& error);
    // Renames the closed file over the destination.
    bool MoveIntoPlace(std::string& error);
    // Closes and deletes the temporary file; the destination stays as it was.
    void Discard();
    // Writes out what is buffered and closes; a partial file stays for the next download, a
    // temporary one is deleted.
    void Keep();

    const std::filesystem::path& TemporaryPath() const { return m_TempPath; }

private:
    bool Write(const std::uint8_t* data, std::size_t size, std::string& error);

    std::filesystem::path m_Destination;
    std::filesystem::path m_TempPath;
    bool m_Sync = false;
    bool m_Partial = false;
    int m_File = -1;
    std::unique_ptr<std::uint8_t[]> m_Buffer;
    std::size_t m_Buffered = 0;
    std::uint64_t m_Written = 0;                       // bytes handed to the file
    std::uint64_t m_WritebackStart = 0;                // first byte not yet queued for writeback
    std::chrono::steady_clock::time_point m_LastWrite; // partial files: the latest write(2)
};
} // namespace platform
