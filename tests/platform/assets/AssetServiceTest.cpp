/*
 * Drives the asset service through its successful paths on real built content: catalogue check,
 * download, loading by key, reference counting and template cloning. The fixture gives each test a
 * scratch cache and a captured log, and a test starts by making a service over a file or HTTP
 * root. A catalogue check has to succeed before labels resolve to locations, and the bundles must
 * be downloaded before their assets load. Work finishes asynchronously, so a test pumps frames or
 * waits on a handle before it reads a status. Expected sizes and hashes come from parsing the
 * built catalogue directly, not from the service under test.
 */
#include "platform/assets/AssetService.h"

#include "AssetTestSupport.h"
#include "platform/assets/ContentCatalog.h"
#include "platform/audio/AudioClip.h"
#include "platform/device/Log.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/scene/Engine.h"
#include "platform/scene/MainThreadQueue.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/ContentServer.h"
#include "support/FramePump.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <spdlog/sinks/ostream_sink.h>
#include <sstream>

namespace
{
using namespace assets_test;
using platform::AssetHandle;
using platform::AssetService;
using platform::AssetStatus;
using platform::Sprite;
using Fault = test::ContentServer::Fault;

// A configuration type the app would register: a category with its icon sprite.
struct Category
{
    std::string Guid;
    std::shared_ptr<Sprite> Icon;
};

// Owns at most one service at a time. Its cache lives under the test's scratch directory, so a
// second service made in the same test would start from what the first one cached.
class AssetServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Dir = ScratchDirectory();
        // The sink writes into m_Log by reference, so it has to be detached before the fixture is
        // destroyed; TearDown does that.
        platform::SetLogSink(std::make_shared<spdlog::sinks::ostream_sink_mt>(m_Log));
    }
    void TearDown() override
    {
        // The service goes first, while the log sink is still attached and before the queue is
        // emptied. The queue is a process-wide singleton, so work left in it could otherwise run
        // in the next test.
        m_Service.reset();
        platform::SetLogSink(nullptr);
        platform::MainThreadQueue::Instance().Clear();
    }

    // Replaces the current service, so a reference from an earlier call dangles afterwards. A
    // maxEntry of 0 keeps the default entry limit.
    AssetService& MakeService(std::string root, fs::path resources = BuiltResources(),
                              std::uint64_t maxEntry = 0)
    {
        AssetService::Options options;
        options.ResourcesDirectory = std::move(resources);
        options.CacheDirectory = m_Dir / "cache";
        options.ContentRoot = std::move(root);
        options.Workers = 2;
        if (maxEntry)
            options.MaxEntryBytes = maxEntry;
        options.Http.SyncDownloads = false;
        // Short, so that a retried request costs a test milliseconds.
        options.Http.RetryBackoff = std::chrono::milliseconds(5);
        // Assigning the new service alone would construct it while the old one still lived,
        // leaving two services on one cache directory for a moment.
        m_Service.reset();
        m_Service = std::make_unique<AssetService>(options);
        return *m_Service;
    }

    // A timeout is recorded as a non-fatal failure and the unfinished status is returned, so the
    // caller's own status check fails too and shows where.
    template <class T> AssetStatus Pump(const AssetHandle<T>& handle)
    {
        EXPECT_TRUE(test::PumpUntil([&] { return handle.IsDone(); })) << handle.Key();
        return handle.Status();
    }

    // Catalogue check and download of everything labelled Preload.
    void DownloadPreload(AssetService& service)
    {
        auto check = service.CheckForCatalogUpdates();
        // A fatal assertion leaves only this helper, which is why it returns void; the calling
        // test carries on and fails at its first load.
        ASSERT_EQ(Pump(check), AssetStatus::Succeeded) << check.Error();
        auto download = service.DownloadDependencies(service.GetLocations("Preload"));
        ASSERT_EQ(Pump(download), AssetStatus::Succeeded) << download.Error();
    }

    // Directories add 0 and regular files 1. The iterator throws if the staging folder does not
    // exist, so call this only once a service has set up its cache.
    size_t StagingFiles() const
    {
        size_t count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(m_Dir / "cache" / "staging"))
            count += entry.is_regular_file();
        return count;
    }

    bool LogHas(std::string_view needle) const { return m_Log.str().find(needle) != std::string::npos; }

    fs::path m_Dir;
    // Declared before m_Service so that it is destroyed after it: members go in reverse order, and
    // the log sink refers to this stream.
    std::ostringstream m_Log;
    std::unique_ptr<AssetService> m_Service;
};

