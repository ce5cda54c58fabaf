/*
 * Brings the local content up to date from the content root, first the catalogue, then the
 * bundles. CheckCatalog fetches the small hash file, and fetches the catalogue only when that hash
 * differs from the one in use. Download works out which required bundles the cache lacks and runs
 * them through a fixed number of slots: transfer to a staging file, hash on a worker, insert into
 * the cache, next bundle. Shared state changes on the frame thread; the worker only reads the
 * staged file and posts its hash back. Callbacks hold weak pointers, so results for a freed entry
 * or job are dropped.
 */
#include "platform/assets/ContentUpdater.h"

#include "platform/assets/AssetService.h"
#include "platform/assets/CachedContent.h"
#include "platform/assets/CompletionQueue.h"
#include "platform/device/Log.h"
#include "platform/scene/WorkerPool.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <fmt/format.h>
#include <map>
#include <set>

namespace platform
{
namespace fs = std::filesystem;
using Lease = AssetHandleBase::Lease;

namespace
{
// Gives exactly one slash between the parts when the root ends in one slash or none: "root" and
// "root/" both lead to "root/file".
std::string JoinUrl(const std::string& root, std::string_view file)
{
    if (!root.empty() && root.back() == '/')
        return root + std::string(file);
    return root + "/" + std::string(file);
}

// Text files often end in a newline, and IsHash accepts exactly 64 characters, so the hash file's
// text is trimmed before it is checked. The casts are there because isspace is undefined for
// negative char values.
std::string Trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    return std::string(text);
}
} // namespace

// A failed transfer: the local file's trouble when that was it, else the service's.
AssetFailure FailureOf(const HttpResponse& response)
{
    switch (response.Storage)
    {
    case HttpResponse::StorageFailure::NoSpace:
        return AssetFailure::NoSpace;
    case HttpResponse::StorageFailure::NotWritable:
        return AssetFailure::CacheNotWritable;
    case HttpResponse::StorageFailure::None:
        break;
    }
    // Every failure that is not about the local file is reported as Network, whatever the
    // response's Result says.
    return AssetFailure::Network;
}

// The bundles one DownloadDependencies call still needs, at most MaxParallelDownloads at a time.
struct ContentUpdater::DownloadJob
{
    // The job holds the operation and not its AssetEntry: the entry's OnFree already owns the job,
    // and a pointer back would keep both alive for good.
    std::shared_ptr<AssetOperation> Operation;
    std::deque<std::string> Waiting;
    std::map<std::string, HttpClient::Request> Requests;
    // The latest byte count of each bundle, kept apart so that parallel transfers can be summed
    // and a restarted one set back to zero.
    std::map<std::string, std::uint64_t> Received;
    // Bundles whose transfer has called back. From then on the arrival and hashing steps own the
    // staged file, so Cancel leaves it to them.
    std::set<std::string> Finished;
    std::map<std::string, fs::path> Staged;
    std::map<std::string, std::uint64_t> Sizes;
    // Bundles whose download continued bytes kept from an earlier one; a hash mismatch then may be
    // the kept bytes' fault, so the bundle is fetched once more from nothing before the job fails.
    std::set<std::string> Resumed;
    // Bundles that have used up their one repeat.
    std::set<std::string> FetchedWhole;
    // Bundles not yet in the cache, whether waiting, in transfer or being hashed; the operation
    // succeeds when this reaches zero.
    std::size_t Remaining = 0;
    bool Stopped = false;

    // Cancels what is in flight and deletes what a cancelled transfer may already have written: a
    // transfer can finish on the HTTP worker just before its cancel lands, and then its callback
    // (which would have cleaned up) never runs.
    void Cancel()
    {
        // Never reset: callbacks that come in later see it and do nothing beyond deleting their
        // staged file.
        Stopped = true;
        Waiting.clear();
        for (auto& [hash, request] : Requests)
            if (!Finished.contains(hash))
            {
                request.Cancel();
                std::error_code ignored;
                fs::remove(Staged[hash], ignored);
            }
    }
};

