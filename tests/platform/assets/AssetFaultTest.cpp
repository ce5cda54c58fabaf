// Bad input for the asset service: broken downloads, catalogues and bundles, unsafe names, oversized
// entries. Each must end in a failed handle with a readable error, never in a crash, and nothing
// that did not verify may stay in the cache.

#include "AssetTestSupport.h"
#include "platform/assets/AssetService.h"
#include "platform/assets/BundleCache.h"
#include "platform/audio/AudioClip.h"
#include "platform/device/Log.h"
#include "platform/render/Sprite.h"
#include "platform/render/TextureResidency.h"
#include "platform/scene/MainThreadQueue.h"
#include "support/ContentServer.h"
#include "support/FramePump.h"

#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <spdlog/sinks/ostream_sink.h>
#include <sstream>

namespace
{
using namespace assets_test;
using platform::AssetService;
using platform::AssetStatus;
using platform::Sprite;
using Fault = test::ContentServer::Fault;

class AssetFaultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Dir = ScratchDirectory();
        m_Root = m_Dir / "root";
        platform::SetLogSink(std::make_shared<spdlog::sinks::ostream_sink_mt>(m_Log));
        // Two bundles: a sprite, and a configuration asset that refers to it.
        m_SpriteBundle = m_Content.AddBundle(
            {{"sprites/Red.sprite.json", Text(SpriteRecord("sprites/Red.png", 8, 4, 4, 2))},
             {"sprites/Red.png", MakePng(8, 4)}},
            {{"sprites/Red", "Sprite", "sprites/Red.sprite.json", {"Preload"}, {}}});
        m_ConfigBundle =
            m_Content.AddBundle({{"config/Box.json", Text(R"({"Type": "Box", "Icon": "sprites/Red"})")}},
                                {{"config/Box", "Box", "config/Box.json", {"Preload"}, {"sprites/Red"}}});
        m_Content.Write(m_Root);
        m_Server = std::make_unique<test::ContentServer>(m_Root);
    }
    void TearDown() override
    {
        m_Service.reset();
        m_Server.reset();
        platform::SetLogSink(nullptr);
        platform::MainThreadQueue::Instance().Clear();
    }

    AssetService& MakeService(fs::path resources = {}, std::uint64_t maxEntry = 0, std::size_t workers = 2,
                              std::uint64_t decodeBudget = 0)
    {
        AssetService::Options options;
        options.ResourcesDirectory = resources.empty() ? m_Dir / "no-resources" : resources;
        options.CacheDirectory = m_Dir / "cache";
        options.ContentRoot = m_Server->BaseUrl();
        options.Workers = workers;
        if (decodeBudget)
            options.DecodeBudgetBytes = decodeBudget;
        options.Http.SyncDownloads = false;
        options.Http.RetryBackoff = std::chrono::milliseconds(5);
        options.Http.StallTimeout = std::chrono::seconds(3);
        if (maxEntry)
            options.MaxEntryBytes = maxEntry;
        m_Service.reset();
        m_Service = std::make_unique<AssetService>(options);
        return *m_Service;
    }

    template <class T> AssetStatus Pump(const platform::AssetHandle<T>& handle)
    {
        EXPECT_TRUE(test::PumpUntil([&] { return handle.IsDone(); })) << handle.Key();
        return handle.Status();
    }

    size_t CachedBundles() const
    {
        size_t count = 0;
        for (const char* folder : {"bundles", "staging"})
            for (const auto& entry : fs::recursive_directory_iterator(m_Dir / "cache" / folder))
                count += entry.is_regular_file();
        return count;
    }

    std::string BundleFile(const std::string& hash) const
    {
        return platform::ContentCatalog::BundleFileName(hash);
    }
    std::uint64_t TotalSize() const
    {
        return fs::file_size(m_Root / BundleFile(m_SpriteBundle)) +
               fs::file_size(m_Root / BundleFile(m_ConfigBundle));
    }

    fs::path m_Dir;
    fs::path m_Root;
    std::ostringstream m_Log;
    ContentRootBuilder m_Content;
    std::string m_SpriteBundle;
    std::string m_ConfigBundle;
    std::unique_ptr<test::ContentServer> m_Server;
    std::unique_ptr<AssetService> m_Service;
};

