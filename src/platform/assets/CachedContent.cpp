/*
 * Joins the catalogue in memory, the bundle cache on disk and the archives currently open. The
 * constructor restores the last catalogue; after that, bundles are opened on demand and shared
 * until they are evicted or the cache is cleared.
 */
#include "platform/assets/CachedContent.h"

#include "platform/device/Log.h"

#include <fmt/format.h>

namespace platform
{
CachedContent::CachedContent(std::filesystem::path cacheDirectory, std::uint64_t maxEntryBytes)
    : Cache(std::move(cacheDirectory)), MaxEntryBytes(maxEntryBytes)
{
    if (auto cached = Cache.ReadCatalog())
    {
        try
        {
            Catalog = ContentCatalog::Parse(cached->Json);
            // Set only after Parse succeeded, so a catalogue that cannot be parsed does not leave
            // its hash behind as if it were in use.
            CatalogHash = cached->Hash;
        }
        catch (const ContentCatalog::FormatError& e)
        {
            Log().warn("assets: the cached catalogue is unreadable ({}); it will be downloaded again",
                       e.what());
        }
    }
    // Must follow the parsing: without a catalogue every partial download is deleted.
    Cache.PrunePartials(Catalog ? &*Catalog : nullptr);
}

bool CachedContent::IsBundleCached(std::string_view hash) const
{
    const ContentCatalog::Bundle* bundle = FindBundle(hash);
    // A hash that FindBundle does not know counts as not cached, even if a file of that name
    // exists.
    return bundle && Cache.Contains(hash, bundle->Size);
}

std::shared_ptr<BundleArchive> CachedContent::OpenBundle(const std::string& hash, std::string& error)
{
    if (const auto found = Archives.find(hash); found != Archives.end())
        return found->second;
    if (!IsBundleCached(hash))
    {
        error = fmt::format("bundle {} is not downloaded", hash);
        return nullptr;
    }
    try
    {
        auto archive = std::make_shared<BundleArchive>(Cache.BundlePath(hash), MaxEntryBytes);
        Archives[hash] = archive;
        return archive;
    }
    catch (const BundleArchive::Error& e)
    {
        error = std::string(e.what()) + "; removed from the cache";
        Cache.Remove(hash);
        return nullptr;
    }
}

void CachedContent::EvictBundle(const std::string& hash)
{
    // The erase always runs. When neither an open archive nor a file is left, an earlier call has
    // done the work, so repeated reports of one bundle do not log again.
    if (Archives.erase(hash) == 0 && !std::filesystem::exists(Cache.BundlePath(hash)))
        return;
    Log().warn("assets: the cached bundle {} is damaged; removed from the cache", hash);
    Cache.Remove(hash);
}

bool CachedContent::Clear()
{
    // Dropped first, so that OpenBundle cannot hand out an archive whose file is gone. Callers
    // still holding one keep it alive through their shared_ptr.
    Archives.clear();
    return Cache.Clear();
}
} // namespace platform
