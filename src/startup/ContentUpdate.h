#pragma once
// Bringing the content up to date before the app starts, as one state machine that knows nothing
// of the screen: a reachability GET of the content root's catalogue hash, the catalogue check,
// the size of what "Preload" still needs, a question with that size, and the download. Whoever
// shows it hears of each step through Events and answers the question; nothing here touches a
// scene object, so every way the network can fail can be driven and watched without a scene.
//
// The HTTP client retries transient failures by itself (and a bundle continues from the bytes it
// has), so a failure that reaches Failed has outlasted those. Retry waits `RetryDelay` and starts
// again at the reachability check, whichever step failed. When the network or the catalogue check
// fails but the cache already holds every "Preload" bundle of the cached catalogue, the update
// goes on from the cache instead of failing.
//
// While a step gets no bytes for `StallNotice` seconds the update counts as waiting for the
// network, so a dead link never looks like a frozen bar.
//
// The steps run on the frame thread: Update is called once a frame.

#include "platform/assets/AssetHandle.h"
#include "platform/assets/ResourceLocation.h"
#include "platform/net/HttpClient.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ContentUpdate
{
public:
    enum class Step
    {
        Idle, // not started, declined, or back from a failure
        CheckNetwork,
        CatalogUpdate,
        CheckDownloadContent, // the size query, then the question and the pause after a yes
        ContentUpdate,
        Error, // given up; Retry or Reset
        Done
    };

    static constexpr int RetryDelay = 1000; // milliseconds
    static constexpr std::string_view RemoteCatalogFileName = "catalog_1.hash";
    static constexpr std::string_view PreloadLabel = "Preload";
    // The pause after a yes: the question's close is drawn before the work starts.
    static constexpr float DownloadPause = 0.1f;

    // The answer to AskToDownload: true downloads, false declines (the update goes back to Idle).
    using Answer = std::function<void(bool accepted)>;
    // Each optional.
    struct Events
    {
        std::function<void(Step)> StepStarted;
        // A retry's delay is over: the reachability check starts again.
        std::function<void()> Retrying;
        // `bytes` of "Preload" are missing. Returns false when nobody can be asked: the download
        // starts at once.
        std::function<bool(std::int64_t bytes, Answer answer)> AskToDownload;
        // Waiting for the network began or ended while a step went on.
        std::function<void(bool waiting)> WaitingChanged;
        // A step gave up while waiting for the network: the wait is over, whatever comes next.
        std::function<void()> WaitEnded;
        std::function<void(platform::AssetFailure kind)> Failed;
        // Everything "Preload" needs is in the cache; `downloaded` when this run fetched some of it.
        std::function<void(bool downloaded)> Finished;
    };

    // The client of the reachability check; read when the update first starts.
    platform::HttpClient::Options Http;
    float StallNotice = 3.0f; // seconds without a byte before waiting for the network

    explicit ContentUpdate(Events events = {});
    ~ContentUpdate();
    ContentUpdate(const ContentUpdate&) = delete;
    ContentUpdate& operator=(const ContentUpdate&) = delete;

    // Starts at the reachability check (again, from any step).
    void Start();
    // After a failure: starts again once RetryDelay has passed.
    void Retry();
    // Back to Idle, forgetting the step in flight.
    void Reset();
    // Once a frame, with the frame's time: the reachability check's answer and the stall.
    void Update(float deltaSeconds);

    Step CurrentStep() const { return m_Step; }
    bool IsWaitingForNetwork() const { return m_Waiting; }
    // Of the download in flight; empty when none is.
    std::optional<platform::DownloadStatus> DownloadStatus() const;
    // Of the catalogue check in flight, 0–1; empty when none is.
    std::optional<float> CatalogProgress() const;

    // Offline with everything "Preload" needs already cached?
    static bool CanStartFromCache();
    // The locations of "Preload" whose bundles are not all cached yet.
    static std::vector<platform::ResourceLocation> MissingDownloads();

private:
    void Enter(Step step);
    void StartCatalogUpdate();
    void CheckDownloadContent();
    void StartContentUpdate(std::vector<platform::ResourceLocation> downloads);
    void Finish(bool downloaded);
    void Fail(std::string_view step, const std::string& reason,
              platform::AssetFailure kind = platform::AssetFailure::Network);
    void TrackStall(std::uint64_t bytes, float deltaSeconds);
    // Who a callback, a dialog's answer or a timer belongs to: this update on the run that made it.
    // Get() is null once the update is gone or a new run (a Start, a Reset) began, so whatever an
    // older run left pending does nothing.
    struct RunOwner
    {
        std::weak_ptr<ContentUpdate*> Self;
        std::uint64_t Run = 0;
        ContentUpdate* Get() const;
    };
    RunOwner ThisRun() const;
    // Runs `then` after `seconds` of frame time unless this update is gone or on another run by then.
    void After(float seconds, std::function<void(ContentUpdate&)> then);
    // When `request` finishes on this run: releases it, then `next` on success, else fails `what`.
    template <class T>
    void WhenDone(platform::AssetHandle<T>& request, std::string_view what, void (*next)(ContentUpdate&));

    Events m_Events;
    Step m_Step = Step::Idle;
    std::unique_ptr<platform::HttpClient> m_Http;
    // For when the cache already holds everything: one try, a short connection limit, so an
    // offline start falls back to the cache at once instead of retrying for seconds.
    std::unique_ptr<platform::HttpClient> m_QuickHttp;
    platform::HttpClient::Request m_NetworkCheck;
    std::shared_ptr<std::optional<platform::HttpResponse>> m_NetworkAnswer;
    platform::AssetHandle<std::vector<std::string>> m_CatalogUpdateRequest;
    platform::AssetHandle<void> m_ContentUpdateRequest;
    // Bumped by every Start and Reset, so what an older run left pending (a callback, a timer)
    // finds itself outdated and does nothing.
    std::uint64_t m_Run = 0;
    Step m_StallStep = Step::Idle;
    std::uint64_t m_StallBytes = 0;
    float m_StallSeconds = 0.0f;
    bool m_Waiting = false;
    // Handed to callbacks and timers so that they find out whether this update still exists.
    std::shared_ptr<ContentUpdate*> m_Self;
};
