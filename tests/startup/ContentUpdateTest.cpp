// The content update on its own, with no scene: the engine for its frames, the real asset service
// and HTTP client, and two fault-injecting servers on 127.0.0.1 (`m_Depot` answers the
// reachability check, `m_Content` serves the catalogue and the bundles). What each test watches
// is what the update tells its owner: the steps, the question, the wait, the failure.

#include "startup/ContentUpdate.h"

#include "platform/assets/AssetService.h"
#include "platform/assets/ContentCatalog.h"
#include "platform/device/Paths.h"
#include "platform/scene/Engine.h"
#include "startup/DepotData.h"
#include "support/ContentServer.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using test::ContentServer;
using Step = ContentUpdate::Step;
using Fault = ContentServer::Fault;

const fs::path BuiltContent = fs::path(PAPERDOLL_BUILD_DIR) / "content-root";

class ContentUpdateTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        m_Dir = fs::temp_directory_path() / ("paperdoll-update-" + std::to_string(::getpid()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        m_Engine = std::make_unique<platform::Engine>();
        m_Depot = std::make_unique<ContentServer>(BuiltContent);
        m_Content = std::make_unique<ContentServer>(BuiltContent);
        DepotData depot;
        depot.contentRoot = m_Depot->BaseUrl();
        m_DepotData = DepotData::SetCurrent(depot);
        MakeAssets();
        MakeUpdate();
    }

    void TearDown() override
    {
        m_Update.reset();
        m_Engine.reset();
        m_Assets.reset();
        m_DepotData.Release();
        fs::remove_all(m_Dir);
    }

    // A fresh service over the same cache: what the next launch sees.
    void MakeAssets()
    {
        m_Assets.reset();
        platform::AssetService::Options options;
        options.ResourcesDirectory = fs::path(PAPERDOLL_BUILD_DIR) / "src" / "resources";
        options.CacheDirectory = m_Dir / "cache";
        options.ContentRoot = m_Content->BaseUrl();
        options.Workers = 2;
        options.Http.SyncDownloads = false;
        options.Http.RetryBackoff = std::chrono::milliseconds(5);
        options.Http.StallTimeout = std::chrono::seconds(1);
        m_Assets = std::make_unique<platform::AssetService>(options);
    }

    // The update and a record of what it said; `accept` answers its question.
    void MakeUpdate()
    {
        ContentUpdate::Events events;
        events.StepStarted = [this](Step step) { m_Steps.push_back(step); };
        events.Retrying = [this] { ++m_Retries; };
        events.AskToDownload = [this](std::int64_t bytes, ContentUpdate::Answer answer)
        {
            m_Asked = bytes;
            m_Answer = std::move(answer);
            return true;
        };
        events.WaitingChanged = [this](bool waiting) { m_WaitingChanges.push_back(waiting); };
        events.Failed = [this](platform::AssetFailure kind) { m_Failure = kind; };
        events.Finished = [this](bool downloaded) { m_Finished = downloaded; };
        m_Update = std::make_unique<ContentUpdate>(std::move(events));
        m_Update->Http.RetryBackoff = std::chrono::milliseconds(5);
    }

    void Frame(float delta = 1.0f / 60.0f)
    {
        m_Engine->Frame(delta);
        m_Update->Update(delta);
    }
    // Frames (with a little real time for the servers) until `done`, at most `frames` of them.
    bool Until(const std::function<bool()>& done, int frames = 3000)
    {
        for (int i = 0; i < frames && !done(); ++i)
        {
            Frame();
            usleep(1000);
        }
        return done();
    }
    bool Settled() const { return m_Answer || m_Failure || m_Finished; }
    // The step the update was at when it gave up.
    Step FailedAt() const { return m_Steps.size() >= 2 ? m_Steps[m_Steps.size() - 2] : Step::Idle; }
    void Forget()
    {
        m_Steps.clear();
        m_Asked.reset();
        m_Answer = nullptr;
        m_Failure.reset();
        m_Finished.reset();
        m_WaitingChanges.clear();
    }

    // Start, say yes, and wait for the end.
    void DownloadEverything()
    {
        m_Update->Start();
        ASSERT_TRUE(Until([&] { return Settled(); }));
        ASSERT_TRUE(m_Answer);
        m_Answer(true);
        ASSERT_TRUE(Until([&] { return m_Finished.has_value() || m_Failure.has_value(); }));
        ASSERT_EQ(m_Finished, true);
    }

    fs::path m_Dir;
    std::unique_ptr<platform::Engine> m_Engine;
    std::unique_ptr<ContentServer> m_Depot;
    std::unique_ptr<ContentServer> m_Content;
    std::unique_ptr<platform::AssetService> m_Assets;
    std::unique_ptr<ContentUpdate> m_Update;
    platform::ServiceRegistration m_DepotData;

    std::vector<Step> m_Steps;
    int m_Retries = 0;
    std::optional<std::int64_t> m_Asked;
    ContentUpdate::Answer m_Answer;
    std::vector<bool> m_WaitingChanges;
    std::optional<platform::AssetFailure> m_Failure;
    std::optional<bool> m_Finished;
};

