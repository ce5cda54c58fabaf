/*
 * Brings the game's content up to date in steps: ask the content root for an answer, check the
 * catalogue, work out what is missing, ask the user, download. Start begins a run, and Update must
 * be called each frame, because it picks up the network answer and watches for stalls; the later
 * steps follow from request callbacks and delays. Callbacks carry the run number they were made
 * in, and Start and Reset raise it, so whatever is left from an earlier run does nothing. Failures
 * meet in Fail, which falls back to a complete cache or enters the error step, from which the
 * owner may call Retry.
 */
#include "startup/ContentUpdate.h"

#include "platform/assets/AssetService.h"
#include "platform/device/Log.h"
#include "platform/scene/Task.h"
#include "startup/DepotData.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

namespace
{
// How long an offline start with a complete cache waits for a connection before using the cache.
constexpr std::chrono::seconds QuickConnectTimeout{3};

// Both parameters are taken by value so that they live in the coroutine's frame across the wait; a
// reference could dangle by then.
platform::Task<> Later(float seconds, std::function<void()> then)
{
    co_await platform::Delay(seconds);
    then();
}
} // namespace

ContentUpdate::ContentUpdate(Events events)
    : m_Events(std::move(events)), m_Self(std::make_shared<ContentUpdate*>(this))
{
}

ContentUpdate::~ContentUpdate()
{
    *m_Self = nullptr;
}

// Null once the update is destroyed or a newer run has begun. Callbacks call this before touching
// the update, and must not keep the pointer for later.
ContentUpdate* ContentUpdate::RunOwner::Get() const
{
    const auto alive = Self.lock();
    ContentUpdate* update = alive ? *alive : nullptr;
    return update && update->m_Run == Run ? update : nullptr;
}

ContentUpdate::RunOwner ContentUpdate::ThisRun() const
{
    return {m_Self, m_Run};
}

void ContentUpdate::After(float seconds, std::function<void(ContentUpdate&)> then)
{
    platform::Forget(Later(seconds,
                           [owner = ThisRun(), then = std::move(then)]
                           {
                               if (ContentUpdate* update = owner.Get())
                                   then(*update);
                           }));
}

// `request` must be a member of this update, as the callback refers to it: that is why the owner
// is checked before the request is touched. `what` is kept as a view, so it has to outlive the
// request, as a string literal does.
template <class T>
void ContentUpdate::WhenDone(platform::AssetHandle<T>& request, std::string_view what,
                             void (*next)(ContentUpdate&))
{
    request.Completed(
        [owner = ThisRun(), &request, what, next](platform::AssetHandle<T> handle)
        {
            ContentUpdate* update = owner.Get();
            if (!update)
                return;
            const bool succeeded = handle.Status() == platform::AssetStatus::Succeeded;
            const std::string error = handle.Error();
            const platform::AssetFailure kind = handle.Failure();
            // Released after the outcome has been copied out and before `next` or Fail runs, as
            // either may move on to another step or start over.
            request.Release();
            if (succeeded)
                next(*update);
            else
                update->Fail(what, error, kind);
        });
}

void ContentUpdate::Enter(Step step)
{
    m_Step = step;
    if (m_Events.StepStarted)
        m_Events.StepStarted(step);
}

void ContentUpdate::Start()
{
    // Makes callbacks, delays and answers of the previous run stale before anything new is set up.
    ++m_Run;
    if (!m_Http)
        m_Http = std::make_unique<platform::HttpClient>(Http);
    if (!m_QuickHttp)
    {
        platform::HttpClient::Options quick = Http;
        quick.Retries = 0;
        // The shorter limit wins: 10 s becomes 3 s, while 2 s stays. A zero would win too, so it
        // is replaced by the quick limit below.
        quick.ConnectTimeout = std::min(quick.ConnectTimeout, QuickConnectTimeout);
        if (quick.ConnectTimeout.count() == 0)
            quick.ConnectTimeout = QuickConnectTimeout;
        m_QuickHttp = std::make_unique<platform::HttpClient>(quick);
    }
    m_NetworkCheck.Cancel();
    Enter(Step::CheckNetwork);
    platform::Log().info("title: checking that the content root answers");
    const std::string url = DepotData::DownloadURL() + "/" + std::string(RemoteCatalogFileName);
    // No time limit of our own: the client retries and gives up on a stalled connection by
    // itself. Cancelling the request (a new start, a reset, this update going) drops its answer.
    platform::HttpClient& client = CanStartFromCache() ? *m_QuickHttp : *m_Http;
    // The callback writes into this shared holder, not into the update. A late answer to an older
    // request therefore lands in a holder nobody reads, even when the update itself is gone.
    auto answer = std::make_shared<std::optional<platform::HttpResponse>>();
    m_NetworkAnswer = answer;
    m_NetworkCheck =
        client.Get(url, [answer](platform::HttpResponse result) { *answer = std::move(result); });
}

