// The HttpClient of the browser build, over the page's own HTTP stack (emscripten's fetch, an
// XMLHttpRequest underneath). The browser runs the requests and calls back on the page's one
// thread between frames; results still reach the caller through MainThreadQueue, in a frame, as
// on the desktop. The request's behaviour is the desktop's: the same result kinds, retries of
// transient failures with the same back-off, a stall timeout, a download that resumes from its
// partial file with a Range request and goes into place only when complete.
//
// The browser hands a body over whole when it has arrived, so a download's bytes reach its file
// at the end of each attempt; progress still comes as the bytes arrive.

#include "platform/device/DownloadFile.h"
#include "platform/device/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/scene/MainThreadQueue.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/fetch.h>
#include <fmt/format.h>
#include <vector>

namespace platform
{
namespace
{
// emscripten_fetch_close reports a request it stops in flight with this status.
constexpr unsigned short ClosedInFlight = 0xFFFF;

double NowMs()
{
    return emscripten_get_now();
}

// Status 0 means that no HTTP answer came, which is also what CheckStall reports. A 503 is tried
// again, while a 404 is final.
bool IsRetriedStatus(unsigned short status)
{
    return status == 0 || status == 408 || status == 429 || (status >= 500 && status < 600);
}

// The first byte of a "Content-Range: bytes START-END/TOTAL" among raw response headers; -1 without one.
long long ContentRangeStart(emscripten_fetch_t* fetch)
{
    const size_t length = emscripten_fetch_get_response_headers_length(fetch);
    if (length == 0)
        return -1;
    std::string headers(length, '\0');
    emscripten_fetch_get_response_headers(fetch, headers.data(), headers.size());
    // Header names may come in any case, so everything is lowered before the search.
    for (char& c : headers)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto at = headers.find("content-range:");
    if (at == std::string::npos)
        return -1;
    const auto digits = headers.find_first_of("0123456789", at);
    const auto lineEnd = headers.find('\n', at);
    // Digits past the line's end belong to another header. "content-range: bytes 500-999/1000"
    // gives 500.
    if (digits == std::string::npos || (lineEnd != std::string::npos && digits > lineEnd))
        return -1;
    return std::strtoll(headers.c_str() + digits, nullptr, 10);
}
} // namespace

// What every request of a client shares: whether the client is alive, and the requests in flight,
// which its destruction stops.
class HttpClient::Worker
{
public:
    bool Alive = true;
    // Weak, so the list keeps no transfer alive; expired entries are erased when the next request
    // is made.
    std::vector<std::weak_ptr<Transfer>> InFlight;
};

// One request over all its attempts. Start launches an attempt, the static Fetch callbacks bring
// its end to OnSuccess or OnFailure, and these either start again or call Complete, which posts
// the result for DeliverCompletion. Request, Self and the posted deliveries share ownership.
struct HttpClient::Transfer : std::enable_shared_from_this<HttpClient::Transfer>
{
    std::string Url;
    HttpClient::Options Settings;
    bool IsDownload = false;
    std::filesystem::path Destination;
    std::filesystem::path Partial;
    std::optional<std::uint64_t> ExpectedSize;
    std::weak_ptr<Worker> Owner;
    Callback Done;
    ProgressCallback Progress;

    // Set by Request::Cancel or by the client's destruction; no callback is delivered afterwards.
    bool Cancelled = false;
    bool Finished = false;
    // Held while the browser or a timer may call back, so the transfer outlives its Request.
    std::shared_ptr<Transfer> Self;
    // Set only while an attempt is in flight; null during a back-off wait and once the attempt has
    // ended.
    emscripten_fetch_t* Fetch = nullptr;
    bool Closing = false;       // our own emscripten_fetch_close is running
    bool Starting = false;      // inside emscripten_fetch, which may end the attempt before it returns
    bool EndedStarting = false; // it did: the handle it returns is already closed
    long StallTimer = 0;
    long RetryTimer = 0;
    double LastActivity = 0;
    // Counts the retries made, so it is 0 during the first attempt. Fetching the whole body after
    // a wrong range does not add to it.
    int Attempt = 0;
    bool RefetchedWhole = false;
    DownloadFile File;
    // How many bytes the file held when this attempt started, which is the offset its Range
    // request asks for.
    std::uint64_t ResumeFrom = 0;
    std::string RangeValue;

