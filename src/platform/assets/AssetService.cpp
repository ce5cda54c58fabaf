/*
 * Wires the parts of asset loading together and passes the public calls on to them. Core sets up
 * the worker pool first, then the decode budget, the loader and the updater, which work on one
 * content state and one completion queue. Loading and cloning go to the loader, catalogue and
 * download calls to the updater, and what they return reaches callers as typed handles. Work
 * handed back by the pool waits in the queue until RunCompletions runs it.
 */
#include "platform/assets/AssetService.h"

#include "platform/assets/AssetLoader.h"
#include "platform/assets/CachedContent.h"
#include "platform/assets/CompletionQueue.h"
#include "platform/assets/ContentUpdater.h"
#include "platform/assets/DecodeBudget.h"
#include "platform/device/Assert.h"
#include "platform/device/Log.h"
#include "platform/device/Paths.h"
#include "platform/render/TextureResidency.h"
#include "platform/scene/WorkerPool.h"

namespace platform
{
namespace
{
} // namespace

// What the service is made of. Declared so that destruction runs in the safe order: the pool goes
// first (joining its workers, whose jobs use everything above it), then the updater (its HTTP
// client, so no HTTP result arrives later), the loader, and the state they share.
struct AssetService::Core
{
    explicit Core(Options options)
        : Content(options.CacheDirectory.empty() ? CacheDirectory() / "content" : options.CacheDirectory,
                  options.MaxEntryBytes),
          Queue(std::make_shared<CompletionQueue>()), Pool(MakeWorkerPool(options.Workers))
    {
        // Budget, Loader and Updater are made in the body because they need the pool, which is
        // declared last and so does not exist until the initialiser list has finished.
        Budget =
            DecodeBudget::Create(options.DecodeBudgetBytes, [pool = Pool.get()](std::function<void()> job)
                                 { pool->Run(std::move(job)); });
        // The loader keeps references to Content, Configs, Templates and the pool, not copies, so
        // types and templates registered later are visible to it.
        Loader = std::make_shared<AssetLoader>(
            AssetLoader::Services{Content, Configs, Templates, Queue, *Pool},
            ResourceIndex(options.ResourcesDirectory.empty() ? ResourcesDirectory()
                                                             : options.ResourcesDirectory,
                          options.MaxEntryBytes));
        // Sprite pixels are decoded when first drawn, and freed when evicted, on these workers,
        // decodes within the budget; never on the frame thread.
        ResidencyRunner = TextureResidency::Instance().SetRunner(
            [pool = Pool.get(), budget = Budget](std::uint64_t bytes, std::function<void()> job)
            {
                // A job that declares no bytes has nothing to charge and skips the budget, so it
                // never waits behind decodes.
                if (bytes == 0)
                    return pool->Run(std::move(job));
                // The request is itself made on a worker, so the caller only queues a job. The
                // grant is a by-value parameter, which keeps this reference to it until job() has
                // returned. With the default limit of 268435456 bytes, 32 decodes of 8388608 bytes
                // fill the budget.
                pool->Run(
                    [budget, bytes, job = std::move(job)]
                    { budget->Request(bytes, [job](std::shared_ptr<DecodeBudget::Grant>) { job(); }); });
            });
        Updater = std::make_shared<ContentUpdater>(ContentUpdater::Options{std::move(options.ContentRoot),
                                                                           options.MaxParallelDownloads,
                                                                           options.Http},
                                                   Content, Queue, *Pool);
    }

    // Queued decodes are dropped with the pool's queue; nothing may dispatch into a pool being torn down.
    ~Core()
    {
        // The runner goes before the budget closes, so that no new decode is sent to a closed
        // budget. Both steps come before any member is destroyed, while the raw pool pointers they
        // captured are still valid.
        TextureResidency::Instance().ClearRunner(ResidencyRunner);
        Budget->Close();
    }