void ContentUpdate::Retry()
{
    // RetryDelay is in milliseconds. A Start or Reset during the wait cancels the retry, and of
    // two retries asked for in one run only the first starts, since its Start raises the run
    // number.
    After(static_cast<float>(RetryDelay) / 1000.0f,
          [](ContentUpdate& update)
          {
              if (update.m_Events.Retrying)
                  update.m_Events.Retrying();
              update.Start();
          });
}

void ContentUpdate::Reset()
{
    // Besides dropping pending callbacks, this returns to Idle without raising an event; declining
    // a download ends here too.
    ++m_Run;
    m_NetworkCheck.Cancel();
    m_NetworkAnswer.reset();
    m_CatalogUpdateRequest.Release();
    m_ContentUpdateRequest.Release();
    m_Step = Step::Idle;
    m_Waiting = false;
}

void ContentUpdate::Update(float deltaSeconds)
{
    if (m_Step == Step::CheckNetwork && m_NetworkAnswer && *m_NetworkAnswer)
    {
        // The answer is moved out and the holder cleared before acting on it, so it is handled
        // once and the next step starts with no request left over.
        const platform::HttpResponse response = std::move(**m_NetworkAnswer);
        m_NetworkAnswer.reset();
        m_NetworkCheck = {};
        // Only "nothing came back" means unreachable: a missing file or an odd answer still shows
        // that the service is there, and the catalogue check says the rest.
        if (response.Result == platform::HttpResponse::ResultKind::ConnectionError)
            Fail("network check", response.Error);
        else
            StartCatalogUpdate();
        return;
    }
    if (m_Step == Step::ContentUpdate && m_ContentUpdateRequest.IsValid())
        TrackStall(m_ContentUpdateRequest.GetDownloadStatus().DownloadedBytes, deltaSeconds);
    else if (m_Step == Step::CatalogUpdate && m_CatalogUpdateRequest.IsValid())
        // The check's steps are small files: its progress moving is what shows bytes arriving.
        TrackStall(static_cast<std::uint64_t>(m_CatalogUpdateRequest.PercentComplete() * 1000.0f),
                   deltaSeconds);
    else if (m_Step == Step::CheckNetwork)
        TrackStall(0, deltaSeconds);
    else
    {
        m_StallStep = m_Step;
        m_Waiting = false;
    }
}

std::optional<platform::DownloadStatus> ContentUpdate::DownloadStatus() const
{
    if (m_Step != Step::ContentUpdate || !m_ContentUpdateRequest.IsValid())
        return std::nullopt;
    return m_ContentUpdateRequest.GetDownloadStatus();
}

std::optional<float> ContentUpdate::CatalogProgress() const
{
    if (m_Step != Step::CatalogUpdate || !m_CatalogUpdateRequest.IsValid())
        return std::nullopt;
    return m_CatalogUpdateRequest.PercentComplete();
}

void ContentUpdate::StartCatalogUpdate()
{
    platform::Log().info("title: checking the content catalogue");
    Enter(Step::CatalogUpdate);
    m_CatalogUpdateRequest = platform::AssetService::Current().CheckForCatalogUpdates();
    WhenDone(m_CatalogUpdateRequest, "catalogue check",
             [](ContentUpdate& update) { update.CheckDownloadContent(); });
}

std::vector<platform::ResourceLocation> ContentUpdate::MissingDownloads()
{
    auto& assets = platform::AssetService::Current();
    const std::vector<platform::ResourceLocation> locations = assets.GetLocations(PreloadLabel);
    // Locations that need the same bundles share a dependency hash: one size query per set, in
    // the order the sets first occur.
    std::vector<std::vector<platform::ResourceLocation>> groups;
    std::unordered_map<std::string, size_t> groupOf;
    for (const platform::ResourceLocation& location : locations)
    {
        // groups.size() is the index a new set will get. Hashes A, B, A give A index 0 and B index
        // 1, and the third location joins group 0.
        const auto [found, added] = groupOf.try_emplace(location.DependencyHash, groups.size());
        if (added)
            groups.emplace_back();
        groups[found->second].push_back(location);
    }
    std::vector<platform::ResourceLocation> downloads;
    for (const auto& group : groups)
        if (assets.GetDownloadSize(group) >= 1)
            downloads.insert(downloads.end(), group.begin(), group.end());
    return downloads;
}