    std::uint64_t ProgressNow = 0;
    std::uint64_t ProgressTotal = 0;
    // True while a DeliverProgress waits in the queue, so that at most one is queued at a time.
    bool ProgressPosted = false;
    bool ReportedAny = false;
    std::uint64_t LastReportedNow = 0;
    std::uint64_t LastReportedTotal = 0;

    bool Deliverable() const
    {
        const auto owner = Owner.lock();
        return !Cancelled && !Finished && owner && owner->Alive;
    }

    void Start();
    void Stop();
    void OnSuccess(emscripten_fetch_t* fetch);
    void OnFailure(unsigned short status, std::string why);
    void ArmStallTimer(double ms);
    void CheckStall();
    void Complete(HttpResponse response);
    void PublishProgress(std::uint64_t now, std::uint64_t total);
    void DeliverProgress();
    void DeliverCompletion(HttpResponse response);
    // A download's file: opened on the first attempt, kept open between attempts.
    bool PrepareFile(HttpResponse& failure);
    HttpResponse TakeBody(emscripten_fetch_t* fetch, bool whole);

    static void FetchSucceeded(emscripten_fetch_t* fetch);
    static void FetchFailed(emscripten_fetch_t* fetch);
    static void FetchProgressed(emscripten_fetch_t* fetch);
};

bool HttpClient::Transfer::PrepareFile(HttpResponse& failure)
{
    // A plain Get has no file, and a retry finds its file still open; neither has anything to
    // prepare.
    if (!IsDownload || File.IsOpen())
        return true;
    std::string passedOver;
    const bool opened = File.OpenResumingWhereFree(Partial, Destination, ExpectedSize.value_or(UINT64_MAX),
                                                   Settings.SyncDownloads, failure.Error, passedOver);
    // Saved at once, because the logging below may change errno before the cause is read.
    const int cause = errno;
    if (!passedOver.empty())
        Log().info("GET {}: {}; downloading without resuming", RedactUrl(Url), passedOver);
    if (!opened)
    {
        failure.Storage = StorageFailureOf(cause);
        failure.Result = HttpResponse::ResultKind::DataProcessingError;
    }
    return opened;
}

// Begins an attempt: the first one, a retry from the timer, or the whole fetch after a wrong
// range. It can fail before any request is made, and then still ends through Complete.
void HttpClient::Transfer::Start()
{
    // The timer that led here has fired, so Stop must not clear its old id.
    RetryTimer = 0;
    if (Cancelled)
        return;
    HttpResponse failure;
    if (!PrepareFile(failure) || (IsDownload && !File.Flush(failure.Error)))
    {
        // PrepareFile fills in its own failure. Any other result here means that Flush failed, and
        // errno still tells why.
        if (failure.Result != HttpResponse::ResultKind::DataProcessingError)
        {
            failure.Storage = StorageFailureOf(errno);
            failure.Result = HttpResponse::ResultKind::DataProcessingError;
        }
        Complete(std::move(failure));
        return;
    }
    // Read anew for each attempt, since a restart may have emptied the file.
    ResumeFrom = IsDownload ? File.Size() : 0;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.userData = this;
    attr.onsuccess = &Transfer::FetchSucceeded;
    attr.onerror = &Transfer::FetchFailed;
    attr.onprogress = &Transfer::FetchProgressed;
    // emscripten_fetch copies the headers.
    const char* headers[] = {"Range", nullptr, nullptr};
    if (ResumeFrom > 0)
    {
        // With 500 bytes kept this reads "bytes=500-", everything from offset 500 on. An empty
        // file sends no Range header and gets the whole body.
        RangeValue = fmt::format("bytes={}-", ResumeFrom);
        headers[1] = RangeValue.c_str();
        attr.requestHeaders = headers;
    }
    LastActivity = NowMs();
    Starting = true;
    EndedStarting = false;
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, Url.c_str());
    Starting = false;
    if (EndedStarting)
        return; // the browser refused at once, and the failure has been handled
    if (!fetch)
    {
        HttpResponse failure;
        failure.Error = "the browser could not start the request";
        Complete(std::move(failure));
        return;
    }
    Fetch = fetch;
    // A stall timeout of zero switches the check off.
    if (Settings.StallTimeout.count() > 0)
        ArmStallTimer(static_cast<double>(Settings.StallTimeout.count()));
}

