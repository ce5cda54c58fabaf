#include "platform/net/HttpClient.h"

#include "platform/device/Log.h"
#include "platform/scene/MainThreadQueue.h"
#include "support/ContentServer.h"
#include "support/FramePump.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <spdlog/sinks/ostream_sink.h>
#include <sstream>
#include <thread>

namespace
{
namespace fs = std::filesystem;
using Kind = platform::HttpResponse::ResultKind;
using Fault = test::ContentServer::Fault;
using Bytes = std::vector<std::uint8_t>;

void WriteFile(const fs::path& path, const Bytes& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes Text(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

// Leftover temporary files beside a download are the fault these tests look for most.
// Polls a condition that another thread makes true; false when it has not after `timeout`.
bool WaitFor(const std::function<bool()>& holds, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!holds())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::vector<fs::path> PartFiles(const fs::path& dir)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
    {
        if (entry.path().extension() == ".part")
        {
            found.push_back(entry.path());
        }
    }
    return found;
}

class HttpClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_FrameThread = std::this_thread::get_id();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_Dir = fs::temp_directory_path() / fmt::format("paperdoll-net-{}-{}", ::getpid(), info->name());
        fs::remove_all(m_Dir);
        m_Root = m_Dir / "root";
        m_Downloads = m_Dir / "downloads";
        fs::create_directories(m_Root / "bundles" / "empty-dir");
        fs::create_directories(m_Downloads);

        m_Bundle.resize(256 * 1024 + 123);
        std::mt19937 random(7);
        for (auto& byte : m_Bundle)
        {
            byte = static_cast<std::uint8_t>(random());
        }
        WriteFile(m_Root / "bundles" / "0123abcd.zip", m_Bundle);
        WriteFile(m_Root / "catalog_1.hash", Text("5d41402abc4b2a76b9719d911017c592"));
        WriteFile(m_Root / "empty.bin", {});
        WriteFile(m_Dir / "secret.txt", Text("outside the root"));

        m_Server = std::make_unique<test::ContentServer>(m_Root);
        m_Client = std::make_unique<platform::HttpClient>(FastRetries());
    }

    // Retries as the app makes them, with a back-off short enough for a test.
    static platform::HttpClient::Options FastRetries(int retries = 3)
    {
        platform::HttpClient::Options options;
        options.Retries = retries;
        options.RetryBackoff = std::chrono::milliseconds(5);
        return options;
    }

    void TearDown() override
    {
        m_Client.reset();
        m_Server.reset();
        platform::MainThreadQueue::Instance().Clear();
        fs::remove_all(m_Dir);
    }

    std::string FileUrl(const fs::path& path) const { return "file://" + path.string(); }

    // Async GET driven to completion by pumping the queue; checks delivery on the frame thread.
    platform::HttpResponse Get(const std::string& url)
    {
        std::optional<platform::HttpResponse> result;
        auto request = m_Client->Get(url,
                                     [&](platform::HttpResponse response)
                                     {
                                         EXPECT_EQ(std::this_thread::get_id(), m_FrameThread);
                                         result = std::move(response);
                                     });
        EXPECT_TRUE(test::PumpUntil([&] { return result.has_value(); })) << url;
        EXPECT_FALSE(request.IsPending());
        return result.value_or(platform::HttpResponse{});
    }

    struct DownloadRun
    {
        platform::HttpResponse Response;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> Progress;
    };

    DownloadRun Download(const std::string& url, const fs::path& destination,
                         std::optional<std::uint64_t> expected, const fs::path& partial = {})
    {
        DownloadRun run;
        bool done = false;
        auto request = m_Client->Download(
            url, destination, expected,
            [&](std::uint64_t now, std::uint64_t total)
            {
                EXPECT_EQ(std::this_thread::get_id(), m_FrameThread);
                run.Progress.emplace_back(now, total);
            },
            [&](platform::HttpResponse response)
            {
                EXPECT_EQ(std::this_thread::get_id(), m_FrameThread);
                run.Response = std::move(response);
                done = true;
            },
            partial);
        EXPECT_TRUE(test::PumpUntil([&] { return done; })) << url;
        return run;
    }