    CachedContent Content;
    ConfigAssetRegistry Configs;
    TemplateRegistry Templates;
    std::shared_ptr<CompletionQueue> Queue;
    std::shared_ptr<DecodeBudget> Budget;
    std::shared_ptr<AssetLoader> Loader;
    std::shared_ptr<ContentUpdater> Updater;
    // The value SetRunner returned, needed to withdraw this runner again.
    std::uint64_t ResidencyRunner = 0;
    std::unique_ptr<WorkerPool> Pool;
};

// ---------------------------------------------------------------------------------------------

AssetService::AssetService() : AssetService(Options{}) {}

AssetService::AssetService(Options options) : m_Core(std::make_unique<Core>(std::move(options)))
{
    // Registered only once Core is complete: if building it throws, Current() never sees this
    // service.
    m_Registration = RequiredService<AssetService>::Register(*this);
}

AssetService::~AssetService()
{
    // Released by hand because m_Core is declared after m_Registration and would be destroyed
    // first, leaving a registered service without its Core.
    m_Registration.Release();
}

void AssetService::SetContentRoot(std::string url)
{
    m_Core->Updater->SetContentRoot(std::move(url));
}

const std::string& AssetService::ContentRoot() const
{
    return m_Core->Updater->ContentRoot();
}

ConfigAssetRegistry& AssetService::ConfigAssets()
{
    return m_Core->Configs;
}

void AssetService::RegisterTemplate(std::string name, TemplateRegistry::Builder build,
                                    std::vector<std::string> dependencies)
{
    m_Core->Templates.Register(std::move(name), std::move(build), std::move(dependencies));
}

std::shared_ptr<AssetHandleBase::Lease> AssetService::Load(std::string_view key, std::type_index expected)
{
    return m_Core->Loader->Load(key, expected);
}

AssetHandle<Ref<SceneObject>> AssetService::InstantiateAsync(std::string_view key, Transform* parent)
{
    return AssetHandle<Ref<SceneObject>>(m_Core->Loader->Instantiate(key, parent));
}

AssetHandle<std::vector<std::string>> AssetService::CheckForCatalogUpdates()
{
    return AssetHandle<std::vector<std::string>>(m_Core->Updater->CheckCatalog());
}

bool AssetService::HasCatalog() const
{
    return m_Core->Content.Catalog.has_value();
}

const ContentCatalog* AssetService::Catalog() const
{
    // Points into the optional itself, so the pointer is good only while the service lives and the
    // optional keeps its value.
    return m_Core->Content.Catalog ? &*m_Core->Content.Catalog : nullptr;
}

std::vector<ResourceLocation> AssetService::GetLocations(std::string_view label) const
{
    return m_Core->Updater->Locations(label);
}

std::uint64_t AssetService::GetDownloadSize(const std::vector<ResourceLocation>& locations) const
{
    std::vector<std::string> missing;
    std::uint64_t bytes = 0;
    std::string error;
    // The list of missing bundles is required by the call but not used here; only the byte total
    // is. A failure also gives 0, and the log line is what tells it from a fully cached set.
    if (!m_Core->Updater->MissingBundles(locations, missing, bytes, error))
    {
        Log().error("assets: {}", error);
        return 0;
    }
    return bytes;
}

AssetHandle<void> AssetService::DownloadDependencies(const std::vector<ResourceLocation>& locations)
{
    return AssetHandle<void>(m_Core->Updater->Download(locations));
}

bool AssetService::IsBundleCached(std::string_view hash) const
{
    return m_Core->Content.IsBundleCached(hash);
}

bool AssetService::ClearCache()
{
    return m_Core->Content.Clear();
}

std::size_t AssetService::RunCompletions()
{
    // Loader and updater share this queue, so one call serves both.
    return m_Core->Queue->Run();
}

std::size_t AssetService::LoadedAssetCount() const
{
    return m_Core->Loader->LoadedCount();
}

bool AssetService::IsLoaded(std::string_view key) const
{
    return m_Core->Loader->IsLoaded(key);
}

AssetService::DecodeMemory AssetService::DecodeMemoryInFlight() const
{
    // Workers may start or finish decodes between these reads, so the figures need not describe
    // one moment. Braced initialisers run left to right, so the peak is read after the bytes in
    // flight.
    return DecodeMemory{m_Core->Budget->Limit(), m_Core->Budget->InFlight(), m_Core->Budget->PeakInFlight()};
}
} // namespace platform
