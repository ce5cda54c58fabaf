#include "startup/TitleUI.h"

#include "core/PreloadedData.h"
#include "data/UserData.h"
#include "platform/assets/AssetService.h"
#include "platform/device/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Task.h"
#include "platform/text/LocalizationService.h"
#include "startup/DepotData.h"
#include "ui/ActiveGroupSet.h"
#include "ui/AppAdDialog.h"
#include "ui/CacheClearDialog.h"
#include "ui/DialogBox.h"
#include "ui/DownloadConfirmDialog.h"
#include "ui/ErrorDialog.h"
#include "ui/LoadingIndicator.h"
#include "ui/SoundSubsystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <fmt/format.h>
#include <optional>
#include <unordered_map>

namespace
{
// Runs `then` after `seconds` of frame time, on the frame thread; nobody waits for it.
platform::Task<> After(float seconds, std::function<void()> then)
{
    co_await platform::Delay(seconds);
    then();
}

// The download pause after a confirmation: the dialog's close is drawn before the work starts.
constexpr float DownloadPause = 0.1f;
// How long an offline start with a complete cache waits for a connection before using the cache.
constexpr std::chrono::seconds QuickConnectTimeout{3};
} // namespace

TitleUI::TitleUI() = default;
TitleUI::~TitleUI() = default;

AppAdDialog* TitleUI::AppAd() const
{
    return m_AppAd.Get();
}

int TitleUI::Percentage(float progress)
{
    // nearbyint rounds halves to even in the default rounding mode: 12.5 → 12, 37.5 → 38.
    return static_cast<int>(std::nearbyint(progress * 100.0f));
}

std::string TitleUI::DownloadedSize(const platform::DownloadStatus& status)
{
    constexpr double Megabyte = 1024.0 * 1024.0;
    const uint64_t done = std::min(status.DownloadedBytes, status.TotalBytes);
    return fmt::format("{:.1f} / {:.1f} MB", static_cast<double>(done) / Megabyte,
                       static_cast<double>(status.TotalBytes) / Megabyte);
}

float TitleUI::DownloadProgress(const platform::DownloadStatus& status)
{
    if (status.TotalBytes < 1)
        return 1.0f;
    return static_cast<float>(static_cast<double>(status.DownloadedBytes) /
                              static_cast<double>(status.TotalBytes));
}

void TitleUI::OnCreate()
{
    m_ActiveGroup = GetSceneObject().GetComponent<ActiveGroupSet>();
    if (m_ActiveGroup)
        m_ActiveGroup->SetGroup(InitState);

    platform::Ref<TitleUI> self(this);
    m_OnRetry = [self]
    {
        if (TitleUI* title = self.Get())
            title->Retry();
    };
    if (StartButton)
        StartButton->Tapped.Subscribe(
            [self]
            {
                TitleUI* title = self.Get();
                if (!title || title->m_State != State::Title)
                    return;
                title->SetButtonsInteractable(false);
                title->StartNetworkCheck();
            });
    if (ClearCacheButton)
        ClearCacheButton->Tapped.Subscribe(
            []
            {
                if (CacheClearDialog* dialog = DialogBox::FindDialog<CacheClearDialog>(0))
                    dialog->Show();
            });
    if (StatusTextFrame)
        StatusTextFrame->SetActive(false);
}

void TitleUI::OnStart()
{
    StartRoutine(StartUp());
}

platform::Routine TitleUI::StartUp()
{
    const auto localization = platform::LocalizationService::Current().InitializationOperation();
    while (localization && !localization->IsDone())
        co_await platform::WaitFrame{};
    if (StartDelay > 0.0f)
        co_await platform::WaitSeconds{StartDelay};

    // The first read of the user data: a damaged file shows the critical error over the title
    // art and the user goes no further, so nothing can overwrite what may still be rescued.
    if (UserData::Current().HasError())
    {
        platform::Log().error("title: the user data could not be read; staying at the title");
        co_return;
    }
    if (const PreloadedData* preloaded = PreloadedData::Current())
        if (SoundSubsystem* sound = SoundSubsystem::Current())
            sound->PlayBGM(preloaded->BGM, preloaded->BGMVolume);
    ShowTitle();
}