    std::thread::id m_FrameThread;
    fs::path m_Dir;
    fs::path m_Root;
    fs::path m_Downloads;
    Bytes m_Bundle;
    std::unique_ptr<test::ContentServer> m_Server;
    std::unique_ptr<platform::HttpClient> m_Client;
};

TEST_F(HttpClientTest, ResultKindsForHttpAndFileUrls)
{
    const std::string bundle = "bundles/0123abcd.zip";
    Bytes corrupted = m_Bundle;
    test::ContentServer::ApplyCorruption(corrupted);
    ASSERT_NE(corrupted, m_Bundle);

    struct Case
    {
        std::string Name;
        std::string Url;
        Fault BundleFault;
        Kind Expected;
        long Code;
        std::optional<Bytes> Body;
    } cases[] = {
        {"served file", m_Server->UrlOf(bundle), Fault::None, Kind::Success, 200, m_Bundle},
        {"plain path", m_Server->PlainUrl("catalog_1.hash"), Fault::None, Kind::Success, 200,
         ReadFile(m_Root / "catalog_1.hash")},
        {"missing file", m_Server->UrlOf("catalog_2.hash"), Fault::None, Kind::ProtocolError, 404, {}},
        {"404 for one file", m_Server->UrlOf(bundle), Fault::NotFound, Kind::ProtocolError, 404, {}},
        {"others unaffected by one file's 404", m_Server->UrlOf("catalog_1.hash"), Fault::NotFound,
         Kind::Success, 200, ReadFile(m_Root / "catalog_1.hash")},
        {"dotdot escapes the root",
         m_Server->UrlOf("../secret.txt"),
         Fault::None,
         Kind::ProtocolError,
         404,
         {}},
        {"absolute path",
         m_Server->UrlOf((m_Dir / "secret.txt").string()),
         Fault::None,
         Kind::ProtocolError,
         404,
         {}},
        {"backslash", m_Server->UrlOf("bundles\\0123abcd.zip"), Fault::None, Kind::ProtocolError, 404, {}},
        {"no platform folder",
         m_Server->BaseUrl().substr(0, m_Server->BaseUrl().find("?")) + "?path=catalog_1.hash",
         Fault::None,
         Kind::ProtocolError,
         404,
         {}},
        // The connection is cut with bytes missing: nothing usable arrived.
        {"dropped mid-body", m_Server->UrlOf(bundle), Fault::DropMidBody, Kind::ConnectionError, 200, {}},
        // The client cannot tell; the caller's hash check does. What matters is the bytes arrive as sent.
        {"corrupt bytes", m_Server->UrlOf(bundle), Fault::Corrupt, Kind::Success, 200, corrupted},
        {"slow but complete", m_Server->UrlOf(bundle), Fault::Slow, Kind::Success, 200, m_Bundle},
        {"file", FileUrl(m_Root / "catalog_1.hash"), Fault::None, Kind::Success, 0,
         ReadFile(m_Root / "catalog_1.hash")},
        {"empty file is content", FileUrl(m_Root / "empty.bin"), Fault::None, Kind::Success, 0, Bytes{}},
        {"missing file path", FileUrl(m_Root / "catalog_2.hash"), Fault::None, Kind::ProtocolError, 0, {}},
        {"directory", FileUrl(m_Root / "bundles" / "empty-dir"), Fault::None, Kind::ProtocolError, 0, {}},
        {"directory with slash", FileUrl(m_Root / "bundles") + "/", Fault::None, Kind::ProtocolError, 0, {}},
        {"unresolvable host",
         "http://content.invalid/catalog_1.hash",
         Fault::None,
         Kind::ConnectionError,
         0,
         {}},
        {"scheme not allowed", "ftp://127.0.0.1/catalog_1.hash", Fault::None, Kind::ProtocolError, 0, {}},
        {"not a URL", "::", Fault::None, Kind::ProtocolError, 0, {}},
    };
    m_Server->SetSlowRate(64 * 1024, std::chrono::milliseconds(1));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        m_Server->SetFault(bundle, c.BundleFault);
        const platform::HttpResponse async = Get(c.Url);
        const platform::HttpResponse blocking = m_Client->GetBlocking(c.Url);
        for (const auto* response : {&async, &blocking})
        {
            EXPECT_EQ(response->Result, c.Expected) << response->Error;
            if (c.Expected != Kind::ConnectionError)
            {
                EXPECT_EQ(response->ResponseCode, c.Code);
            }
            EXPECT_EQ(response->Error.empty(), c.Expected == Kind::Success);
            if (c.Body)
            {
                EXPECT_EQ(response->Body, *c.Body);
                EXPECT_EQ(response->ReceivedBytes, c.Body->size());
            }
        }
        m_Server->ClearFaults();
    }
}