// The whole title-screen path over both shapes of content root: the offline file:// default and
// the content-delivery URL served over HTTP.
TEST_F(AssetServiceTest, CheckLocateSizeDownloadLoadAndClearTheBuiltContent)
{
    // A local, so it is destroyed before TearDown runs. That is why this test resets the service
    // itself at its end.
    test::ContentServer server(BuiltContentRoot());
    // The two reads are separate temporaries, one for the pointer and one for the length. Both
    // live until the full expression ends, so the bytes are still there when the string copies
    // them.
    const auto catalog = platform::ContentCatalog::Parse(
        std::string(reinterpret_cast<const char*>(ReadFile(BuiltContentRoot() / "catalog_1.json").data()),
                    ReadFile(BuiltContentRoot() / "catalog_1.json").size()));
    std::uint64_t everything = 0;
    for (const auto& bundle : catalog.Bundles())
        everything += bundle.Size;

    for (const std::string& root : {FileUrl(BuiltContentRoot()), server.BaseUrl()})
    {
        SCOPED_TRACE(root);
        // Without this the HTTP pass would find the bundles the file pass cached, and the size
        // check below would not see the full total.
        fs::remove_all(m_Dir / "cache");
        AssetService& service = MakeService(root);
        EXPECT_TRUE(service.GetLocations("Preload").empty()) << "no catalogue yet";

        auto check = service.CheckForCatalogUpdates();
        ASSERT_EQ(Pump(check), AssetStatus::Succeeded) << check.Error();
        EXPECT_EQ(*check.Result(), std::vector<std::string>{"catalog_1"});

        const auto locations = service.GetLocations("Preload");
        ASSERT_FALSE(locations.empty());
        for (const auto& location : locations)
        {
            EXPECT_TRUE(platform::ContentCatalog::IsHash(location.DependencyHash)) << location.Key;
            EXPECT_EQ(location.DependencyHash, catalog.FindEntry(location.Key)->DependencyHash);
        }
        // A bundle that several locations share must count once, or the sum would exceed the
        // catalogue's total. A built bundle that no Preload asset reaches would break the equality
        // the other way.
        EXPECT_EQ(service.GetDownloadSize(locations), everything) << "every bundle is reached from APPDATA";

        auto download = service.DownloadDependencies(locations);
        // Samples of the progress while the download runs. A fast download may leave this empty or
        // with repeated values; is_sorted accepts both, so the check does not depend on timing.
        std::vector<std::uint64_t> seen;
        while (!download.IsDone() && test::PumpUntil([&] { return true; }, std::chrono::milliseconds(1)))
        {
            seen.push_back(download.GetDownloadStatus().DownloadedBytes);
            test::PumpFor(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(Pump(download), AssetStatus::Succeeded) << download.Error();
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "progress never goes back";
        EXPECT_EQ(download.GetDownloadStatus().TotalBytes, everything);
        EXPECT_EQ(download.GetDownloadStatus().DownloadedBytes, everything);
        EXPECT_FLOAT_EQ(download.PercentComplete(), 1.0f);
        EXPECT_EQ(service.GetDownloadSize(locations), 0u);
        EXPECT_EQ(StagingFiles(), 0u);

        // Current catalogue: nothing updated, nothing fetched again.
        auto again = service.CheckForCatalogUpdates();
        ASSERT_EQ(Pump(again), AssetStatus::Succeeded);
        EXPECT_TRUE(again.Result()->empty());

        auto sprite = service.LoadAssetAsync<Sprite>("sprites/hair/HairBobFront");
        ASSERT_EQ(Pump(sprite), AssetStatus::Succeeded) << sprite.Error();
        // The art changes; what holds for any trimmed sprite: the texture is exactly the rect.
        const platform::Rect rect = sprite.Result()->PixelRect();
        EXPECT_GT(rect.Width, 0.0f);
        EXPECT_GT(rect.Height, 0.0f);
        EXPECT_EQ(sprite.Result()->GetTexture()->Width(), static_cast<int>(rect.Width));
        EXPECT_EQ(sprite.Result()->GetTexture()->Height(), static_cast<int>(rect.Height));

        ASSERT_TRUE(service.ClearCache());
        EXPECT_EQ(service.GetDownloadSize(locations), everything);
        EXPECT_TRUE(sprite.Result()) << "loaded assets outlive the cache";
        // A different key from the sprite still held, so this load cannot be answered by an asset
        // already in memory. The error says the bundle is absent, not that the key is unknown:
        // clearing the cache leaves the catalogue in use.
        auto afterClear = service.LoadAssetAsync<Sprite>("sprites/hair/HairBobBack");
        EXPECT_EQ(Pump(afterClear), AssetStatus::Failed);
        EXPECT_NE(afterClear.Error().find("not downloaded"), std::string::npos) << afterClear.Error();
    }
    m_Service.reset(); // closes its connections before the server waits for them
}

TEST_F(AssetServiceTest, BuiltInResourcesAndConfigurationAssetsLoadByKeyWithTheirReferences)
{
    AssetService& service = MakeService(FileUrl(BuiltContentRoot()));
    DownloadPreload(service);
    // Registered before the load, because a type without a factory yields plain JSON, as APPDATA
    // does below, and that would not fit a Category handle. A missing field makes json.at throw.
    service.RegisterConfigType<Category>("DecorationCategory",
                                         [](const nlohmann::json& json, platform::AssetResolver& assets)
                                         {
                                             auto category = std::make_shared<Category>();
                                             category->Guid = json.at("GUID").get<std::string>();
                                             category->Icon = assets.Get<Sprite>(
                                                 json.at("CategoryIcon").get<std::string>());
                                             return category;
                                         });

    auto title = service.LoadAssetAsync<Sprite>("title/Title");
    auto depot = service.LoadAssetAsync<nlohmann::json>("Depot Data");
    auto bgm = service.LoadAssetAsync<platform::AudioClip>("sounds/BGM");
    auto hair = service.LoadAssetAsync<Category>("catalog/categories/Hair");
    auto appData = service.LoadAssetAsync<nlohmann::json>("APPDATA"); // no factory: the JSON itself
    // All five loads are already under way before the first wait. The base class lets handles of
    // different asset types share one loop.
    for (auto* handle :
         std::initializer_list<platform::AssetHandleBase*>{&title, &depot, &bgm, &hair, &appData})
        EXPECT_EQ(handle->WaitForCompletion(), AssetStatus::Succeeded)
            << handle->Key() << ": " << handle->Error();

    // This and the next values are those of the built content, so they change when it does.
    EXPECT_EQ(title.Result()->PixelRect().Width, 558);
    EXPECT_EQ(depot.Result()->at("projectID"), "paperdoll");
    EXPECT_GT(bgm.Result()->Length(), 0.0f);
    EXPECT_EQ(appData.Result()->at("DressCatalog"), "catalog/DressCatalog");
    ASSERT_TRUE(hair.Result()->Icon) << "the reference resolved to the loaded sprite";
    EXPECT_EQ(hair.Result()->Icon->Name(), "sprites/hair/HairBobIcon");

    // The icon stays loaded as long as the category does, and goes with it (APPDATA refers to the
    // category too, so it goes first).
    appData.Release();
    // No handle in this test was opened for the icon; it stays loaded only through the category
    // that refers to it.
    EXPECT_TRUE(service.IsLoaded("sprites/hair/HairBobIcon"));
    hair.Release();
    EXPECT_FALSE(service.IsLoaded("sprites/hair/HairBobIcon"));
    EXPECT_FALSE(service.IsLoaded("catalog/categories/Hair"));
}

TEST_F(AssetServiceTest, HandlesShareCountedAssetsAndFailReadably)
{
    AssetService& service = MakeService(FileUrl(BuiltContentRoot()));
    DownloadPreload(service);

    auto first = service.LoadAssetAsync<Sprite>("sprites/body/Body");
    auto second = service.LoadAssetAsync<Sprite>("sprites/body/Body");
    bool called = false;
    // Registered before any frame is pumped, so the callback runs during the Pump below.
    first.Completed([&](AssetHandle<Sprite> done) { called = done.Result() != nullptr; });
    EXPECT_EQ(Pump(first), AssetStatus::Succeeded);
    EXPECT_TRUE(called);
    EXPECT_EQ(Pump(second), AssetStatus::Succeeded);
    EXPECT_EQ(first.Result(), second.Result()) << "one key, one asset";

    // Release is per handle and idempotent, also through copies; the last one frees the asset.
    AssetHandle<Sprite> copy = first;
    // A copy shares its original's claim, so first and copy count as one and second as another.
    // The three releases here take the count from 2 to 1, not below, and copy turns invalid along
    // with first.
    first.Release();
    first.Release();
    copy.Release();
    EXPECT_FALSE(first.IsValid());
    EXPECT_FALSE(copy.Result());
    EXPECT_TRUE(service.IsLoaded("sprites/body/Body")) << "the second handle still holds it";
    // Weak on purpose: a shared pointer kept here would hold the sprite alive and expired() could
    // not become true.
    std::weak_ptr<Sprite> weak = second.Result();
    second.Release();
    EXPECT_FALSE(service.IsLoaded("sprites/body/Body"));
    EXPECT_TRUE(weak.expired()) << "freed with the last handle";
    AssetHandle<Sprite>().Release(); // an empty handle too

    // A handle dropped unreleased releases itself.
    {
        auto scoped = service.LoadAssetAsync<Sprite>("sprites/body/BodyIcon");
        scoped.WaitForCompletion();
    }
    // Counts across the whole service, so it also proves that the body sprite and its handles left
    // nothing behind.
    EXPECT_EQ(service.LoadedAssetCount(), 0u);

    // A callback whose handle was released before completion does not run.
    bool late = false;
    auto released = service.LoadAssetAsync<Sprite>("sprites/body/Body");
    released.Completed([&](AssetHandle<Sprite>) { late = true; });
    released.Release();
    // There is no condition to wait for when nothing should happen, so this gives the decode a
    // fixed time in which a stray callback could arrive.
    test::PumpFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(late);

    struct Case
    {
        const char* Key;
        const char* Error;
    };
    // The first two keys are unknown, and the empty one gets the ordinary lookup error. The third
    // exists but holds another type, so it fails on the type check instead.
    const Case failures[] = {
        {"sprites/no/Such", "no asset has the address key 'sprites/no/Such'"},
        {"", "no asset has the address key ''"},
        {"APPDATA", "not the type this handle asked for"}, // JSON, asked for as a sprite
    };
    for (const Case& c : failures)
    {
        auto handle = service.LoadAssetAsync<Sprite>(c.Key);
        EXPECT_EQ(handle.WaitForCompletion(), AssetStatus::Failed) << c.Key;
        EXPECT_NE(handle.Error().find(c.Error), std::string::npos) << handle.Error();
        EXPECT_EQ(handle.Result(), nullptr);
    }
    EXPECT_TRUE(LogHas("sprites/no/Such"));
}

TEST_F(AssetServiceTest, TemplatesCloneUnderTheirParentAfterTheirAssetsAndGoOnRelease)
{
    platform::Engine engine;
    // The scene's callback creates nothing, so the objects come from this test alone.
    platform::SceneManager::Register("AssetServiceTest", [](platform::Scene&) {});
    platform::SceneManager::LoadScene("AssetServiceTest");
    AssetService& service = MakeService(FileUrl(BuiltContentRoot()));
    DownloadPreload(service);

    std::shared_ptr<Sprite> iconSeen;
    // The last argument names the assets to load before the factory runs, which is why Get can
    // return the icon at once inside it.
    service.RegisterTemplate(
        "ErrorDialog",
        [&](platform::Transform* parent, platform::AssetResolver& assets) -> platform::SceneObject&
        {
            iconSeen = assets.Get<Sprite>("sprites/body/BodyIcon");
            return platform::SceneObject::Create("ErrorDialog", parent);
        },
        {"sprites/body/BodyIcon"});

    platform::SceneObject& title = platform::SceneObject::Create("Title");
    auto clone = service.InstantiateAsync("ErrorDialog", &title.GetTransform());
    // Holds because no frame has been pumped since the call.
    EXPECT_FALSE(clone.IsDone()) << "the icon decodes first";
    ASSERT_EQ(Pump(clone), AssetStatus::Succeeded) << clone.Error();
    platform::SceneObject* object = clone.Result()->Get();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetTransform().Parent(), &title.GetTransform());
    ASSERT_TRUE(iconSeen);

    // Copied out because the handle gives up its result on release; the copy can still tell that
    // the object was destroyed.
    const platform::Ref<platform::SceneObject> reference = *clone.Result();
    clone.Release();
    EXPECT_TRUE(reference.IsNullOrDestroyed());
    // iconSeen still owns the sprite here, so IsLoaded reports what the service holds for its
    // handles, not whether the object is alive in memory.
    EXPECT_FALSE(service.IsLoaded("sprites/body/BodyIcon"));

    auto missing = service.InstantiateAsync("NoSuchTemplate");
    // An unknown template fails inside the call, so the status is read without pumping.
    EXPECT_EQ(missing.Status(), AssetStatus::Failed);
    EXPECT_NE(missing.Error().find("NoSuchTemplate"), std::string::npos);
}
} // namespace
