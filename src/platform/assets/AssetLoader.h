#pragma once
// Loading by address key: finds the key among the built-in resources or in the catalogue's cached
// bundles, reads and decodes on the worker pool (a sprite's pixels only when first drawn), and
// makes sprites, clips and configuration objects on the frame thread. Loads of one key share one
// entry, counted per handle; a configuration asset's declared references are loaded first and
// stay loaded while it is. Templates are cloned once their references are loaded.
//
// Frame thread only; jobs it gives the pool hand their results back through the CompletionQueue.
// The pool must be joined before the loader is destroyed.

#include "platform/assets/AssetEntry.h"
#include "platform/assets/ResourceIndex.h"
#include "platform/scene/Ref.h"

#include <cstddef>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace platform
{
class CompletionQueue;
class ConfigAssetRegistry;
class SceneObject;
class TemplateRegistry;
class Transform;
class WorkerPool;
struct CachedContent;
struct DecodedSprite;
class BundleArchive;

class AssetLoader : public std::enable_shared_from_this<AssetLoader>
{
public:
    struct Services
    {
        CachedContent& Content;
        ConfigAssetRegistry& Configs;
        TemplateRegistry& Templates;
        std::shared_ptr<CompletionQueue> Queue;
        WorkerPool& Pool;
    };

    AssetLoader(Services services, ResourceIndex resources);

    std::shared_ptr<AssetHandleBase::Lease> Load(std::string_view key, std::type_index expected);
    std::shared_ptr<AssetHandleBase::Lease> Instantiate(std::string_view key, Transform* parent);
    void Unreference(const std::shared_ptr<AssetEntry>& entry);

    std::size_t LoadedCount() const { return m_Loaded.size(); }
    bool IsLoaded(std::string_view key) const { return m_Loaded.contains(key); }

private:
    class EntryResolver;

    void Start(const std::shared_ptr<AssetEntry>& entry);
    void StartSprite(const std::shared_ptr<AssetEntry>& entry, AssetReader read, std::string name);
    void StartSound(const std::shared_ptr<AssetEntry>& entry, AssetReader read, std::string name);
    void StartConfig(const std::shared_ptr<AssetEntry>& entry, AssetReader read, std::string name,
                     std::string type, std::vector<std::string> dependencies);
    AssetReader BundleReader(std::shared_ptr<BundleArchive> archive, std::string hash);
    bool InCycle(const std::string& key) const;
    void FinishSprite(const std::shared_ptr<AssetEntry>& entry, DecodedSprite& decoded);
    void LoadDependencies(const std::shared_ptr<AssetEntry>& entry, const std::vector<std::string>& keys,
                          std::function<void()> then);
    void BuildConfig(const std::shared_ptr<AssetEntry>& entry, const nlohmann::json& json,
                     const std::string& type);
    void BuildClone(const std::shared_ptr<AssetEntry>& entry, bool hasParent, const Ref<SceneObject>& parent);
    void Post(std::function<void()> work);

    Services m_Services;
    ResourceIndex m_Resources;
    std::map<std::string, std::shared_ptr<AssetEntry>, std::less<>> m_Loaded;
};
} // namespace platform
