/*
 * Runs GET and download requests through libcurl and hands the results back to the frame thread.
 * Get and Download fill in a Transfer and submit it to the Worker, whose loop prepares it, adds it
 * to the multi handle and lets Finish turn curl's verdict into an HttpResponse. Body bytes pass
 * through Receive, which enforces the size limits and stores them in memory or in the download's
 * file. Plain Transfer fields belong to one thread at a time, while cancellation, progress and
 * client lifetime cross threads in atomics. GetBlocking takes the same Prepare, Receive and Finish
 * steps on the caller's thread, without the worker.
 */
#include "platform/net/HttpClient.h"

#include "platform/device/Assert.h"
#include "platform/device/Log.h"
#include "platform/net/DownloadFile.h"
#include "platform/scene/MainThreadQueue.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <curl/curl.h>
#include <fmt/format.h>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace platform
{
namespace
{
// Declared long because curl_easy_setopt is variadic and reads this option as a long. A sixth
// redirect ends the transfer with CURLE_TOO_MANY_REDIRECTS, which Classify reports as a
// ProtocolError.
constexpr long MaxRedirects = 5;

// The function-local static makes the first caller run the initialisation while concurrent callers
// wait for it. A failure is logged and remembered, not tried again.
void InitialiseCurlOnce()
{
    // Once per process, before the first worker starts; never undone, since other clients may
    // still be running during static destruction.
    static const bool initialised = []
    {
        const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (result != CURLE_OK)
        {
            Log().error("curl_global_init failed: {}", curl_easy_strerror(result));
        }
        return result == CURLE_OK;
    }();
    (void)initialised;
}

// Used by Finish only when no WriteFailure text explains the stop. With CURLOPT_FAILONERROR set, a
// 404 arrives here as CURLE_HTTP_RETURNED_ERROR and so becomes a ProtocolError.
HttpResponse::ResultKind Classify(CURLcode code)
{
    using Kind = HttpResponse::ResultKind;
    switch (code)
    {
    case CURLE_OK:
        return Kind::Success;
    // The other end is there and answered, but not with the content.
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_NOT_BUILT_IN:
    case CURLE_FILE_COULDNT_READ_FILE:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_HTTP_RETURNED_ERROR:
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_LOGIN_DENIED:
    case CURLE_RANGE_ERROR:
        return Kind::ProtocolError;
    // Bytes arrived but could not be taken in.
    case CURLE_WRITE_ERROR:
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_OUT_OF_MEMORY:
        return Kind::DataProcessingError;
    // Refused, unresolvable, timed out, dropped, TLS failures and anything unknown: retrying later
    // is the only remedy, which is what a connection error tells the caller.
    default:
        return Kind::ConnectionError;
    }
}

// The local path a file:// URL names, percent-decoded; empty when it cannot be parsed.
std::filesystem::path FileUrlPath(const char* url)
{
    std::filesystem::path result;
    CURLU* parsed = curl_url();
    if (parsed == nullptr)
    {
        return result;
    }
    char* path = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, url, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_PATH, &path, CURLU_URLDECODE) == CURLUE_OK)
    {
        result = path;
    }
    curl_free(path);
    curl_url_cleanup(parsed);
    return result;
}
} // namespace

