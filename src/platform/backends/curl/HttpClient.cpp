/*
 * Runs HTTP GETs and file downloads on one worker thread per client, which drives a curl multi
 * handle. Get and Download fill a Transfer and queue it; the worker starts it, parks it between
 * attempts when it is to be retried, and posts the outcome to the MainThreadQueue for delivery.
 * The queue and the stop flag are shared under one lock, and a wake-up cuts the worker's poll
 * short when either changes. Cancelling only marks a transfer, which the worker then drops on a
 * later pass. GetBlocking goes around the worker and runs on the calling thread.
 */
#include "platform/net/HttpClient.h"

#include "platform/backends/curl/HttpTransfer.h"
#include "platform/device/Assert.h"
#include "platform/device/Log.h"
#include "platform/scene/MainThreadQueue.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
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
} // namespace

// Owns the curl multi handle and the worker thread that drives it.
class HttpClient::Worker
{
public:
    Worker() : m_Alive(std::make_shared<std::atomic<bool>>(true))
    {
        InitialiseCurlOnce();
        m_Multi = curl_multi_init();
        PD_ASSERT(m_Multi != nullptr, "curl_multi_init failed; is libcurl usable on this machine?");
        // Started last, because Run uses m_Multi from its first pass.
        m_Thread = std::thread([this] { Run(); });
    }

    ~Worker() { Shutdown(); }

    const std::shared_ptr<std::atomic<bool>>& Alive() const { return m_Alive; }

    void Submit(std::shared_ptr<Transfer> transfer)
    {
        std::lock_guard lock(m_Lock);
        m_Incoming.push_back(std::move(transfer));
        if (m_Multi != nullptr)
        {
            // Done under the lock, so Shutdown cannot clean up the handle between the check and
            // this call. A wake-up sent while the worker is not polling makes its next poll return
            // at once, so a transfer queued just after the swap in Run does not wait out the
            // timeout.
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
        m_Alive->store(false);
        {
            std::lock_guard lock(m_Lock);
            // A second call ends here: ~HttpClient shuts the worker down and ~Worker calls this
            // again.
            if (m_Multi == nullptr)
            {
                return;
            }
            m_Stopping = true;
            curl_multi_wakeup(m_Multi);
        }
        // Joined without holding m_Lock, which Run needs at the top of its loop to see m_Stopping.
        // Only after the join is the multi handle free of its other user and fit to be cleaned up.
        m_Thread.join();
        std::lock_guard lock(m_Lock);
        curl_multi_cleanup(m_Multi);
        m_Multi = nullptr;
        m_Incoming.clear();
    }

private:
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
                // Swapping keeps the lock short: transfers are prepared and started after it is
                // released, so Submit on the frame thread does not wait for that work.
                incoming.swap(m_Incoming);
            }
            // Cancelled transfers go first: a new download may want the partial file that a
            // cancelled one of the same bundle still holds.
            DropCancelled(active);
            StartDueRetries(active);
            for (auto& transfer : incoming)
            {
                Start(std::move(transfer), active);
            }
            incoming.clear();