void TitleUI::ShowTitle()
{
    m_State = State::Title;
    if (m_ActiveGroup)
        m_ActiveGroup->SetGroup(TitleState);
}

void TitleUI::SetButtonsInteractable(bool interactable)
{
    if (StartButton)
        StartButton->Interactable = interactable;
    if (ClearCacheButton)
        ClearCacheButton->Interactable = interactable;
}

void TitleUI::StartNetworkCheck()
{
    if (!m_Http)
        m_Http = std::make_unique<platform::HttpClient>(Http);
    if (!m_QuickHttp)
    {
        platform::HttpClient::Options quick = Http;
        quick.Retries = 0;
        quick.ConnectTimeout = std::min(quick.ConnectTimeout, QuickConnectTimeout);
        if (quick.ConnectTimeout.count() == 0)
            quick.ConnectTimeout = QuickConnectTimeout;
        m_QuickHttp = std::make_unique<platform::HttpClient>(quick);
    }
    StopRoutine(m_NetworkCheck);
    m_NetworkCheck = StartRoutine(CheckNetwork());
}

platform::Routine TitleUI::CheckNetwork()
{
    m_State = State::CheckNetwork;
    platform::Log().info("title: checking that the content root answers");
    const std::string url = DepotData::DownloadURL() + "/" + std::string(RemoteCatalogFileName);
    std::optional<platform::HttpResponse> response;
    // No time limit of our own: the client retries and gives up on a stalled connection by
    // itself. The request lives in this frame, so stopping the routine cancels it and the
    // callback with it.
    platform::HttpClient& client = CanStartFromCache() ? *m_QuickHttp : *m_Http;
    platform::HttpClient::Request request =
        client.Get(url, [&response](platform::HttpResponse result) { response = std::move(result); });
    while (!response)
        co_await platform::WaitFrame{};
    m_NetworkCheck = {};
    // Only "nothing came back" means unreachable: a missing file or an odd answer still shows
    // that the service is there, and the catalogue check says the rest.
    if (response->Result == platform::HttpResponse::ResultKind::ConnectionError)
    {
        Fail("network check", response->Error);
        co_return;
    }
    StartCatalogUpdate();
}

void TitleUI::StartCatalogUpdate()
{
    m_State = State::CatalogUpdate;
    platform::Log().info("title: checking the content catalogue");
    if (m_ActiveGroup)
        m_ActiveGroup->SetGroup(DownloadState);
    SetDownloadStatus(0.0f, UpdateStatusText);

    m_CatalogUpdateRequest = platform::AssetService::Current().CheckForCatalogUpdates();
    platform::Ref<TitleUI> self(this);
    m_CatalogUpdateRequest.Completed(
        [self](platform::AssetHandle<std::vector<std::string>> handle)
        {
            TitleUI* title = self.Get();
            if (!title)
                return;
            const bool succeeded = handle.Status() == platform::AssetStatus::Succeeded;
            const std::string error = handle.Error();
            const platform::AssetFailure kind = handle.Failure();
            title->m_CatalogUpdateRequest.Release();
            if (succeeded)
                title->CheckDownloadContent();
            else
                title->Fail("catalogue check", error, kind);
        });
}