void HttpClient::Transfer::ArmStallTimer(double ms)
{
    StallTimer = emscripten_set_timeout(
        [](void* user)
        {
            auto* transfer = static_cast<Transfer*>(user);
            // The timer has fired; its id is forgotten first, so that Stop does not clear it and
            // CheckStall can arm a new one.
            transfer->StallTimer = 0;
            transfer->CheckStall();
        },
        ms, this);
}

// Progress only notes the time, and the timer works out on firing whether the silence was long
// enough. With a limit of 30000 ms and the last bytes at 20000 ms, the check at 30000 finds 10000
// ms of silence and arms again for the remaining 20000.
void HttpClient::Transfer::CheckStall()
{
    if (!Fetch)
        return;
    const double silent = NowMs() - LastActivity;
    const double limit = static_cast<double>(Settings.StallTimeout.count());
    if (silent < limit)
    {
        ArmStallTimer(limit - silent);
        return;
    }
    // The silent request is closed before OnFailure may schedule another. Passing status 0 makes a
    // stall count as a connection failure, which is retried.
    Stop();
    OnFailure(0, fmt::format("nothing arrived for {} ms", Settings.StallTimeout.count()));
}

// Ends the attempt in flight, if any, and its timers; the file stays as it is.
void HttpClient::Transfer::Stop()
{
    if (StallTimer)
        emscripten_clear_timeout(StallTimer);
    StallTimer = 0;
    if (RetryTimer)
        emscripten_clear_timeout(RetryTimer);
    RetryTimer = 0;
    if (Fetch)
    {
        // Closing a request in flight calls its error callback from within the close. The flag
        // makes FetchFailed return at once, so our own stop is not taken for a failure and
        // retried.
        Closing = true;
        emscripten_fetch_close(Fetch);
        Closing = false;
        Fetch = nullptr;
    }
}

void HttpClient::Transfer::FetchProgressed(emscripten_fetch_t* fetch)
{
    auto* transfer = static_cast<Transfer*>(fetch->userData);
    if (transfer->Cancelled)
        return;
    // Noted before the check for a progress callback, as the stall check needs it for requests
    // without one too.
    transfer->LastActivity = NowMs();
    if (!transfer->Progress)
        return;
    // A 206 continues after the kept bytes; a 200 starts again from zero.
    const std::uint64_t base = fetch->status == 206 ? transfer->ResumeFrom : 0;
    // With 500 bytes kept and 200 arrived of a 206 answer, this is 700. An expected size given by
    // the caller takes precedence as the total; without one, a total of 0 means unknown.
    const std::uint64_t now = base + fetch->dataOffset + fetch->numBytes;
    const std::uint64_t total = transfer->ExpectedSize
                                    ? *transfer->ExpectedSize
                                    : (fetch->totalBytes > 0 ? base + fetch->totalBytes : 0);
    transfer->PublishProgress(now, total);
}

void HttpClient::Transfer::FetchSucceeded(emscripten_fetch_t* fetch)
{
    auto* transfer = static_cast<Transfer*>(fetch->userData);
    // Cleared before OnSuccess, whose Complete calls Stop: otherwise Stop would close the request
    // while its data is still needed here.
    transfer->Fetch = nullptr;
    transfer->EndedStarting = transfer->Starting;
    if (transfer->StallTimer)
        emscripten_clear_timeout(transfer->StallTimer);
    transfer->StallTimer = 0;
    // Complete resets Self, so this copy keeps the transfer alive until the callback is done.
    const std::shared_ptr<Transfer> keep = transfer->Self;
    transfer->OnSuccess(fetch);
    // Closed last, because TakeBody reads the body straight from the request's memory.
    emscripten_fetch_close(fetch);
}

void HttpClient::Transfer::FetchFailed(emscripten_fetch_t* fetch)
{
    auto* transfer = static_cast<Transfer*>(fetch->userData);
    if (transfer->Closing || fetch->status == ClosedInFlight)
        return; // our own Stop: whoever stopped it decides what comes next
    transfer->Fetch = nullptr;
    transfer->EndedStarting = transfer->Starting;
    if (transfer->StallTimer)
        emscripten_clear_timeout(transfer->StallTimer);
    transfer->StallTimer = 0;
    // The status is copied and the text built before the close, which frees the request.
    const unsigned short status = fetch->status;
    const std::string why = status == 0 ? std::string("the request failed (no answer, refused or blocked)")
                                        : fmt::format("HTTP {}", status);
    emscripten_fetch_close(fetch);
    const std::shared_ptr<Transfer> keep = transfer->Self;
    transfer->OnFailure(status, why);
}