            int running = 0;
            curl_multi_perform(m_Multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(m_Multi, &left))
            {
                if (message->msg == CURLMSG_DONE)
                {
                    // Handle and result are passed by value because curl's message does not
                    // outlive the removal of the handle, which Complete does.
                    Complete(message->easy_handle, message->data.result, active);
                }
            }
            // Runs after the finished transfers are collected, so one that ended in this pass is
            // not taken for a stalled one.
            EndStalled(active);
            curl_multi_poll(m_Multi, nullptr, 0, PollTimeout(active), nullptr);
        }
        // Active handles must leave the multi handle before Shutdown cleans it up. Waiting
        // transfers already left it in Complete, so only their files are dealt with below.
        for (auto& transfer : active)
        {
            Abandon(*transfer);
        }
        for (auto& waiting : m_Waiting)
        {
            waiting.second->File.Keep();
        }
        m_Waiting.clear();
    }

    // Worker thread: retries whose back-off has passed join the multi handle; cancelled ones go.
    void StartDueRetries(std::vector<std::shared_ptr<Transfer>>& active)
    {
        const auto now = std::chrono::steady_clock::now();
        std::vector<std::shared_ptr<Transfer>> due;
        std::erase_if(
            m_Waiting,
            [&](std::pair<std::chrono::steady_clock::time_point, std::shared_ptr<Transfer>>& waiting)
            {
                if (waiting.second->Cancelled.load())
                {
                    waiting.second->File.Keep();
                    return true;
                }
                if (waiting.first > now)
                {
                    return false;
                }
                // The entry is left with an empty pointer, which is fine because returning true
                // erases it and the predicate sees each entry once.
                due.push_back(std::move(waiting.second));
                return true;
            });
        for (auto& transfer : due)
        {
            Start(std::move(transfer), active);
        }
    }

    // A transfer silent for its stall timeout ends as a timed-out connection, retried or reported
    // like any other.
    void EndStalled(std::vector<std::shared_ptr<Transfer>>& active)
    {
        const auto now = std::chrono::steady_clock::now();
        // Collected first, since Complete erases from `active` and would break the loop over it.
        std::vector<CURL*> stalled;
        for (const auto& transfer : active)
        {
            if (transfer->Stalled(now))
            {
                stalled.push_back(transfer->Easy);
            }
        }
        for (CURL* easy : stalled)
        {
            Complete(easy, CURLE_OPERATION_TIMEDOUT, active);
        }
    }

    // Until the earliest retry is due, at most a second (cancellations also wake the poll); while
    // transfers run, short enough to notice a stall on time.
    int PollTimeout(const std::vector<std::shared_ptr<Transfer>>& active) const
    {
        auto timeout = std::chrono::milliseconds(active.empty() ? 1000 : 100);
        const auto now = std::chrono::steady_clock::now();
        for (const auto& waiting : m_Waiting)
        {
            // The cast drops fractions, so the extra millisecond keeps a retry due in 0.4 ms from
            // giving a timeout of 0 and a busy loop. With nothing active, a retry due in 250 ms
            // gives 251; with a transfer running the limit stays 100; a retry overdue by 5 ms
            // gives -4, clamped to 0.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(waiting.first - now) +
                              std::chrono::milliseconds(1);
            timeout = std::clamp(left, std::chrono::milliseconds(0), timeout);
        }
        return static_cast<int>(timeout.count());
    }

    void Start(std::shared_ptr<Transfer> transfer, std::vector<std::shared_ptr<Transfer>>& active)
    {
        // Cancelled while it was queued: it goes without a completion being posted.
        if (transfer->Cancelled.load())
        {
            return;
        }
        HttpResponse failure;
        if (!transfer->Prepare(failure) || curl_multi_add_handle(m_Multi, transfer->Easy) != CURLM_OK)
        {
            // No error text here is taken to mean that Prepare succeeded and curl refused the
            // handle.
            if (failure.Error.empty())
            {
                failure.Result = HttpResponse::ResultKind::DataProcessingError;
                failure.Error = "curl_multi_add_handle failed";
            }
            Log().warn("GET {} failed: {}: {}", RedactUrl(transfer->Url), ToString(failure.Result),
                       failure.Error);
            transfer->File.Keep();
            Post(std::move(transfer), std::move(failure));
            return;
        }
        // This reference keeps the transfer alive while curl uses its handle, even after the
        // caller's Request has let go.
        active.push_back(std::move(transfer));
    }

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

    void Complete(CURL* easy, CURLcode code, std::vector<std::shared_ptr<Transfer>>& active)
    {
        const auto found =
            std::find_if(active.begin(), active.end(),
                         [easy](const std::shared_ptr<Transfer>& t) { return t->Easy == easy; });
        if (found == active.end())
        {
            return;
        }
        // Moved out before the erase, which could otherwise drop the last reference.
        std::shared_ptr<Transfer> transfer = std::move(*found);
        active.erase(found);
        curl_multi_remove_handle(m_Multi, easy);
        if (transfer->ShouldRetry(code))
        {
            const auto delay = transfer->RetryDelay();
            Log().info("GET {}: attempt {} failed ({}); trying again in {} ms", RedactUrl(transfer->Url),
                       transfer->Attempt + 1,
                       transfer->ErrorBuffer[0] != '\0' ? transfer->ErrorBuffer : curl_easy_strerror(code),
                       delay.count());
            transfer->EndAttempt();
            // The back-off is a due time, not a sleep, so other transfers carry on meanwhile.
            // Nothing is posted for this attempt; the caller hears only of the final outcome.
            m_Waiting.emplace_back(std::chrono::steady_clock::now() + delay, std::move(transfer));
            return;
        }
        HttpResponse response = transfer->Finish(code);
        curl_easy_cleanup(transfer->Easy);
        transfer->Easy = nullptr;
        Post(std::move(transfer), std::move(response));
    }

    void Abandon(Transfer& transfer)
    {
        curl_multi_remove_handle(m_Multi, transfer.Easy);
        curl_easy_cleanup(transfer.Easy);
        transfer.Easy = nullptr;
        transfer.File.Keep();
    }

    static void Post(std::shared_ptr<Transfer> transfer, HttpResponse response)
    {
        // A last report with received equal to total, such as 1000 of 1000, ends the progress at
        // full even when no size was given. It is published before the completion is queued.
        if (transfer->WantsProgress && response.Succeeded())
        {
            transfer->PublishProgress(response.ReceivedBytes, response.ReceivedBytes);
        }
        // The closure owns the transfer, so it lives until the frame thread has run the delivery.
        MainThreadQueue::Instance().Post(
            [transfer = std::move(transfer), response = std::move(response)]() mutable
            { transfer->DeliverCompletion(std::move(response)); });
    }

    std::shared_ptr<std::atomic<bool>> m_Alive;
    std::mutex m_Lock; // guards m_Incoming, m_Stopping and the lifetime of m_Multi for wake-ups
    std::vector<std::shared_ptr<Transfer>> m_Incoming;
    // Worker thread only: transfers waiting out their back-off before the next attempt.
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::shared_ptr<Transfer>>> m_Waiting;
    bool m_Stopping = false;
    CURLM* m_Multi = nullptr;
    std::thread m_Thread;
};