std::string_view ToString(HttpResponse::ResultKind kind)
{
    switch (kind)
    {
    case HttpResponse::ResultKind::Success:
        return "Success";
    case HttpResponse::ResultKind::ConnectionError:
        return "ConnectionError";
    case HttpResponse::ResultKind::ProtocolError:
        return "ProtocolError";
    case HttpResponse::ResultKind::DataProcessingError:
        return "DataProcessingError";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler that
    // checks enum switches can point out a kind added later.
    return "Unknown";
}

std::string RedactUrl(std::string_view url)
{
    // curl needs a terminated string, which a string_view does not promise.
    const std::string text(url);
    // Returned on every failure below, so a URL that cannot be taken apart is not logged in its
    // raw form.
    std::string result = "<unparsed url>";
    CURLU* parsed = curl_url();
    if (parsed == nullptr)
    {
        return result;
    }
    // Non-standard schemes are accepted so a refused ftp:// URL still logs readably.
    if (curl_url_set(parsed, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK)
    {
        curl_url_set(parsed, CURLUPART_USER, nullptr, 0);
        curl_url_set(parsed, CURLUPART_PASSWORD, nullptr, 0);
        curl_url_set(parsed, CURLUPART_OPTIONS, nullptr, 0);
        curl_url_set(parsed, CURLUPART_QUERY, nullptr, 0);
        curl_url_set(parsed, CURLUPART_FRAGMENT, nullptr, 0);
        char* clean = nullptr;
        if (curl_url_get(parsed, CURLUPART_URL, &clean, 0) == CURLUE_OK)
        {
            result = clean;
        }
        curl_free(clean);
    }
    curl_url_cleanup(parsed);
    return result;
}

// One request. Shared by its Request handle, the worker while it runs, and the functions posted to
// the frame thread; whichever lets go last frees it.
struct HttpClient::Transfer : std::enable_shared_from_this<HttpClient::Transfer>
{
    // Fixed at creation.
    std::string Url;
    // A copy, so the transfer does not depend on the client's own options while the worker reads
    // them.
    HttpClient::Options Settings;
    bool IsDownload = false;
    std::filesystem::path Destination;
    std::optional<std::uint64_t> ExpectedSize;
    bool WantsProgress = false;
    std::shared_ptr<std::atomic<bool>> ClientAlive; // false once the client is being destroyed
    // Weak, so a Request handle that outlives its client does not keep the worker alive. It stays
    // empty for GetBlocking.
    std::weak_ptr<Worker> Owner;

    // Any thread. Cancelling takes SettleLock, and the final rename happens under it only when not
    // cancelled: once Cancel returns, a download's destination either already exists (the caller
    // may delete it) or never will.
    std::mutex SettleLock;
    // The worker also reads this without SettleLock to stop early. Only the decision to move the
    // file into place needs the lock.
    std::atomic<bool> Cancelled{false};
    std::atomic<std::uint64_t> ProgressNow{0};
    std::atomic<std::uint64_t> ProgressTotal{0};
    std::atomic<bool> ProgressPosted{false};

    // Frame thread only.
    Callback Done;
    ProgressCallback Progress;
    // Set just before the completion callback runs. It is a plain bool, so Deliverable, which
    // reads it, belongs on the frame thread too.
    bool Finished = false;
    std::uint64_t LastReportedNow = 0;
    std::uint64_t LastReportedTotal = 0;
    // Separates "nothing reported yet" from a report of (0, 0), so an empty download still gets
    // its one progress call.
    bool ReportedAny = false;

    // The thread running the transfer only (the worker, or the caller of GetBlocking).
    CURL* Easy = nullptr;
    // curl writes into this buffer through a raw pointer, so it has to stay at the same address
    // for as long as Easy exists.
    char ErrorBuffer[CURL_ERROR_SIZE] = {};
    std::vector<std::uint8_t> Body;
    std::uint64_t Received = 0;
    bool BodyStarted = false;
    std::string WriteFailure; // why our write callback stopped the transfer
    DownloadFile File; // downloads only

    // Frees a handle that Complete or Abandon did not, as after a failed Prepare or a GetBlocking.
    // Those two set Easy to null, which prevents a second cleanup.
    ~Transfer()
    {
        if (Easy != nullptr)
        {
            curl_easy_cleanup(Easy);
        }
    }

    // The single gate for both kinds of callback. It is checked when the posted function runs, not
    // when it is posted, so a cancel in between still suppresses the call.
    bool Deliverable() const { return !Cancelled.load() && ClientAlive->load() && !Finished; }

    // Creates the easy handle and, for a download, the temporary file. On failure the response
    // says why.
    bool Prepare(HttpResponse& failure)
    {
        // The file comes first, so a download with nowhere to write fails before any request is
        // made.
        if (IsDownload && !File.Open(Destination, Settings.SyncDownloads, failure.Error))
        {
            failure.Result = HttpResponse::ResultKind::DataProcessingError;
            return false;
        }
        Easy = curl_easy_init();
        if (Easy == nullptr)
        {
            failure.Result = HttpResponse::ResultKind::DataProcessingError;
            failure.Error = "curl_easy_init failed";
            return false;
        }
        // Restricting schemes is a safety property, so a curl that refuses the restriction does
        // not get to run the request.
        if (curl_easy_setopt(Easy, CURLOPT_PROTOCOLS_STR, "http,https,file") != CURLE_OK ||
            curl_easy_setopt(Easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") != CURLE_OK)
        {
            failure.Result = HttpResponse::ResultKind::ProtocolError;
            failure.Error = "this libcurl cannot restrict URL schemes";
            return false;
        }
        curl_easy_setopt(Easy, CURLOPT_URL, Url.c_str());
        curl_easy_setopt(Easy, CURLOPT_PRIVATE, this);
        // Keeps curl from using signals for its timeouts, which would not work properly in a
        // process with several threads.
        curl_easy_setopt(Easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(Easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(Easy, CURLOPT_MAXREDIRS, MaxRedirects);
        // Error bodies never reach the write callback, so a 404 page cannot land in a download.
        curl_easy_setopt(Easy, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(Easy, CURLOPT_ERRORBUFFER, ErrorBuffer);
        curl_easy_setopt(Easy, CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
        // curl keeps this pointer and passes it to OnWrite, so a Transfer must not move once it is
        // prepared.
        curl_easy_setopt(Easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(Easy, CURLOPT_BUFFERSIZE, Settings.ReceiveBufferBytes);
        curl_easy_setopt(Easy, CURLOPT_USERAGENT, "paperdoll");
        if (Settings.ConnectTimeout.count() > 0)
        {
            curl_easy_setopt(Easy, CURLOPT_CONNECTTIMEOUT,
                             static_cast<long>(Settings.ConnectTimeout.count()));
        }
        if (Settings.StallTimeout.count() > 0)
        {
            curl_easy_setopt(Easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(Easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(Settings.StallTimeout.count()));
        }
        // Lets curl refuse an oversized announced body before any of it arrives.
        const std::uint64_t limit = ExpectedSize ? *ExpectedSize : (IsDownload ? 0 : Settings.MaxBodyBytes);
        // Zero means no limit is given to curl: a download without an expected size is unbounded.
        // With an expected size of 0 curl gets no limit either, but Receive rejects the first byte
        // because 0 + 1 > 0.
        if (limit > 0)
        {
            curl_easy_setopt(Easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit));
        }
        return true;
    }

    // curl treats any return value other than the byte count as a failed write and ends the
    // transfer with CURLE_WRITE_ERROR. For an empty chunk success also returns 0, which then
    // equals the count and stops nothing.
    static size_t OnWrite(char* data, size_t size, size_t count, void* user)
    {
        const size_t bytes = size * count;
        return static_cast<Transfer*>(user)->Receive(reinterpret_cast<const std::uint8_t*>(data), bytes)
                   ? bytes
                   : 0;
    }

    bool Receive(const std::uint8_t* data, size_t size)
    {
        if (Cancelled.load())
        {
            // WriteFailure stays empty here. The result does not matter, since Deliverable turns
            // down a cancelled transfer.
            return false;
        }
        if (!BodyStarted && !BeginBody())
        {
            return false;
        }
        // Checked before anything is stored, so surplus bytes never reach the file. With 1000
        // bytes expected and 900 received, a chunk of 200 would make 1100 and is refused whole.
        if (ExpectedSize && Received + size > *ExpectedSize)
        {
            WriteFailure = fmt::format("received more than the expected {} bytes", *ExpectedSize);
            return false;
        }
        if (IsDownload)
        {
            if (!File.Append(data, size, WriteFailure))
            {
                return false;
            }
        }
        else
        {
            // Enforced on the bytes themselves, because a server may announce no size or a wrong
            // one. Appending this chunk must not take Body past the limit.
            if (Received + size > Settings.MaxBodyBytes)
            {
                WriteFailure = fmt::format("body larger than {} bytes", Settings.MaxBodyBytes);
                return false;
            }
            Body.insert(Body.end(), data, data + size);
        }
        Received += size;
        if (WantsProgress)
        {
            PublishProgress(Received, ProgressTotal.load());
        }
        return true;
    }

    // First body bytes: the headers are complete, so the announced size is known.
    bool BeginBody()
    {
        BodyStarted = true;
        // curl reports -1 when the server announced no length. The size checks then fall to
        // Receive and Finish.
        curl_off_t announced = -1;
        curl_easy_getinfo(Easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        // Fails a wrong file on its first chunk instead of after the whole transfer.
        if (ExpectedSize && announced >= 0 && static_cast<std::uint64_t>(announced) != *ExpectedSize)
        {
            WriteFailure =
                fmt::format("the announced size is {} bytes, {} were expected", announced, *ExpectedSize);
            return false;
        }
        // Reserves once to avoid regrowing Body, but only within MaxBodyBytes, so an enormous
        // announced length cannot cause an enormous allocation.
        if (!IsDownload && announced > 0 && static_cast<std::uint64_t>(announced) <= Settings.MaxBodyBytes)
        {
            Body.reserve(static_cast<size_t>(announced));
        }
        // With an expected size the total was already set by Download, and the announced size has
        // just been checked against it.
        if (!ExpectedSize && announced > 0)
        {
            ProgressTotal.store(static_cast<std::uint64_t>(announced));
        }
        return true;
    }

    // Worker side of progress: the numbers go into atomics and at most one delivery is queued at a
    // time; the delivery reads the latest numbers when it runs, which coalesces to one per frame.
    void PublishProgress(std::uint64_t now, std::uint64_t total)
    {
        ProgressNow.store(now);
        ProgressTotal.store(total);
        // The exchange returns the old value: true means a delivery is already queued and will
        // pick up the numbers stored above, so storing must come first. The posted function holds
        // a shared_ptr, which requires a Transfer owned by one; GetBlocking's stack object never
        // gets here because its WantsProgress stays false.
        if (!ProgressPosted.exchange(true))
        {
            MainThreadQueue::Instance().Post([self = shared_from_this()] { self->DeliverProgress(); });
        }
    }

    void DeliverProgress()
    {
        // Cleared before reading, so numbers stored after this read queue a fresh delivery.
        ProgressPosted.store(false);
        const std::uint64_t now = ProgressNow.load();
        const std::uint64_t total = ProgressTotal.load();
        // A queued delivery can find the numbers of the previous one, for instance when the last
        // chunk and the final report carry the same size. Such repeats are dropped.
        if (!Deliverable() || !Progress ||
            (ReportedAny && now == LastReportedNow && total == LastReportedTotal))
        {
            return;
        }
        ReportedAny = true;
        LastReportedNow = now;
        LastReportedTotal = total;
        Progress(now, total);
    }

    void DeliverCompletion(HttpResponse response)
    {
        if (!Deliverable())
        {
            return;
        }
        // Set before the callback runs, so IsPending is already false inside it, and a Cancel made
        // there only lets go of the handle.
        Finished = true;
        Progress = nullptr;
        // Moved to a local, so the callback and what it captured stay alive during the call and
        // are released right after it, even if the Request is destroyed meanwhile.
        Callback done = std::move(Done);
        Done = nullptr;
        if (done)
        {
            done(std::move(response));
        }
    }

    // Turns curl's verdict and what we saw into the response; settles the download's file.
    HttpResponse Finish(CURLcode code)
    {
        // The handle must still exist here, since the status, scheme and effective URL are read
        // from it. Both callers clean it up only afterwards.
        HttpResponse response;
        response.ReceivedBytes = Received;
        curl_easy_getinfo(Easy, CURLINFO_RESPONSE_CODE, &response.ResponseCode);
        const char* scheme = nullptr;
        curl_easy_getinfo(Easy, CURLINFO_SCHEME, &scheme);
        // Both spellings are compared because curl versions differ in the case they report. A null
        // scheme counts as neither file nor HTTP.
        const bool isFile =
            scheme != nullptr && (std::strcmp(scheme, "FILE") == 0 || std::strcmp(scheme, "file") == 0);
        const bool isHttp = scheme != nullptr && !isFile;

        // Bytes may still be buffered when curl is done, so a full disk can show up only now.
        // Replacing the code makes the response fail even if Flush left no text.
        if (code == CURLE_OK && IsDownload && !File.Flush(WriteFailure))
        {
            code = CURLE_WRITE_ERROR;
        }

        // Tested first because curl only knows that the write callback refused the data;
        // WriteFailure holds the actual reason.
        if (!WriteFailure.empty())
        {
            response.Result = HttpResponse::ResultKind::DataProcessingError;
            response.Error = WriteFailure;
        }
        else if (code != CURLE_OK)
        {
            response.Result = Classify(code);
            response.Error = fmt::format("curl {}: {}", static_cast<int>(code),
                                         ErrorBuffer[0] != '\0' ? ErrorBuffer : curl_easy_strerror(code));
        }
        else if (isHttp && response.ResponseCode >= 400)
        {
            // A second check behind CURLOPT_FAILONERROR, which normally ends such a transfer with
            // an error code of its own.
            response.Result = HttpResponse::ResultKind::ProtocolError;
            response.Error = fmt::format("HTTP {}", response.ResponseCode);
        }
        else if (isFile && Received == 0 && IsDirectoryUrl())
        {
            // curl "reads" a directory as an empty file; an empty body here would look like content.
            response.Result = HttpResponse::ResultKind::ProtocolError;
            response.Error = "the file URL names a directory";
        }
        else if (ExpectedSize && Received != *ExpectedSize)
        {
            // Only a short body gets this far, since Receive already refused a long one. An
            // example is 600 of 1000 expected bytes from a server that announced no length, or an
            // empty body, for which BeginBody never ran.
            response.Result = HttpResponse::ResultKind::DataProcessingError;
            response.Error = fmt::format("received {} bytes, {} were expected", Received, *ExpectedSize);
        }
        else
        {
            response.Result = HttpResponse::ResultKind::Success;
        }

        if (IsDownload)
        {
            // Has to run before the success test below, because closing or moving the file can
            // still turn a success into a failure.
            SettleFile(response);
        }
        if (response.Succeeded())
        {
            response.Body = std::move(Body);
            Log().debug("GET {}: {} bytes", RedactUrl(Url), Received);
        }
        else
        {
            Body.clear();
            Log().warn("GET {} failed: {}: {}", RedactUrl(Url), ToString(response.Result), response.Error);
        }
        return response;
    }

    bool IsDirectoryUrl() const
    {
        const char* effective = nullptr;
        curl_easy_getinfo(Easy, CURLINFO_EFFECTIVE_URL, &effective);
        const std::filesystem::path path = FileUrlPath(effective != nullptr ? effective : Url.c_str());
        // The error_code overload does not throw. A path that cannot be examined counts as not
        // being a directory.
        std::error_code ignored;
        return !path.empty() && std::filesystem::is_directory(path, ignored);
    }

    // A download's file goes into place only on success and only when not cancelled.
    void SettleFile(HttpResponse& response)
    {
        if (!response.Succeeded())
        {
            File.Discard();
            return;
        }
        // Done before taking SettleLock, so a Cancel on the frame thread waits at most for the
        // move and not for the file to be closed.
        if (!File.Close(response.Error))
        {
            response.Result = HttpResponse::ResultKind::DataProcessingError;
            return;
        }
        std::lock_guard settle(SettleLock);
        if (Cancelled.load())
        {
            // The caller does not hear of this result, because Deliverable is false once Cancelled
            // is set. It serves the log line and keeps Finish from treating the download as a
            // success.
            response.Result = HttpResponse::ResultKind::ConnectionError;
            response.Error = "cancelled";
            File.Discard();
            return;
        }
        if (!File.MoveIntoPlace(response.Error))
        {
            response.Result = HttpResponse::ResultKind::DataProcessingError;
        }
    }
};

// Owns the curl multi handle and the worker thread that drives it.
class HttpClient::Worker
{
public:
    // The flag is shared with each transfer and not read through the worker, so functions still
    // queued on the frame thread can check it after the worker is gone. The thread starts last,
    // when the multi handle it uses exists.
    Worker() : m_Alive(std::make_shared<std::atomic<bool>>(true))
    {
        InitialiseCurlOnce();
        m_Multi = curl_multi_init();
        PD_ASSERT(m_Multi != nullptr, "curl_multi_init failed; is libcurl usable on this machine?");
        m_Thread = std::thread([this] { Run(); });
    }

    ~Worker() { Shutdown(); }

    const std::shared_ptr<std::atomic<bool>>& Alive() const { return m_Alive; }

    // Any fields the worker reads must be set before this call, since the transfer may start at
    // once. The wake-up ends the worker's poll, which could otherwise delay the start by up to a
    // second.
    void Submit(std::shared_ptr<Transfer> transfer)
    {
        std::lock_guard lock(m_Lock);
        m_Incoming.push_back(std::move(transfer));
        if (m_Multi != nullptr)
        {
            curl_multi_wakeup(m_Multi);
        }
    }

    void Wake()
    {
        std::lock_guard lock(m_Lock);
        if (m_Multi != nullptr)
        {
            curl_multi_wakeup(m_Multi);
        }
    }

    // Cancels everything: nothing posted earlier is delivered after this returns.
    void Shutdown()
    {
        // Cleared before waiting for the worker, so whatever it still posts while stopping is
        // turned down by Deliverable.
        m_Alive->store(false);
        {
            std::lock_guard lock(m_Lock);
            // A second call ends here: the client's destructor shuts the worker down first, and
            // ~Worker calls this again.
            if (m_Multi == nullptr)
            {
                return;
            }
            m_Stopping = true;
            curl_multi_wakeup(m_Multi);
        }
        // Joined without holding m_Lock, because Run takes that lock on each turn and would
        // otherwise never reach its stop check.
        m_Thread.join();
        std::lock_guard lock(m_Lock);
        curl_multi_cleanup(m_Multi);
        m_Multi = nullptr;
        // Transfers submitted but never picked up by Run have no curl handle yet, so dropping them
        // is enough.
        m_Incoming.clear();
    }

private:
    // The loop uses m_Multi without the lock: it is set before the thread starts and cleared only
    // after the join. Each turn takes in new transfers, drops cancelled ones, lets curl work,
    // completes what has ended and then sleeps.
    void Run()
    {
        pthread_setname_np(pthread_self(), "http");
        std::vector<std::shared_ptr<Transfer>> active;
        std::vector<std::shared_ptr<Transfer>> incoming;
        while (true)
        {
            {
                std::lock_guard lock(m_Lock);
                if (m_Stopping)
                {
                    break;
                }
                // Only the swap happens under the lock. Starting a transfer opens files, and
                // Submit on the frame thread should not wait for that.
                incoming.swap(m_Incoming);
            }
            for (auto& transfer : incoming)
            {
                Start(std::move(transfer), active);
            }
            // The loop above left moved-from null pointers behind. Without this, the next swap
            // would put them into m_Incoming, and a later turn would pass them to Start.
            incoming.clear();
            // Comes before curl_multi_perform, so a transfer already cancelled does no further
            // network or file work.
            DropCancelled(active);

            int running = 0;
            curl_multi_perform(m_Multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(m_Multi, &left))
            {
                if (message->msg == CURLMSG_DONE)
                {
                    Complete(message->easy_handle, message->data.result, active);
                }
            }
            // Sleeps until a socket is ready, a curl timer is due, a wake-up arrives or a second
            // passes. A wake-up sent before the poll begins is remembered by curl and ends it at
            // once, so a Submit or Cancel made during this turn is not missed.
            curl_multi_poll(m_Multi, nullptr, 0, 1000, nullptr);
        }
        // Runs on the worker before the thread ends, because the easy handles have to leave the
        // multi handle before Shutdown cleans it up.
        for (auto& transfer : active)
        {
            Abandon(*transfer);
        }
    }

    void Start(std::shared_ptr<Transfer> transfer, std::vector<std::shared_ptr<Transfer>>& active)
    {
        if (transfer->Cancelled.load())
        {
            return;
        }
        HttpResponse failure;
        if (!transfer->Prepare(failure) || curl_multi_add_handle(m_Multi, transfer->Easy) != CURLM_OK)
        {
            // An empty error means Prepare succeeded and adding the handle was what failed.
            if (failure.Error.empty())
            {
                failure.Result = HttpResponse::ResultKind::DataProcessingError;
                failure.Error = "curl_multi_add_handle failed";
            }
            Log().warn("GET {} failed: {}: {}", RedactUrl(transfer->Url), ToString(failure.Result),
                       failure.Error);
            transfer->File.Discard();
            // Failures at the start also go through the queue, so the callback does not run inside
            // Get or Download, before the caller holds the Request.
            Post(std::move(transfer), std::move(failure));
            return;
        }
        active.push_back(std::move(transfer));
    }

    // Nothing is posted for these transfers: Cancel has already released their callbacks.
    void DropCancelled(std::vector<std::shared_ptr<Transfer>>& active)
    {
        std::erase_if(active,
                      [this](const std::shared_ptr<Transfer>& transfer)
                      {
                          if (!transfer->Cancelled.load())
                          {
                              return false;
                          }
                          Abandon(*transfer);
                          return true;
                      });
    }

    // The caller passes the handle and result by value, which matters because removing the handle
    // invalidates the CURLMsg they came from.
    void Complete(CURL* easy, CURLcode code, std::vector<std::shared_ptr<Transfer>>& active)
    {
        const auto found =
            std::find_if(active.begin(), active.end(),
                         [easy](const std::shared_ptr<Transfer>& t) { return t->Easy == easy; });
        if (found == active.end())
        {
            return;
        }
        // Moved out before the erase, so the transfer survives leaving the list until Post hands
        // it to the frame thread.
        std::shared_ptr<Transfer> transfer = std::move(*found);
        active.erase(found);
        curl_multi_remove_handle(m_Multi, easy);
        HttpResponse response = transfer->Finish(code);
        curl_easy_cleanup(transfer->Easy);
        transfer->Easy = nullptr;
        Post(std::move(transfer), std::move(response));
    }

    // Worker thread only, for a transfer that is in the multi handle. curl wants a handle removed
    // from the multi before it is cleaned up.
    void Abandon(Transfer& transfer)
    {
        curl_multi_remove_handle(m_Multi, transfer.Easy);
        curl_easy_cleanup(transfer.Easy);
        transfer.Easy = nullptr;
        transfer.File.Discard();
    }

    static void Post(std::shared_ptr<Transfer> transfer, HttpResponse response)
    {
        // Queued ahead of the completion, so a successful download reports (size, size) first,
        // even when the server never announced a total. If a delivery is already waiting, it picks
        // up these final numbers.
        if (transfer->WantsProgress && response.Succeeded())
        {
            transfer->PublishProgress(response.ReceivedBytes, response.ReceivedBytes);
        }
        MainThreadQueue::Instance().Post(
            [transfer = std::move(transfer), response = std::move(response)]() mutable
            { transfer->DeliverCompletion(std::move(response)); });
    }

    std::shared_ptr<std::atomic<bool>> m_Alive;
    std::mutex m_Lock; // guards m_Incoming, m_Stopping and the lifetime of m_Multi for wake-ups
    std::vector<std::shared_ptr<Transfer>> m_Incoming;
    bool m_Stopping = false;
    CURLM* m_Multi = nullptr;
    std::thread m_Thread;
};

HttpClient::Request& HttpClient::Request::operator=(Request&& other) noexcept
{
    // Without this test, assigning a request to itself would cancel it.
    if (this != &other)
    {
        // The request held so far is cancelled, not left running without a handle.
        Cancel();
        m_Transfer = std::move(other.m_Transfer);
    }
    return *this;
}

HttpClient::Request::~Request()
{
    Cancel();
}

void HttpClient::Request::Cancel()
{
    if (!m_Transfer)
    {
        return;
    }
    // Once the completion has been delivered there is nothing to stop, and a finished download
    // keeps its file.
    if (!m_Transfer->Finished)
    {
        {
            // If the worker is moving the file right now, this waits for it. Otherwise SettleFile
            // will see the flag and discard the file.
            std::lock_guard settle(m_Transfer->SettleLock);
            m_Transfer->Cancelled.store(true);
        }
        // Captured state goes now, on the frame thread, not whenever the worker lets go.
        m_Transfer->Done = nullptr;
        m_Transfer->Progress = nullptr;
        if (auto worker = m_Transfer->Owner.lock())
        {
            // Lets DropCancelled run promptly, closing the connection and discarding the file,
            // instead of after the poll times out.
            worker->Wake();
        }
    }
    m_Transfer.reset();
}

// Also false once the client is being destroyed, although the completion callback never ran in
// that case.
bool HttpClient::Request::IsPending() const
{
    return m_Transfer && m_Transfer->Deliverable();
}

HttpClient::HttpClient() : HttpClient(Options{}) {}

HttpClient::HttpClient(Options options) : m_Options(options), m_Worker(std::make_shared<Worker>()) {}

HttpClient::~HttpClient()
{
    // Called outright, so that cancelling and joining happen here and do not depend on who holds
    // the last reference to the worker.
    m_Worker->Shutdown();
}

HttpClient::Request HttpClient::Get(std::string url, Callback done)
{
    auto transfer = std::make_shared<Transfer>();
    transfer->Url = std::move(url);
    transfer->Settings = m_Options;
    transfer->ClientAlive = m_Worker->Alive();
    transfer->Owner = m_Worker;
    transfer->Done = std::move(done);
    // Submits a copy of the pointer: the worker and the returned handle share the transfer.
    // Everything above must be set by now, since the worker may read it immediately.
    m_Worker->Submit(transfer);
    return Request(std::move(transfer));
}

HttpClient::Request HttpClient::Download(std::string url, std::filesystem::path destination,
                                         std::optional<std::uint64_t> expectedSize, ProgressCallback progress,
                                         Callback done)
{
    auto transfer = std::make_shared<Transfer>();
    transfer->Url = std::move(url);
    transfer->Settings = m_Options;
    transfer->IsDownload = true;
    transfer->Destination = std::move(destination);
    transfer->ExpectedSize = expectedSize;
    // Gives progress calls a total from the first chunk on. It is 0 without an expected size,
    // until BeginBody learns the announced one.
    transfer->ProgressTotal.store(expectedSize.value_or(0));
    transfer->WantsProgress = static_cast<bool>(progress);
    transfer->ClientAlive = m_Worker->Alive();
    transfer->Owner = m_Worker;
    transfer->Progress = std::move(progress);
    transfer->Done = std::move(done);
    m_Worker->Submit(transfer);
    return Request(std::move(transfer));
}

// The Transfer lives on the stack, which works because nothing is posted and shared_from_this is
// never called. Its destructor frees the curl handle, and curl_easy_perform delivers the body to
// the same Receive with the same MaxBodyBytes limit.
HttpResponse HttpClient::GetBlocking(const std::string& url)
{
    Transfer transfer;
    transfer.Url = url;
    transfer.Settings = m_Options;
    transfer.ClientAlive = m_Worker->Alive();
    HttpResponse failure;
    if (!transfer.Prepare(failure))
    {
        return failure;
    }
    return transfer.Finish(curl_easy_perform(transfer.Easy));
}
} // namespace platform