ContentUpdater::ContentUpdater(Options options, CachedContent& content,
                               std::shared_ptr<CompletionQueue> queue, WorkerPool& pool)
    : m_Options(std::move(options)), m_Content(content), m_Queue(std::move(queue)), m_Pool(pool)
{
}

ContentUpdater::~ContentUpdater() = default;

HttpClient& ContentUpdater::Http()
{
    // The client is created on first use, so an updater that sends no request never builds one.
    if (!m_Http)
        m_Http = std::make_unique<HttpClient>(m_Options.Http);
    return *m_Http;
}

std::shared_ptr<AssetEntry> ContentUpdater::NewEntry(std::string key)
{
    auto entry = std::make_shared<AssetEntry>();
    entry->Key = std::move(key);
    // Marks the operation as network-bound, so a blocking wait also drains the MainThreadQueue,
    // through which HTTP results arrive.
    entry->Operation = m_Queue->NewOperation(true);
    entry->References = 1;
    return entry;
}

// Succeeds with an empty list when the catalogue in use is current, and with "catalog_1" when a
// new one has replaced it.
std::shared_ptr<Lease> ContentUpdater::CheckCatalog()
{
    auto entry = NewEntry("catalog check");
    auto lease = MakeLease(weak_from_this(), entry, typeid(std::vector<std::string>));
    if (m_Options.ContentRoot.empty())
    {
        entry->Fail("no content root is set");
        return lease;
    }
    // Shared by both steps: the first callback adds the catalogue request to the same list, so
    // OnFree drops whichever requests exist by then.
    auto requests = std::make_shared<std::vector<HttpClient::Request>>();
    entry->OnFree = [requests] { requests->clear(); };
    std::weak_ptr<AssetEntry> weakEntry = entry;
    const std::string root = m_Options.ContentRoot;
    requests->push_back(Http().Get(JoinUrl(root, AssetService::CatalogHashFileName),
                                   [this, weakEntry, requests, root](HttpResponse response)
                                   {
                                       auto entry = weakEntry.lock();
                                       if (entry && !entry->Dead)
                                           OnCatalogHash(entry, std::move(response), root, requests);
                                   }));
    return lease;
}

void ContentUpdater::OnCatalogHash(const std::shared_ptr<AssetEntry>& entry, HttpResponse response,
                                   const std::string& root,
                                   const std::shared_ptr<std::vector<HttpClient::Request>>& requests)
{
    constexpr std::string_view hashFile = AssetService::CatalogHashFileName;
    if (!response.Succeeded())
        return entry->Fail(fmt::format("the content root did not answer for {} ({}: {})", hashFile,
                                       ToString(response.Result), response.Error),
                           FailureOf(response));
    const std::string remote = Trimmed(response.Text());
    // Catches an answer that succeeded but holds something else, such as an HTML error page,
    // before it is used as the expected hash.
    if (!ContentCatalog::IsHash(remote))
        return entry->Fail(fmt::format("{} does not hold a SHA-256 hash", hashFile), AssetFailure::Damaged);
    // Half way: the first of two possible requests is done.
    entry->Operation->SetProgress(0.5f);
    // A matching hash is not enough without a catalogue in memory; in that case the catalogue is
    // downloaded.
    if (m_Content.Catalog && remote == m_Content.CatalogHash)
        return entry->Operation->Succeed(std::make_shared<std::vector<std::string>>());
    std::weak_ptr<AssetEntry> weakEntry = entry;
    // The hash just read travels with the request. If the root's catalogue changes between the two
    // requests, the text no longer matches, the check fails as Damaged and the old catalogue stays
    // in use.
    requests->push_back(Http().Get(JoinUrl(root, AssetService::CatalogFileName),
                                   [this, weakEntry, remote](HttpResponse response)
                                   {
                                       auto entry = weakEntry.lock();
                                       if (entry && !entry->Dead)
                                           OnCatalog(entry, std::move(response), remote);
                                   }));
}