HttpClient::Request& HttpClient::Request::operator=(Request&& other) noexcept
{
    if (this != &other)
    {
        // The request held so far is cancelled, not left running without an owner. Without the
        // self check, assigning a request to itself would cancel it.
        Cancel();
        m_Transfer = std::move(other.m_Transfer);
    }
    return *this;
}

// Dropping a Request cancels it, so a caller must keep the returned object for as long as it wants
// the result.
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
    if (!m_Transfer->Finished)
    {
        {
            // With SettleLock held, the flag cannot be set in the middle of a section another
            // thread runs under the same lock.
            std::lock_guard settle(m_Transfer->SettleLock);
            m_Transfer->Cancelled.store(true);
        }
        // Captured state goes now, on the frame thread, not whenever the worker lets go.
        m_Transfer->Done = nullptr;
        m_Transfer->Progress = nullptr;
        // Owner does not keep the worker alive, so it may be gone, with nothing left to wake.
        // Otherwise the wake-up lets the worker drop the transfer now, not when its poll times
        // out.
        if (auto worker = m_Transfer->Owner.lock())
        {
            worker->Wake();
        }
    }
    m_Transfer.reset();
}

bool HttpClient::Request::IsPending() const
{
    return m_Transfer && m_Transfer->Deliverable();
}

HttpClient::HttpClient() : HttpClient(Options{}) {}

HttpClient::HttpClient(Options options) : m_Options(options), m_Worker(std::make_shared<Worker>()) {}

HttpClient::~HttpClient()
{
    // Called here and not left to ~Worker, which runs only when the last reference goes;
    // Request::Cancel may hold one for a moment.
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
    // Submitted only once its fields are set, because the worker may start on it as soon as it is
    // queued. Worker and Request then share the one Transfer.
    m_Worker->Submit(transfer);
    return Request(std::move(transfer));
}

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
    transfer->ProgressTotal.store(expectedSize.value_or(0));
    // Cancel clears Progress on the frame thread, so the worker tests this flag and not the
    // callback. It must be set before `progress` is moved from below.
    transfer->WantsProgress = static_cast<bool>(progress);
    transfer->ClientAlive = m_Worker->Alive();
    transfer->Owner = m_Worker;
    transfer->Progress = std::move(progress);
    transfer->Done = std::move(done);
    m_Worker->Submit(transfer);
    return Request(std::move(transfer));
}

// Makes a single attempt, without the queue, the back-off or a posted completion, and blocks the
// caller until the transfer ends. A failure to prepare comes back as the response.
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
