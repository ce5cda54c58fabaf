/*
 * Runs one libcurl GET, possibly over several attempts, into a memory body or a resumable download
 * file. An attempt starts with Prepare; curl then calls OnHeader and OnWrite, and the first body
 * bytes pass through BeginBody, which settles whether kept bytes can be continued. ShouldRetry and
 * Finish both query the easy handle, so they must run before EndAttempt frees it; after
 * EndAttempt, Prepare starts over. WriteFailure carries our own reason for stopping past curl's
 * generic write error, and progress reaches the main thread through atomics with at most one
 * delivery posted.
 */
#include "platform/backends/curl/HttpTransfer.h"

#include "platform/device/Log.h"
#include "platform/scene/MainThreadQueue.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fmt/format.h>

namespace platform
{
namespace
{
// A sixth redirect ends the request with CURLE_TOO_MANY_REDIRECTS, which Classify makes a
// ProtocolError. The type is long because curl_easy_setopt reads this option as a long from its
// variadic arguments.
constexpr long MaxRedirects = 5;

// The grouping also decides retries: apart from HTTP statuses, ShouldRetry repeats only what lands
// in ConnectionError, so moving a code to another group changes whether it is tried again.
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
    // Raised when the announced size exceeds the limit Prepare set through
    // CURLOPT_MAXFILESIZE_LARGE.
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
    // Stays null when parsing fails, which curl_free accepts, so both outcomes share one cleanup
    // path.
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

bool IsFileUrl(std::string_view url)
{
    constexpr std::string_view scheme = "file:";
    if (url.size() < scheme.size())
        return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i])
            return false;
    return true;
}
} // namespace