TEST_F(AssetFaultTest, AFailedDownloadCachesNothingAndARetrySucceeds)
{
    struct Case
    {
        const char* Name;
        Fault BundleFault; // None: the server refuses connections instead
        const char* Error;
    };
    const Case cases[] = {
        {"corrupt bytes", Fault::Corrupt, "deleted, not cached"},
        {"dropped mid-body", Fault::DropMidBody, "failed"},
        {"missing file", Fault::NotFound, "ProtocolError"},
        {"refused", Fault::None, "ConnectionError"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        fs::remove_all(m_Dir / "cache");
        MakeService();
        auto check = m_Service->CheckForCatalogUpdates();
        ASSERT_EQ(Pump(check), AssetStatus::Succeeded) << check.Error();
        const auto locations = m_Service->GetLocations("Preload");
        ASSERT_EQ(locations.size(), 2u);
        ASSERT_EQ(m_Service->GetDownloadSize(locations), TotalSize());

        if (c.BundleFault == Fault::None)
        {
            MakeService(); // drops the open connection the server would wait for
            m_Server->Refuse();
        }
        else
            m_Server->SetFault(BundleFile(m_SpriteBundle), c.BundleFault);
        AssetService& service = *m_Service;
        auto failed = service.DownloadDependencies(locations);
        EXPECT_EQ(Pump(failed), AssetStatus::Failed);
        EXPECT_NE(failed.Error().find(c.Error), std::string::npos) << failed.Error();
        EXPECT_FALSE(service.IsBundleCached(m_SpriteBundle));
        // The service pumps its own completions: let a bundle whose download already finished
        // settle, then nothing of the failed one may be on disk.
        test::PumpFor(std::chrono::milliseconds(50));
        EXPECT_FALSE(service.IsBundleCached(m_SpriteBundle));
        EXPECT_FALSE(fs::exists(m_Dir / "cache" / BundleFile(m_SpriteBundle)));
        EXPECT_GE(service.GetDownloadSize(locations), fs::file_size(m_Root / BundleFile(m_SpriteBundle)));
        auto notThere = service.LoadAssetAsync<Sprite>("sprites/Red");
        EXPECT_EQ(notThere.WaitForCompletion(), AssetStatus::Failed);

        m_Server->ClearFaults();
        m_Server->Resume();
        auto retry = service.DownloadDependencies(locations);
        ASSERT_EQ(Pump(retry), AssetStatus::Succeeded) << retry.Error();
        EXPECT_EQ(service.GetDownloadSize(locations), 0u);
        // A transfer cancelled by the failure removes its temporary file on the download worker,
        // so give that a moment; what must never happen is a leftover that stays.
        EXPECT_TRUE(test::PumpUntil([&] { return CachedBundles() == 2u; }))
            << "two verified bundles, no staging leftovers; found " << CachedBundles();
        auto sprite = service.LoadAssetAsync<Sprite>("sprites/Red");
        ASSERT_EQ(sprite.WaitForCompletion(), AssetStatus::Succeeded) << sprite.Error();
        EXPECT_EQ(sprite.Result()->PixelRect(), platform::Rect(0, 0, 8, 4));
    }
}

// A download cut off at half keeps what arrived, across a restart of the service (the app quit or
// was killed): the next attempt asks only for the rest, and the joined file is still checked whole,
// so bad bytes kept from before never reach the cache.
TEST_F(AssetFaultTest, AnInterruptedBundleResumesAfterARestartAndIsStillVerifiedWhole)
{
    MakeService();
    auto check = m_Service->CheckForCatalogUpdates();
    ASSERT_EQ(Pump(check), AssetStatus::Succeeded) << check.Error();
    const auto locations = m_Service->GetLocations("Preload");
    const std::string sprite = BundleFile(m_SpriteBundle);
    const std::uint64_t size = fs::file_size(m_Root / sprite);
    const fs::path staging = m_Dir / "cache" / "staging";

    m_Server->SetFault(sprite, Fault::DropMidBody);
    auto failed = m_Service->DownloadDependencies(locations);
    EXPECT_EQ(Pump(failed), AssetStatus::Failed);
    EXPECT_EQ(m_Server->BytesServed(sprite), size / 2) << "the retries ask only for what is missing";

    // The next start: a new service over the same cache finds the half and continues it.
    m_Server->ClearFaults();
    MakeService();
    ASSERT_EQ(fs::file_size(staging / (m_SpriteBundle + ".partial")), size / 2);
    auto resumed = m_Service->DownloadDependencies(locations);
    ASSERT_EQ(Pump(resumed), AssetStatus::Succeeded) << resumed.Error();
    EXPECT_EQ(m_Server->BytesServed(sprite), size) << "the second half only, after the first";
    EXPECT_TRUE(m_Service->IsBundleCached(m_SpriteBundle));

    // Kept bytes that do not belong to the bundle: the joined file fails its hash, is dropped, and
    // the bundle is fetched whole at once, so the user never hears of it.
    fs::remove_all(m_Dir / "cache");
    MakeService();
    check = m_Service->CheckForCatalogUpdates();
    ASSERT_EQ(Pump(check), AssetStatus::Succeeded) << check.Error();
    std::ofstream(staging / (m_SpriteBundle + ".partial"), std::ios::binary)
        << std::string(static_cast<size_t>(size / 2), 'x');
    const std::uint64_t before = m_Server->BytesServed(sprite);
    auto spoiled = m_Service->DownloadDependencies(locations);
    ASSERT_EQ(Pump(spoiled), AssetStatus::Succeeded) << spoiled.Error();
    EXPECT_EQ(m_Server->BytesServed(sprite) - before, (size - size / 2) + size) << "the rest, then all";
    EXPECT_EQ(platform::BundleCache::HashFile(m_Dir / "cache" / sprite), m_SpriteBundle);
    EXPECT_FALSE(fs::exists(staging / (m_SpriteBundle + ".partial")));
    auto loaded = m_Service->LoadAssetAsync<Sprite>("sprites/Red");
    ASSERT_EQ(loaded.WaitForCompletion(), AssetStatus::Succeeded) << loaded.Error();

    // A corrupt server is not helped by fetching whole again: one failure, nothing cached.
    fs::remove_all(m_Dir / "cache");
    MakeService();
    check = m_Service->CheckForCatalogUpdates();
    ASSERT_EQ(Pump(check), AssetStatus::Succeeded) << check.Error();
    std::ofstream(staging / (m_SpriteBundle + ".partial"), std::ios::binary)
        << std::string(static_cast<size_t>(size / 2), 'x');
    m_Server->SetFault(sprite, Fault::Corrupt);
    auto corrupt = m_Service->DownloadDependencies(locations);
    EXPECT_EQ(Pump(corrupt), AssetStatus::Failed);
    EXPECT_NE(corrupt.Error().find("deleted, not cached"), std::string::npos) << corrupt.Error();
    EXPECT_FALSE(m_Service->IsBundleCached(m_SpriteBundle));
}

// What a start keeps in the staging folder: only partial downloads of bundles the cached catalogue
// lists, shorter than the bundle. Everything else there is a leftover nothing can finish.
TEST_F(AssetFaultTest, AStartKeepsOnlyPartialDownloadsTheCatalogueStillWants)
{
    MakeService();
    auto check = m_Service->CheckForCatalogUpdates();
    ASSERT_EQ(Pump(check), AssetStatus::Succeeded) << check.Error();
    const std::uint64_t size = fs::file_size(m_Root / BundleFile(m_SpriteBundle));
    const fs::path staging = m_Dir / "cache" / "staging";
    const std::string unknown(64, 'a');
    struct Case
    {
        std::string Name;
        std::uint64_t Bytes;
        bool Kept;
    };
    const Case cases[] = {
        {m_SpriteBundle + ".partial", size / 2, true},
        {m_ConfigBundle + ".partial", fs::file_size(m_Root / BundleFile(m_ConfigBundle)), false},
        {unknown + ".partial", 10, false},
        {m_SpriteBundle + ".99999999.0.zip", size, false}, // of a run that has gone (no such process)
        {m_SpriteBundle + ".zip.Ab12Cd.part", 10, false},
        {"notahash.partial", 10, false},
    };
    m_Service.reset();
    for (const Case& c : cases)
        WriteFile(staging / c.Name, Bytes(static_cast<size_t>(c.Bytes), 0x5A));
    fs::create_directories(staging / (unknown + ".partial.d"));
    MakeService();
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(staging / c.Name), c.Kept) << c.Name;
    EXPECT_FALSE(fs::exists(staging / (unknown + ".partial.d")));

    // A catalogue that drops the bundle drops its partial too.
    ContentRootBuilder other;
    other.AddBundle({{"config/Other.json", Text(R"({"Type": "Box"})")}},
                    {{"config/Other", "Box", "config/Other.json", {"Preload"}, {}}});
    other.Write(m_Root);
    check = m_Service->CheckForCatalogUpdates();
    ASSERT_EQ(Pump(check), AssetStatus::Succeeded) << check.Error();
    EXPECT_FALSE(fs::exists(staging / (m_SpriteBundle + ".partial")));
}