void TitleUI::CheckDownloadContent()
{
    m_State = State::CheckDownloadContent;
    SetDownloadStatus(0.0f, UpdateStatusText);

    auto& assets = platform::AssetService::Current();
    const std::vector<platform::ResourceLocation> locations = assets.GetLocations(PreloadLabel);
    // Locations that need the same bundles share a dependency hash: one size query per set, in
    // the order the sets first occur.
    std::vector<std::vector<platform::ResourceLocation>> groups;
    std::unordered_map<std::string, size_t> groupOf;
    for (const platform::ResourceLocation& location : locations)
    {
        const auto [found, added] = groupOf.try_emplace(location.DependencyHash, groups.size());
        if (added)
            groups.emplace_back();
        groups[found->second].push_back(location);
    }
    std::vector<platform::ResourceLocation> downloads;
    for (const auto& group : groups)
        if (assets.GetDownloadSize(group) >= 1)
            downloads.insert(downloads.end(), group.begin(), group.end());
    // The size asked about is that of the whole list: sets share bundles (the body, common
    // parts), and adding up the sets' sizes would count a shared bundle once per set, several
    // times what will really be fetched.
    const auto total = static_cast<int64_t>(assets.GetDownloadSize(downloads));
    platform::Log().info("title: {} bytes of \"{}\" to download", total, PreloadLabel);
    if (total <= 0)
    {
        ShowAppAd();
        return;
    }

    DownloadConfirmDialog* dialog = DialogBox::FindDialog<DownloadConfirmDialog>();
    if (!dialog)
    {
        platform::Log().warn("title: no download confirmation dialog; downloading {} bytes", total);
        StartContentUpdate(std::move(downloads));
        return;
    }
    platform::Ref<TitleUI> self(this);
    dialog->Show(total,
                 [self, downloads = std::move(downloads)](bool accepted)
                 {
                     TitleUI* title = self.Get();
                     if (!title)
                         return;
                     if (!accepted)
                     {
                         // Nothing is being checked any more: the status line goes with the question.
                         title->SetStatusText(nullptr);
                         title->ShowTitle();
                         title->SetButtonsInteractable(true);
                         return;
                     }
                     // The answer is given: say what comes next during the pause before it starts.
                     title->SetDownloadStatus(0.0f, title->DownloadStatusText);
                     platform::Forget(After(DownloadPause,
                                            [self, downloads]
                                            {
                                                if (TitleUI* later = self.Get())
                                                    later->StartContentUpdate(downloads);
                                            }));
                 });
}

void TitleUI::StartContentUpdate(std::vector<platform::ResourceLocation> downloads)
{
    m_State = State::ContentUpdate;
    SetDownloadStatus(0.0f, DownloadStatusText);

    m_ContentUpdateRequest = platform::AssetService::Current().DownloadDependencies(downloads);
    platform::Ref<TitleUI> self(this);
    m_ContentUpdateRequest.Completed(
        [self](platform::AssetHandle<void> handle)
        {
            TitleUI* title = self.Get();
            if (!title)
                return;
            const bool succeeded = handle.Status() == platform::AssetStatus::Succeeded;
            const std::string error = handle.Error();
            const platform::AssetFailure kind = handle.Failure();
            if (succeeded)
                title->SetDownloadStatus(1.0f, title->DownloadStatusText);
            title->m_ContentUpdateRequest.Release();
            if (succeeded)
                title->ShowAppAd();
            else
                title->Fail("download", error, kind);
        });
}

void TitleUI::ShowAppAd()
{
    m_State = State::AppAd;
    if (m_ActiveGroup)
        m_ActiveGroup->SetGroup(AdState);
    if (AppAdLabel.empty())
    {
        LoadNextScene();
        return;
    }
    m_AppAdClone = platform::AssetService::Current().InstantiateAsync(AppAdLabel, &GetTransform());
    platform::Ref<TitleUI> self(this);
    m_AppAdClone.Completed(
        [self](platform::AssetHandle<platform::Ref<platform::SceneObject>> handle)
        {
            TitleUI* title = self.Get();
            if (!title)
                return;
            const auto clone = handle.Result();
            platform::SceneObject* object = clone ? clone->Get() : nullptr;
            AppAdDialog* dialog = object ? object->GetComponentInChildren<AppAdDialog>(true) : nullptr;
            if (!dialog)
            {
                // The promotion is optional: a template that will not clone must not keep the
                // user from the content they just downloaded.
                platform::Log().error("title: the promotion '{}' could not be shown: {}", title->AppAdLabel,
                                      handle.Error().empty() ? "no AppAdDialog in it" : handle.Error());
                title->LoadNextScene();
                return;
            }
            title->m_AppAd = dialog;
            dialog->Show(
                [self](bool)
                {
                    if (TitleUI* later = self.Get())
                        later->LoadNextScene();
                });
        });
}

