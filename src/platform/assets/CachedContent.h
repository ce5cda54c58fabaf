#pragma once
// The content on this machine: the cache folder (BundleCache), the catalogue in use (read from the
// cache at start, replaced by a verified download) and the bundles opened from the cache. Loads
// read from it; the content updater writes it. Frame thread only.

#include "platform/assets/BundleArchive.h"
#include "platform/assets/BundleCache.h"
#include "platform/assets/ContentCatalog.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform
{
struct CachedContent
{
    CachedContent(std::filesystem::path cacheDirectory, std::uint64_t maxEntryBytes);

    const ContentCatalog::Bundle* FindBundle(std::string_view hash) const
    {
        return Catalog ? Catalog->FindBundle(hash) : nullptr;
    }
    bool IsBundleCached(std::string_view hash) const;
    // The cached bundle, opened once. Null with `error` set when it is not cached or broken; a
    // broken file is deleted so the next download replaces it.
    std::shared_ptr<BundleArchive> OpenBundle(const std::string& hash, std::string& error);
    // A bundle found damaged after it was cached: dropped, so the next download replaces it.
    void EvictBundle(const std::string& hash);
    // Deletes every downloaded file; the catalogue in memory stays.
    bool Clear();

    BundleCache Cache;
    std::uint64_t MaxEntryBytes;
    std::optional<ContentCatalog> Catalog;
    std::string CatalogHash;
    std::map<std::string, std::shared_ptr<BundleArchive>> Archives;
};
} // namespace platform