void ContentUpdater::OnCatalog(const std::shared_ptr<AssetEntry>& entry, HttpResponse response,
                               const std::string& remote)
{
    if (!response.Succeeded())
        return entry->Fail(fmt::format("the catalogue could not be downloaded ({}: {})",
                                       ToString(response.Result), response.Error),
                           FailureOf(response));
    // A view into `response`, which therefore has to live until the text has been parsed and
    // written.
    const std::string_view text = response.Text();
    if (ContentCatalog::Hash(text) != remote)
        return entry->Fail(fmt::format("the downloaded {} does not match {}; not cached",
                                       AssetService::CatalogFileName, AssetService::CatalogHashFileName),
                           AssetFailure::Damaged);
    try
    {
        // Parsing comes before writing, so a catalogue that breaks the format throws while both
        // the cached file and the catalogue in memory are still the old ones.
        ContentCatalog parsed = ContentCatalog::Parse(text);
        if (!m_Content.Cache.WriteCatalog(text, remote))
            Log().warn("assets: the new catalogue is in use but could not be cached");
        // Replacing the catalogue invalidates pointers from FindBundle and FindEntry, so nothing
        // may keep them from one callback to the next. The hash on the next line has to change
        // with it, because CheckCatalog compares against that hash.
        m_Content.Catalog = std::move(parsed);
        m_Content.CatalogHash = remote;
        // Kept bytes of a bundle the new catalogue no longer lists can never be finished.
        m_Content.Cache.PrunePartials(&*m_Content.Catalog);
        entry->Operation->Succeed(
            std::make_shared<std::vector<std::string>>(std::vector<std::string>{"catalog_1"}));
    }
    catch (const ContentCatalog::FormatError& e)
    {
        entry->Fail(fmt::format("the downloaded catalogue is broken ({}); not cached", e.what()),
                    AssetFailure::Damaged);
    }
}

std::vector<ResourceLocation> ContentUpdater::Locations(std::string_view label) const
{
    std::vector<ResourceLocation> locations;
    const std::optional<ContentCatalog>& catalog = m_Content.Catalog;
    if (!catalog)
    {
        Log().warn("assets: locations of '{}' asked for before a catalogue was loaded", label);
        return locations;
    }
    for (const auto& key : catalog->KeysWithLabel(label))
    {
        // The lookup cannot fail: label lists are built from the keys of the catalogue's own
        // entries. The values are copied into the location, which therefore outlives a change of
        // catalogue.
        const ContentCatalog::Entry& entry = *catalog->FindEntry(key);
        locations.push_back(ResourceLocation{entry.Key, entry.Type, entry.Bundle, entry.DependencyHash,
                                             entry.RequiredBundles});
    }
    return locations;
}

// Appends to `missing` and sets `bytes` to the total still to fetch. If one location needs A and
// B, another B and C, and only A is cached, then with B at 300 bytes and C at 200 the result is B,
// C and 500. B counts once because of `seen`.
bool ContentUpdater::MissingBundles(const std::vector<ResourceLocation>& locations,
                                    std::vector<std::string>& missing, std::uint64_t& bytes,
                                    std::string& error) const
{
    std::set<std::string> seen;
    bytes = 0;
    for (const auto& location : locations)
        for (const auto& hash : location.RequiredBundles)
        {
            if (!seen.insert(hash).second)
                continue;
            // Locations are copies and can be older than the catalogue in use, so a bundle they
            // name may no longer be listed.
            const ContentCatalog::Bundle* bundle = m_Content.FindBundle(hash);
            if (!bundle)
            {
                error = fmt::format("'{}' needs the bundle {}, which the catalogue does not list",
                                    location.Key, hash);
                return false;
            }
            if (!m_Content.Cache.Contains(hash, bundle->Size))
            {
                missing.push_back(hash);
                bytes += bundle->Size;
            }
        }
    return true;
}

