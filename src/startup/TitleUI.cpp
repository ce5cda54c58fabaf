/*
 * Drives the title screen: it waits for localisation, shows the title, runs a ContentUpdate when
 * the user taps Start, and moves on to the promotion and the next scene. The update reports back
 * through the events wired in MakeUpdate, and those handlers set m_State, the visible group and
 * the status line. OnUpdate ticks the update each frame and copies its progress to the screen. A
 * declined question or a failure without a retry leads back to the title with its buttons enabled.
 * Callbacks hold a Ref to the title, not a bare pointer, and do nothing to it once it is gone.
 */
#include "startup/TitleUI.h"

#include "core/PreloadedData.h"
#include "data/UserData.h"
#include "platform/assets/AssetService.h"
#include "platform/device/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Task.h"
#include "platform/text/LocalizationService.h"
#include "ui/ActiveGroupSet.h"
#include "ui/AppAdDialog.h"
#include "ui/CacheClearDialog.h"
#include "ui/DialogBox.h"
#include "ui/DownloadConfirmDialog.h"
#include "ui/ErrorDialog.h"
#include "ui/LoadingIndicator.h"
#include "ui/SoundSubsystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <fmt/format.h>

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

// 1,572,864 of 10,485,760 bytes reads "1.5 / 10.0 MB". The received count is capped at the total,
// so the first number never exceeds the second.
std::string TitleUI::DownloadedSize(const platform::DownloadStatus& status)
{
    constexpr double Megabyte = 1024.0 * 1024.0;
    const uint64_t done = std::min(status.DownloadedBytes, status.TotalBytes);
    return fmt::format("{:.1f} / {:.1f} MB", static_cast<double>(done) / Megabyte,
                       static_cast<double>(status.TotalBytes) / Megabyte);
}

// A total of zero counts as complete, which also avoids dividing by zero. The division is done in
// double because a float cannot hold large byte counts exactly. 3 MB of 4 MB gives 0.75.
float TitleUI::DownloadProgress(const platform::DownloadStatus& status)
{
    if (status.TotalBytes < 1)
        return 1.0f;
    return static_cast<float>(static_cast<double>(status.DownloadedBytes) /
                              static_cast<double>(status.TotalBytes));
}

void TitleUI::MakeUpdate()
{
    // The update may outlive the title in its callbacks: they find it gone through the Ref.
    platform::Ref<TitleUI> self(this);
    // Wraps a member function as an event handler. The Ref is looked up at each call, not when the
    // handler is made, so an event that arrives after the title has gone is dropped.
    auto with = [self](auto action)
    {
        return [self, action](auto... args)
        {
            if (TitleUI* title = self.Get())
                (title->*action)(args...);
        };
    };
    ContentUpdate::Events events;
    events.StepStarted = with(&TitleUI::OnStepStarted);
    events.Retrying = [self]
    {
        // An earlier run may have left the download group showing, so the new attempt begins from
        // the initial one.
        if (TitleUI* title = self.Get(); title && title->m_ActiveGroup)
            title->m_ActiveGroup->SetGroup(title->InitState);
    };
    events.AskToDownload = [self](std::int64_t bytes, ContentUpdate::Answer answer)
    {
        TitleUI* title = self.Get();
        // False tells the update that nobody can be asked, so it goes on without an answer.
        return title ? title->AskToDownload(bytes, std::move(answer)) : false;
    };
    events.WaitingChanged = with(&TitleUI::OnWaitingChanged);
    events.WaitEnded = [self]
    {
        // The wait is over: the dialog says what happened, and a notice behind it that the title
        // is still waiting would contradict it.
        if (TitleUI* title = self.Get())
            title->SetStatusText(nullptr);
    };
    events.Failed = with(&TitleUI::OnFailed);
    events.Finished = with(&TitleUI::OnFinished);
    m_Update = std::make_unique<ContentUpdate>(std::move(events));
}

void TitleUI::OnCreate()
{
    // Comes first because the tap handler, m_OnRetry and OnUpdate use m_Update without a null
    // check.
    MakeUpdate();
    m_ActiveGroup = GetSceneObject().GetComponent<ActiveGroupSet>();
    if (m_ActiveGroup)
        m_ActiveGroup->SetGroup(InitState);

    platform::Ref<TitleUI> self(this);
    // Kept as a member so that OnFailed can hand it to the error dialog on each network failure.
    m_OnRetry = [self]
    {
        if (TitleUI* title = self.Get())
            title->m_Update->Retry();
    };
    if (StartButton)
        StartButton->Tapped.Subscribe(
            [self]
            {
                TitleUI* title = self.Get();
                // Taps count only while the title is showing. This ignores Start during StartUp
                // and while an update is already running.
                if (!title || title->m_State != State::Title)
                    return;
                title->SetButtonsInteractable(false);
                // The options must be set before Start, because the update reads them when it
                // first starts.
                title->m_Update->Http = title->Http;
                title->m_Update->Start();
            });
    if (ClearCacheButton)
        ClearCacheButton->Tapped.Subscribe(
            []
            {
                if (CacheClearDialog* dialog = DialogBox::FindDialog<CacheClearDialog>(0))
                    dialog->Show();
            });
    // Hidden until SetStatusText has something to show.
    if (StatusTextFrame)
        StatusTextFrame->SetActive(false);
}