void HttpClient::Transfer::OnFailure(unsigned short status, std::string why)
{
    if (Cancelled)
        return;
    // Retries counts the extra attempts: a value of 3 allows up to four requests.
    if (IsRetriedStatus(status) && Attempt < Settings.Retries)
    {
        // The delay doubles with each retry: a back-off of 500 ms gives 500, 1000, then 2000 ms.
        // The cap of 16 keeps the shift within an int.
        const auto delay = Settings.RetryBackoff * (1 << std::min(Attempt, 16));
        Log().info("GET {}: attempt {} failed ({}); trying again in {} ms", RedactUrl(Url), Attempt + 1, why,
                   delay.count());
        ++Attempt;
        // The timer holds a bare pointer. Self stays set during the wait, and Stop clears the
        // timer when the transfer is cancelled.
        RetryTimer = emscripten_set_timeout([](void* user) { static_cast<Transfer*>(user)->Start(); },
                                            static_cast<double>(delay.count()), this);
        return;
    }
    HttpResponse response;
    response.ResponseCode = status;
    response.Result =
        status == 0 ? HttpResponse::ResultKind::ConnectionError : HttpResponse::ResultKind::ProtocolError;
    response.Error = std::move(why);
    Complete(std::move(response));
}

// Turns a finished body into the response. With whole set, the body replaces what the file holds;
// otherwise it is appended after the first ResumeFrom bytes.
HttpResponse HttpClient::Transfer::TakeBody(emscripten_fetch_t* fetch, bool whole)
{
    HttpResponse response;
    response.ResponseCode = fetch->status;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(fetch->data);
    const std::uint64_t size = fetch->numBytes;
    const std::uint64_t before = whole ? 0 : ResumeFrom;
    auto fail =
        [&](std::string why, HttpResponse::StorageFailure storage = HttpResponse::StorageFailure::None)
    {
        response.Result = HttpResponse::ResultKind::DataProcessingError;
        response.Storage = storage;
        response.Error = std::move(why);
        return response;
    };
    // Compares the complete size: 500 kept and 500 received match an expected 1000. The check
    // comes before any write, so a body of the wrong length never reaches the file.
    if (ExpectedSize && before + size != *ExpectedSize)
        return fail(fmt::format("received {} bytes, {} were expected", before + size, *ExpectedSize));
    if (!IsDownload)
    {
        // The limit applies to bodies returned in memory, not to downloads.
        if (size > Settings.MaxBodyBytes)
            return fail(fmt::format("body larger than {} bytes", Settings.MaxBodyBytes));
        response.Body.assign(bytes, bytes + size);
        response.ReceivedBytes = size;
        response.Result = HttpResponse::ResultKind::Success;
        return response;
    }
    std::string error;
    // The steps stop at the first that fails, so error and errno describe that one. The file moves
    // to its destination only after it has closed without error.
    if ((whole && File.Size() > 0 && !File.Restart(error)) || !File.Append(bytes, size, error) ||
        !File.Close(error))
        return fail(error, StorageFailureOf(errno));
    if (!File.MoveIntoPlace(error))
        return fail(error, StorageFailureOf(errno));
    response.ReceivedBytes = before + size;
    response.Result = HttpResponse::ResultKind::Success;
    return response;
}

