#pragma once
// The downloaded-content cache on disk:
//   <dir>/catalog_1.json, <dir>/catalog_1.hash   the last catalogue that verified
//   <dir>/bundles/<hash>.zip                      bundles whose bytes have that SHA-256
//   <dir>/staging/                                downloads not yet verified
//   <dir>/staging/<hash>.partial                  an interrupted download, continued next time
// A file enters bundles/ only by a rename of a staged file whose hash was checked, so everything
// there verified once. A crash leaves at most stray staging files: the next start deletes all but
// the partial downloads (and the downloads of another run still going on the same cache), and those stay only
// while the catalogue in use still wants their bundle and they are shorter than it (PrunePartials); resumed
// or not, a bundle is verified whole.
// HashFile and the path functions may be called from any thread (the staging counter is atomic);
// the others change the folder and are called by the content updater on the frame thread, one at a
// time.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform
{
class ContentCatalog;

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
    // (in the staging folder, so a clear drops it).
    std::filesystem::path PartialPath(std::string_view hash) const;
    // Deletes the partial downloads that `catalog` has no bundle for, or that already hold at
    // least the bundle's size (nothing left to ask for: they are not that bundle). Null deletes
    // them all.
    void PrunePartials(const ContentCatalog* catalog);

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