TEST_F(ContentUpdateTest, AsksWithTheSizeOfWhatIsMissingAndOnceFetchedGoesStraightOn)
{
    m_Update->Start();
    ASSERT_TRUE(Until([&] { return Settled(); }));
    EXPECT_EQ(m_Steps, (std::vector{Step::CheckNetwork, Step::CatalogUpdate, Step::CheckDownloadContent}));
    const auto missing = ContentUpdate::MissingDownloads();
    ASSERT_FALSE(missing.empty());
    ASSERT_TRUE(m_Asked);
    EXPECT_EQ(static_cast<std::uint64_t>(*m_Asked), m_Assets->GetDownloadSize(missing));

    // A no is no step: nothing is fetched and the next start asks again.
    m_Answer(false);
    EXPECT_EQ(m_Update->CurrentStep(), Step::Idle);
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_FALSE(m_Finished);
    EXPECT_EQ(m_Assets->GetDownloadSize(missing), static_cast<std::uint64_t>(*m_Asked));

    Forget();
    DownloadEverything();
    EXPECT_EQ(m_Steps.back(), Step::ContentUpdate);
    EXPECT_TRUE(ContentUpdate::MissingDownloads().empty());
    EXPECT_TRUE(ContentUpdate::CanStartFromCache());

    Forget();
    m_Update->Start();
    ASSERT_TRUE(Until([&] { return Settled(); }));
    EXPECT_EQ(m_Finished, false) << "nothing to fetch, nothing asked";
    EXPECT_FALSE(m_Asked);
}

// Each step in turn fails for the network's sake: the update gives up at that step with a network
// failure, and a retry waits a second, then starts over at the reachability check.
TEST_F(ContentUpdateTest, ANetworkFailureAtEachStepGivesUpThereAndARetryStartsOverAfterASecond)
{
    struct Case
    {
        const char* Name;
        std::function<void(ContentUpdateTest&)> Break;
        Step At;
    };
    const Case cases[] = {
        {"refused reachability check", [](ContentUpdateTest& t) { t.m_Depot->Refuse(); }, Step::CheckNetwork},
        {"catalogue missing",
         [](ContentUpdateTest& t) { t.m_Content->SetFault("catalog_1.json", Fault::NotFound); },
         Step::CatalogUpdate},
        {"bundles failing", [](ContentUpdateTest& t) { t.m_Content->SetFault(Fault::ServerError); },
         Step::ContentUpdate},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        fs::remove_all(m_Dir / "cache");
        MakeAssets();
        MakeUpdate();
        Forget();
        m_Retries = 0;
        if (c.At != Step::ContentUpdate)
            c.Break(*this);
        m_Update->Start();
        ASSERT_TRUE(Until([&] { return Settled(); }));
        if (c.At == Step::ContentUpdate)
        {
            ASSERT_TRUE(m_Answer);
            c.Break(*this);
            m_Answer(true);
            ASSERT_TRUE(Until([&] { return m_Failure.has_value() || m_Finished.has_value(); }));
        }
        ASSERT_EQ(m_Failure, platform::AssetFailure::Network);
        EXPECT_EQ(m_Update->CurrentStep(), Step::Error);
        EXPECT_EQ(FailedAt(), c.At);

        m_Depot->Resume();
        m_Content->ClearFaults();
        const size_t checks = m_Depot->RequestCount(ContentUpdate::RemoteCatalogFileName);
        Forget();
        m_Update->Retry();
        for (int i = 0; i < 9; ++i)
            Frame(0.1f);
        EXPECT_EQ(m_Update->CurrentStep(), Step::Error) << "still waiting after 0.9 s";
        EXPECT_EQ(m_Retries, 0);
        Frame(0.1f);
        Frame(0.1f);
        EXPECT_EQ(m_Retries, 1) << "started over after 1 s";
        ASSERT_FALSE(m_Steps.empty());
        EXPECT_EQ(m_Steps.front(), Step::CheckNetwork);
        ASSERT_TRUE(Until([&] { return Settled(); }));
        EXPECT_TRUE(m_Answer) << "mended, the update asks again";
        EXPECT_EQ(m_Depot->RequestCount(ContentUpdate::RemoteCatalogFileName), checks + 1);
    }
}