TEST_F(HttpClientTest, BodiesBeyondTheLimitFailInsteadOfGrowing)
{
    platform::HttpClient::Options options;
    options.MaxBodyBytes = 1000;
    m_Client = std::make_unique<platform::HttpClient>(options);
    for (const std::string& url :
         {m_Server->UrlOf("bundles/0123abcd.zip"), FileUrl(m_Root / "bundles" / "0123abcd.zip")})
    {
        const auto response = Get(url);
        EXPECT_EQ(response.Result, Kind::DataProcessingError) << url;
        EXPECT_TRUE(response.Body.empty());
    }
    EXPECT_EQ(Get(m_Server->UrlOf("catalog_1.hash")).Result, Kind::Success);
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyToHttp)
{
    m_Server->SetRedirect("moved.hash", m_Server->PlainUrl("catalog_1.hash"));
    m_Server->SetRedirect("to-file.hash", FileUrl(m_Dir / "secret.txt"));

    const auto moved = Get(m_Server->UrlOf("moved.hash"));
    EXPECT_EQ(moved.Result, Kind::Success) << moved.Error;
    EXPECT_EQ(moved.Body, ReadFile(m_Root / "catalog_1.hash"));

    // A server must not be able to make the app read its local files.
    const auto toFile = Get(m_Server->UrlOf("to-file.hash"));
    EXPECT_EQ(toFile.Result, Kind::ProtocolError);
    EXPECT_TRUE(toFile.Body.empty());
}

TEST_F(HttpClientTest, RefusedPortIsAConnectionErrorUntilTheServerResumes)
{
    const std::string url = m_Server->UrlOf("catalog_1.hash");
    m_Server->Refuse();
    const auto refused = Get(url);
    EXPECT_EQ(refused.Result, Kind::ConnectionError);
    EXPECT_NE(refused.Error.find("curl 7"), std::string::npos) << refused.Error;

    m_Server->Resume();
    EXPECT_EQ(Get(url).Result, Kind::Success);
}

TEST_F(HttpClientTest, DownloadRenamesIntoPlaceWithMonotonicProgress)
{
    const fs::path destination = m_Downloads / "0123abcd.zip";
    for (const auto& expected :
         {std::optional<std::uint64_t>(m_Bundle.size()), std::optional<std::uint64_t>()})
    {
        SCOPED_TRACE(expected ? "expected size" : "no expected size");
        fs::remove(destination);
        const DownloadRun run = Download(m_Server->UrlOf("bundles/0123abcd.zip"), destination, expected);
        ASSERT_EQ(run.Response.Result, Kind::Success) << run.Response.Error;
        EXPECT_EQ(run.Response.ReceivedBytes, m_Bundle.size());
        EXPECT_TRUE(run.Response.Body.empty());
        EXPECT_EQ(ReadFile(destination), m_Bundle);
        EXPECT_TRUE(PartFiles(m_Downloads).empty());

        ASSERT_FALSE(run.Progress.empty());
        for (size_t i = 1; i < run.Progress.size(); ++i)
        {
            EXPECT_GE(run.Progress[i].first, run.Progress[i - 1].first);
        }
        EXPECT_EQ(run.Progress.back(), std::make_pair<std::uint64_t>(m_Bundle.size(), m_Bundle.size()));
    }
}