TEST_F(AssetFaultTest, BadCataloguesAreRefusedAndTheCachedOneStays)
{
    const std::string goodJson(reinterpret_cast<const char*>(ReadFile(m_Root / "catalog_1.json").data()),
                               ReadFile(m_Root / "catalog_1.json").size());
    auto withEntry = [&](const std::string& from, const std::string& to)
    {
        std::string json = goodJson;
        json.replace(json.find(from), from.size(), to);
        return json;
    };
    struct Case
    {
        const char* Name;
        std::string Json;
        std::string Hash; // empty: the JSON's own hash
        const char* Error;
    };
    const Case cases[] = {
        {"not JSON", "this is not a catalogue", "", "broken"},
        {"truncated", goodJson.substr(0, goodJson.size() / 2), "", "broken"},
        {"hash does not match", goodJson, platform::ContentCatalog::Hash(std::string_view("another release")),
         "does not match"},
        {"hash file holds no hash", goodJson, "not-a-hash", "does not hold a SHA-256 hash"},
        {"unsafe entry name", withEntry("\"config/Box.json\"", "\"../../outside.json\""), "", "broken"},
    };

    // A good catalogue first: it must survive every bad one.
    AssetService& service = MakeService();
    auto first = service.CheckForCatalogUpdates();
    ASSERT_EQ(Pump(first), AssetStatus::Succeeded) << first.Error();

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        WriteFile(m_Root / "catalog_1.json", c.Json);
        WriteFile(m_Root / "catalog_1.hash",
                  c.Hash.empty() ? platform::ContentCatalog::Hash(c.Json) : c.Hash);
        for (bool restart : {false, true})
        {
            AssetService& current = restart ? MakeService() : *m_Service;
            auto check = current.CheckForCatalogUpdates();
            EXPECT_EQ(Pump(check), AssetStatus::Failed);
            EXPECT_NE(check.Error().find(c.Error), std::string::npos) << check.Error();
            EXPECT_TRUE(current.HasCatalog()) << "the cached catalogue is still in use";
            EXPECT_EQ(current.GetLocations("Preload").size(), 2u);
        }
        EXPECT_EQ(ReadFile(m_Dir / "cache" / "catalog_1.json"), Text(goodJson)) << "nothing cached";
    }

    // Unreachable root: a failed check (the title flow's retry), the cached catalogue unchanged. (A
    // new service holds no open connection, which the server would wait for before refusing.)
    MakeService();
    m_Server->Refuse();
    auto refused = m_Service->CheckForCatalogUpdates();
    EXPECT_EQ(Pump(refused), AssetStatus::Failed);
    EXPECT_NE(refused.Error().find("ConnectionError"), std::string::npos) << refused.Error();
    m_Server->Resume();
    m_Server->SetFault("catalog_1.hash", Fault::NotFound);
    auto notFound = m_Service->CheckForCatalogUpdates();
    EXPECT_EQ(Pump(notFound), AssetStatus::Failed);
    EXPECT_NE(notFound.Error().find("ProtocolError"), std::string::npos) << notFound.Error();
}

