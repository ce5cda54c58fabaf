#pragma once
// Keeps the content on this machine current: compares the content root's catalogue hash with the
// cached one and downloads the catalogue when they differ; downloads the bundles that locations
// need into a staging folder, checks each one's SHA-256 on a worker and only then renames it into
// the cache. Nothing that failed a check is ever cached. A bundle whose download broke off keeps
// its bytes in the staging folder, so the next attempt (the client's own retry, or a later
// Download) asks only for the rest; the joined file goes through the same check. URLs are
// "<root>/<file>", which suits both a file:// folder and a service whose root ends in "?path=...".
//
// Frame thread only. HTTP results arrive through the MainThreadQueue; hashing runs on the pool,
// which must be joined before the updater is destroyed.

#include "platform/assets/AssetEntry.h"
#include "platform/assets/ResourceLocation.h"
#include "platform/net/HttpClient.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class CompletionQueue;
class WorkerPool;
struct CachedContent;

class ContentUpdater : public std::enable_shared_from_this<ContentUpdater>
{
public:
    struct Options
    {
        std::string ContentRoot;
        std::size_t MaxParallelDownloads = 4;
        HttpClient::Options Http;
    };

    ContentUpdater(Options options, CachedContent& content, std::shared_ptr<CompletionQueue> queue,
                   WorkerPool& pool);
    ~ContentUpdater();

    void SetContentRoot(std::string url) { m_Options.ContentRoot = std::move(url); }
    const std::string& ContentRoot() const { return m_Options.ContentRoot; }

    std::shared_ptr<AssetHandleBase::Lease> CheckCatalog();
    std::vector<ResourceLocation> Locations(std::string_view label) const;
    // Bundles of the locations not in the cache, in a stable order, and their bytes; false (with
    // `error`) on a bundle the catalogue does not know.
    bool MissingBundles(const std::vector<ResourceLocation>& locations, std::vector<std::string>& missing,
                        std::uint64_t& bytes, std::string& error) const;
    std::shared_ptr<AssetHandleBase::Lease> Download(const std::vector<ResourceLocation>& locations);

    void Unreference(const std::shared_ptr<AssetEntry>& entry) { platform::Unreference(*entry); }

private:
    struct DownloadJob;

    std::shared_ptr<AssetEntry> NewEntry(std::string key);
    HttpClient& Http();
    void OnCatalogHash(const std::shared_ptr<AssetEntry>& entry, HttpResponse response,
                       const std::string& root,
                       const std::shared_ptr<std::vector<HttpClient::Request>>& requests);
    void OnCatalog(const std::shared_ptr<AssetEntry>& entry, HttpResponse response,
                   const std::string& remote);
    void StopJob(const std::shared_ptr<DownloadJob>& job, const std::string& error, AssetFailure kind);
    void StartNextBundle(const std::shared_ptr<DownloadJob>& job);
    void OnBundleArrived(const std::shared_ptr<DownloadJob>& job, const std::string& hash,
                         HttpResponse response);
    void OnBundleHashed(const std::shared_ptr<DownloadJob>& job, const std::string& hash,
                        const std::string& actual);

    Options m_Options;
    CachedContent& m_Content;
    std::shared_ptr<CompletionQueue> m_Queue;
    WorkerPool& m_Pool;
    std::unique_ptr<HttpClient> m_Http; // made on first use
};
} // namespace platform