void HttpClient::Transfer::OnSuccess(emscripten_fetch_t* fetch)
{
    if (Cancelled)
        return;
    bool whole = true;
    // A 206 may only be appended when its range starts exactly where the file ends. A missing
    // Content-Range reads as -1 and counts as a mismatch.
    if (ResumeFrom > 0 && fetch->status == 206)
    {
        const long long start = ContentRangeStart(fetch);
        if (start == static_cast<long long>(ResumeFrom))
            whole = false;
        else if (RefetchedWhole)
        {
            // The whole body has been asked for once already, so a second mismatch ends the
            // transfer instead of looping.
            HttpResponse response;
            response.ResponseCode = fetch->status;
            response.Result = HttpResponse::ResultKind::DataProcessingError;
            response.Error =
                fmt::format("asked for the bytes from {}, the server sent from {}", ResumeFrom, start);
            Complete(std::move(response));
            return;
        }
        else
        {
            // These bytes cannot follow the kept ones, and the same range would get the same
            // answer: drop the kept bytes and ask once more for the whole body.
            Log().warn("GET {}: asked for the bytes from {}, the server sent from {}; fetching it whole",
                       RedactUrl(Url), ResumeFrom, start);
            std::string error;
            if (!File.Restart(error))
            {
                HttpResponse response;
                response.Result = HttpResponse::ResultKind::DataProcessingError;
                response.Storage = StorageFailureOf(errno);
                response.Error = error;
                Complete(std::move(response));
                return;
            }
            RefetchedWhole = true;
            // The file is empty now, so this attempt sends no Range header. FetchSucceeded still
            // closes the old request afterwards through its own pointer, apart from the new one in
            // Fetch.
            Start();
            return;
        }
    }
    else if (ResumeFrom > 0)
        Log().info("GET {}: the server does not resume; starting again from zero", RedactUrl(Url));
    HttpResponse response = TakeBody(fetch, whole);
    // Posted ahead of the completion, since DeliverCompletion drops the progress callback.
    if (response.Succeeded() && Progress)
        PublishProgress(response.ReceivedBytes, response.ReceivedBytes);
    Complete(std::move(response));
}

// The single end of a transfer that was not cancelled. It clears the timers, logs the outcome and
// hands the result to the queue.
void HttpClient::Transfer::Complete(HttpResponse response)
{
    Stop();
    if (IsDownload && !response.Succeeded())
        File.Keep();
    if (response.Succeeded())
        Log().debug("GET {}: {} bytes", RedactUrl(Url), response.ReceivedBytes);
    else
        Log().warn("GET {} failed: {}: {}", RedactUrl(Url), ToString(response.Result), response.Error);
    // Done is never called from here directly. Even a request that fails inside Get or Download
    // reports through the queue, after the caller has received its Request.
    MainThreadQueue::Instance().Post([self = Self, response = std::move(response)]() mutable
                                     { self->DeliverCompletion(std::move(response)); });
    Self.reset(); // the posted delivery holds it now
}

// Joins the events between two deliveries into one: if 100, 200 and 300 bytes are published before
// the queue runs, the callback gets only 300.
void HttpClient::Transfer::PublishProgress(std::uint64_t now, std::uint64_t total)
{
    ProgressNow = now;
    ProgressTotal = total;
    if (ProgressPosted)
        return;
    ProgressPosted = true;
    MainThreadQueue::Instance().Post([self = shared_from_this()] { self->DeliverProgress(); });
}

void HttpClient::Transfer::DeliverProgress()
{
    // Cleared before the early return, so later progress can be posted even when this delivery is
    // skipped.
    ProgressPosted = false;
    // Repeated values are not reported twice. ReportedAny lets a first report of 0 of 0 through,
    // which would otherwise equal the initial values.
    if (!Deliverable() || !Progress ||
        (ReportedAny && ProgressNow == LastReportedNow && ProgressTotal == LastReportedTotal))
        return;
    ReportedAny = true;
    LastReportedNow = ProgressNow;
    LastReportedTotal = ProgressTotal;
    Progress(ProgressNow, ProgressTotal);
}

void HttpClient::Transfer::DeliverCompletion(HttpResponse response)
{
    // Asked again here, because a cancel may have come after the result was posted.
    if (!Deliverable())
        return;
    // Set before the callback runs, so IsPending is already false inside it and dropping the
    // Request there cancels nothing.
    Finished = true;
    Progress = nullptr;
    Callback done = std::move(Done);
    Done = nullptr;
    if (done)
        done(std::move(response));
}

HttpClient::Request& HttpClient::Request::operator=(Request&& other) noexcept
{
    if (this != &other)
    {
        // The request held so far is cancelled before the other one takes its place.
        Cancel();
        m_Transfer = std::move(other.m_Transfer);
    }
    return *this;
}

// Letting go of a Request cancels it, so the caller has to keep it until the callback has come.
HttpClient::Request::~Request()
{
    Cancel();
}

