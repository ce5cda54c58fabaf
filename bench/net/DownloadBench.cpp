// Downloading one 50 MB bundle from the local content server, BM_DownloadVsCurl/...: HttpClient
// against the curl command line and against libcurl's easy interface in this program, on the same
// file in the same run. The budget is >= 90 % of curl's throughput. Medians of the repetitions are
// compared and the ratios printed at the end. BM_HttpClientDestroy: how promptly a client stops.

#include "platform/net/HttpClient.h"
#include "platform/scene/MainThreadQueue.h"
#include "support/ContentServer.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <curl/curl.h>
#include <fmt/format.h>
#include <fstream>
#include <map>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Times transfers of one generated file and turns the results into ratios against curl. main()
// registers the transfer benchmarks by name, runs them through RatioReporter and then prints the
// comparison. The benchmark bodies share one Fixture, built on first use, which holds the file,
// its server and the directory for outputs. The asynchronous HttpClient calls finish through
// MainThreadQueue, so the benchmark thread has to drain that queue while it waits. The names given
// in Register() are also the lookup keys in PrintComparison(), so a rename must be made in both
// places.
extern char** environ;

namespace
{
namespace fs = std::filesystem;

// 50 * 1,048,576 = 52,428,800 bytes. This is a multiple of 8, so the fixture's eight-byte fill
// loop leaves no tail unwritten.
constexpr std::size_t BundleBytes = 50u << 20;
const char* const BundleName = "bundle-50mb.zip";

struct Fixture
{
    fs::path Dir;
    std::unique_ptr<test::ContentServer> Server;

    Fixture()
    {
        // The process id keeps two runs at the same time from sharing, and later deleting, one
        // directory.
        Dir = fs::temp_directory_path() / fmt::format("paperdoll-net-bench-{}", ::getpid());
        fs::create_directories(Dir / "root");
        std::vector<char> bytes(BundleBytes);
        // The fixed seed gives the same bytes in every run, and random data leaves compression
        // nothing to gain.
        std::mt19937_64 random(1);
        for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8)
        {
            const std::uint64_t value = random();
            std::memcpy(bytes.data() + i, &value, 8);
        }
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the server is created.
        std::ofstream(Dir / "root" / BundleName, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        Server = std::make_unique<test::ContentServer>(Dir / "root");
    }

    ~Fixture()
    {
        // The server goes first because its root lies inside the directory removed below. The
        // error_code overload keeps a failed removal from throwing out of the destructor.
        Server.reset();
        std::error_code ignored;
        fs::remove_all(Dir, ignored);
    }