void ContentUpdate::CheckDownloadContent()
{
    Enter(Step::CheckDownloadContent);
    std::vector<platform::ResourceLocation> downloads = MissingDownloads();
    // The size asked about is that of the whole list: sets share bundles (the body, common
    // parts), and adding up the sets' sizes would count a shared bundle once per set, several
    // times what will really be fetched.
    const auto total = static_cast<int64_t>(platform::AssetService::Current().GetDownloadSize(downloads));
    platform::Log().info("title: {} bytes of \"{}\" to download", total, PreloadLabel);
    if (total <= 0)
    {
        Finish(false);
        return;
    }
    // Holds a copy of the list, because the original is still needed below if the question is not
    // asked. An answer that comes after a restart, a reset or the update's end is ignored.
    auto answer = [owner = ThisRun(), downloads](bool accepted)
    {
        ContentUpdate* update = owner.Get();
        if (!update || update->m_Step != Step::CheckDownloadContent)
            return;
        if (!accepted)
        {
            update->Reset();
            return;
        }
        update->After(DownloadPause,
                      [downloads](ContentUpdate& later) { later.StartContentUpdate(downloads); });
    };
    // True from AskToDownload means the owner has taken on the question and the run waits for
    // `answer`. Without a handler, or on false, the download starts at once, without the pause.
    if (!m_Events.AskToDownload || !m_Events.AskToDownload(total, std::move(answer)))
        StartContentUpdate(std::move(downloads));
}

void ContentUpdate::StartContentUpdate(std::vector<platform::ResourceLocation> downloads)
{
    Enter(Step::ContentUpdate);
    m_ContentUpdateRequest = platform::AssetService::Current().DownloadDependencies(downloads);
    WhenDone(m_ContentUpdateRequest, "download", [](ContentUpdate& update) { update.Finish(true); });
}

// Sets the step directly, so StepStarted is not raised for Done; Finished is the signal, with
// false when there was nothing to fetch.
void ContentUpdate::Finish(bool downloaded)
{
    m_Step = Step::Done;
    if (m_Events.Finished)
        m_Events.Finished(downloaded);
}

bool ContentUpdate::CanStartFromCache()
{
    const auto& assets = platform::AssetService::Current();
    if (!assets.HasCatalog())
        return false;
    const std::vector<platform::ResourceLocation> locations = assets.GetLocations(PreloadLabel);
    // An empty list has nothing to download either, but it means the catalogue knows no content
    // under the label, not that the cache is complete.
    return !locations.empty() && assets.GetDownloadSize(locations) == 0;
}

void ContentUpdate::Fail(std::string_view step, const std::string& reason, platform::AssetFailure kind)
{
    platform::Log().warn("title: the {} failed: {}", step, reason);
    if (m_Waiting && m_Events.WaitEnded)
        m_Events.WaitEnded();
    m_Waiting = false;
    // Without the network nothing newer can be had, but a user whose content is all here
    // expects to play rather than to be asked to retry.
    if ((m_Step == Step::CheckNetwork || m_Step == Step::CatalogUpdate) && CanStartFromCache())
    {
        platform::Log().info("title: the cache holds everything \"{}\" needs; starting from it",
                             PreloadLabel);
        // With nothing to fetch this pass leads to Finish(false), so the owner sees a normal
        // finish and Failed is not raised.
        CheckDownloadContent();
        return;
    }
    Enter(Step::Error);
    if (m_Events.Failed)
        m_Events.Failed(kind);
}

void ContentUpdate::TrackStall(std::uint64_t bytes, float deltaSeconds)
{
    // A new step or a changed value restarts the clock, and the call that notices it adds no time.
    // If StallNotice were 5 and frames took 0.5 s, the tenth unchanged call after that would
    // report waiting.
    if (m_StallStep != m_Step || bytes != m_StallBytes)
    {
        m_StallStep = m_Step;
        m_StallBytes = bytes;
        m_StallSeconds = 0.0f;
    }
    else
        m_StallSeconds += deltaSeconds;
    const bool waiting = m_StallSeconds >= StallNotice;
    // Only a change of state goes on to the event, so the owner hears once that waiting began and
    // once that data moved again.
    if (waiting == m_Waiting)
        return;
    m_Waiting = waiting;
    if (waiting)
        platform::Log().info("title: nothing has arrived for {:.0f} s; waiting for the network",
                             m_StallSeconds);
    if (m_Events.WaitingChanged)
        m_Events.WaitingChanged(waiting);
}