void HttpClient::Request::Cancel()
{
    if (!m_Transfer)
        return;
    // After delivery there is nothing left to stop, and only the reference is released.
    if (!m_Transfer->Finished)
    {
        m_Transfer->Cancelled = true;
        // Dropping the callbacks now frees what they captured, without waiting for a delivery
        // still in the queue.
        m_Transfer->Done = nullptr;
        m_Transfer->Progress = nullptr;
        m_Transfer->Stop();
        if (m_Transfer->IsDownload)
            m_Transfer->File.Keep();
        // m_Transfer still holds the transfer here, so it cannot vanish before the last line.
        m_Transfer->Self.reset();
    }
    m_Transfer.reset();
}

// Stays true through back-off waits and while a finished result is queued, until the completion is
// delivered.
bool HttpClient::Request::IsPending() const
{
    return m_Transfer && m_Transfer->Deliverable();
}

HttpClient::HttpClient() : HttpClient(Options{}) {}

HttpClient::HttpClient(Options options) : m_Options(options), m_Worker(std::make_shared<Worker>()) {}

// Stops the unfinished requests without calling their callbacks. A Request may outlive the client
// and then reports that it is not pending.
HttpClient::~HttpClient()
{
    m_Worker->Alive = false;
    // The locked pointer keeps each transfer alive through its turn, even after Self is reset.
    for (const auto& weak : m_Worker->InFlight)
        if (const auto transfer = weak.lock())
        {
            transfer->Cancelled = true;
            transfer->Stop();
            if (transfer->IsDownload)
                transfer->File.Keep();
            transfer->Self.reset();
        }
}

HttpClient::Request HttpClient::Get(std::string url, Callback done)
{
    auto transfer = std::make_shared<Transfer>();
    transfer->Url = std::move(url);
    transfer->Settings = m_Options;
    transfer->Owner = m_Worker;
    transfer->Done = std::move(done);
    // The transfer owns itself from here on; Complete, Cancel or the client's destructor breaks
    // that cycle.
    transfer->Self = transfer;
    std::erase_if(m_Worker->InFlight, [](const std::weak_ptr<Transfer>& weak) { return weak.expired(); });
    m_Worker->InFlight.push_back(transfer);
    transfer->Start();
    return Request(std::move(transfer));
}

// Differs from Get in its file and progress: the bytes gather in the partial file and reach the
// destination only when complete. Without an expected size the length is not checked.
HttpClient::Request HttpClient::Download(std::string url, std::filesystem::path destination,
                                         std::optional<std::uint64_t> expectedSize, ProgressCallback progress,
                                         Callback done, std::filesystem::path partial)
{
    auto transfer = std::make_shared<Transfer>();
    transfer->Url = std::move(url);
    transfer->Settings = m_Options;
    transfer->IsDownload = true;
    transfer->Destination = std::move(destination);
    transfer->Partial = std::move(partial);
    transfer->ExpectedSize = expectedSize;
    transfer->Owner = m_Worker;
    transfer->Progress = std::move(progress);
    transfer->Done = std::move(done);
    transfer->Self = transfer;
    std::erase_if(m_Worker->InFlight, [](const std::weak_ptr<Transfer>& weak) { return weak.expired(); });
    m_Worker->InFlight.push_back(transfer);
    transfer->Start();
    return Request(std::move(transfer));
}

// Makes a single attempt: the options' retries, stall timeout and body limit are not applied here.
HttpResponse HttpClient::GetBlocking(const std::string& url)
{
    // A synchronous request of the page's thread: the browser allows it, and only tools use it.
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS;
    HttpResponse response;
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
    if (!fetch)
    {
        response.Error = "the request could not be made";
        return response;
    }
    response.ResponseCode = fetch->status;
    if (fetch->status >= 200 && fetch->status < 300)
    {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(fetch->data);
        response.Body.assign(bytes, bytes + fetch->numBytes);
        response.ReceivedBytes = fetch->numBytes;
        response.Result = HttpResponse::ResultKind::Success;
    }
    else
    {
        response.Result = fetch->status == 0 ? HttpResponse::ResultKind::ConnectionError
                                             : HttpResponse::ResultKind::ProtocolError;
        response.Error = fetch->status == 0 ? "no answer" : fmt::format("HTTP {}", fetch->status);
    }
    // The body was copied above, because closing frees the request's data.
    emscripten_fetch_close(fetch);
    return response;
}
} // namespace platform