// Called before each attempt. It resets the per-attempt state, then builds a new easy handle whose
// range request follows from what the download file already holds.
bool HttpClient::Transfer::Prepare(HttpResponse& failure)
{
    // On a retry the file is still open from the previous attempt, and its bytes are what the new
    // attempt continues from.
    if (IsDownload && !File.IsOpen())
    {
        std::string passedOver;
        const bool opened =
            File.OpenResumingWhereFree(Partial, Destination, ExpectedSize.value_or(UINT64_MAX),
                                       Settings.SyncDownloads, failure.Error, passedOver);
        // Saved before anything else runs, because the logging below may overwrite errno.
        const int cause = errno;
        // Another download of the same file holds it: this one still works, only it starts from
        // nothing.
        if (!passedOver.empty())
            Log().info("GET {}: {}; downloading without resuming", RedactUrl(Url), passedOver);
        if (!opened)
        {
            failure.Storage = StorageFailureOf(cause);
            failure.Result = HttpResponse::ResultKind::DataProcessingError;
            return false;
        }
    }
    // A fresh attempt: whatever the last one left behind is forgotten, except a download's bytes.
    Body.clear();
    BodyStarted = false;
    WriteFailure.clear();
    StorageCause = HttpResponse::StorageFailure::None;
    // BeginBody asked for this attempt. Moving the request into RefetchedWhole limits it to one: a
    // second mismatched range answer becomes a failure instead of a loop.
    if (RefetchWhole)
    {
        RefetchWhole = false;
        RefetchedWhole = true;
    }
    ErrorBuffer[0] = '\0';
    ContentRangeStart = -1;
    ResumeFrom = 0;
    if (IsDownload)
    {
        // Buffered bytes go out before the size is used as the resume offset, so a write error
        // shows up here and not after the server was asked to skip those bytes.
        if (!File.Flush(failure.Error))
        {
            failure.Storage = StorageFailureOf(errno);
            failure.Result = HttpResponse::ResultKind::DataProcessingError;
            return false;
        }
        // A file read has no partial answers to continue; it is quick to read again whole.
        if (IsFileUrl(Url) && File.Size() > 0 && !File.Restart(failure.Error))
        {
            failure.Storage = StorageFailureOf(errno);
            failure.Result = HttpResponse::ResultKind::DataProcessingError;
            return false;
        }
        ResumeFrom = File.Size();
    }
    // Counts the whole body, kept bytes included: with 300 kept, 700 more bring it to 1000, which
    // is what ExpectedSize is compared with.
    Received = ResumeFrom;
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
    // Lets code that only has the easy handle, such as a loop over finished transfers, find its
    // Transfer again.
    curl_easy_setopt(Easy, CURLOPT_PRIVATE, this);
    // Keeps curl from using signals for its timeouts, which would be unsafe in a process with
    // several threads.
    curl_easy_setopt(Easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(Easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(Easy, CURLOPT_MAXREDIRS, MaxRedirects);
    // Error bodies never reach the write callback, so a 404 page cannot land in a download.
    curl_easy_setopt(Easy, CURLOPT_FAILONERROR, 1L);
    // curl keeps this pointer and writes to it during the transfer, so the buffer has to live as
    // long as the handle. Verdict prefers its text to curl's generic message.
    curl_easy_setopt(Easy, CURLOPT_ERRORBUFFER, ErrorBuffer);
    curl_easy_setopt(Easy, CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
    curl_easy_setopt(Easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(Easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(Easy, CURLOPT_HEADERDATA, this);
    if (ResumeFrom > 0)
    {
        // A plain Range header rather than curl's resume: curl refuses a 200 answer to a resume,
        // and a server that ignores ranges is fine to take from the start.
        const std::string range = fmt::format("{}-", ResumeFrom);
        // curl copies string options, so the local string may go out of scope. With 300 bytes kept
        // the value is "300-", meaning everything from offset 300 on.
        curl_easy_setopt(Easy, CURLOPT_RANGE, range.c_str());
    }
    curl_easy_setopt(Easy, CURLOPT_BUFFERSIZE, Settings.ReceiveBufferBytes);
    curl_easy_setopt(Easy, CURLOPT_USERAGENT, "paperdoll");
    if (Settings.ConnectTimeout.count() > 0)
    {
        curl_easy_setopt(Easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(Settings.ConnectTimeout.count()));
    }
    if (Settings.StallTimeout.count() > 0)
    {
        // Only a backstop for GetBlocking: curl averages its speed over several seconds, so after
        // a burst it notices silence late. The worker watches for silence itself (Stalled).
        const auto seconds = std::chrono::ceil<std::chrono::seconds>(Settings.StallTimeout).count();
        // Gives up when the average stays below one byte per second for twice the stall timeout,
        // rounded up to whole seconds: 1500 ms becomes 2 s, then 4 s.
        curl_easy_setopt(Easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(Easy, CURLOPT_LOW_SPEED_TIME,
                         static_cast<long>(std::max<long long>(seconds, 1) * 2));
    }
    LastActivity = std::chrono::steady_clock::now();
    // Lets curl refuse an oversized announced body before any of it arrives.
    const std::uint64_t limit = ExpectedSize ? *ExpectedSize : (IsDownload ? 0 : Settings.MaxBodyBytes);
    if (limit > 0)
    {
        curl_easy_setopt(Easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit));
    }
    return true;
}

// Any return value other than the number of bytes offered makes curl stop with CURLE_WRITE_ERROR,
// so 0 is how Receive's refusal reaches curl.
size_t HttpClient::Transfer::OnWrite(char* data, size_t size, size_t count, void* user)
{
    const size_t bytes = size * count;
    return static_cast<Transfer*>(user)->Receive(reinterpret_cast<const std::uint8_t*>(data), bytes) ? bytes
                                                                                                     : 0;
}

size_t HttpClient::Transfer::OnHeader(char* data, size_t size, size_t count, void* user)
{
    const size_t bytes = size * count;
    auto* transfer = static_cast<Transfer*>(user);
    // Headers count as activity too, so a server that is still sending them is not taken for a
    // stalled one.
    transfer->LastActivity = std::chrono::steady_clock::now();
    std::string_view line(data, bytes);
    constexpr std::string_view name = "content-range:";
    if (line.size() > name.size())
    {
        bool matches = true;
        // Header names ignore case, and HTTP/2 servers send them in lower case.
        for (std::size_t i = 0; i < name.size() && matches; ++i)
            matches = std::tolower(static_cast<unsigned char>(line[i])) == name[i];
        if (matches)
        {
            // "bytes START-END/TOTAL"
            line.remove_prefix(name.size());
            const auto digits = line.find_first_of("0123456789");
            // The first number on the line is the start offset: "bytes 300-999/1000" gives 300.
            // BeginBody compares it with ResumeFrom.
            if (digits != std::string_view::npos)
                transfer->ContentRangeStart = std::strtol(line.data() + digits, nullptr, 10);
        }
    }
    else if (line.rfind("HTTP/", 0) == 0)
    {
        // A new status line (after a redirect): the headers before it were another answer's.
        transfer->ContentRangeStart = -1;
    }
    return bytes;
}

// Has to follow the failed file call directly, before anything else can change errno.
void HttpClient::Transfer::NoteFileFailure()
{
    StorageCause = StorageFailureOf(errno);
}

bool HttpClient::Transfer::ShouldRetry(CURLcode code) const
{
    // A refetch is granted even when the retries are used up. It must be tested first, since the
    // same attempt also ended in a write error that the checks below would not retry.
    if (RefetchWhole && !Cancelled.load())
        return true;
    // A non-empty WriteFailure means we stopped the transfer ourselves, over a size mismatch or a
    // file error, and asking again is not expected to change that.
    if (Cancelled.load() || Attempt >= Settings.Retries || !WriteFailure.empty() || IsFileUrl(Url))
        return false;
    if (code == CURLE_HTTP_RETURNED_ERROR)
    {
        long status = 0;
        // The status lives in the easy handle, so this has to be asked before EndAttempt.
        curl_easy_getinfo(Easy, CURLINFO_RESPONSE_CODE, &status);
        return IsTransientHttpStatus(status);
    }
    return code != CURLE_OK && Classify(code) == HttpResponse::ResultKind::ConnectionError;
}

bool HttpClient::Transfer::Stalled(std::chrono::steady_clock::time_point now)
{
    // A timeout of zero or less turns the check off. Silence of exactly the timeout already counts
    // as stalled.
    if (Settings.StallTimeout.count() <= 0 || now - LastActivity < Settings.StallTimeout)
    {
        return false;
    }
    // Left where curl would put its own message, so Verdict reports it with the connection error.
    std::snprintf(ErrorBuffer, sizeof ErrorBuffer, "nothing arrived for %lld ms",
                  static_cast<long long>(Settings.StallTimeout.count()));
    return true;
}

std::chrono::milliseconds HttpClient::Transfer::RetryDelay() const
{
    return RetryDelayAfter(Settings, Attempt);
}

void HttpClient::Transfer::EndAttempt()
{
    curl_easy_cleanup(Easy);
    // Cleared so that the destructor does not free the handle a second time.
    Easy = nullptr;
    ++Attempt;
}

// Takes one block from curl; false stops the transfer. Unless it was cancelled or is to be
// refetched whole, WriteFailure then says why.
bool HttpClient::Transfer::Receive(const std::uint8_t* data, size_t size)
{
    if (Cancelled.load())
    {
        return false;
    }
    LastActivity = std::chrono::steady_clock::now();
    // Must come before any byte is stored or counted, because BeginBody may empty the file and set
    // Received back to zero.
    if (!BodyStarted && !BeginBody())
    {
        return false;
    }
    // Checked before writing, so surplus bytes never reach the file: with 1000 expected and 900
    // received, a block of 200 is refused whole.
    if (ExpectedSize && Received + size > *ExpectedSize)
    {
        WriteFailure = fmt::format("received more than the expected {} bytes", *ExpectedSize);
        return false;
    }
    if (IsDownload)
    {
        if (!File.Append(data, size, WriteFailure))
        {
            NoteFileFailure();
            return false;
        }
    }
    else
    {
        // Needed besides curl's own limit, because a chunked answer may announce no size at all.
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
        // Only the count moves here; the total stays as BeginBody or an earlier caller left it.
        PublishProgress(Received, ProgressTotal.load());
    }
    return true;
}

// Runs once per attempt, before the first block is stored. It compares the answer with the range
// that was asked for and decides whether to append, start the file over, or stop.
bool HttpClient::Transfer::BeginBody()
{
    BodyStarted = true;
    // Stays negative when the server announces no length, and the size checks below are then
    // skipped.
    curl_off_t announced = -1;
    curl_easy_getinfo(Easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    if (ResumeFrom > 0)
    {
        long status = 0;
        curl_easy_getinfo(Easy, CURLINFO_RESPONSE_CODE, &status);
        // Status 206 alone is not enough: the answer must also begin exactly where the kept bytes
        // end, or the file would get a gap or an overlap.
        if (status == 206 && ContentRangeStart == static_cast<long>(ResumeFrom))
        {
            // The rest of the body: what is announced is what is left.
            if (announced >= 0)
                announced += static_cast<curl_off_t>(ResumeFrom);
        }
        else if (status == 206)
        {
            // These bytes cannot follow the kept ones, and asking for the same range again would
            // meet the same answer: drop the kept bytes and ask once more for the whole body.
            const std::string shifted = fmt::format("asked for the bytes from {}, the server sent from {}",
                                                    ResumeFrom, ContentRangeStart);
            if (RefetchedWhole)
            {
                WriteFailure = shifted;
                return false;
            }
            Log().warn("GET {}: {}; dropping the kept bytes to fetch it whole", RedactUrl(Url), shifted);
            if (!File.Restart(WriteFailure))
            {
                NoteFileFailure();
                return false;
            }
            // WriteFailure is still empty here, and ShouldRetry reads this flag. The emptied file
            // then makes the next Prepare send no Range header.
            RefetchWhole = true;
            return false;
        }
        else
        {
            // The server ignored the range: the whole body comes again, so the file starts over.
            Log().info("GET {}: the server does not resume; starting again from zero", RedactUrl(Url));
            if (!File.Restart(WriteFailure))
            {
                NoteFileFailure();
                return false;
            }
            ResumeFrom = 0;
            Received = 0;
        }
    }
    // Stops a wrong file at its first bytes instead of after a full download.
    if (ExpectedSize && announced >= 0 && static_cast<std::uint64_t>(announced) != *ExpectedSize)
    {
        WriteFailure =
            fmt::format("the announced size is {} bytes, {} were expected", announced, *ExpectedSize);
        return false;
    }
    // The cap keeps a server's claim from making us reserve more memory than a body may ever use.
    if (!IsDownload && announced > 0 && static_cast<std::uint64_t>(announced) <= Settings.MaxBodyBytes)
    {
        Body.reserve(static_cast<size_t>(announced));
    }
    if (!ExpectedSize && announced > 0)
    {
        ProgressTotal.store(static_cast<std::uint64_t>(announced));
    }
    return true;
}

void HttpClient::Transfer::PublishProgress(std::uint64_t now, std::uint64_t total)
{
    // Stored before the flag is tested: if a delivery is already queued, it picks up these numbers
    // when it runs.
    ProgressNow.store(now);
    ProgressTotal.store(total);
    if (!ProgressPosted.exchange(true))
    {
        // The captured shared pointer keeps the transfer alive until the delivery has run, even if
        // every other owner has let go.
        MainThreadQueue::Instance().Post([self = shared_from_this()] { self->DeliverProgress(); });
    }
}

void HttpClient::Transfer::DeliverProgress()
{
    // Cleared before reading, so numbers stored after this read queue a fresh delivery.
    ProgressPosted.store(false);
    const std::uint64_t now = ProgressNow.load();
    const std::uint64_t total = ProgressTotal.load();
    // ReportedAny is needed because the last reported numbers start at zero: without it, a first
    // report of 0 of 0 would look like a repeat.
    if (!Deliverable() || !Progress || (ReportedAny && now == LastReportedNow && total == LastReportedTotal))
    {
        return;
    }
    ReportedAny = true;
    LastReportedNow = now;
    LastReportedTotal = total;
    Progress(now, total);
}

// Calls the completion callback at most once, and not at all after a cancel or once the client is
// going away.
void HttpClient::Transfer::DeliverCompletion(HttpResponse response)
{
    if (!Deliverable())
    {
        return;
    }
    // Set before the callback runs, so a progress delivery still in the queue finds the transfer
    // not deliverable and stays silent.
    Finished = true;
    Progress = nullptr;
    // Moved out first, so the transfer no longer holds the callback, or whatever it captured,
    // while it runs.
    Callback done = std::move(Done);
    Done = nullptr;
    if (done)
    {
        done(std::move(response));
    }
}

// The order of the checks matters: our own failure comes first because curl knows it only as a
// write error, and the size check comes last because it means something only for a transfer that
// otherwise worked.
HttpResponse HttpClient::Transfer::Verdict(CURLcode code)
{
    HttpResponse response;
    response.ReceivedBytes = Received;
    curl_easy_getinfo(Easy, CURLINFO_RESPONSE_CODE, &response.ResponseCode);
    const char* scheme = nullptr;
    curl_easy_getinfo(Easy, CURLINFO_SCHEME, &scheme);
    // libcurl versions differ in the case of the scheme they report, so both spellings are
    // accepted.
    const bool isFile =
        scheme != nullptr && (std::strcmp(scheme, "FILE") == 0 || std::strcmp(scheme, "file") == 0);
    const bool isHttp = scheme != nullptr && !isFile;

    if (!WriteFailure.empty())
    {
        response.Result = HttpResponse::ResultKind::DataProcessingError;
        response.Storage = StorageCause;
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
        response.Result = HttpResponse::ResultKind::DataProcessingError;
        response.Error = fmt::format("received {} bytes, {} were expected", Received, *ExpectedSize);
    }
    else
    {
        response.Result = HttpResponse::ResultKind::Success;
    }
    return response;
}

// Ends the last attempt. The steps depend on each other: the flush may add a failure that Verdict
// must see, and settling the file may still turn a success into a failure before the body is
// handed over.
HttpResponse HttpClient::Transfer::Finish(CURLcode code)
{
    if (code == CURLE_OK && IsDownload && !File.Flush(WriteFailure))
    {
        NoteFileFailure();
        code = CURLE_WRITE_ERROR;
    }
    HttpResponse response = Verdict(code);
    if (IsDownload)
    {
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

bool HttpClient::Transfer::IsDirectoryUrl() const
{
    const char* effective = nullptr;
    curl_easy_getinfo(Easy, CURLINFO_EFFECTIVE_URL, &effective);
    // The effective URL is the one curl used last; the requested one stands in when curl reports
    // none.
    const std::filesystem::path path = FileUrlPath(effective != nullptr ? effective : Url.c_str());
    std::error_code ignored;
    // The error_code overload does not throw, so a path that cannot be examined simply counts as
    // no directory.
    return !path.empty() && std::filesystem::is_directory(path, ignored);
}

void HttpClient::Transfer::SettleFile(HttpResponse& response)
{
    if (!response.Succeeded())
    {
        // The partial file is kept, not discarded, on an ordinary failure; only a cancel found
        // below discards it.
        File.Keep();
        return;
    }
    // Closing can still report a write error, so it comes before the rename; otherwise a damaged
    // file could take the final name.
    if (!File.Close(response.Error))
    {
        response.Storage = StorageFailureOf(errno);
        response.Result = HttpResponse::ResultKind::DataProcessingError;
        return;
    }
    // The check and the rename form one step under this lock: a cancel comes either before both,
    // and the file is discarded, or after both, and the destination exists. Closing stays outside
    // to keep the lock short.
    std::lock_guard settle(SettleLock);
    if (Cancelled.load())
    {
        response.Result = HttpResponse::ResultKind::ConnectionError;
        response.Error = "cancelled";
        File.Discard();
        return;
    }
    if (!File.MoveIntoPlace(response.Error))
    {
        response.Storage = StorageFailureOf(errno);
        response.Result = HttpResponse::ResultKind::DataProcessingError;
    }
}
} // namespace platform