std::shared_ptr<Lease> ContentUpdater::Download(const std::vector<ResourceLocation>& locations)
{
    auto entry = NewEntry("download");
    auto lease = MakeLease(weak_from_this(), entry, typeid(void));
    std::vector<std::string> missing;
    std::uint64_t bytes = 0;
    std::string error;
    if (!MissingBundles(locations, missing, bytes, error))
    {
        entry->Fail(error);
        return lease;
    }
    entry->Operation->Download().TotalBytes = bytes;
    if (missing.empty())
    {
        entry->Operation->Succeed();
        return lease;
    }
    // Checked only after the cache, so content that is already complete succeeds even with no
    // content root set.
    if (m_Options.ContentRoot.empty())
    {
        entry->Fail("no content root is set", AssetFailure::Network);
        return lease;
    }
    auto job = std::make_shared<DownloadJob>();
    job->Operation = entry->Operation;
    job->Waiting.assign(missing.begin(), missing.end());
    job->Remaining = missing.size();
    entry->OnFree = [job]
    {
        job->Cancel();
        job->Requests.clear();
    };
    // Each call fills one slot, and at least one is started even if the option is 0. With four
    // slots and two missing bundles, the last two calls find nothing waiting and return. Later
    // bundles are started from OnBundleHashed.
    for (std::size_t i = 0; i < std::max<std::size_t>(1, m_Options.MaxParallelDownloads); ++i)
        StartNextBundle(job);
    return lease;
}

void ContentUpdater::StopJob(const std::shared_ptr<DownloadJob>& job, const std::string& error,
                             AssetFailure kind)
{
    // Only the first failure is reported; one that follows from another slot finds the job
    // stopped.
    if (job->Stopped)
        return;
    job->Cancel();
    job->Operation->Fail(error, kind);
}

void ContentUpdater::StartNextBundle(const std::shared_ptr<DownloadJob>& job)
{
    if (job->Stopped || job->Waiting.empty())
        return;
    const std::string hash = job->Waiting.front();
    job->Waiting.pop_front();
    // Looked up again for each bundle, because a catalogue check may have replaced the catalogue
    // since the download began. The size is copied for the same reason.
    const ContentCatalog::Bundle* bundle = m_Content.FindBundle(hash);
    if (!bundle)
        return StopJob(job, fmt::format("bundle {} left the catalogue during the download", hash),
                       AssetFailure::Other);
    const std::uint64_t size = bundle->Size;
    job->Staged[hash] = m_Content.Cache.StagingPath(hash);
    job->Sizes[hash] = size;
    const fs::path partial = m_Content.Cache.PartialPath(hash);
    std::error_code sizeError;
    const std::uintmax_t kept = fs::file_size(partial, sizeError);
    // Decides whether a hash mismatch earns a second try. For a bundle of 1000 bytes, 400 kept
    // bytes count as resumed; no file, an empty one or one of 1000 bytes or more does not.
    if (!sizeError && kept > 0 && kept < size)
        job->Resumed.insert(hash);
    else
        job->Resumed.erase(hash);
    std::weak_ptr<DownloadJob> weakJob = job;
    auto progress = [weakJob, hash](std::uint64_t received, std::uint64_t)
    {
        auto job = weakJob.lock();
        if (!job || job->Stopped)
            return;
        // `received` is treated as the bundle's running total, so it replaces the old value
        // instead of adding to it.
        job->Received[hash] = received;
        std::uint64_t sum = 0;
        for (const auto& [name, got] : job->Received)
            sum += got;
        DownloadStatus& status = job->Operation->Download();
        // The cap keeps the reported count from passing the total if a transfer delivers more than
        // the catalogue lists.
        status.DownloadedBytes = std::min(sum, status.TotalBytes);
        job->Operation->SetProgress(status.Percent());
    };
    auto done = [this, weakJob, hash](HttpResponse response)
    {
        if (auto job = weakJob.lock(); job && !job->Stopped)
            OnBundleArrived(job, hash, std::move(response));
    };
    // Matters on a repeat: the first transfer marked the bundle finished, and with the mark left
    // in place Cancel would skip the new one.
    job->Finished.erase(hash);
    job->Requests.insert_or_assign(
        hash, Http().Download(JoinUrl(m_Options.ContentRoot, ContentCatalog::BundleFileName(hash)),
                              job->Staged[hash], size, progress, done, partial));
}