TEST_F(HttpClientTest, FailedDownloadsKeepTheOldFileAndLeaveNoTemporary)
{
    const std::string bundle = "bundles/0123abcd.zip";
    struct Case
    {
        std::string Name;
        std::string Url;
        std::optional<std::uint64_t> Expected;
        Fault BundleFault;
        Kind Result;
    } cases[] = {
        {"announced size smaller than expected", m_Server->UrlOf(bundle), m_Bundle.size() + 1, Fault::None,
         Kind::DataProcessingError},
        {"announced size larger than expected", m_Server->UrlOf(bundle), m_Bundle.size() - 1, Fault::None,
         Kind::DataProcessingError},
        {"file smaller than expected", FileUrl(m_Root / bundle), m_Bundle.size() + 1, Fault::None,
         Kind::DataProcessingError},
        {"file larger than expected", FileUrl(m_Root / bundle), 10, Fault::None, Kind::DataProcessingError},
        {"dropped mid-body", m_Server->UrlOf(bundle), std::nullopt, Fault::DropMidBody,
         Kind::ConnectionError},
        {"404", m_Server->UrlOf(bundle), m_Bundle.size(), Fault::NotFound, Kind::ProtocolError},
        {"directory", FileUrl(m_Root / "bundles"), std::nullopt, Fault::None, Kind::ProtocolError},
    };
    const fs::path destination = m_Downloads / "0123abcd.zip";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        WriteFile(destination, Text("previous content"));
        m_Server->SetFault(bundle, c.BundleFault);
        const DownloadRun run = Download(c.Url, destination, c.Expected);
        EXPECT_EQ(run.Response.Result, c.Result) << run.Response.Error;
        EXPECT_EQ(run.Response.Storage, platform::HttpResponse::StorageFailure::None) << "the server's doing";
        EXPECT_FALSE(run.Response.Error.empty());
        EXPECT_EQ(ReadFile(destination), Text("previous content"));
        EXPECT_TRUE(PartFiles(m_Downloads).empty());
        m_Server->ClearFaults();
    }

    const DownloadRun noFolder =
        Download(m_Server->UrlOf(bundle), m_Downloads / "missing" / "x.zip", std::nullopt);
    EXPECT_EQ(noFolder.Response.Result, Kind::DataProcessingError);
    EXPECT_EQ(noFolder.Response.Storage, platform::HttpResponse::StorageFailure::NotWritable);
}

TEST_F(HttpClientTest, TransientFailuresAreRetriedBeforeTheCallerHears)
{
    const std::string bundle = "bundles/0123abcd.zip";
    const fs::path destination = m_Downloads / "0123abcd.zip";
    for (const Fault fault : {Fault::FailOnce, Fault::DropOnce})
    {
        SCOPED_TRACE(fault == Fault::FailOnce ? "503 once" : "dropped once");
        const std::size_t before = m_Server->RequestCount(bundle);
        m_Server->SetFault(bundle, fault);
        const auto got = Get(m_Server->UrlOf(bundle));
        EXPECT_EQ(got.Result, Kind::Success) << got.Error;
        EXPECT_EQ(got.Body, m_Bundle);
        EXPECT_EQ(m_Server->RequestCount(bundle), before + 2);

        fs::remove(destination);
        m_Server->SetFault(bundle, fault);
        const DownloadRun run = Download(m_Server->UrlOf(bundle), destination, m_Bundle.size());
        EXPECT_EQ(run.Response.Result, Kind::Success) << run.Response.Error;
        EXPECT_EQ(ReadFile(destination), m_Bundle);
        EXPECT_EQ(m_Server->RequestCount(bundle), before + 4);
        EXPECT_TRUE(PartFiles(m_Downloads).empty());
    }

    // A lasting fault is reported once the three retries are spent; a 404 is not retried at all.
    const std::size_t before = m_Server->RequestCount(bundle);
    m_Server->SetFault(bundle, Fault::DropMidBody);
    EXPECT_EQ(Get(m_Server->UrlOf(bundle)).Result, Kind::ConnectionError);
    EXPECT_EQ(m_Server->RequestCount(bundle), before + 4);
    m_Server->SetFault(bundle, Fault::NotFound);
    EXPECT_EQ(Get(m_Server->UrlOf(bundle)).Result, Kind::ProtocolError);
    EXPECT_EQ(m_Server->RequestCount(bundle), before + 5);
}

