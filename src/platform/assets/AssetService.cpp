#include "platform/assets/AssetService.h"

#include "platform/assets/BundleCache.h"
#include "platform/assets/ContentCatalog.h"
#include "platform/assets/WorkerPool.h"
#include "platform/audio/AudioClip.h"
#include "platform/device/Assert.h"
#include "platform/device/Log.h"
#include "platform/device/Paths.h"
#include "platform/render/PngCodec.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/MainThreadQueue.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fmt/format.h>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

namespace platform
{
namespace fs = std::filesystem;
using Lease = AssetHandleBase::Lease;

namespace
{
AssetService* g_Current = nullptr;

using Bytes = std::vector<std::uint8_t>;
// Reads one named file of an asset's source (a bundle, or the resources folder). Any thread;
// throws std::runtime_error with a readable message.
using Reader = std::function<Bytes(std::string_view name)>;

// What a worker hands back for a sprite: an uploaded texture and the record's numbers. Textures
// may be built and uploaded off the frame thread; only the Sprite is made there.
struct DecodedSprite
{
    std::shared_ptr<Texture2D> Texture;
    Rect PixelRect;
    glm::vec2 Pivot{0.0f}; // normalised
    float PixelsPerUnit = 1.0f;
    glm::vec4 Border{0.0f};
};

float Number(const nlohmann::json& record, const char* field, size_t index, std::string_view key)
{
    const auto& array = record.at(field);
    if (!array.is_array() || index >= array.size() || !array[index].is_number())
        throw std::runtime_error(fmt::format("sprite '{}': field {} is not an array of numbers", key, field));
    return array[index].get<float>();
}

// Worker: record JSON + PNG -> pixels ready for a texture. Every number is checked here, because the
// texture and sprite constructors assert on nonsense.
DecodedSprite DecodeSprite(const Reader& read, const std::string& recordName, const std::string& key)
{
    const Bytes recordBytes = read(recordName);
    nlohmann::json record;
    try
    {
        record = nlohmann::json::parse(recordBytes.begin(), recordBytes.end());
    }
    catch (const nlohmann::json::exception& e)
    {
        throw std::runtime_error(fmt::format("sprite '{}': the record is not JSON ({})", key, e.what()));
    }
    if (!record.is_object() || !record.contains("Texture") || !record["Texture"].is_string())
        throw std::runtime_error(fmt::format("sprite '{}': the record names no texture", key));
    const std::string textureName = record["Texture"].get<std::string>();
    if (!ContentCatalog::IsSafeEntryName(textureName))
        throw std::runtime_error(
            fmt::format("sprite '{}': refused the unsafe texture name '{}'", key, textureName));

    DecodedSprite out;
    try
    {
        out.PixelRect = Rect(Number(record, "Rect", 0, key), Number(record, "Rect", 1, key),
                             Number(record, "Rect", 2, key), Number(record, "Rect", 3, key));
        const glm::vec2 pivotPixels(Number(record, "Pivot", 0, key), Number(record, "Pivot", 1, key));
        out.PixelsPerUnit = record.value("PixelsPerUnit", 1.0f);
        if (record.contains("Border"))
            out.Border = glm::vec4(Number(record, "Border", 0, key), Number(record, "Border", 1, key),
                                   Number(record, "Border", 2, key), Number(record, "Border", 3, key));
        if (out.PixelRect.Width <= 0.0f || out.PixelRect.Height <= 0.0f)
            throw std::runtime_error(fmt::format("sprite '{}': the rect is empty", key));
        out.Pivot = pivotPixels / out.PixelRect.Size();
    }
    catch (const nlohmann::json::exception& e)
    {
        throw std::runtime_error(fmt::format("sprite '{}': broken record ({})", key, e.what()));
    }
    if (!(out.PixelsPerUnit > 0.0f))
        throw std::runtime_error(fmt::format("sprite '{}': pixels per unit must be positive", key));

    png::Image image;
    if (!png::Decode(read(textureName), image))
        throw std::runtime_error(fmt::format("sprite '{}': '{}' is not a readable PNG", key, textureName));
    // The codec accepts any shape up to its pixel budget; textures refuse sides beyond 16384 (an
    // assert), so a long thin hostile image must stop here.
    constexpr int MaxTextureSide = 16384;
    if (image.Width > MaxTextureSide || image.Height > MaxTextureSide)
        throw std::runtime_error(
            fmt::format("sprite '{}': its {}x{} texture is larger than {} pixels on a side", key, image.Width,
                        image.Height, MaxTextureSide));
    const Rect& r = out.PixelRect;
    if (r.X < 0 || r.Y < 0 || r.XMax() > float(image.Width) || r.YMax() > float(image.Height))
        throw std::runtime_error(fmt::format("sprite '{}': the rect lies outside its {}x{} texture", key,
                                             image.Width, image.Height));
    // PNG rows run top to bottom, texture rows bottom to top: flip in place (no second 2 MB buffer).
    const size_t stride = size_t(image.Width) * 4;
    for (int top = 0, bottom = image.Height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(image.Rgba.begin() + std::ptrdiff_t(size_t(top) * stride),
                         image.Rgba.begin() + std::ptrdiff_t(size_t(top + 1) * stride),
                         image.Rgba.begin() + std::ptrdiff_t(size_t(bottom) * stride));
    out.Texture = std::make_shared<Texture2D>(image.Width, image.Height, TextureFormat::RGBA32);
    out.Texture->LoadRawTextureData(image.Rgba);
    // Sprites draw from the uploaded pixels; the CPU copy would only double the memory.
    out.Texture->Apply(false, true);
    return out;
}

std::string JoinUrl(const std::string& root, std::string_view file)
{
    if (!root.empty() && root.back() == '/')
        return root + std::string(file);
    return root + "/" + std::string(file);
}

std::string Trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    return std::string(text);
}
} // namespace

// ---------------------------------------------------------------------------------------------

struct AssetService::Core : std::enable_shared_from_this<AssetService::Core>
{
    // One loaded (or loading) asset, shared by every handle of its key.
    struct Loaded
    {
        std::string Key;
        std::shared_ptr<AssetOperation> Operation;
        int References = 0;
        bool Dead = false; // released to zero: late results are dropped
        std::map<std::string, AssetHandle<void>, std::less<>> Dependencies;
        std::function<void()> OnFree; // e.g. destroy a clone
    };

