/*
 * Turns an address key into a shared, reference-counted asset, or a template into a fresh clone. A
 * load looks the key up in the built-in resources, then in the content catalogue, reads the bytes
 * on a worker and posts the rest to the completion queue, where the entry is finished. Configs and
 * clones first load their dependencies through the same Load, then build with a resolver that
 * hands over those results. Work in flight holds its entry weakly and checks Dead, so releasing
 * the last lease abandons it.
 */
#include "platform/assets/AssetLoader.h"

#include "platform/assets/CachedContent.h"
#include "platform/assets/CompletionQueue.h"
#include "platform/assets/ConfigAssetRegistry.h"
#include "platform/assets/SpriteDecoder.h"
#include "platform/assets/TemplateRegistry.h"
#include "platform/audio/AudioClip.h"
#include "platform/device/Log.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/WorkerPool.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <set>

namespace platform
{
using Lease = AssetHandleBase::Lease;

AssetLoader::AssetLoader(Services services, ResourceIndex resources)
    : m_Services(std::move(services)), m_Resources(std::move(resources))
{
}

void AssetLoader::Post(std::function<void()> work)
{
    m_Services.Queue->Post(std::move(work));
}

void AssetLoader::Unreference(const std::shared_ptr<AssetEntry>& entry)
{
    if (entry->References > 1)
    {
        --entry->References;
        return;
    }
    // The entry leaves the map before it dies, so code run by its OnFree cannot find it by key.
    // The identity check matters once a failed load was retried: the key then leads to the newer
    // entry, which must stay. Clones are not in the map at all.
    if (const auto found = m_Loaded.find(entry->Key); found != m_Loaded.end() && found->second == entry)
        m_Loaded.erase(found);
    platform::Unreference(*entry);
}

std::shared_ptr<Lease> AssetLoader::Load(std::string_view key, std::type_index expected)
{
    const auto found = m_Loaded.find(key);
    // A failed load is not shared: asking again (after a download, say) tries again. Its own
    // handles keep the failure; the map now points at the new attempt.
    if (found != m_Loaded.end() && found->second->Operation->Status() != AssetStatus::Failed)
    {
        // A running or succeeded load is shared. The expected type belongs to the lease, so two
        // callers can ask for one key with different types and only the mismatched one reads
        // Failed.
        ++found->second->References;
        return MakeLease(weak_from_this(), found->second, expected);
    }
    auto entry = std::make_shared<AssetEntry>();
    entry->Key = std::string(key);
    entry->Operation = m_Services.Queue->NewOperation(false);
    entry->References = 1;
    // Entered before Start, so a request for the same key made while this one is under way joins
    // it instead of reading the asset twice.
    m_Loaded.insert_or_assign(entry->Key, entry);
    // weak_from_this needs the loader to be owned by a shared_ptr; otherwise the lease would find
    // no owner and its release would do nothing.
    auto lease = MakeLease(weak_from_this(), entry, expected);
    Start(entry);
    return lease;
}

// The returned reader shares ownership of the archive, keeping it open while a load needs it.
// Workers call the reader, so eviction is posted, and the exception goes on so that the read still
// fails.
AssetReader AssetLoader::BundleReader(std::shared_ptr<BundleArchive> archive, std::string hash)
{
    return [this, archive = std::move(archive), hash = std::move(hash)](std::string_view entryName)
    {
        try
        {
            return archive->Read(entryName);
        }
        catch (const BundleArchive::Corrupt&)
        {
            // The file verified when it was cached but is damaged now: drop it, so the next
            // download replaces it instead of counting it as cached forever.
            Post([this, hash] { m_Services.Content.EvictBundle(hash); });
            throw;
        }
    };
}

// Finds where the key's bytes come from, then picks the loader by the content's type name.
// Built-in resources win over a catalogue entry with the same key; templates are looked up only to
// give a more helpful error.
void AssetLoader::Start(const std::shared_ptr<AssetEntry>& entry)
{
    const std::string& key = entry->Key;
    const std::optional<ContentCatalog>& catalog = m_Services.Content.Catalog;
    std::string type, name;
    std::vector<std::string> dependencies;
    AssetReader read;
    if (const ResourceIndex::Resource* resource = m_Resources.Find(key))
    {
        type = resource->Type;
        name = resource->File;
        read = m_Resources.Reader();
    }
    else if (const ContentCatalog::Entry* found = catalog ? catalog->FindEntry(key) : nullptr)
    {
        std::string error;
        auto archive = m_Services.Content.OpenBundle(found->Bundle, error);
        if (!archive)
            return entry->Fail(fmt::format("'{}' cannot be loaded: {}", key, error));
        type = found->Type;
        name = found->EntryName;
        dependencies = found->Dependencies;
        read = BundleReader(std::move(archive), found->Bundle);
        // Assets on a cycle would wait for each other's completion and never finish, so the key
        // fails before any dependency is requested.
        if (InCycle(key))
            return entry->Fail(fmt::format("'{}' refers back to itself through its references", key));
    }
    else if (m_Services.Templates.Find(key))
        return entry->Fail(fmt::format("'{}' is a template: clone it with InstantiateAsync", key));
    else
        return entry->Fail(fmt::format("no asset has the address key '{}'{}", key,
                                       catalog ? "" : " (no content catalogue is loaded)"));
    entry->Operation->SetTypeName(type);

    if (type == "Sprite")
        StartSprite(entry, std::move(read), std::move(name));
    else if (type == "AudioClip")
        StartSound(entry, std::move(read), std::move(name));
    else
        StartConfig(entry, std::move(read), std::move(name), std::move(type), std::move(dependencies));
}

void AssetLoader::StartSprite(const std::shared_ptr<AssetEntry>& entry, AssetReader read, std::string name)
{
    // Only the record and the PNG's bytes are read here; the pixels are decoded when the sprite is
    // first drawn (see TextureResidency), so a load never holds a worker or memory for art that no
    // screen shows yet.
    std::weak_ptr<AssetEntry> weakEntry = entry;
    // The worker holds the entry weakly, so a queued read does not keep a released one alive; the
    // key is copied because the entry may be gone when it is needed.
    m_Services.Pool.Run(
        [this, weakEntry, read = std::move(read), name = std::move(name), key = entry->Key]
        {
            std::shared_ptr<DecodedSprite> made;
            std::string error;
            try
            {
                SpriteSource source = ReadSpriteSource(read, name, key);
                made = std::make_shared<DecodedSprite>(MakeSprite(source, key));
            }
            catch (const std::exception& e)
            {
                error = e.what();
            }
            Post(
                [this, weakEntry, made = std::move(made), error = std::move(error)]
                {
                    auto entry = weakEntry.lock();
                    if (!entry || entry->Dead)
                        return;
                    if (!made)
                        return entry->Fail(error);
                    FinishSprite(entry, *made);
                });
        });
}

void AssetLoader::StartSound(const std::shared_ptr<AssetEntry>& entry, AssetReader read, std::string name)
{
    std::weak_ptr<AssetEntry> weakEntry = entry;
    m_Services.Pool.Run(
        [this, weakEntry, read = std::move(read), name = std::move(name)]
        {
            // Behind a shared_ptr, so copying the posted function does not copy the sound, and the
            // clip can still take the bytes by move.
            auto bytes = std::make_shared<AssetBytes>();
            std::string error;
            try
            {
                *bytes = read(name);
            }
            catch (const std::exception& e)
            {
                error = e.what();
            }
            Post(
                [weakEntry, bytes, error]
                {
                    auto entry = weakEntry.lock();
                    if (!entry || entry->Dead)
                        return;
                    if (!error.empty())
                        return entry->Fail(fmt::format("sound '{}': {}", entry->Key, error));
                    auto clip = AudioClip::FromFile(std::move(*bytes), entry->Key);
                    if (!clip)
                        return entry->Fail(
                            fmt::format("sound '{}' is not a playable sound file", entry->Key));
                    entry->Operation->Succeed(std::move(clip));
                });
        });
}

// Reads and parses on a worker, then in posted work loads the dependencies and builds once they
// have finished. The entry is checked again before the build, as it may be released while they
// load.
void AssetLoader::StartConfig(const std::shared_ptr<AssetEntry>& entry, AssetReader read, std::string name,
                              std::string type, std::vector<std::string> dependencies)
{
    std::weak_ptr<AssetEntry> weakEntry = entry;
    m_Services.Pool.Run(
        [this, weakEntry, read = std::move(read), name = std::move(name), type = std::move(type),
         dependencies = std::move(dependencies)]
        {
            auto json = std::make_shared<nlohmann::json>();
            std::string error;
            try
            {
                const AssetBytes bytes = read(name);
                *json = nlohmann::json::parse(bytes.begin(), bytes.end());
            }
            catch (const nlohmann::json::exception& e)
            {
                // This handler must stay ahead of the next: the library's exceptions derive from
                // std::exception, which would catch them first and lose the prefix.
                error = fmt::format("not JSON ({})", e.what());
            }
            catch (const std::exception& e)
            {
                error = e.what();
            }
            Post(
                [this, weakEntry, json, error, type, dependencies]
                {
                    auto entry = weakEntry.lock();
                    if (!entry || entry->Dead)
                        return;
                    if (!error.empty())
                        return entry->Fail(fmt::format("'{}': {}", entry->Key, error));
                    LoadDependencies(entry, dependencies,
                                     [this, weakEntry, json, type]
                                     {
                                         if (auto entry = weakEntry.lock(); entry && !entry->Dead)
                                             BuildConfig(entry, *json, type);
                                     });
                });
        });
}

// True when `key` can reach itself through the catalogue's references.
bool AssetLoader::InCycle(const std::string& key) const
{
    const ContentCatalog& catalog = *m_Services.Content.Catalog;
    std::set<std::string, std::less<>> seen;
    std::vector<std::string> stack{key};
    while (!stack.empty())
    {
        const std::string at = std::move(stack.back());
        stack.pop_back();
        const ContentCatalog::Entry* entry = catalog.FindEntry(at);
        // The key may be a built-in resource, which declares no references, or a missing one that
        // its own load reports.
        if (!entry)
            continue;
        for (const auto& dependency : entry->Dependencies)
        {
            // With A referring to B, B to C and C to A, the walk from A visits B, then C, and
            // meets A here. If C refers to B instead, seen ends the walk and A passes; the load of
            // B then fails, and A's build gets null for it.
            if (dependency == key)
                return true;
            if (seen.insert(dependency).second)
                stack.push_back(dependency);
        }
    }
    return false;
}

void AssetLoader::FinishSprite(const std::shared_ptr<AssetEntry>& entry, DecodedSprite& decoded)
{
    entry->Operation->Succeed(Sprite::Create(std::move(decoded.Texture), decoded.PixelRect, decoded.Pivot,
                                             decoded.PixelsPerUnit, decoded.Border, entry->Key));
}

// Loads `keys` as dependencies of `entry` and runs `then` once all have finished (failed ones
// included: the resolver reports them).
void AssetLoader::LoadDependencies(const std::shared_ptr<AssetEntry>& entry,
                                   const std::vector<std::string>& keys, std::function<void()> then)
{
    auto pending = std::make_shared<std::size_t>(1); // 1 until every request is made
    auto total = keys.size() + 1;
    std::weak_ptr<AssetEntry> weakEntry = entry;
    // Holds the entry weakly: the entry keeps the dependency handles and their operations keep
    // this callback, so a strong pointer would close a ring.
    auto oneDone = [weakEntry, pending, total, then]
    {
        auto entry = weakEntry.lock();
        if (!entry || entry->Dead)
            return;
        --*pending;
        // Stays below 1, leaving room for the entry's own build. With two keys still loading total
        // is 3: the closing oneDone gives 1/4, and the two completions 2/4 and 3/4.
        entry->Operation->SetProgress(float(total - *pending) / float(total + 1));
        if (*pending == 0)
            then();
    };
    for (const auto& key : keys)
    {
        if (entry->Dependencies.contains(key))
            continue;
        AssetHandle<void> handle(Load(key, typeid(void)));
        // The stored copy keeps the lease alive; without it the lease would release itself at the
        // end of this round and its callback would not run.
        entry->Dependencies.emplace(key, handle);
        ++*pending;
        handle.Completed([oneDone](AssetHandle<void>) { oneDone(); });
        if (entry->Dead)
            return;
    }
    // Takes off the initial 1. Had the count started at 0, a first key that is already loaded
    // would run then before the second was requested. With no keys, this call runs it at once.
    oneDone();
}

// Answers the references of a config or template from the entry's dependencies. A reference that
// failed or has another type is logged and given as null, so it does not by itself stop the build.
class AssetLoader::EntryResolver final : public AssetResolver
{
public:
    EntryResolver(AssetLoader& loader, std::shared_ptr<AssetEntry> entry)
        : m_Loader(loader), m_Entry(std::move(entry))
    {
    }

protected:
    std::shared_ptr<void> Resolve(std::string_view key, std::type_index type) override
    {
        auto found = m_Entry->Dependencies.find(key);
        if (found == m_Entry->Dependencies.end())
        {
            // Not declared (built-in resources declare nothing): load it now.
            AssetHandle<void> handle(m_Loader.Load(key, typeid(void)));
            // Kept with the entry, so the referenced asset is held until the asset that refers to
            // it is freed.
            found = m_Entry->Dependencies.emplace(std::string(key), handle).first;
            handle.WaitForCompletion();
        }
        const AssetHandle<void>& handle = found->second;
        if (handle.Status() != AssetStatus::Succeeded)
        {
            Log().warn("assets: '{}' refers to '{}', which did not load: {}", m_Entry->Key, key,
                       handle.Error());
            return nullptr;
        }
        // The handle was made with no expected type, so its Status cannot catch a mismatch: a JSON
        // asset without a factory, asked for as a Sprite, is turned down here.
        if (handle.ResultType() != type)
        {
            Log().warn("assets: '{}' refers to '{}', which is not of the type it expects", m_Entry->Key, key);
            return nullptr;
        }
        return handle.UntypedResult();
    }

private:
    AssetLoader& m_Loader;
    std::shared_ptr<AssetEntry> m_Entry;
};

void AssetLoader::BuildConfig(const std::shared_ptr<AssetEntry>& entry, const nlohmann::json& json,
                              const std::string& type)
{
    const ConfigAssetRegistry::Factory* factory = m_Services.Configs.Find(type);
    // Without a factory the parsed document itself becomes the asset, with nlohmann::json as its
    // result type.
    if (!factory)
        return entry->Operation->Succeed(std::make_shared<nlohmann::json>(json));
    EntryResolver resolver(*this, entry);
    try
    {
        auto built = factory->Build(json, resolver);
        // Build can wait for an undeclared reference, and completions run during that wait may
        // release this entry's last lease.
        if (entry->Dead)
            return;
        if (!built)
            return entry->Fail(fmt::format("'{}': the {} factory built nothing", entry->Key, type));
        entry->Operation->Succeed(std::move(built), factory->Type);
    }
    catch (const std::exception& e)
    {
        entry->Fail(fmt::format("'{}': {} could not be built: {}", entry->Key, type, e.what()));
    }
}

// Makes a new entry on each call and keeps it out of m_Loaded, so clones are not shared and each
// has its own lifetime. Their dependencies still go through Load and are shared.
std::shared_ptr<Lease> AssetLoader::Instantiate(std::string_view key, Transform* parent)
{
    auto entry = std::make_shared<AssetEntry>();
    entry->Key = std::string(key);
    entry->Operation = m_Services.Queue->NewOperation(false);
    entry->Operation->SetTypeName("Template");
    entry->References = 1;
    auto lease = MakeLease(weak_from_this(), entry, typeid(Ref<SceneObject>));
    const TemplateRegistry::Template* found = m_Services.Templates.Find(key);
    if (!found)
    {
        entry->Fail(fmt::format("no template has the address key '{}'", key));
        return lease;
    }
    // Copied, as the loads may outlast the template's registration; BuildClone looks the template
    // up again for the same reason.
    std::vector<std::string> dependencies = found->Dependencies;
    const std::optional<ContentCatalog>& catalog = m_Services.Content.Catalog;
    if (const ContentCatalog::Entry* content = catalog ? catalog->FindEntry(key) : nullptr)
        dependencies.insert(dependencies.end(), content->Dependencies.begin(), content->Dependencies.end());
    // Remembers that a parent was asked for. It may be destroyed while the dependencies load,
    // leaving parentRef null, and without this flag the clone would be built with no parent
    // instead of failing.
    const bool hasParent = parent != nullptr;
    Ref<SceneObject> parentRef = parent ? &parent->GetSceneObject() : nullptr;
    std::weak_ptr<AssetEntry> weakEntry = entry;
    LoadDependencies(entry, dependencies,
                     [this, weakEntry, hasParent, parentRef]
                     {
                         auto entry = weakEntry.lock();
                         if (entry && !entry->Dead)
                             BuildClone(entry, hasParent, parentRef);
                     });
    return lease;
}

void AssetLoader::BuildClone(const std::shared_ptr<AssetEntry>& entry, bool hasParent,
                             const Ref<SceneObject>& parent)
{
    const TemplateRegistry::Template* found = m_Services.Templates.Find(entry->Key);
    if (!found)
        return entry->Fail(fmt::format("the template '{}' was unregistered", entry->Key));
    if (hasParent && !parent)
        return entry->Fail(fmt::format("the parent for the template '{}' was destroyed", entry->Key));
    EntryResolver resolver(*this, entry);
    try
    {
        SceneObject& clone = found->Build(hasParent ? &parent->GetTransform() : nullptr, resolver);
        // One reference serves as both the result and OnFree's target. If the clone was already
        // destroyed elsewhere, Get gives null and freeing leaves it alone.
        auto reference = std::make_shared<Ref<SceneObject>>(clone);
        // Set before Succeed, because a completion callback may release the last lease right away,
        // and OnFree must be there to destroy the clone.
        entry->OnFree = [reference]
        {
            if (SceneObject* object = reference->Get())
                SceneObject::Destroy(*object);
        };
        entry->Operation->Succeed(reference);
    }
    catch (const std::exception& e)
    {
        entry->Fail(fmt::format("the template '{}' could not be built: {}", entry->Key, e.what()));
    }
}
} // namespace platform