// After a drop at half the body, the retry asks for the rest only; a server that ignores the
// range sends everything again, and the file starts over rather than holding the first half twice.
TEST_F(HttpClientTest, AnInterruptedDownloadContinuesFromTheBytesItHas)
{
    const std::string bundle = "bundles/0123abcd.zip";
    const fs::path destination = m_Downloads / "0123abcd.zip";
    const std::uint64_t size = m_Bundle.size();
    struct Case
    {
        const char* Name;
        bool IgnoreRange;
        std::uint64_t Served;
    } cases[] = {
        {"range honoured", false, size},
        {"range ignored", true, size / 2 + size},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        fs::remove(destination);
        m_Server->SetIgnoreRange(c.IgnoreRange);
        m_Server->SetFault(bundle, Fault::DropOnce);
        const std::uint64_t before = m_Server->BytesServed(bundle);
        const DownloadRun run = Download(m_Server->UrlOf(bundle), destination, size);
        ASSERT_EQ(run.Response.Result, Kind::Success) << run.Response.Error;
        EXPECT_EQ(ReadFile(destination), m_Bundle);
        EXPECT_EQ(m_Server->BytesServed(bundle) - before, c.Served);
        EXPECT_EQ(run.Progress.back(), std::make_pair(size, size));
    }
}

// A server that answers a range from elsewhere cannot continue the kept bytes, and would answer the
// same on every retry and every later start: they are dropped and the body fetched whole, once.
TEST_F(HttpClientTest, ARangeAnsweredFromElsewhereFetchesTheWholeBody)
{
    m_Client = std::make_unique<platform::HttpClient>(FastRetries(0));
    const std::string bundle = "bundles/0123abcd.zip";
    const fs::path destination = m_Downloads / "0123abcd.zip";
    const fs::path partial = m_Downloads / "0123abcd.partial";
    const std::uint64_t size = m_Bundle.size();
    WriteFile(partial, Bytes(m_Bundle.begin(), m_Bundle.begin() + static_cast<std::ptrdiff_t>(size / 2)));
    m_Server->SetRangeShift(100);
    const std::size_t before = m_Server->RequestCount(bundle);
    const DownloadRun run = Download(m_Server->UrlOf(bundle), destination, size, partial);
    ASSERT_EQ(run.Response.Result, Kind::Success) << run.Response.Error;
    EXPECT_EQ(ReadFile(destination), m_Bundle);
    EXPECT_EQ(m_Server->RequestCount(bundle) - before, 2u) << "the range, then the whole body";
    EXPECT_FALSE(fs::exists(partial));

    // The same within one download's retries: a drop at half, the shifted range, the whole body.
    m_Server->SetFault(bundle, Fault::DropOnce);
    fs::remove(destination);
    m_Client = std::make_unique<platform::HttpClient>(FastRetries(3));
    const std::size_t again = m_Server->RequestCount(bundle);
    const DownloadRun retried = Download(m_Server->UrlOf(bundle), destination, size, partial);
    EXPECT_EQ(retried.Response.Result, Kind::Success) << retried.Response.Error;
    EXPECT_EQ(ReadFile(destination), m_Bundle);
    EXPECT_EQ(m_Server->RequestCount(bundle) - again, 3u);
}