void ContentUpdater::OnBundleArrived(const std::shared_ptr<DownloadJob>& job, const std::string& hash,
                                     HttpResponse response)
{
    // Cancel now passes over this bundle, so the failure branch below has to delete the staged
    // file itself before it stops the job.
    job->Finished.insert(hash);
    const fs::path staged = job->Staged[hash];
    if (!response.Succeeded())
    {
        std::error_code ignored;
        fs::remove(staged, ignored);
        return StopJob(job,
                       fmt::format("downloading bundle {} failed ({}: {})", hash, ToString(response.Result),
                                   response.Error),
                       FailureOf(response));
    }
    // Hash on a worker: bundles can be large, and the frame thread must keep drawing.
    std::weak_ptr<DownloadJob> weakJob = job;
    m_Pool.Run(
        [this, weakJob, hash, staged]
        {
            // The worker uses copies of the path and hash and leaves the job alone; the job is
            // locked only in the posted step, on the frame thread.
            std::string actual = BundleCache::HashFile(staged);
            m_Queue->Post(
                [this, weakJob, hash, staged, actual]
                {
                    auto job = weakJob.lock();
                    if (!job || job->Stopped)
                    {
                        // The job ended while the file was being hashed, and Cancel skipped it as
                        // finished, so it is deleted here.
                        std::error_code ignored;
                        fs::remove(staged, ignored);
                        return;
                    }
                    OnBundleHashed(job, hash, actual);
                });
        });
}

void ContentUpdater::OnBundleHashed(const std::shared_ptr<DownloadJob>& job, const std::string& hash,
                                    const std::string& actual)
{
    const fs::path staged = job->Staged[hash];
    if (actual != hash)
    {
        std::error_code ignored;
        fs::remove(staged, ignored);
        // The insert runs only for a resumed bundle and succeeds once per bundle, which limits the
        // repeat to one; a second mismatch falls through to StopJob.
        if (job->Resumed.contains(hash) && job->FetchedWhole.insert(hash).second)
        {
            // The partial file became `staged` and is gone, so this download starts from nothing.
            fs::remove(m_Content.Cache.PartialPath(hash), ignored);
            Log().warn("assets: bundle {} continued from kept bytes failed its hash; fetching it whole",
                       hash);
            job->Received[hash] = 0;
            // At the front, so that the call below takes this same bundle. Remaining is unchanged
            // because the bundle was never counted as done.
            job->Waiting.push_front(hash);
            return StartNextBundle(job);
        }
        return StopJob(job,
                       fmt::format("bundle {} arrived with the hash {}; deleted, not cached", hash,
                                   actual.empty() ? "(unreadable)" : actual),
                       AssetFailure::Damaged);
    }
    if (!m_Content.Cache.Insert(staged, hash))
        return StopJob(job, fmt::format("bundle {} could not be put into the cache", hash),
                       AssetFailure::CacheNotWritable);
    // Counts the bundle as complete even if its last progress report fell short of the full size.
    job->Received[hash] = job->Sizes[hash];
    if (--job->Remaining == 0)
    {
        job->Operation->Download().DownloadedBytes = job->Operation->Download().TotalBytes;
        job->Operation->Succeed();
        return;
    }
    // The freed slot takes the next bundle. With nothing waiting the call does nothing, and the
    // bundles still under way finish the job.
    StartNextBundle(job);
}
} // namespace platform
