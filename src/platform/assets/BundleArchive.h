#pragma once
// One cached content bundle (a zip) opened with libzip for random access. Entries are looked up by
// name only, never extracted to disk, and their sizes are bounded before anything is allocated, so
// a hostile archive can neither escape the cache nor exhaust memory. libzip checks each entry's CRC
// as it is read. Thread-safe: workers read entries concurrently (reads are serialised inside).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

typedef struct zip zip_t;

namespace platform
{
class BundleArchive
{
public:
    class Error : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };
    // The archive's bytes are damaged (as opposed to a name that is unsafe, unknown or too large).
    class Corrupt : public Error
    {
    public:
        using Error::Error;
    };

    // Largest entry read into memory; larger declared sizes are refused unread.
    static constexpr std::uint64_t DefaultMaxEntryBytes = 64ull << 20;

    // Throws Corrupt when the file is missing or is not a consistent zip archive.
    explicit BundleArchive(const std::filesystem::path& file,
                           std::uint64_t maxEntryBytes = DefaultMaxEntryBytes);
    ~BundleArchive();
    BundleArchive(const BundleArchive&) = delete;
    BundleArchive& operator=(const BundleArchive&) = delete;

    bool Contains(std::string_view entry) const;
    // The entry's bytes. Throws Error for an unsafe or unknown name or an oversized entry, Corrupt
    // for bytes that do not inflate to the declared size with the right CRC.
    std::vector<std::uint8_t> Read(std::string_view entry) const;

    const std::filesystem::path& File() const { return m_File; }

private:
    std::filesystem::path m_File;
    std::uint64_t m_MaxEntryBytes;
    mutable std::mutex m_Lock;
    zip_t* m_Zip = nullptr;
};
} // namespace platform