    std::string Url() const { return Server->PlainUrl(BundleName); }
};

Fixture& Shared()
{
    // Benchmarks first call this ahead of their timing loop, so creating the file and starting the
    // server is not measured.
    static Fixture fixture;
    return fixture;
}

// Plays the frame loop: drains the queue until the request completes.
void PumpUntil(const bool& done)
{
    while (!done)
    {
        platform::MainThreadQueue::Instance().Drain();
        // Tested again because Drain() may just have run the completion; without this test the
        // last sleep would be added to the measured time.
        if (!done)
        {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
}

void Check(benchmark::State& state, const platform::HttpResponse& response)
{
    // The size is compared too, so a short body reported as a success does not count as a full
    // transfer.
    if (!response.Succeeded() || response.ReceivedBytes != BundleBytes)
    {
        state.SkipWithError(("download failed: " + response.Error).c_str());
    }
}

void HttpClientGet(benchmark::State& state, long receiveBuffer)
{
    platform::HttpClient::Options options;
    options.ReceiveBufferBytes = receiveBuffer;
    platform::HttpClient client(options);
    const std::string url = Shared().Url();
    for (auto _ : state)
    {
        // The callback captures done and result by reference. Both stay valid because PumpUntil()
        // returns only after the callback has set done.
        bool done = false;
        platform::HttpResponse result;
        auto request = client.Get(url,
                                  [&](platform::HttpResponse response)
                                  {
                                      result = std::move(response);
                                      done = true;
                                  });
        PumpUntil(done);
        Check(state, result);
    }
    // Total over all iterations, from which the library derives bytes_per_second: 10 iterations
    // give 524,288,000 bytes, and over 5 s that is about 105 MB/s.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BundleBytes));
}

void HttpClientGetBlocking(benchmark::State& state)
{
    platform::HttpClient client;
    const std::string url = Shared().Url();
    for (auto _ : state)
    {
        // The response is the return value, so neither queue draining nor the 100 microsecond poll
        // sleep enters this time.
        Check(state, client.GetBlocking(url));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BundleBytes));
}

void HttpClientDownload(benchmark::State& state, bool sync)
{
    platform::HttpClient::Options options;
    options.SyncDownloads = sync;
    platform::HttpClient client(options);
    const std::string url = Shared().Url();
    const fs::path destination = Shared().Dir / "downloaded.zip";
    for (auto _ : state)
    {
        // Every bundle lands under a new name in the cache; replacing a file would time its unlink.
        state.PauseTiming();
        fs::remove(destination);
        state.ResumeTiming();
        bool done = false;
        platform::HttpResponse result;
        auto request = client.Download(
            url, destination, BundleBytes, [](std::uint64_t, std::uint64_t) {},
            [&](platform::HttpResponse response)
            {
                result = std::move(response);
                done = true;
            });
        PumpUntil(done);
        Check(state, result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BundleBytes));
}

// Destroying the client: with nothing in flight (the baseline), and in the middle of a slowly
// served download, where it must stop the transfer promptly instead of waiting for it to end.
void BM_HttpClientDestroy(benchmark::State& state)
{
    const bool midTransfer = state.range(0) != 0;
    const std::string url = Shared().Url();
    const fs::path destination = Shared().Dir / "cancelled.zip";
    if (midTransfer)
    {
        // The fault applies to the shared server, so it must be cleared after the loop or the
        // transfer benchmarks that follow would be slowed as well.
        Shared().Server->SetFault(test::ContentServer::Fault::Slow);
        // 16 KiB every 5 ms is about 3.3 MB/s, so the whole file would take some 16 s. A
        // destructor that waited for the end would stand out clearly.
        Shared().Server->SetSlowRate(16 * 1024, std::chrono::milliseconds(5));
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        auto client = std::make_unique<platform::HttpClient>();
        std::uint64_t received = 0;
        // Still alive when the client is reset below, so a Request must remain destructible after
        // its client is gone.
        platform::HttpClient::Request request;
        if (midTransfer)
        {
            request = client->Download(
                url, destination, std::nullopt, [&](std::uint64_t now, std::uint64_t) { received = now; },
                [](platform::HttpResponse) {});
            // Waits for the first progress report, so that the client is destroyed with data
            // really flowing and not while still connecting.
            while (received == 0)
            {
                platform::MainThreadQueue::Instance().Drain();
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        }
        state.ResumeTiming();
        client.reset();
        state.PauseTiming();
        // Callbacks left in the queue may refer to received, which dies with this iteration; a
        // later Drain() must not run them.
        platform::MainThreadQueue::Instance().Clear();
        // The timer has to be running again here, since the next iteration begins by pausing it.
        state.ResumeTiming();
    }
    if (midTransfer)
        Shared().Server->ClearFaults();
}

// `curl -s -o <output> URL`, started with posix_spawnp; process start-up is part of its cost, as
// it is of every command-line download.
void CurlCommandLine(benchmark::State& state, bool toFile)
{
    const std::string url = Shared().Url();
    const std::string target = toFile ? (Shared().Dir / "curl-output.zip").string() : "/dev/null";
    for (auto _ : state)
    {
        if (toFile)
        {
            // A fresh file, as for HttpClient: truncating the old one would time its writeback.
            state.PauseTiming();
            fs::remove(target);
            state.ResumeTiming();
        }
        // Owns the text that argv points into. It is complete before any pointer is taken, because
        // growing the vector could move the strings.
        std::vector<std::string> arguments = {"curl", "-s", "-o", target, url};
        std::vector<char*> argv;
        for (auto& argument : arguments)
        {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        pid_t child = 0;
        int status = 0;
        // The order matters: the child is waited for only if it started, and its exit code is read
        // only if it exited normally. On failure this baseline gets no median, and its comparison
        // lines are left out.
        if (::posix_spawnp(&child, "curl", nullptr, nullptr, argv.data(), environ) != 0 ||
            ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        {
            state.SkipWithError("curl failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BundleBytes));
}

// libcurl's easy interface in this program, writing through stdio into a fresh file as the command
// line does: curl's own transfer cost without a process start.
std::size_t WriteToStdio(char* data, std::size_t size, std::size_t count, void* file)
{
    // libcurl treats a return value smaller than the amount it passed in as a write error and
    // aborts the transfer, so a full disk surfaces as a failed result.
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file));
}

void LibcurlEasy(benchmark::State& state)
{
    const std::string url = Shared().Url();
    const fs::path target = Shared().Dir / "easy-output.zip";
    // One handle serves all iterations, so libcurl can keep its connection open between them,
    // which a new curl process cannot.
    CURL* easy = curl_easy_init();
    for (auto _ : state)
    {
        state.PauseTiming();
        fs::remove(target);
        state.ResumeTiming();
        std::FILE* file = std::fopen(target.c_str(), "wb");
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteToStdio);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, file);
        // If the file could not be opened, no transfer is started and the failure takes the same
        // error path as a failed write.
        const CURLcode result = file ? curl_easy_perform(easy) : CURLE_WRITE_ERROR;
        // Closing is inside the timed part, so flushing stdio's last buffer counts. It also
        // precedes the error check, so the break leaks no file.
        if (file)
            std::fclose(file);
        if (result != CURLE_OK)
        {
            state.SkipWithError(curl_easy_strerror(result));
            break;
        }
    }
    curl_easy_cleanup(easy);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BundleBytes));
}

// An odd count makes the median one real measurement, the fourth of seven in sorted order.
constexpr int Repetitions = 7;

void Register()
{
    const auto transfer = [](const char* name, auto function)
    {
        // Rates must use wall-clock time: the default is this thread's CPU time, which misses a
        // curl child process and any work on other threads.
        benchmark::RegisterBenchmark(name, function)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(Repetitions);
    };
    // Into memory (and nowhere), against curl writing to /dev/null.
    transfer("BM_DownloadVsCurl/curl_cli_to_devnull", [](benchmark::State& s) { CurlCommandLine(s, false); });
    transfer("BM_DownloadVsCurl/HttpClient_Get_buffer16k",
             [](benchmark::State& s) { HttpClientGet(s, 16 * 1024); });
    transfer("BM_DownloadVsCurl/HttpClient_Get_buffer512k",
             [](benchmark::State& s) { HttpClientGet(s, 512 * 1024); });
    transfer("BM_DownloadVsCurl/HttpClient_GetBlocking", HttpClientGetBlocking);
    // Into a file, as a bundle goes into the cache.
    transfer("BM_DownloadVsCurl/curl_cli_to_file", [](benchmark::State& s) { CurlCommandLine(s, true); });
    transfer("BM_DownloadVsCurl/libcurl_easy_to_file", LibcurlEasy);
    transfer("BM_DownloadVsCurl/HttpClient_Download_nosync",
             [](benchmark::State& s) { HttpClientDownload(s, false); });
    transfer("BM_DownloadVsCurl/HttpClient_Download_sync",
             [](benchmark::State& s) { HttpClientDownload(s, true); });
}

// The count is fixed because setup is untimed; left to itself, the library would add iterations
// until the tiny timed part summed to its minimum, repeating the slow setup each time.
BENCHMARK(BM_HttpClientDestroy)
    ->ArgName("midTransfer")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// Keeps the median throughput of every benchmark for the comparison printed after the run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            // Single repetitions have an empty aggregate_name, so only the median row passes. Runs
            // without a byte count are dropped by the counter lookup.
            if (run.aggregate_name == "median")
            {
                const auto found = run.counters.find("bytes_per_second");
                if (found != run.counters.end())
                {
                    const std::string& args = run.run_name.args;
                    // Built from the name parts because the full run name also carries suffixes
                    // such as the repetition count. The key is then plain, as in
                    // "BM_DownloadVsCurl/curl_cli_to_file".
                    m_Median[run.run_name.function_name + (args.empty() ? "" : "/" + args)] =
                        found->second.value;
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintComparison() const
    {
        const auto show = [this](const std::string& name, const std::string& baseline)
        {
            const auto a = m_Median.find(name);
            const auto b = m_Median.find(baseline);
            // A benchmark that was filtered out or failed has no median, so its line is skipped.
            if (a == m_Median.end() || b == m_Median.end())
            {
                return;
            }
            // MB means 10^6 bytes here. Medians of 950e6 and 1000e6 print as 950, 1000 and a ratio
            // of 95.0 %, within the budget.
            std::printf("%-44s %8.0f MB/s  vs %-40s %8.0f MB/s  ratio %5.1f %%\n", name.c_str(),
                        a->second / 1e6, baseline.c_str(), b->second / 1e6, 100.0 * a->second / b->second);
        };
        std::printf("\nMedian throughput against curl (budget >= 90 %%):\n");
        const std::string prefix = "BM_DownloadVsCurl/";
        for (const char* baseline : {"curl_cli_to_file", "libcurl_easy_to_file"})
        {
            show(prefix + "HttpClient_Download_nosync", prefix + baseline);
            show(prefix + "HttpClient_Download_sync", prefix + baseline);
        }
        show(prefix + "HttpClient_Get_buffer16k", prefix + "curl_cli_to_devnull");
        show(prefix + "HttpClient_Get_buffer512k", prefix + "curl_cli_to_devnull");
        show(prefix + "HttpClient_GetBlocking", prefix + "curl_cli_to_devnull");
    }

private:
    // Benchmark name to median bytes per second, filled during the run and read after it.
    std::map<std::string, double> m_Median;
};
} // namespace

int main(int argc, char** argv)
{
    Register();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintComparison();
    benchmark::Shutdown();
    return 0;
}