void TitleUI::OnStart()
{
    StartRoutine(StartUp());
}

// Leads up to the title in a fixed order: localisation, the optional delay, the user data check,
// music, then the title. ShowTitle comes last because it sets State::Title, without which Start
// does not react.
platform::Routine TitleUI::StartUp()
{
    // There may be no operation to wait for; a null one skips the wait.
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
        // Leaving before ShowTitle keeps m_State from becoming Title, so a tap on Start does
        // nothing.
        co_return;
    }
    // Both the preloaded data and the sound system are optional; without either one the title
    // appears with no music.
    if (const PreloadedData* preloaded = PreloadedData::Current())
        if (SoundSubsystem* sound = SoundSubsystem::Current())
            sound->PlayBGM(preloaded->BGM, preloaded->BGMVolume);
    ShowTitle();
}

// Leaves the buttons as they are. Start disables them, so each path that returns here from a run
// must enable them again itself.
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

// Translates the update's steps into the title's own state. OnUpdate relies on that state to
// decide whether to request frames and which progress to show, so a new step needs a case here.
void TitleUI::OnStepStarted(ContentUpdate::Step step)
{
    switch (step)
    {
    case ContentUpdate::Step::CheckNetwork:
        // The visible group stays as it was during this check; the download group appears with the
        // next step.
        m_State = State::CheckNetwork;
        break;
    case ContentUpdate::Step::CatalogUpdate:
        m_State = State::CatalogUpdate;
        if (m_ActiveGroup)
            m_ActiveGroup->SetGroup(DownloadState);
        // Puts the bar back to zero, since an earlier attempt may have left it part way.
        SetDownloadStatus(0.0f, UpdateStatusText);
        break;
    case ContentUpdate::Step::CheckDownloadContent:
        m_State = State::CheckDownloadContent;
        // Also when an offline start goes on from the cache, straight from the first check.
        if (m_ActiveGroup)
            m_ActiveGroup->SetGroup(DownloadState);
        SetDownloadStatus(0.0f, UpdateStatusText);
        break;
    case ContentUpdate::Step::ContentUpdate:
        m_State = State::ContentUpdate;
        SetDownloadStatus(0.0f, DownloadStatusText);
        break;
    case ContentUpdate::Step::Error:
        // Only the state changes here. OnFailed chooses the dialog and the way back.
        m_State = State::Error;
        break;
    // Neither step sets a state, because the title does so elsewhere: ShowTitle after a decline or
    // a reset, ShowAppAd after a finished update.
    case ContentUpdate::Step::Idle:
    case ContentUpdate::Step::Done:
        break;
    }
}

// Returning true means the answer will come later through the dialog, and the update waits for it.
// Returning false starts the download at once, so the dialog must not be shown in that case.
bool TitleUI::AskToDownload(std::int64_t bytes, ContentUpdate::Answer answer)
{
    DownloadConfirmDialog* dialog = DialogBox::FindDialog<DownloadConfirmDialog>();
    if (!dialog)
    {
        platform::Log().warn("title: no download confirmation dialog; downloading {} bytes", bytes);
        return false;
    }
    platform::Ref<TitleUI> self(this);
    dialog->Show(bytes,
                 [self, answer = std::move(answer)](bool accepted)
                 {
                     TitleUI* title = self.Get();
                     // The title owns the update, so with the title gone there is nothing left to
                     // answer.
                     if (!title)
                         return;
                     if (!accepted)
                     {
                         // Nothing is being checked any more: the status line goes with the question.
                         title->SetStatusText(nullptr);
                         title->ShowTitle();
                         title->SetButtonsInteractable(true);
                     }
                     else
                         // The answer is given: say what comes next during the pause before it starts.
                         title->SetDownloadStatus(0.0f, title->DownloadStatusText);
                     // Called after the title has settled its own display, so whatever the answer
                     // sets off works on the new state. A decline sends the update to Idle, which
                     // OnStepStarted leaves without effect on the title.
                     answer(accepted);
                 });
    return true;
}

void TitleUI::OnFinished(bool downloaded)
{
    // The last frame's progress may have stopped short of the end, so the bar is filled here. When
    // everything was cached, it is left alone.
    if (downloaded)
        SetDownloadStatus(1.0f, DownloadStatusText);
    ShowAppAd();
}