TEST_F(AssetFaultTest, AChangedCatalogueIsDownloadedAndOnlyNewBundlesCount)
{
    AssetService& service = MakeService();
    auto first = service.CheckForCatalogUpdates();
    ASSERT_EQ(Pump(first), AssetStatus::Succeeded);
    auto download = service.DownloadDependencies(service.GetLocations("Preload"));
    ASSERT_EQ(Pump(download), AssetStatus::Succeeded) << download.Error();

    // A new release adds a sprite in a bundle of its own.
    const std::string added =
        m_Content.AddBundle({{"sprites/Blue.sprite.json", Text(SpriteRecord("sprites/Blue.png", 2, 2))},
                             {"sprites/Blue.png", MakePng(2, 2, 0, 0, 255)}},
                            {{"sprites/Blue", "Sprite", "sprites/Blue.sprite.json", {"Preload"}, {}}});
    m_Content.Write(m_Root);

    // A restarted app starts from the cached catalogue, offline, and sees the change when it checks.
    m_Service.reset();
    m_Server->Refuse();
    AssetService& restarted = MakeService();
    EXPECT_EQ(restarted.GetLocations("Preload").size(), 2u);
    auto offline = restarted.LoadAssetAsync<Sprite>("sprites/Red");
    EXPECT_EQ(offline.WaitForCompletion(), AssetStatus::Succeeded) << offline.Error();
    m_Server->Resume();

    auto check = restarted.CheckForCatalogUpdates();
    ASSERT_EQ(Pump(check), AssetStatus::Succeeded) << check.Error();
    EXPECT_EQ(*check.Result(), std::vector<std::string>{"catalog_1"});
    const auto locations = restarted.GetLocations("Preload");
    EXPECT_EQ(locations.size(), 3u);
    EXPECT_EQ(restarted.GetDownloadSize(locations), fs::file_size(m_Root / BundleFile(added)));
}

