#pragma once
// The title scene's flow. After the localisation service is ready and `StartDelay` has passed it
// reads the user data (a damaged file leaves the critical error up and the screen at Init), starts
// the music and shows the title. Start then brings the content up to date (ContentUpdate: the
// reachability check, the catalogue, the size of what "Preload" still needs, the download) and
// shows it: the confirmation with that size, the progress and the waiting notice, one retry dialog
// for what the network failed at, and, for a full disk, a cache folder that cannot be written or
// damaged content, a message that says which it is and whose OK goes back to the title. Then come
// an optional promotion dialog and the main scene behind the loading indicator (writing a fresh
// USERDATA and asking for the tutorial on a first run).

#include "core/ManagedBehaviour.h"
#include "platform/assets/AssetHandle.h"
#include "platform/net/HttpClient.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/text/LocalizedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "startup/ContentUpdate.h"
#include "ui/HashedName.h"
#include "ui/LocalizedText.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ActiveGroupSet;
class AppAdDialog;

class TitleUI : public ManagedBehaviour<TitleUI>
{
public:
    // Steers only the per-frame progress display; never saved or shown.
    enum class State
    {
        Init,
        CheckNetwork,
        CatalogUpdate,
        CheckDownloadContent,
        ContentUpdate,
        AppAd,
        Title,
        Error
    };

    static constexpr int RetryDelay = ContentUpdate::RetryDelay; // milliseconds
    static constexpr std::string_view RemoteCatalogFileName = ContentUpdate::RemoteCatalogFileName;
    static constexpr std::string_view PreloadLabel = ContentUpdate::PreloadLabel;

    TitleUI();
    ~TitleUI() override;
    TitleUI(const TitleUI&) = delete;
    TitleUI& operator=(const TitleUI&) = delete;

    platform::Ref<platform::Slider> DownloadProgressBar;  // optional, 0–1
    platform::Ref<platform::Text> PercentageText;         // optional, "42%"
    platform::Ref<platform::Text> DownloadSizeText;       // optional, "3.1 / 7.4 MB" while downloading
    platform::Ref<platform::SceneObject> StatusTextFrame; // optional; hidden at creation
    platform::Ref<LocalizedText> StatusText;              // optional
    platform::LocalizedString NetworkErrorText;           // the retry dialog's message
    // Failures a retry cannot cure get their own message and an OK that leads back to the title,
    // where Start tries again once the user has dealt with it.
    platform::LocalizedString NoSpaceErrorText{"UI", "DownloadNoSpace"};
    platform::LocalizedString CacheNotWritableErrorText{"UI", "DownloadCacheNotWritable"};
    platform::LocalizedString DamagedContentErrorText{"UI", "DownloadDamaged"};
    platform::Ref<platform::Button> StartButton;
    platform::Ref<platform::Button> ClearCacheButton; // optional; opens the cache dialog with ID 0
    // Address key of the promotion dialog's template; empty: no promotion.
    std::string AppAdLabel;
    // Groups of the ActiveGroupSet on the same object: start-up, download progress, promotion, title.
    HashedName<int32_t> InitState;
    HashedName<int32_t> DownloadState;
    HashedName<int32_t> AdState;
    HashedName<int32_t> TitleState;
    platform::LocalizedString UpdateStatusText;   // during the catalogue check and the size query
    platform::LocalizedString DownloadStatusText; // while content downloads
    platform::LocalizedString WaitingStatusText{"UI", "WaitingForNetwork"}; // while nothing arrives
    float StallNotice = 3.0f; // seconds without a byte before saying so
    // The client of the reachability check; read when Start is first tapped.
    platform::HttpClient::Options Http;
    float StartDelay = 1.0f; // seconds, not below 0
    std::string NextSceneName;

    State CurrentState() const { return m_State; }
    // True while the status says the title waits for the network.
    bool IsWaitingForNetwork() const { return m_Update && m_Update->IsWaitingForNetwork(); }
    // The promotion dialog cloned for this title, or null.
    AppAdDialog* AppAd() const;

    // Whole percent of a 0–1 progress, computed in single precision, halves to the even neighbour.
    static int Percentage(float progress);
    // "3.1 / 7.4 MB": what has arrived of the total, in megabytes with one decimal.
    static std::string DownloadedSize(const platform::DownloadStatus& status);
    // Downloaded ÷ total bytes; complete when there is less than a byte to fetch.
    static float DownloadProgress(const platform::DownloadStatus& status);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    platform::Routine StartUp();
    void MakeUpdate();
    // What the title shows of each step of the content update.
    void OnStepStarted(ContentUpdate::Step step);
    bool AskToDownload(std::int64_t bytes, ContentUpdate::Answer answer);
    void OnWaitingChanged(bool waiting);
    void OnFinished(bool downloaded);
    void ShowAppAd();
    void LoadNextScene();
    void ShowTitle();
    void SetButtonsInteractable(bool interactable);
    // The update gave up: the one retry dialog for what a retry may cure, else the message that
    // says what happened.
    void OnFailed(platform::AssetFailure kind);
    // Back from the retry dialog to the title, to start again or clear the cache.
    void BackToTitle();

    void SetDownloadStatus(float progress, const platform::LocalizedString& text);
    void SetStatusText(const platform::LocalizedString* text);

    State m_State = State::Init;
    platform::Ref<ActiveGroupSet> m_ActiveGroup;
    platform::AssetHandle<platform::Ref<platform::SceneObject>> m_AppAdClone;
    platform::Ref<AppAdDialog> m_AppAd;
    int32_t m_LastPercentage = -1;
    std::function<void()> m_OnRetry;
    bool m_LoadingNextScene = false;
    std::unique_ptr<ContentUpdate> m_Update;
};
