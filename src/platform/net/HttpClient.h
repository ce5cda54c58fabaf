#pragma once
// GET and download over http, https and file URLs with libcurl. One worker thread drives every
// transfer of a client through a curl multi handle (connections are reused between requests);
// completions and progress reach the frame thread through MainThreadQueue, so callbacks never run
// on the worker.
//
// Lifetimes: a request's callbacks run only while its Request handle and the client are alive.
// Dropping the handle cancels the transfer; destroying the client cancels everything in flight.
// Handles are created, cancelled and destroyed on the frame thread.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{
struct HttpResponse
{
    enum class ResultKind
    {
        Success,
        // Nothing usable came back from the other end: refused, DNS failure, timeout, dropped
        // connection, TLS failure.
        ConnectionError,
        // The other end answered but refused the request: HTTP status >= 400, a missing file:// path
        // or a directory, a scheme or redirect we do not allow.
        ProtocolError,
        // Bytes arrived but cannot be used: wrong size, too large, the local file could not be written.
        DataProcessingError,
    };

    // Why a download's local file could not be written, when that is what failed it: another
    // attempt cannot cure these, the user has to.
    enum class StorageFailure
    {
        None,
        NoSpace,     // the disk or the user's quota is full
        NotWritable, // the folder or file refuses writes (permissions, a read-only file system)
    };

    ResultKind Result = ResultKind::ConnectionError;
    StorageFailure Storage = StorageFailure::None; // with DataProcessingError only
    long ResponseCode = 0;                         // HTTP status; 0 for file:// or when no response arrived.
    std::vector<std::uint8_t> Body;                // Get only; a download's bytes are in its file.
    std::uint64_t ReceivedBytes = 0;               // body bytes received (Get and Download).
    std::string Error;                             // readable reason when Result is not Success.

    bool Succeeded() const { return Result == ResultKind::Success; }
    std::string_view Text() const { return {reinterpret_cast<const char*>(Body.data()), Body.size()}; }
};

std::string_view ToString(HttpResponse::ResultKind kind);
// What an errno of a failed write, open or rename of a download's file means for the user.
HttpResponse::StorageFailure StorageFailureOf(int error);

// The URL as it may appear in a log: scheme, host, port and path; no user, password, query or
// fragment, since those are where tokens live.
std::string RedactUrl(std::string_view url);

class HttpClient
{
public:
    struct Options
    {
        // Limit on establishing a connection (DNS, TCP, TLS). Zero means curl's default.
        std::chrono::seconds ConnectTimeout{30};
        // A transfer that receives nothing for this long fails as a connection error (and is
        // retried like one). It is not a total time limit: a slow but moving download goes on.
        // Zero disables it.
        std::chrono::milliseconds StallTimeout{std::chrono::seconds(15)};
        // Transient failures (nothing came back, the connection dropped or stalled, HTTP 408, 429
        // or 5xx) are tried again this many times before the caller hears of them, after
        // RetryBackoff, then twice that, and so on. A download picks up from the bytes it already
        // has with a range request; a server that answers with the whole body starts it over, and
        // one that answers with a range starting elsewhere gets one more request, for the whole
        // body, the kept bytes dropped (retrying the range would meet the same answer).
        int Retries = 3;
        std::chrono::milliseconds RetryBackoff{500};
        // A Get whose body would grow beyond this fails as a data error instead of eating memory.
        std::uint64_t MaxBodyBytes = 256ull << 20;
        // fsync a download before it is renamed into place, so a crash never leaves a complete
        // looking but empty file at the destination.
        bool SyncDownloads = true;
        // curl's receive buffer: the most one write callback carries. Larger means fewer callbacks
        // on fast links (see bench/net); curl caps it at 10 MiB.
        long ReceiveBufferBytes = 512 * 1024;
    };

    using Callback = std::function<void(HttpResponse)>;
    // (downloaded bytes, total bytes). Total is the announced size, else the expected size, else 0.
    using ProgressCallback = std::function<void(std::uint64_t, std::uint64_t)>;

    struct Transfer;
    class Worker;

    // Owns one request. Destroying or cancelling it stops the transfer; its callbacks never run
    // afterwards. Move-only.
    class Request
    {
    public:
        Request() = default;
        Request(Request&& other) noexcept = default;
        Request& operator=(Request&& other) noexcept;
        Request(const Request&) = delete;
        Request& operator=(const Request&) = delete;
        ~Request();

        void Cancel();
        // True from the call until its completion callback has run or it was cancelled.
        bool IsPending() const;

    private:
        friend class HttpClient;
        explicit Request(std::shared_ptr<Transfer> transfer) : m_Transfer(std::move(transfer)) {}
        std::shared_ptr<Transfer> m_Transfer;
    };

    HttpClient();
    explicit HttpClient(Options options);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // GET into memory; `done` runs on the frame thread.
    [[nodiscard]] Request Get(std::string url, Callback done);

    // Streams the body into a temporary file beside `destination` and, on success only, renames it
    // over `destination` atomically: the destination either keeps its old content or holds the
    // complete new body. With `expectedSize`, any other received size is a DataProcessingError.
    // `progress` runs on the frame thread, coalesced to at most one call per drained frame; it
    // only goes back when a server ignores a resume and sends from the start, and its last call
    // before a success reports (size, size).
    //
    // With a `partial` path the body collects there instead, and a failed download leaves what
    // arrived in it: a later Download with the same partial path asks only for the rest. The
    // bytes are not checked here; a caller that resumes must verify the whole file.
    [[nodiscard]] Request Download(std::string url, std::filesystem::path destination,
                                   std::optional<std::uint64_t> expectedSize, ProgressCallback progress,
                                   Callback done, std::filesystem::path partial = {});

    // GET on the calling thread, no queue involved; for tools and tests. Any thread.
    HttpResponse GetBlocking(const std::string& url);

private:
    Options m_Options;
    std::shared_ptr<Worker> m_Worker;
};

// The retry policy every HTTP backend follows (see Options): whether an answer with this status is
// worth another attempt (408, 429 and 5xx), and the wait before the attempt after `attempts` made.
bool IsTransientHttpStatus(long status);
std::chrono::milliseconds RetryDelayAfter(const HttpClient::Options& options, int attempts);
} // namespace platform