TEST_F(AssetFaultTest, BrokenAssetsFailReadablyAndUnsafeNamesAreRefused)
{
    const std::string record = SpriteRecord("sprites/Big.png", 8, 4);
    const Bytes zeros(4u << 20, 0); // inflates far beyond what it takes in the zip
    const std::string broken =
        m_Content.AddBundle({{"bad/Escape.sprite.json", Text(SpriteRecord("../../../../etc/passwd", 8, 4))},
                             {"bad/NotPng.sprite.json", Text(SpriteRecord("bad/NotPng.png", 8, 4))},
                             {"bad/NotPng.png", Text("not a png")},
                             {"bad/Outside.sprite.json", Text(SpriteRecord("sprites/Small.png", 64, 64))},
                             {"sprites/Small.png", MakePng(8, 4)},
                             {"bad/NoRecord.sprite.json", Text("{\"Rect\": 3")},
                             {"bad/Wide.sprite.json", Text(SpriteRecord("bad/Wide.png", 1, 1))},
                             {"bad/Wide.png", MakePng(16385, 1)},
                             {"bad/Huge.sprite.json", Text(SpriteRecord("bad/Huge.png", 8, 4))},
                             {"bad/Huge.png", MakePng(2048, 2049)},
                             {"bad/Config.json", Text("{ nope")},
                             {"bad/Bomb.json", zeros},
                             {"bad/Sound.wav", Text("RIFF....WAVEnot really")}},
                            {{"bad/Escape", "Sprite", "bad/Escape.sprite.json", {"Bad"}, {}},
                             {"bad/NotPng", "Sprite", "bad/NotPng.sprite.json", {"Bad"}, {}},
                             {"bad/Outside", "Sprite", "bad/Outside.sprite.json", {"Bad"}, {}},
                             {"bad/NoRecord", "Sprite", "bad/NoRecord.sprite.json", {"Bad"}, {}},
                             {"bad/Wide", "Sprite", "bad/Wide.sprite.json", {"Bad"}, {}},
                             {"bad/Huge", "Sprite", "bad/Huge.sprite.json", {"Bad"}, {}},
                             {"bad/Config", "Box", "bad/Config.json", {"Bad"}, {}},
                             {"bad/Bomb", "Box", "bad/Bomb.json", {"Bad"}, {}},
                             {"bad/Sound", "AudioClip", "bad/Sound.wav", {"Bad"}, {}}});
    m_Content.Write(m_Root);

    // Built-in resources with a missing sound and an index entry that points outside the folder.
    const fs::path resources = m_Dir / "resources";
    WriteFile(m_Dir / "secret.json", R"({"Type": "Box"})");
    WriteFile(resources / "index.json", R"({"FormatVersion": 1, "Resources": [
        {"Key": "sounds/Missing", "Type": "AudioClip", "File": "sounds/Missing.wav"},
        {"Key": "Secret", "Type": "Box", "File": "../secret.json"}]})");

    AssetService& service = MakeService(resources, 1u << 20);
    auto check = service.CheckForCatalogUpdates();
    ASSERT_EQ(Pump(check), AssetStatus::Succeeded) << check.Error();
    auto download = service.DownloadDependencies(service.GetLocations("Bad"));
    ASSERT_EQ(Pump(download), AssetStatus::Succeeded) << download.Error();

    struct Case
    {
        const char* Key;
        const char* Error;
    };
    const Case cases[] = {
        {"bad/Escape", "unsafe texture name"},
        {"bad/NotPng", "not a readable PNG"},
        {"bad/Outside", "outside its 8x4 texture"},
        {"bad/NoRecord", "not JSON"},
        {"bad/Wide", "larger than 16384 pixels on a side"},
        {"bad/Huge", "its 2048x2049 texture 'bad/Huge.png' has more than the 4194304 pixels"},
        {"bad/Config", "not JSON"},
        {"bad/Bomb", "more than the 1048576 allowed"},
        {"bad/Sound", "not a playable sound"},
        {"sounds/Missing", "missing"},
        {"Secret", "no asset has the address key 'Secret'"},
    };
    for (const Case& c : cases)
    {
        auto handle = service.LoadAssetAsync(c.Key);
        EXPECT_EQ(handle.WaitForCompletion(), AssetStatus::Failed) << c.Key;
        EXPECT_NE(handle.Error().find(c.Error), std::string::npos) << c.Key << ": " << handle.Error();
        EXPECT_NE(m_Log.str().find(handle.Error()), std::string::npos) << "every failure is logged";
    }
    EXPECT_NE(m_Log.str().find("unsafe file name '../secret.json'"), std::string::npos);
}