    struct Resource
    {
        std::string Type;
        std::string File;
    };

    struct DownloadJob
    {
        std::shared_ptr<AssetOperation> Operation;
        std::deque<std::string> Waiting;
        std::map<std::string, HttpClient::Request> Requests;
        std::map<std::string, std::uint64_t> Received;
        std::set<std::string> Finished;
        std::map<std::string, fs::path> Staged;
        std::size_t Remaining = 0;
        bool Stopped = false;

        // Cancels what is in flight and deletes what a cancelled transfer may already have
        // written: a transfer can finish on the HTTP worker just before its cancel lands, and
        // then its callback (which would have cleaned up) never runs.
        void Cancel()
        {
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

    explicit Core(Options options)
        : Settings(std::move(options)),
          ResourcesRoot(Settings.ResourcesDirectory.empty() ? ResourcesDirectory()
                                                            : Settings.ResourcesDirectory),
          Cache(Settings.CacheDirectory.empty() ? CacheDirectory() / "content" : Settings.CacheDirectory),
          Pool(Settings.Workers)
    {
        if (auto cached = Cache.ReadCatalog())
        {
            try
            {
                Catalog = ContentCatalog::Parse(cached->Json);
                CatalogHash = cached->Hash;
            }
            catch (const ContentCatalog::FormatError& e)
            {
                Log().warn("assets: the cached catalogue is unreadable ({}); it will be downloaded again",
                           e.what());
            }
        }
    }

    // ---- completions handed back by workers --------------------------------------------------

    void Post(std::function<void()> work)
    {
        bool post = false;
        {
            std::lock_guard lock(QueueLock);
            Completions.push_back(std::move(work));
            post = !DrainPosted;
            DrainPosted = true;
        }
        QueueWake.notify_all();
        if (post)
        {
            std::weak_ptr<Core> weak = weak_from_this();
            MainThreadQueue::Instance().Post(
                [weak]
                {
                    if (auto core = weak.lock())
                        core->RunCompletions();
                });
        }
    }

    std::size_t RunCompletions()
    {
        std::size_t count;
        {
            std::lock_guard lock(QueueLock);
            DrainPosted = false;
            count = Completions.size();
        }
        // Only what was there when we started: work queued meanwhile waits for the next call.
        std::size_t ran = 0;
        for (; ran < count; ++ran)
        {
            std::function<void()> work;
            {
                std::lock_guard lock(QueueLock);
                if (Completions.empty())
                    break;
                work = std::move(Completions.front());
                Completions.pop_front();
            }
            try
            {
                work();
            }
            catch (const std::exception& e)
            {
                Log().error("assets: a completion failed: {}", e.what());
            }
        }
        return ran;
    }

    void Wait(AssetOperation& operation, bool networkBound)
    {
        while (!operation.IsDone())
        {
            if (RunCompletions() > 0)
                continue;
            // HTTP results arrive through the MainThreadQueue, not through our own queue.
            if (networkBound && MainThreadQueue::Instance().Drain() > 0)
                continue;
            std::unique_lock lock(QueueLock);
            QueueWake.wait_for(lock, std::chrono::milliseconds(networkBound ? 1 : 20),
                               [this] { return !Completions.empty(); });
        }
    }

    std::shared_ptr<AssetOperation> NewOperation(bool networkBound)
    {
        auto operation = std::make_shared<AssetOperation>();
        std::weak_ptr<Core> weak = weak_from_this();
        operation->Waiter = [weak, networkBound](AssetOperation& op)
        {
            if (auto core = weak.lock())
                core->Wait(op, networkBound);
        };
        return operation;
    }

    // ---- resources and bundles ----------------------------------------------------------------

    const Resource* FindResource(std::string_view key)
    {
        if (!ResourcesRead)
        {
            ResourcesRead = true;
            ReadResourceIndex();
        }
        const auto found = Resources.find(key);
        return found == Resources.end() ? nullptr : &found->second;
    }

    void ReadResourceIndex()
    {
        const fs::path indexFile = ResourcesRoot / "index.json";
        std::ifstream in(indexFile, std::ios::binary);
        if (!in)
        {
            Log().warn("assets: no built-in resource index at {}", indexFile.string());
            return;
        }
        try
        {
            const auto index = nlohmann::json::parse(in);
            for (const auto& resource : index.at("Resources"))
            {
                std::string file = resource.at("File").get<std::string>();
                if (!ContentCatalog::IsSafeEntryName(file))
                {
                    Log().error("assets: built-in resource index: refused the unsafe file name '{}'", file);
                    continue;
                }
                Resources[resource.at("Key").get<std::string>()] =
                    Resource{resource.at("Type").get<std::string>(), std::move(file)};
            }
        }
        catch (const nlohmann::json::exception& e)
        {
            Log().error("assets: the built-in resource index {} is broken ({})", indexFile.string(),
                        e.what());
        }
    }

    Reader ResourceReader() const
    {
        return [root = ResourcesRoot, limit = Settings.MaxEntryBytes](std::string_view name)
        {
            if (!ContentCatalog::IsSafeEntryName(name))
                throw std::runtime_error(fmt::format("refused the unsafe resource name '{}'", name));
            const fs::path path = root / std::string(name);
            std::error_code error;
            const auto size = fs::file_size(path, error);
            if (error)
                throw std::runtime_error(fmt::format("built-in resource '{}' is missing", name));
            if (size > limit)
                throw std::runtime_error(fmt::format("built-in resource '{}' is too large", name));
            std::ifstream in(path, std::ios::binary);
            Bytes bytes(size);
            in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
            if (!in)
                throw std::runtime_error(fmt::format("built-in resource '{}' could not be read", name));
            return bytes;
        };
    }

    // The cached bundle, opened once. Null with `error` set when it is not cached or broken; a
    // broken file is deleted so the next download replaces it.
    std::shared_ptr<BundleArchive> OpenBundle(const std::string& hash, std::string& error)
    {
        if (const auto found = Archives.find(hash); found != Archives.end())
            return found->second;
        const ContentCatalog::Bundle* bundle = Catalog ? Catalog->FindBundle(hash) : nullptr;
        if (!bundle || !Cache.Contains(hash, bundle->Size))
        {
            error = fmt::format("bundle {} is not downloaded", hash);
            return nullptr;
        }
        try
        {
            auto archive = std::make_shared<BundleArchive>(Cache.BundlePath(hash), Settings.MaxEntryBytes);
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

    // ---- loading ----------------------------------------------------------------------------

    std::shared_ptr<Lease> MakeLease(const std::shared_ptr<Loaded>& entry, std::type_index expected)
    {
        auto lease = std::make_shared<Lease>();
        lease->Operation = entry->Operation;
        lease->Expected = expected;
        lease->Key = entry->Key;
        std::weak_ptr<Core> weak = weak_from_this();
        lease->OnRelease = [weak, entry]
        {
            if (auto core = weak.lock())
                core->Unreference(entry);
        };
        return lease;
    }

    void Unreference(const std::shared_ptr<Loaded>& entry)
    {
        if (--entry->References > 0)
            return;
        entry->Dead = true;
        if (const auto found = LoadedAssets.find(entry->Key);
            found != LoadedAssets.end() && found->second == entry)
            LoadedAssets.erase(found);
        entry->Operation->DropResult();
        auto dependencies = std::move(entry->Dependencies);
        entry->Dependencies.clear();
        for (auto& [key, handle] : dependencies)
            handle.Release();
        if (auto free = std::move(entry->OnFree))
            free();
    }

    std::shared_ptr<Lease> Load(std::string_view key, std::type_index expected)
    {
        const auto found = LoadedAssets.find(key);
        // A failed load is not shared: asking again (after a download, say) tries again. Its own
        // handles keep the failure; the map now points at the new attempt.
        if (found != LoadedAssets.end() && found->second->Operation->Status() != AssetStatus::Failed)
        {
            ++found->second->References;
            return MakeLease(found->second, expected);
        }
        auto entry = std::make_shared<Loaded>();
        entry->Key = std::string(key);
        entry->Operation = NewOperation(false);
        entry->References = 1;
        LoadedAssets.insert_or_assign(entry->Key, entry);
        auto lease = MakeLease(entry, expected);
        Start(entry);
        return lease;
    }

    void Fail(const std::shared_ptr<Loaded>& entry, const std::string& error)
    {
        if (!entry->Dead)
            entry->Operation->Fail(error);
    }

    void Start(const std::shared_ptr<Loaded>& entry)
    {
        const std::string& key = entry->Key;
        std::string type, name;
        std::vector<std::string> dependencies;
        Reader read;
        if (const Resource* resource = FindResource(key))
        {
            type = resource->Type;
            name = resource->File;
            read = ResourceReader();
        }
        else if (const ContentCatalog::Entry* found = Catalog ? Catalog->FindEntry(key) : nullptr)
        {
            std::string error;
            auto archive = OpenBundle(found->Bundle, error);
            if (!archive)
                return Fail(entry, fmt::format("'{}' cannot be loaded: {}", key, error));
            type = found->Type;
            name = found->EntryName;
            dependencies = found->Dependencies;
            read = [this, archive, hash = found->Bundle](std::string_view entryName)
            {
                try
                {
                    return archive->Read(entryName);
                }
                catch (const BundleArchive::Corrupt&)
                {
                    // The file verified when it was cached but is damaged now: drop it, so the
                    // next download replaces it instead of counting it as cached forever.
                    Post([this, hash] { EvictBundle(hash); });
                    throw;
                }
            };
            if (InCycle(key))
                return Fail(entry, fmt::format("'{}' refers back to itself through its references", key));
        }
        else if (Templates.Find(key))
            return Fail(entry, fmt::format("'{}' is a template: clone it with InstantiateAsync", key));
        else
            return Fail(entry, fmt::format("no asset has the address key '{}'{}", key,
                                           Catalog ? "" : " (no content catalogue is loaded)"));
        entry->Operation->SetTypeName(type);

        std::weak_ptr<Loaded> weakEntry = entry;
        if (type == "Sprite")
        {
            Pool.Run(
                [this, weakEntry, read, name, key]
                {
                    std::shared_ptr<DecodedSprite> decoded;
                    std::string error;
                    try
                    {
                        decoded = std::make_shared<DecodedSprite>(DecodeSprite(read, name, key));
                    }
                    catch (const std::exception& e)
                    {
                        error = e.what();
                    }
                    Post(
                        [this, weakEntry, decoded, error]
                        {
                            auto entry = weakEntry.lock();
                            if (!entry || entry->Dead)
                                return;
                            if (!decoded)
                                return Fail(entry, error);
                            FinishSprite(entry, *decoded);
                        });
                });
        }
        else if (type == "AudioClip")
        {
            Pool.Run(
                [this, weakEntry, read, name]
                {
                    auto bytes = std::make_shared<Bytes>();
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
                        [this, weakEntry, bytes, error]
                        {
                            auto entry = weakEntry.lock();
                            if (!entry || entry->Dead)
                                return;
                            if (!error.empty())
                                return Fail(entry, fmt::format("sound '{}': {}", entry->Key, error));
                            auto clip = AudioClip::FromFile(std::move(*bytes), entry->Key);
                            if (!clip)
                                return Fail(entry, fmt::format("sound '{}' is not a playable sound file",
                                                               entry->Key));
                            entry->Operation->Succeed(std::move(clip));
                        });
                });
        }
        else
        {
            Pool.Run(
                [this, weakEntry, read, name, type, dependencies]
                {
                    auto json = std::make_shared<nlohmann::json>();
                    std::string error;
                    try
                    {
                        const Bytes bytes = read(name);
                        *json = nlohmann::json::parse(bytes.begin(), bytes.end());
                    }
                    catch (const nlohmann::json::exception& e)
                    {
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
                                return Fail(entry, fmt::format("'{}': {}", entry->Key, error));
                            LoadDependencies(entry, dependencies,
                                             [this, weakEntry, json, type]
                                             {
                                                 if (auto entry = weakEntry.lock(); entry && !entry->Dead)
                                                     BuildConfig(entry, *json, type);
                                             });
                        });
                });
        }
    }

    void EvictBundle(const std::string& hash)
    {
        if (Archives.erase(hash) == 0 && !fs::exists(Cache.BundlePath(hash)))
            return;
        Log().warn("assets: the cached bundle {} is damaged; removed from the cache", hash);
        Cache.Remove(hash);
    }

    // True when `key` can reach itself through the catalogue's references.
    bool InCycle(const std::string& key) const
    {
        std::set<std::string, std::less<>> seen;
        std::vector<std::string> stack{key};
        while (!stack.empty())
        {
            const std::string at = std::move(stack.back());
            stack.pop_back();
            const ContentCatalog::Entry* entry = Catalog->FindEntry(at);
            if (!entry)
                continue;
            for (const auto& dependency : entry->Dependencies)
            {
                if (dependency == key)
                    return true;
                if (seen.insert(dependency).second)
                    stack.push_back(dependency);
            }
        }
        return false;
    }

    void FinishSprite(const std::shared_ptr<Loaded>& entry, DecodedSprite& decoded)
    {
        entry->Operation->Succeed(Sprite::Create(std::move(decoded.Texture), decoded.PixelRect, decoded.Pivot,
                                                 decoded.PixelsPerUnit, decoded.Border, entry->Key));
    }

    // Loads `keys` as dependencies of `entry` and runs `then` once all have finished (failed ones
    // included: the resolver reports them).
    void LoadDependencies(const std::shared_ptr<Loaded>& entry, const std::vector<std::string>& keys,
                          std::function<void()> then)
    {
        auto pending = std::make_shared<std::size_t>(1); // 1 until every request is made
        auto total = keys.size() + 1;
        std::weak_ptr<Loaded> weakEntry = entry;
        auto oneDone = [weakEntry, pending, total, then]
        {
            auto entry = weakEntry.lock();
            if (!entry || entry->Dead)
                return;
            --*pending;
            entry->Operation->SetProgress(float(total - *pending) / float(total + 1));
            if (*pending == 0)
                then();
        };
        for (const auto& key : keys)
        {
            if (entry->Dependencies.contains(key))
                continue;
            AssetHandle<void> handle(Load(key, typeid(void)));
            entry->Dependencies.emplace(key, handle);
            ++*pending;
            handle.Completed([oneDone](AssetHandle<void>) { oneDone(); });
            if (entry->Dead)
                return;
        }
        oneDone();
    }

    class EntryResolver final : public AssetResolver
    {
    public:
        EntryResolver(Core& core, std::shared_ptr<Loaded> entry) : m_Core(core), m_Entry(std::move(entry)) {}

    protected:
        std::shared_ptr<void> Resolve(std::string_view key, std::type_index type) override
        {
            auto found = m_Entry->Dependencies.find(key);
            if (found == m_Entry->Dependencies.end())
            {
                // Not declared (built-in resources declare nothing): load it now.
                AssetHandle<void> handle(m_Core.Load(key, typeid(void)));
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
            if (handle.ResultType() != type)
            {
                Log().warn("assets: '{}' refers to '{}', which is not of the type it expects", m_Entry->Key,
                           key);
                return nullptr;
            }
            return handle.UntypedResult();
        }

    private:
        Core& m_Core;
        std::shared_ptr<Loaded> m_Entry;
    };

    void BuildConfig(const std::shared_ptr<Loaded>& entry, const nlohmann::json& json,
                     const std::string& type)
    {
        const ConfigAssetRegistry::Factory* factory = Configs.Find(type);
        if (!factory)
            return entry->Operation->Succeed(std::make_shared<nlohmann::json>(json));
        EntryResolver resolver(*this, entry);
        try
        {
            auto built = factory->Build(json, resolver);
            if (entry->Dead)
                return;
            if (!built)
                return Fail(entry, fmt::format("'{}': the {} factory built nothing", entry->Key, type));
            entry->Operation->Succeed(std::move(built), factory->Type);
        }
        catch (const std::exception& e)
        {
            Fail(entry, fmt::format("'{}': {} could not be built: {}", entry->Key, type, e.what()));
        }
    }

    // ---- templates -------------------------------------------------------------------------------

    std::shared_ptr<Lease> Instantiate(std::string_view key, Transform* parent)
    {
        auto entry = std::make_shared<Loaded>();
        entry->Key = std::string(key);
        entry->Operation = NewOperation(false);
        entry->Operation->SetTypeName("Template");
        entry->References = 1;
        auto lease = MakeLease(entry, typeid(Ref<SceneObject>));
        const TemplateRegistry::Template* found = Templates.Find(key);
        if (!found)
        {
            Fail(entry, fmt::format("no template has the address key '{}'", key));
            return lease;
        }
        std::vector<std::string> dependencies = found->Dependencies;
        if (const ContentCatalog::Entry* content = Catalog ? Catalog->FindEntry(key) : nullptr)
            dependencies.insert(dependencies.end(), content->Dependencies.begin(),
                                content->Dependencies.end());
        const bool hasParent = parent != nullptr;
        Ref<SceneObject> parentRef = parent ? &parent->GetSceneObject() : nullptr;
        std::weak_ptr<Loaded> weakEntry = entry;
        LoadDependencies(
            entry, dependencies,
            [this, weakEntry, hasParent, parentRef]
            {
                auto entry = weakEntry.lock();
                if (!entry || entry->Dead)
                    return;
                const TemplateRegistry::Template* found = Templates.Find(entry->Key);
                if (!found)
                    return Fail(entry, fmt::format("the template '{}' was unregistered", entry->Key));
                if (hasParent && !parentRef)
                    return Fail(entry,
                                fmt::format("the parent for the template '{}' was destroyed", entry->Key));
                EntryResolver resolver(*this, entry);
                try
                {
                    SceneObject& clone =
                        found->Build(hasParent ? &parentRef->GetTransform() : nullptr, resolver);
                    auto reference = std::make_shared<Ref<SceneObject>>(clone);
                    entry->OnFree = [reference]
                    {
                        if (SceneObject* object = reference->Get())
                            SceneObject::Destroy(*object);
                    };
                    entry->Operation->Succeed(reference);
                }
                catch (const std::exception& e)
                {
                    Fail(entry,
                         fmt::format("the template '{}' could not be built: {}", entry->Key, e.what()));
                }
            });
        return lease;
    }

    // ---- content checks --------------------------------------------------------------------------

    HttpClient& Http()
    {
        if (!HttpClientInstance)
            HttpClientInstance = std::make_unique<HttpClient>(Settings.Http);
        return *HttpClientInstance;
    }

    std::shared_ptr<Lease> CheckCatalog()
    {
        auto entry = std::make_shared<Loaded>();
        entry->Key = "catalog check";
        entry->Operation = NewOperation(true);
        entry->References = 1;
        auto lease = MakeLease(entry, typeid(std::vector<std::string>));
        if (Settings.ContentRoot.empty())
        {
            Fail(entry, "no content root is set");
            return lease;
        }
        auto requests = std::make_shared<std::vector<HttpClient::Request>>();
        entry->OnFree = [requests] { requests->clear(); };
        std::weak_ptr<Loaded> weakEntry = entry;
        const std::string root = Settings.ContentRoot;
        requests->push_back(Http().Get(
            JoinUrl(root, CatalogHashFileName),
            [this, weakEntry, requests, root](HttpResponse response)
            {
                auto entry = weakEntry.lock();
                if (!entry || entry->Dead)
                    return;
                if (!response.Succeeded())
                    return Fail(entry,
                                fmt::format("the content root did not answer for {} ({}: {})",
                                            CatalogHashFileName, ToString(response.Result), response.Error));
                const std::string remote = Trimmed(response.Text());
                if (!ContentCatalog::IsHash(remote))
                    return Fail(entry, fmt::format("{} does not hold a SHA-256 hash", CatalogHashFileName));
                entry->Operation->SetProgress(0.5f);
                if (Catalog && remote == CatalogHash)
                    return entry->Operation->Succeed(std::make_shared<std::vector<std::string>>());
                requests->push_back(Http().Get(
                    JoinUrl(root, CatalogFileName),
                    [this, weakEntry, remote](HttpResponse response)
                    {
                        auto entry = weakEntry.lock();
                        if (!entry || entry->Dead)
                            return;
                        if (!response.Succeeded())
                            return Fail(entry, fmt::format("the catalogue could not be downloaded ({}: {})",
                                                           ToString(response.Result), response.Error));
                        const std::string_view text = response.Text();
                        if (ContentCatalog::Hash(text) != remote)
                            return Fail(entry, fmt::format("the downloaded {} does not match {}; not cached",
                                                           CatalogFileName, CatalogHashFileName));
                        try
                        {
                            ContentCatalog parsed = ContentCatalog::Parse(text);
                            if (!Cache.WriteCatalog(text, remote))
                                Log().warn("assets: the new catalogue is in use but could not be cached");
                            Catalog = std::move(parsed);
                            CatalogHash = remote;
                            entry->Operation->Succeed(std::make_shared<std::vector<std::string>>(
                                std::vector<std::string>{"catalog_1"}));
                        }
                        catch (const ContentCatalog::FormatError& e)
                        {
                            Fail(entry, fmt::format("the downloaded catalogue is broken ({}); not cached",
                                                    e.what()));
                        }
                    }));
            }));
        return lease;
    }

    std::vector<ResourceLocation> Locations(std::string_view label) const
    {
        std::vector<ResourceLocation> locations;
        if (!Catalog)
        {
            Log().warn("assets: locations of '{}' asked for before a catalogue was loaded", label);
            return locations;
        }
        for (const auto& key : Catalog->KeysWithLabel(label))
        {
            const ContentCatalog::Entry& entry = *Catalog->FindEntry(key);
            locations.push_back(ResourceLocation{entry.Key, entry.Type, entry.Bundle, entry.DependencyHash,
                                                 entry.RequiredBundles});
        }
        return locations;
    }

    // Bundles of the locations not in the cache, in a stable order; false on a bundle the
    // catalogue does not know.
    bool MissingBundles(const std::vector<ResourceLocation>& locations, std::vector<std::string>& missing,
                        std::uint64_t& bytes, std::string& error) const
    {
        std::set<std::string> seen;
        bytes = 0;
        for (const auto& location : locations)
            for (const auto& hash : location.RequiredBundles)
            {
                if (!seen.insert(hash).second)
                    continue;
                const ContentCatalog::Bundle* bundle = Catalog ? Catalog->FindBundle(hash) : nullptr;
                if (!bundle)
                {
                    error = fmt::format("'{}' needs the bundle {}, which the catalogue does not list",
                                        location.Key, hash);
                    return false;
                }
                if (!Cache.Contains(hash, bundle->Size))
                {
                    missing.push_back(hash);
                    bytes += bundle->Size;
                }
            }
        return true;
    }

    std::shared_ptr<Lease> Download(const std::vector<ResourceLocation>& locations)
    {
        auto entry = std::make_shared<Loaded>();
        entry->Key = "download";
        entry->Operation = NewOperation(true);
        entry->References = 1;
        auto lease = MakeLease(entry, typeid(void));
        std::vector<std::string> missing;
        std::uint64_t bytes = 0;
        std::string error;
        if (!MissingBundles(locations, missing, bytes, error))
        {
            Fail(entry, error);
            return lease;
        }
        entry->Operation->Download().TotalBytes = bytes;
        if (missing.empty())
        {
            entry->Operation->Succeed();
            return lease;
        }
        if (Settings.ContentRoot.empty())
        {
            Fail(entry, "no content root is set");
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
        for (std::size_t i = 0; i < std::max<std::size_t>(1, Settings.MaxParallelDownloads); ++i)
            StartNextBundle(job);
        return lease;
    }

    void StopJob(const std::shared_ptr<DownloadJob>& job, const std::string& error)
    {
        if (job->Stopped)
            return;
        job->Cancel();
        job->Operation->Fail(error);
    }

    void StartNextBundle(const std::shared_ptr<DownloadJob>& job)
    {
        if (job->Stopped || job->Waiting.empty())
            return;
        const std::string hash = job->Waiting.front();
        job->Waiting.pop_front();
        const ContentCatalog::Bundle* bundle = Catalog ? Catalog->FindBundle(hash) : nullptr;
        if (!bundle)
            return StopJob(job, fmt::format("bundle {} left the catalogue during the download", hash));
        const std::uint64_t size = bundle->Size;
        const fs::path staged = Cache.StagingPath(hash);
        job->Staged[hash] = staged;
        std::weak_ptr<DownloadJob> weakJob = job;
        auto progress = [weakJob, hash](std::uint64_t received, std::uint64_t)
        {
            auto job = weakJob.lock();
            if (!job || job->Stopped)
                return;
            job->Received[hash] = received;
            std::uint64_t sum = 0;
            for (const auto& [name, got] : job->Received)
                sum += got;
            DownloadStatus& status = job->Operation->Download();
            status.DownloadedBytes = std::min(sum, status.TotalBytes);
            job->Operation->SetProgress(status.Percent());
        };
        auto done = [this, weakJob, hash, staged, size](HttpResponse response)
        {
            auto job = weakJob.lock();
            if (!job || job->Stopped)
                return;
            job->Finished.insert(hash);
            if (!response.Succeeded())
            {
                std::error_code ignored;
                fs::remove(staged, ignored);
                return StopJob(job, fmt::format("downloading bundle {} failed ({}: {})", hash,
                                                ToString(response.Result), response.Error));
            }
            // Hash on a worker: bundles can be large, and the frame thread must keep drawing.
            Pool.Run(
                [this, weakJob, hash, staged, size]
                {
                    std::string actual = BundleCache::HashFile(staged);
                    Post(
                        [this, weakJob, hash, staged, size, actual]
                        {
                            auto job = weakJob.lock();
                            std::error_code ignored;
                            if (!job || job->Stopped)
                            {
                                fs::remove(staged, ignored);
                                return;
                            }
                            if (actual != hash)
                            {
                                fs::remove(staged, ignored);
                                return StopJob(
                                    job,
                                    fmt::format("bundle {} arrived with the hash {}; deleted, not cached",
                                                hash, actual.empty() ? "(unreadable)" : actual));
                            }
                            if (!Cache.Insert(staged, hash))
                                return StopJob(
                                    job, fmt::format("bundle {} could not be put into the cache", hash));
                            job->Received[hash] = size;
                            if (--job->Remaining == 0)
                            {
                                job->Operation->Download().DownloadedBytes =
                                    job->Operation->Download().TotalBytes;
                                job->Operation->Succeed();
                                return;
                            }
                            StartNextBundle(job);
                        });
                });
        };
        job->Requests.emplace(
            hash, Http().Download(JoinUrl(Settings.ContentRoot, ContentCatalog::BundleFileName(hash)), staged,
                                  size, progress, done));
    }

    bool ClearCache()
    {
        Archives.clear();
        return Cache.Clear();
    }

    // Declared in destruction order's reverse: the pool goes first (joining its workers, which use
    // the queue and the settings), then the HTTP client, then the rest.
    Options Settings;
    fs::path ResourcesRoot;
    BundleCache Cache;
    ConfigAssetRegistry Configs;
    TemplateRegistry Templates;
    std::map<std::string, Resource, std::less<>> Resources;
    bool ResourcesRead = false;
    std::optional<ContentCatalog> Catalog;
    std::string CatalogHash;
    std::map<std::string, std::shared_ptr<Loaded>, std::less<>> LoadedAssets;
    std::map<std::string, std::shared_ptr<BundleArchive>> Archives;

    std::mutex QueueLock;
    std::condition_variable QueueWake;
    std::deque<std::function<void()>> Completions;
    bool DrainPosted = false;

    std::unique_ptr<HttpClient> HttpClientInstance;
    WorkerPool Pool;
};

// ---------------------------------------------------------------------------------------------

AssetService::AssetService() : AssetService(Options{}) {}

AssetService::AssetService(Options options) : m_Core(std::make_shared<Core>(std::move(options)))
{
    g_Current = this;
}

AssetService::~AssetService()
{
    if (g_Current == this)
        g_Current = nullptr;
}

AssetService& AssetService::Current()
{
    PD_ASSERT(g_Current, "AssetService::Current: create an AssetService first (the host owns one)");
    return *g_Current;
}

bool AssetService::Exists()
{
    return g_Current != nullptr;
}

void AssetService::SetContentRoot(std::string url)
{
    m_Core->Settings.ContentRoot = std::move(url);
}

const std::string& AssetService::ContentRoot() const
{
    return m_Core->Settings.ContentRoot;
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
    return m_Core->Load(key, expected);
}

AssetHandle<Ref<SceneObject>> AssetService::InstantiateAsync(std::string_view key, Transform* parent)
{
    return AssetHandle<Ref<SceneObject>>(m_Core->Instantiate(key, parent));
}

AssetHandle<std::vector<std::string>> AssetService::CheckForCatalogUpdates()
{
    return AssetHandle<std::vector<std::string>>(m_Core->CheckCatalog());
}

bool AssetService::HasCatalog() const
{
    return m_Core->Catalog.has_value();
}

const ContentCatalog* AssetService::Catalog() const
{
    return m_Core->Catalog ? &*m_Core->Catalog : nullptr;
}

std::vector<ResourceLocation> AssetService::GetLocations(std::string_view label) const
{
    return m_Core->Locations(label);
}

std::uint64_t AssetService::GetDownloadSize(const std::vector<ResourceLocation>& locations) const
{
    std::vector<std::string> missing;
    std::uint64_t bytes = 0;
    std::string error;
    if (!m_Core->MissingBundles(locations, missing, bytes, error))
    {
        Log().error("assets: {}", error);
        return 0;
    }
    return bytes;
}

AssetHandle<void> AssetService::DownloadDependencies(const std::vector<ResourceLocation>& locations)
{
    return AssetHandle<void>(m_Core->Download(locations));
}

bool AssetService::IsBundleCached(std::string_view hash) const
{
    const ContentCatalog::Bundle* bundle = m_Core->Catalog ? m_Core->Catalog->FindBundle(hash) : nullptr;
    return bundle && m_Core->Cache.Contains(hash, bundle->Size);
}

bool AssetService::ClearCache()
{
    return m_Core->ClearCache();
}

std::size_t AssetService::RunCompletions()
{
    return m_Core->RunCompletions();
}

std::size_t AssetService::LoadedAssetCount() const
{
    return m_Core->LoadedAssets.size();
}

bool AssetService::IsLoaded(std::string_view key) const
{
    return m_Core->LoadedAssets.contains(key);
}
} // namespace platform