// With a partial file, a download that failed for good leaves its bytes for the next one, which
// asks only for the rest.
TEST_F(HttpClientTest, APartialFileCarriesADownloadOverToTheNextRequest)
{
    m_Client = std::make_unique<platform::HttpClient>(FastRetries(0));
    const std::string bundle = "bundles/0123abcd.zip";
    const fs::path destination = m_Downloads / "0123abcd.zip";
    const fs::path partial = m_Downloads / "0123abcd.partial";
    const std::uint64_t size = m_Bundle.size();

    m_Server->SetFault(bundle, Fault::DropMidBody);
    const DownloadRun failed = Download(m_Server->UrlOf(bundle), destination, size, partial);
    EXPECT_EQ(failed.Response.Result, Kind::ConnectionError);
    EXPECT_FALSE(fs::exists(destination));
    EXPECT_EQ(fs::file_size(partial), size / 2);

    m_Server->ClearFaults();
    const DownloadRun resumed = Download(m_Server->UrlOf(bundle), destination, size, partial);
    ASSERT_EQ(resumed.Response.Result, Kind::Success) << resumed.Response.Error;
    EXPECT_EQ(ReadFile(destination), m_Bundle);
    EXPECT_EQ(m_Server->BytesServed(bundle), size / 2 + (size - size / 2));
    EXPECT_FALSE(fs::exists(partial)) << "the partial file is what moved into place";

    // A partial file longer than the body (the content changed) is not continued past its end.
    WriteFile(partial, Bytes(size + 10, 0xAB));
    fs::remove(destination);
    const DownloadRun fresh = Download(m_Server->UrlOf(bundle), destination, size, partial);
    ASSERT_EQ(fresh.Response.Result, Kind::Success) << fresh.Response.Error;
    EXPECT_EQ(ReadFile(destination), m_Bundle);
}

TEST_F(HttpClientTest, ProgressIsCoalescedToOneCallPerFrame)
{
    // Larger than the download's write buffer, so the partial file shows bytes mid-transfer.
    const Bytes big(3 << 20, 0x5A);
    WriteFile(m_Root / "big.bin", big);
    m_Server->SetFault(Fault::Slow);
    m_Server->SetSlowRate(64 * 1024, std::chrono::milliseconds(5));
    std::vector<std::uint64_t> progress;
    bool done = false;
    auto request = m_Client->Download(
        m_Server->UrlOf("big.bin"), m_Downloads / "slow.zip", big.size(),
        [&](std::uint64_t now, std::uint64_t total)
        {
            EXPECT_EQ(total, big.size());
            progress.push_back(now);
        },
        [&](platform::HttpResponse) { done = true; });

    // Many chunks arrive during this "frame" (the partial file holds several of them); the next
    // drain reports only the latest count.
    ASSERT_TRUE(WaitFor(
        [&]
        {
            const auto parts = PartFiles(m_Downloads);
            std::error_code error;
            return platform::MainThreadQueue::Instance().PendingCount() > 0 && parts.size() == 1 &&
                   fs::file_size(parts[0], error) > 3u * 8 * 1024;
        }));
    platform::MainThreadQueue::Instance().Drain();
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_GT(progress[0], 8u * 1024);

    ASSERT_TRUE(test::PumpUntil([&] { return done; }));
    EXPECT_EQ(progress.back(), big.size());
}

TEST_F(HttpClientTest, DroppingTheHandleCancelsWithoutCallbacks)
{
    m_Server->SetFault(Fault::Slow);
    m_Server->SetSlowRate(4 * 1024, std::chrono::milliseconds(20));
    int calls = 0;
    const fs::path destination = m_Downloads / "cancelled.zip";
    {
        auto request = m_Client->Download(
            m_Server->UrlOf("bundles/0123abcd.zip"), destination, std::nullopt,
            [&](std::uint64_t, std::uint64_t) { ++calls; }, [&](platform::HttpResponse) { ++calls; });
        ASSERT_TRUE(test::PumpUntil([&] { return calls > 0; }));
        EXPECT_TRUE(request.IsPending());
        calls = 0;
    }
    {
        // Cancelled before the worker even starts it.
        auto request =
            m_Client->Get(m_Server->UrlOf("catalog_1.hash"), [&](platform::HttpResponse) { ++calls; });
    }
    test::PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(fs::exists(destination));
    EXPECT_TRUE(PartFiles(m_Downloads).empty());

    // The client is still usable after cancellations.
    EXPECT_EQ(Get(m_Server->UrlOf("catalog_1.hash")).Result, Kind::Success);
}

