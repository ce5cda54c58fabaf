#pragma once
// The downloaded-content cache on disk:
//   <dir>/catalog_1.json, <dir>/catalog_1.hash   the last catalogue that verified
//   <dir>/bundles/<hash>.zip                      bundles whose bytes have that SHA-256
//   <dir>/staging/                                downloads not yet verified
// A file enters bundles/ only by a rename of a staged file whose hash was checked, so everything
// there verified once; a crash leaves at most a stray staging file, which the next start deletes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform
{
class BundleCache
{
public:
    struct CachedCatalog
    {
        std::string Json;
        std::string Hash;
    };

    explicit BundleCache(std::filesystem::path directory);

    const std::filesystem::path& Directory() const { return m_Directory; }
    std::filesystem::path BundlePath(std::string_view hash) const;
    // A fresh staging file name for a download of `hash`.
    std::filesystem::path StagingPath(std::string_view hash) const;
    // Where an interrupted download of `hash` keeps its bytes for the next attempt to continue
    // (in the staging folder, so a new start or a clear drops it).
    std::filesystem::path PartialPath(std::string_view hash) const;

    // The bundle is cached with the expected size (a cheap guard against a damaged file).
    bool Contains(std::string_view hash, std::uint64_t size) const;
    // Moves a staged file whose hash the caller verified into the cache; false (logged) on failure.
    bool Insert(const std::filesystem::path& staged, std::string_view hash);
    void Remove(std::string_view hash);

    // SHA-256 of a file, streamed; empty when it cannot be read. Any thread.
    static std::string HashFile(const std::filesystem::path& file);

    // The cached catalogue when its text still has its recorded hash.
    std::optional<CachedCatalog> ReadCatalog() const;
    bool WriteCatalog(std::string_view json, std::string_view hash);

    // Deletes every cached file (catalogue, bundles, staging). True when nothing is left.
    bool Clear();

private:
    std::filesystem::path m_Directory;
};
} // namespace platform
