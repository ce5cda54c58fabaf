#pragma once
// The asset service: assets by address key from the built-in resources (index.json beside the
// executable) and from cached content bundles (the content root's catalogue), plus the content
// checks of the download flow.
//
//   auto handle = assets.LoadAssetAsync<Sprite>("sprites/hair/HairBobFront");
//   ...                                   // poll handle.IsDone() per frame, or handle.Completed(...)
//   auto sprite = handle.Result();
//   handle.Release();                     // the sprite is freed when no other handle holds it
//
// Loading: files are read and decoded (JSON, PNG headers) on a worker pool; sprites, clips and
// configuration objects are made on the frame thread from results handed back through the
// MainThreadQueue. A sprite's pixels are decoded on the same workers when it is first drawn, and
// freed there when the residency budget lets them go (TextureResidency). Loads of one key share one asset,
// counted per handle. A configuration asset's declared references are loaded first and stay loaded while it
// is.
//
// Pixels being decoded are bounded by a byte budget (Options::DecodeBudgetBytes).
//
// Content: CheckForCatalogUpdates compares the content root's catalog_1.hash with the cached one
// and downloads the catalogue when they differ; bundles are downloaded into a staging folder,
// their SHA-256 checked, and only then renamed into the cache. Nothing that failed a check is ever
// cached; bundles are only read from the cache. The content root URL is joined as
// "<root>/<file>", which suits both a file:// folder and a service whose root ends in "?path=...".
//
// Frame thread only.

#include "platform/assets/AssetHandle.h"
#include "platform/assets/BundleArchive.h"
#include "platform/assets/ConfigAssetRegistry.h"
#include "platform/assets/ResourceLocation.h"
#include "platform/assets/TemplateRegistry.h"
#include "platform/device/ServiceRegistry.h"
#include "platform/net/HttpClient.h"
#include "platform/scene/Ref.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{
class ContentCatalog;
class SceneObject;
class Transform;

class AssetService
{
public:
    static constexpr std::string_view CatalogFileName = "catalog_1.json";
    static constexpr std::string_view CatalogHashFileName = "catalog_1.hash";

    struct Options
    {
        std::filesystem::path ResourcesDirectory; // empty: platform::ResourcesDirectory()
        std::filesystem::path CacheDirectory;     // empty: platform::CacheDirectory() / "content"
        std::string ContentRoot;                  // may be set later with SetContentRoot
        std::size_t Workers = 0;                  // decode threads; 0: one per hardware thread
        std::uint64_t MaxEntryBytes = BundleArchive::DefaultMaxEntryBytes;
        std::size_t MaxParallelDownloads = 4;
        // Decoded image memory in flight across the workers. Decodes beyond it wait (they never
        // fail); one image larger than all of it decodes alone. The default lets dozens of real
        // sprites (a figure canvas is 1024 px tall: 8 MB each in flight) decode in parallel, while
        // the largest PNG the codec accepts (2^26 pixels, 512 MB in flight) decodes alone.
        std::uint64_t DecodeBudgetBytes = std::uint64_t(256) << 20;
        HttpClient::Options Http;
    };

    AssetService();
    explicit AssetService(Options options);
    ~AssetService();
    AssetService(const AssetService&) = delete;
    AssetService& operator=(const AssetService&) = delete;

    // The service the app runs with: the one created last and still alive.
    static constexpr const char* WhenMissing =
        "no AssetService: construct one (the host owns one; tests use a fixture's) before loading assets";
    static AssetService& Current() { return RequiredService<AssetService>::Current(); }
    static bool Exists() { return RequiredService<AssetService>::Exists(); }

    void SetContentRoot(std::string url);
    const std::string& ContentRoot() const;

    // Factories for configuration types, and templates; see their headers.
    ConfigAssetRegistry& ConfigAssets();
    template <class T>
    void RegisterConfigType(std::string typeName,
                            std::function<std::shared_ptr<T>(const nlohmann::json&, AssetResolver&)> build)
    {
        ConfigAssets().Register<T>(std::move(typeName), std::move(build));
    }
    void RegisterTemplate(std::string name, TemplateRegistry::Builder build,
                          std::vector<std::string> dependencies = {});

    // Loads the asset under `key`. Results: Sprite for "Sprite", AudioClip for "AudioClip", the
    // registered type for configuration types, else nlohmann::json. A missing key, broken bytes or
    // an uncached bundle fail the handle with a readable error (and a log line); nothing throws.
    template <class T> AssetHandle<T> LoadAssetAsync(std::string_view key)
    {
        return AssetHandle<T>(Load(key, typeid(T)));
    }
    AssetHandle<void> LoadAssetAsync(std::string_view key)
    {
        return AssetHandle<void>(Load(key, typeid(void)));
    }

    // Clones the template `key` under `parent` (null: the scene root) once its assets are loaded.
    // The result is a weak reference to the clone; releasing the handle destroys the clone.
    AssetHandle<Ref<SceneObject>> InstantiateAsync(std::string_view key, Transform* parent = nullptr);

    // Compares the remote catalogue hash with the cached one and downloads the catalogue when they
    // differ. Result: the names of the catalogues that were updated (empty when current).
    AssetHandle<std::vector<std::string>> CheckForCatalogUpdates();
    bool HasCatalog() const;
    const ContentCatalog* Catalog() const;

    // Answered at once from the loaded catalogue (empty without one).
    std::vector<ResourceLocation> GetLocations(std::string_view label) const;
    // Bytes still to download for the locations' bundles; 0 when all are cached.
    std::uint64_t GetDownloadSize(const std::vector<ResourceLocation>& locations) const;
    // Downloads the bundles the locations need that are not cached, with download status and
    // percent on the handle. Releasing the handle early cancels the downloads.
    AssetHandle<void> DownloadDependencies(const std::vector<ResourceLocation>& locations);
    bool IsBundleCached(std::string_view hash) const;

    // Deletes every downloaded file (catalogue and bundles). Assets already loaded stay usable;
    // the catalogue in memory stays too, so sizes now count everything as missing.
    bool ClearCache();

    // Runs the completions workers handed back; the MainThreadQueue calls this every frame work
    // arrives, WaitForCompletion while it waits. Returns how many ran.
    std::size_t RunCompletions();

    // Assets currently loaded (keys with a live handle); for tests and diagnostics.
    std::size_t LoadedAssetCount() const;
    bool IsLoaded(std::string_view key) const;

    // The decode budget and the bytes charged against it now and at most so far.
    struct DecodeMemory
    {
        std::uint64_t Budget = 0;
        std::uint64_t InFlight = 0;
        std::uint64_t PeakInFlight = 0;
    };
    DecodeMemory DecodeMemoryInFlight() const;

    struct Core;

private:
    ServiceRegistration m_Registration;
    std::shared_ptr<AssetHandleBase::Lease> Load(std::string_view key, std::type_index expected);

    std::unique_ptr<Core> m_Core;
};
} // namespace platform