TEST_F(HttpClientTest, DestroyingTheClientCancelsEverythingInFlight)
{
    // Larger than the download's write buffer, so bytes reach the partial file mid-transfer
    // rather than only in the moment between the last flush and the rename.
    WriteFile(m_Root / "big.bin", Bytes(3 << 20, 0x5A));
    m_Server->SetFault("big.bin", Fault::Slow);
    m_Server->SetSlowRate(64 * 1024, std::chrono::milliseconds(20));
    int calls = 0;
    // Finished on the worker, completion queued but not yet delivered.
    auto finished =
        m_Client->Get(m_Server->UrlOf("catalog_1.hash"), [&](platform::HttpResponse) { ++calls; });
    ASSERT_TRUE(WaitFor([] { return platform::MainThreadQueue::Instance().PendingCount() > 0; }));
    auto running = m_Client->Download(
        m_Server->UrlOf("big.bin"), m_Downloads / "running.zip", std::nullopt,
        [&](std::uint64_t, std::uint64_t) { ++calls; }, [&](platform::HttpResponse) { ++calls; });
    // Mid-transfer: its partial file has bytes. (How quickly the client then stops is measured by
    // a benchmark, not here.)
    ASSERT_TRUE(WaitFor(
        [&]
        {
            const auto parts = PartFiles(m_Downloads);
            std::error_code error;
            return parts.size() == 1 && fs::file_size(parts[0], error) > 0;
        }));

    m_Client.reset();

    test::PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(finished.IsPending());
    EXPECT_TRUE(PartFiles(m_Downloads).empty());
    // The handles outlive their client; dropping them now must be harmless.
}

TEST_F(HttpClientTest, LogsNeitherQueryNorCredentials)
{
    EXPECT_EQ(platform::RedactUrl("https://user:pw@cdn.example:8443/a/b?token=t#frag"),
              "https://cdn.example:8443/a/b");
    EXPECT_EQ(platform::RedactUrl("file:///srv/root/catalog_1.hash"), "file:///srv/root/catalog_1.hash");
    const std::pair<const char*, const char*> cases[] = {
        {"HTTPS://agent:sesame@cdn.example", "https://cdn.example/"},   // no path: the root
        {"https://cdn.example/a@b/c?x=1", "https://cdn.example/a@b/c"}, // an @ in the path is the path's
        {"https://a:b@c@cdn.example/x#y", "https://cdn.example/x"},     // the last @ ends the user part
        {"https://cdn.example?token=t", "https://cdn.example/"},
        {"not a url at all", "<unparsed url>"},
        {"://cdn.example/x", "<unparsed url>"},
    };
    for (const auto& [url, logged] : cases)
        EXPECT_EQ(platform::RedactUrl(url), logged) << url;

    std::ostringstream captured;
    platform::SetLogSink(std::make_shared<spdlog::sinks::ostream_sink_mt>(captured));
    const std::string port = std::to_string(m_Server->Port());
    m_Server->Refuse();
    const auto response = Get("http://agent:hunter2@127.0.0.1:" + port + "/x?path=Android&token=sesame");
    platform::SetLogSink(nullptr);

    EXPECT_EQ(response.Result, Kind::ConnectionError);
    const std::string log = captured.str();
    EXPECT_NE(log.find("127.0.0.1:" + port + "/x"), std::string::npos) << log;
    for (const char* secret : {"sesame", "hunter2", "agent"})
    {
        EXPECT_EQ(log.find(secret), std::string::npos) << log;
        EXPECT_EQ(response.Error.find(secret), std::string::npos) << response.Error;
    }
}
} // namespace