// Loading a sprite reads its PNG and decodes nothing; its pixels are decoded in the background
// when first asked for. Large images asked for together must not all be decoded at once: each
// decode holds its pixels twice at its peak, and eight legal 8192-pixel PNGs would otherwise need
// gigabytes at the same moment.
TEST_F(AssetFaultTest, ImagesDecodeWhenFirstAskedForWithinTheDecodeBudget)
{
    constexpr int Side = 256;
    constexpr std::uint64_t Charge = std::uint64_t(Side) * Side * 8; // RGBA rows + drawable copy
    std::vector<std::pair<std::string, Bytes>> files;
    std::vector<ContentRootBuilder::Asset> assets;
    for (int i = 0; i < 8; ++i)
    {
        const std::string name = fmt::format("big/Big{}", i);
        files.push_back({name + ".sprite.json", Text(SpriteRecord(name + ".png", Side, Side))});
        files.push_back({name + ".png", MakePng(Side, Side, std::uint8_t(i * 30))});
        assets.push_back({name, "Sprite", name + ".sprite.json", {"Big"}, {}});
    }
    // One image larger than the whole budget: it must still decode, alone.
    files.push_back({"big/Huge.sprite.json", Text(SpriteRecord("big/Huge.png", Side * 2, Side * 2))});
    files.push_back({"big/Huge.png", MakePng(Side * 2, Side * 2)});
    assets.push_back({"big/Huge", "Sprite", "big/Huge.sprite.json", {"Big"}, {}});
    m_Content.AddBundle(files, assets);
    m_Content.Write(m_Root);

    // Asks for every sprite's pixels, as a frame drawing them does, until all have arrived.
    const auto draw = [](const std::vector<platform::AssetHandle<Sprite>>& sprites)
    {
        return test::PumpUntil(
            [&]
            {
                bool all = true;
                for (const auto& sprite : sprites)
                    all = static_cast<bool>(sprite.Result()->GetTexture()->Pixels()) && all;
                return all;
            });
    };

    const std::uint64_t budget = Charge * 2 + Charge / 2; // room for two at a time
    AssetService& service = MakeService({}, 0, 8, budget);
    auto check = service.CheckForCatalogUpdates();
    ASSERT_EQ(Pump(check), AssetStatus::Succeeded) << check.Error();
    auto download = service.DownloadDependencies(service.GetLocations("Big"));
    ASSERT_EQ(Pump(download), AssetStatus::Succeeded) << download.Error();

    std::vector<platform::AssetHandle<Sprite>> handles;
    for (int i = 0; i < 8; ++i)
        handles.push_back(service.LoadAssetAsync<Sprite>(fmt::format("big/Big{}", i)));
    for (auto& handle : handles)
        ASSERT_EQ(Pump(handle), AssetStatus::Succeeded) << handle.Error();
    EXPECT_EQ(service.DecodeMemoryInFlight().PeakInFlight, 0u) << "loading decodes nothing";
    EXPECT_FALSE(handles[0].Result()->GetTexture()->IsResident());
    EXPECT_EQ(handles[0].Result()->GetTexture()->Width(), Side) << "the size comes from the header";

    ASSERT_TRUE(draw(handles));
    EXPECT_EQ(service.DecodeMemoryInFlight().Budget, budget);
    EXPECT_LE(service.DecodeMemoryInFlight().PeakInFlight, budget);
    EXPECT_GE(service.DecodeMemoryInFlight().PeakInFlight, Charge);
    EXPECT_EQ(platform::TextureResidency::Instance().PendingCount(), 0u);

    // Queued behind small ones, the huge image waits until nothing else is in flight.
    MakeService({}, 0, 8, budget);
    std::vector<platform::AssetHandle<Sprite>> mixed;
    for (int i = 0; i < 4; ++i)
        mixed.push_back(m_Service->LoadAssetAsync<Sprite>(fmt::format("big/Big{}", i)));
    mixed.push_back(m_Service->LoadAssetAsync<Sprite>("big/Huge"));
    for (int i = 4; i < 8; ++i)
        mixed.push_back(m_Service->LoadAssetAsync<Sprite>(fmt::format("big/Big{}", i)));
    for (auto& handle : mixed)
        ASSERT_EQ(Pump(handle), AssetStatus::Succeeded) << handle.Error();
    ASSERT_TRUE(draw(mixed));
    EXPECT_EQ(mixed[4].Result()->GetTexture()->Width(), Side * 2);
    EXPECT_EQ(m_Service->DecodeMemoryInFlight().PeakInFlight, Charge * 4) << "the huge image decodes alone";
    EXPECT_EQ(m_Service->DecodeMemoryInFlight().InFlight, 0u);
}