// Shows the promotion, if there is one, between the update and the next scene. No label, a clone
// that fails and a closed dialog all end in LoadNextScene, so the user cannot get stuck here.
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
    // The handle is a member so that OnDisable can release the clone.
    m_AppAdClone = platform::AssetService::Current().InstantiateAsync(AppAdLabel, &GetTransform());
    platform::Ref<TitleUI> self(this);
    m_AppAdClone.Completed(
        [self](platform::AssetHandle<platform::Ref<platform::SceneObject>> handle)
        {
            TitleUI* title = self.Get();
            if (!title)
                return;
            const auto clone = handle.Result();
            // A failed load, an object already destroyed and a clone without the component all
            // come out as a null dialog, so one branch below handles them together.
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
            // The dialog's result is ignored: whichever way it closes, the next scene follows.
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
    // Lets the scene load and the first save happen once, even if a second callback gets here.
    if (m_LoadingNextScene)
        return;
    m_LoadingNextScene = true;
    platform::Log().info("title: loading {}", NextSceneName);
    // Must be asked before Save, which creates the file and would make a first run look like a
    // later one. The tutorial request likewise comes before LoadingIndicator::Show.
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

// Sorts failures into two groups. No space, an unwritable cache and damaged content each have
// their own text and an OK button that leads back to the title; anything else is shown as a
// network error with Retry.
void TitleUI::OnFailed(platform::AssetFailure kind)
{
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
        // Open returns false when no dialog could be shown. Its callback will then never come, so
        // the way back is taken by hand.
        if (!ErrorDialog::Open(*local, {}, ErrorDialog::ButtonType::OK, backToTitle))
        {
            platform::Log().error("title: no error dialog to say what failed; back to the title");
            backToTitle();
        }
        return;
    }
    // Retry goes through m_OnRetry: the update waits its RetryDelay of 1000 ms and begins again at
    // the reachability check, whichever step had failed.
    if (!ErrorDialog::Open(NetworkErrorText, {}, ErrorDialog::ButtonType::Retry, m_OnRetry, backToTitle))
    {
        // Without a dialog to ask with, the user would face a title that no longer reacts: give
        // them Start back instead, which retries the same way.
        platform::Log().error("title: no error dialog to offer a retry; back to the title");
        // The update needs no Reset here, because its Start works from any step, including Error.
        ShowTitle();
        SetButtonsInteractable(true);
    }
}

// Resets the update first, so that callbacks and timers pending from the abandoned run are
// outdated before the title shows again.
void TitleUI::BackToTitle()
{
    m_Update->Reset();
    SetStatusText(nullptr);
    ShowTitle();
    SetButtonsInteractable(true);
}

void TitleUI::OnUpdate()
{
    // Copied every frame, so a changed value takes effect while an update is running.
    m_Update->StallNotice = StallNotice;
    // May raise events that change m_State before it returns, which is why the state is tested
    // after this call and not before it.
    m_Update->Update(platform::Time::DeltaTime());
    // Progress and the stall notice move with the frames, which a waiting host must keep running.
    if (m_State == State::ContentUpdate || m_State == State::CatalogUpdate || m_State == State::CheckNetwork)
        platform::Engine::Current().RequestFrame();
    // The network check needs frames for its stall notice but has no progress to show, so it stops
    // here.
    if (m_State != State::ContentUpdate && m_State != State::CatalogUpdate)
        return;
    // The status is empty unless a download is in flight; the catalogue's progress is the
    // fallback.
    if (const auto status = m_Update->DownloadStatus())
    {
        SetDownloadStatus(DownloadProgress(*status), DownloadStatusText);
        // The size line stays hidden until a total is known, so it never reads "0.0 / 0.0 MB".
        if (platform::Text* size = DownloadSizeText.Get(); size && status->TotalBytes > 0)
        {
            if (!size->GetSceneObject().ActiveSelf())
                size->GetSceneObject().SetActive(true);
            size->SetText(DownloadedSize(*status));
        }
    }
    else if (const auto progress = m_Update->CatalogProgress())
        SetDownloadStatus(*progress, UpdateStatusText);
}

// When the wait ends, the text is chosen from the current state: the download text during the
// download, the update text in any other state.
void TitleUI::OnWaitingChanged(bool waiting)
{
    SetStatusText(waiting                           ? &WaitingStatusText
                  : m_State == State::ContentUpdate ? &DownloadStatusText
                                                    : &UpdateStatusText);
}

void TitleUI::OnDisable()
{
    ManagedBehaviour<TitleUI>::OnDisable();
    m_AppAdClone.Release();
    // The dialog belongs to the clone released above, so the reference to it goes at the same
    // time.
    m_AppAd = nullptr;
}

// The bar takes the exact progress, while the percentage text is set only when its rounded value
// changes: 0.121 and 0.124 both give 12, so the second call leaves the text alone.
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
    // OnUpdate calls this every frame during a step, so without this test the step's text would
    // replace the waiting notice on the next frame.
    SetStatusText(IsWaitingForNetwork() ? &WaitingStatusText : &text);
}

// A null pointer or an empty entry hides the line and its frame; anything else shows both.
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
    // Clears the old entry along with hiding the line. The next text then differs from it and is
    // assigned again, even when it is the same one as before.
    if (!status->StringReference().IsEmpty())
        status->SetStringReference({});
}
