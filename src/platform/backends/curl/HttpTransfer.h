#pragma once
// One request of an HttpClient, shared by its Request handle, the worker while it runs, and the
// functions posted to the frame thread; whichever lets go last frees it. Which thread may touch
// which member is written beside the members. Internal to the HTTP client.

#include "platform/device/DownloadFile.h"
#include "platform/net/HttpClient.h"

#include <atomic>
#include <chrono>
#include <curl/curl.h>
#include <mutex>

namespace platform
{
struct HttpClient::Transfer : std::enable_shared_from_this<HttpClient::Transfer>
{
    // Fixed at creation.
    std::string Url;
    HttpClient::Options Settings;
    bool IsDownload = false;
    std::filesystem::path Destination;
    std::filesystem::path Partial; // empty: a fresh temporary file
    std::optional<std::uint64_t> ExpectedSize;
    bool WantsProgress = false;
    std::shared_ptr<std::atomic<bool>> ClientAlive; // false once the client is being destroyed
    std::weak_ptr<Worker> Owner;

    // Any thread. Cancelling takes SettleLock, and the final rename happens under it only when not
    // cancelled: once Cancel returns, a download's destination either already exists (the caller
    // may delete it) or never will.
    std::mutex SettleLock;
    std::atomic<bool> Cancelled{false};
    std::atomic<std::uint64_t> ProgressNow{0};
    std::atomic<std::uint64_t> ProgressTotal{0};
    std::atomic<bool> ProgressPosted{false};

    // Frame thread only.
    Callback Done;
    ProgressCallback Progress;
    bool Finished = false;
    std::uint64_t LastReportedNow = 0;
    std::uint64_t LastReportedTotal = 0;
    bool ReportedAny = false;

    // The thread running the transfer only (the worker, or the caller of GetBlocking).
    CURL* Easy = nullptr;
    char ErrorBuffer[CURL_ERROR_SIZE] = {};
    std::vector<std::uint8_t> Body;
    std::uint64_t Received = 0;
    bool BodyStarted = false;
    std::string WriteFailure; // why our write callback stopped the transfer
    HttpResponse::StorageFailure StorageCause = HttpResponse::StorageFailure::None; // of the file's failure
    bool RefetchWhole = false;    // the range answer started elsewhere: once more, from nothing
    bool RefetchedWhole = false;  // that one more request has been made
    DownloadFile File;            // downloads only; stays open between attempts, so a retry continues it
    int Attempt = 0;              // retries made so far
    std::uint64_t ResumeFrom = 0; // body bytes this attempt asked the server to skip
    long ContentRangeStart = -1;  // first byte of a 206 answer, from its Content-Range
    std::chrono::steady_clock::time_point LastActivity; // the attempt's start or its latest bytes

    ~Transfer()
    {
        if (Easy != nullptr)
        {
            curl_easy_cleanup(Easy);
        }
    }

    bool Deliverable() const { return !Cancelled.load() && ClientAlive->load() && !Finished; }

    // Creates the easy handle and, for a download, the temporary file. On failure the response
    // says why.
    bool Prepare(HttpResponse& failure);

    static size_t OnWrite(char* data, size_t size, size_t count, void* user);
    static size_t OnHeader(char* data, size_t size, size_t count, void* user);

    // Whether the attempt that ended with `code` failed in a way another attempt may cure, and
    // there are attempts left.
    bool ShouldRetry(CURLcode code) const;
    // Notes why a call on the download's file failed, from the errno it left.
    void NoteFileFailure();
    // True (with the reason in ErrorBuffer) when nothing has arrived for the stall timeout.
    bool Stalled(std::chrono::steady_clock::time_point now);
    // The wait before the next attempt.
    std::chrono::milliseconds RetryDelay() const;
    // Frees the easy handle of an attempt that will be made again; the download file stays.
    void EndAttempt();

    bool Receive(const std::uint8_t* data, size_t size);

    // First body bytes: the headers are complete, so the announced size is known.
    bool BeginBody();

    // Worker side of progress: the numbers go into atomics and at most one delivery is queued at a
    // time; the delivery reads the latest numbers when it runs, which coalesces to one per frame.
    void PublishProgress(std::uint64_t now, std::uint64_t total);

    void DeliverProgress();

    void DeliverCompletion(HttpResponse response);

    // Turns curl's verdict and what we saw into the response; settles the download's file.
    HttpResponse Finish(CURLcode code);
    // What curl's code and what we saw mean for the caller (before the file is settled).
    HttpResponse Verdict(CURLcode code);

    bool IsDirectoryUrl() const;

    // A download's file goes into place only on success and only when not cancelled.
    void SettleFile(HttpResponse& response);
};
} // namespace platform