TEST_F(AssetFaultTest, ADamagedCachedBundleFailsItsLoadsAndIsDownloadedAgain)
{
    AssetService& service = MakeService();
    auto check = service.CheckForCatalogUpdates();
    ASSERT_EQ(Pump(check), AssetStatus::Succeeded);
    const auto locations = service.GetLocations("Preload");
    auto download = service.DownloadDependencies(locations);
    ASSERT_EQ(Pump(download), AssetStatus::Succeeded);

    const fs::path cached = m_Dir / "cache" / BundleFile(m_SpriteBundle);
    struct Case
    {
        const char* Name;
        std::function<void(Bytes&)> Damage;
        bool CountsAsMissing; // a size change is seen before the zip is opened
    };
    const Case cases[] = {
        {"truncated", [](Bytes& bytes) { bytes.resize(bytes.size() / 2); }, true},
        {"overwritten", [](Bytes& bytes) { std::fill(bytes.begin() + 10, bytes.end() - 10, 0x5a); }, false},
        {"entry data damaged",
         [](Bytes& bytes) { std::fill(bytes.begin() + 200, bytes.begin() + 260, 0x5a); }, false},
        {"directory damaged", [](Bytes& bytes) { std::fill(bytes.end() - 30, bytes.end(), 0xff); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AssetService& fresh = MakeService(); // bundles are opened once per service
        Bytes bytes = ReadFile(m_Root / BundleFile(m_SpriteBundle));
        c.Damage(bytes);
        WriteFile(cached, bytes);
        EXPECT_EQ(fresh.GetDownloadSize(locations) > 0, c.CountsAsMissing);
        auto sprite = fresh.LoadAssetAsync<Sprite>("sprites/Red");
        EXPECT_EQ(sprite.WaitForCompletion(), AssetStatus::Failed);
        EXPECT_FALSE(sprite.Error().empty());
        // Whatever the damage, the damaged file is dropped and the next download puts a verified
        // copy back.
        EXPECT_TRUE(test::PumpUntil([&] { return fresh.GetDownloadSize(locations) > 0; }));
        auto again = fresh.DownloadDependencies(locations);
        ASSERT_EQ(Pump(again), AssetStatus::Succeeded) << again.Error();
        auto reloaded = fresh.LoadAssetAsync<Sprite>("sprites/Red"); // the failed handle is still held
        EXPECT_EQ(reloaded.WaitForCompletion(), AssetStatus::Succeeded) << reloaded.Error();
        EXPECT_EQ(sprite.Status(), AssetStatus::Failed);
    }
}
} // namespace