// Offline, a cache that holds everything goes on from it at once, without a question; one that
// misses a bundle gives up as any network failure does.
TEST_F(ContentUpdateTest, OfflineGoesOnFromACompleteCacheOnly)
{
    DownloadEverything();
    for (const bool complete : {true, false})
    {
        SCOPED_TRACE(complete ? "complete cache" : "a bundle missing");
        if (!complete)
        {
            const auto locations = m_Assets->GetLocations(ContentUpdate::PreloadLabel);
            ASSERT_FALSE(locations.empty());
            ASSERT_FALSE(locations.front().RequiredBundles.empty());
            const std::string bundle = locations.front().RequiredBundles.front();
            ASSERT_TRUE(fs::remove(m_Dir / "cache" / platform::ContentCatalog::BundleFileName(bundle)));
        }
        MakeAssets();
        MakeUpdate();
        Forget();
        m_Depot->Refuse();
        m_Content->Refuse();
        // Retries far apart: a complete cache must not wait for them.
        if (complete)
            m_Update->Http.RetryBackoff = std::chrono::seconds(2);
        const auto started = std::chrono::steady_clock::now();
        m_Update->Start();
        ASSERT_TRUE(Until([&] { return Settled(); }));
        if (complete)
        {
            EXPECT_EQ(m_Finished, false);
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
        }
        else
            EXPECT_EQ(m_Failure, platform::AssetFailure::Network);
        EXPECT_FALSE(m_Asked);
        m_Depot->Resume();
        m_Content->Resume();
    }
}

// A download that gets no bytes says so after StallNotice seconds of frames, and the wait ends
// by itself once bytes flow again.
TEST_F(ContentUpdateTest, AStalledDownloadWaitsForTheNetworkAndRecovers)
{
    m_Update->Start();
    ASSERT_TRUE(Until([&] { return Settled(); }));
    ASSERT_TRUE(m_Answer);
    m_Content->SetFault(Fault::Stall);
    m_Answer(true);
    ASSERT_TRUE(Until([&] { return m_Update->CurrentStep() == Step::ContentUpdate; }));
    EXPECT_FALSE(m_Update->IsWaitingForNetwork());
    ASSERT_TRUE(Until([&] { return m_Update->IsWaitingForNetwork(); }, 400)) << "within a few seconds";
    EXPECT_EQ(m_WaitingChanges, std::vector{true});

    m_Content->ClearFaults();
    ASSERT_TRUE(Until([&] { return m_Finished.has_value() || m_Failure.has_value(); }));
    EXPECT_EQ(m_Finished, true);
    EXPECT_FALSE(m_Update->IsWaitingForNetwork());
    EXPECT_EQ(m_WaitingChanges, (std::vector{true, false}));
}

// What the network has no part in is reported as what it is, so the owner does not offer a retry.
TEST_F(ContentUpdateTest, ACacheThatCannotBeWrittenIsNoNetworkFailure)
{
    m_Update->Start();
    ASSERT_TRUE(Until([&] { return Settled(); }));
    ASSERT_TRUE(m_Answer);
    fs::remove_all(m_Dir / "cache" / "staging");
    std::ofstream(m_Dir / "cache" / "staging") << "not a folder";
    m_Answer(true);
    ASSERT_TRUE(Until([&] { return m_Failure.has_value() || m_Finished.has_value(); }));
    EXPECT_EQ(m_Failure, platform::AssetFailure::CacheNotWritable);
    EXPECT_EQ(FailedAt(), Step::ContentUpdate);
}
} // namespace