void TitleUI::LoadNextScene()
{
    if (m_LoadingNextScene)
        return;
    m_LoadingNextScene = true;
    platform::Log().info("title: loading {}", NextSceneName);
    if (!UserData::HasSaveData())
    {
        LoadingIndicator::ConditionalShowTutorialAfterLoad();
        try
        {
            // A first run: the file exists from now on, so the next start is not a first run.
            UserData::Current().Save();
        }
        catch (const std::exception& e)
        {
            // The user can still play; their first save in a slot tries again.
            platform::Log().error("title: the first user data could not be written: {}", e.what());
        }
    }
    LoadingIndicator::Show({platform::SceneManager::LoadSceneAsync(NextSceneName)});
}

bool TitleUI::CanStartFromCache() const
{
    const auto& assets = platform::AssetService::Current();
    if (!assets.HasCatalog())
        return false;
    const std::vector<platform::ResourceLocation> locations = assets.GetLocations(PreloadLabel);
    return !locations.empty() && assets.GetDownloadSize(locations) == 0;
}

void TitleUI::Fail(std::string_view step, const std::string& reason, platform::AssetFailure kind)
{
    platform::Log().warn("title: the {} failed: {}", step, reason);
    // The wait is over: the dialog says what happened, and a notice behind it that the title is
    // still waiting would contradict it.
    if (m_Waiting)
        SetStatusText(nullptr);
    m_Waiting = false;
    // Without the network nothing newer can be had, but a user whose content is all here
    // expects to play rather than to be asked to retry.
    if ((m_State == State::CheckNetwork || m_State == State::CatalogUpdate) && CanStartFromCache())
    {
        platform::Log().info("title: the cache holds everything \"{}\" needs; starting from it",
                             PreloadLabel);
        if (m_ActiveGroup)
            m_ActiveGroup->SetGroup(DownloadState);
        CheckDownloadContent();
        return;
    }
    m_State = State::Error;
    const platform::LocalizedString* local =
        kind == platform::AssetFailure::NoSpace            ? &NoSpaceErrorText
        : kind == platform::AssetFailure::CacheNotWritable ? &CacheNotWritableErrorText
        : kind == platform::AssetFailure::Damaged          ? &DamagedContentErrorText
                                                           : nullptr;
    platform::Ref<TitleUI> self(this);
    const auto backToTitle = [self]
    {
        if (TitleUI* title = self.Get())
            title->BackToTitle();
    };
    if (local)
    {
        if (!ErrorDialog::Open(*local, {}, ErrorDialog::ButtonType::OK, backToTitle))
        {
            platform::Log().error("title: no error dialog to say what failed; back to the title");
            backToTitle();
        }
        return;
    }
    if (!ErrorDialog::Open(NetworkErrorText, {}, ErrorDialog::ButtonType::Retry, m_OnRetry, backToTitle))
    {
        // Without a dialog to ask with, the user would face a title that no longer reacts: give
        // them Start back instead, which retries the same way.
        platform::Log().error("title: no error dialog to offer a retry; back to the title");
        ShowTitle();
        SetButtonsInteractable(true);
    }
}

void TitleUI::BackToTitle()
{
    SetStatusText(nullptr);
    ShowTitle();
    SetButtonsInteractable(true);
}

void TitleUI::Retry()
{
    platform::Ref<TitleUI> self(this);
    platform::Forget(After(static_cast<float>(RetryDelay) / 1000.0f,
                           [self]
                           {
                               TitleUI* title = self.Get();
                               if (!title)
                                   return;
                               if (title->m_ActiveGroup)
                                   title->m_ActiveGroup->SetGroup(title->InitState);
                               title->StartNetworkCheck();
                           }));
}

void TitleUI::OnUpdate()
{
    // Progress and the stall notice move with the frames, which a waiting host must keep running.
    if (m_State == State::ContentUpdate || m_State == State::CatalogUpdate || m_State == State::CheckNetwork)
        platform::Engine::Current().RequestFrame();
    if (m_State == State::ContentUpdate && m_ContentUpdateRequest.IsValid())
    {
        const platform::DownloadStatus status = m_ContentUpdateRequest.GetDownloadStatus();
        SetDownloadStatus(DownloadProgress(status), DownloadStatusText);
        if (platform::Text* size = DownloadSizeText.Get(); size && status.TotalBytes > 0)
        {
            if (!size->GetSceneObject().ActiveSelf())
                size->GetSceneObject().SetActive(true);
            size->SetText(DownloadedSize(status));
        }
        TrackStall(status.DownloadedBytes, DownloadStatusText);
    }
    else if (m_State == State::CatalogUpdate && m_CatalogUpdateRequest.IsValid())
    {
        SetDownloadStatus(m_CatalogUpdateRequest.PercentComplete(), UpdateStatusText);
        // The check's steps are small files: its progress moving is what shows bytes arriving.
        TrackStall(static_cast<std::uint64_t>(m_CatalogUpdateRequest.PercentComplete() * 1000.0f),
                   UpdateStatusText);
    }
    else if (m_State == State::CheckNetwork)
        TrackStall(0, UpdateStatusText);
    else
    {
        m_StallState = m_State;
        m_Waiting = false;
    }
}

void TitleUI::TrackStall(std::uint64_t bytes, const platform::LocalizedString& text)
{
    if (m_StallState != m_State || bytes != m_StallBytes)
    {
        m_StallState = m_State;
        m_StallBytes = bytes;
        m_StallSeconds = 0.0f;
    }
    else
        m_StallSeconds += platform::Time::DeltaTime();
    const bool waiting = m_StallSeconds >= StallNotice;
    if (waiting == m_Waiting)
        return;
    m_Waiting = waiting;
    if (waiting)
        platform::Log().info("title: nothing has arrived for {:.0f} s; waiting for the network",
                             m_StallSeconds);
    SetStatusText(waiting ? &WaitingStatusText : &text);
}

void TitleUI::OnDisable()
{
    ManagedBehaviour<TitleUI>::OnDisable();
    m_AppAdClone.Release();
    m_AppAd = nullptr;
}

void TitleUI::SetDownloadStatus(float progress, const platform::LocalizedString& text)
{
    if (platform::Slider* bar = DownloadProgressBar.Get())
        bar->SetValue(progress);
    if (platform::Text* percentage = PercentageText.Get())
    {
        const int value = Percentage(progress);
        if (value != m_LastPercentage)
        {
            m_LastPercentage = value;
            percentage->SetText(fmt::format("{}%", value));
        }
    }
    SetStatusText(m_Waiting ? &WaitingStatusText : &text);
}

void TitleUI::SetStatusText(const platform::LocalizedString* text)
{
    LocalizedText* status = StatusText.Get();
    if (!status)
        return;
    if (text && !text->IsEmpty())
    {
        if (StatusTextFrame && !StatusTextFrame->ActiveSelf())
            StatusTextFrame->SetActive(true);
        status->GetSceneObject().SetActive(true);
        // Reassigning the same entry every frame would re-deliver it every frame.
        if (!(status->StringReference() == *text))
            status->SetStringReference(*text);
        return;
    }
    if (StatusTextFrame && StatusTextFrame->ActiveSelf())
        StatusTextFrame->SetActive(false);
    status->GetSceneObject().SetActive(false);
    if (!status->StringReference().IsEmpty())
        status->SetStringReference({});
}
