#pragma once
// The title scene's flow. After the localisation service is ready and `StartDelay` has passed it
// reads the user data (a damaged file leaves the critical error up and the screen at Init), starts
// the music and shows the title. Start then runs: a reachability GET of the content root's
// catalogue hash, the catalogue check, the size of what "Preload" still needs, a confirmation
// with that size, the download with progress, an optional promotion dialog, and the main scene
// behind the loading indicator (writing a fresh USERDATA and asking for the tutorial on a first
// run). The HTTP client retries transient failures by itself (and a bundle continues from the
// bytes it has), so a failure that reaches Fail() has outlasted those: it opens one retry dialog,
// and Retry waits `RetryDelay` and starts again at the reachability check, whichever step failed.
// A full disk, a cache folder that cannot be written and damaged content are not the network's
// doing: their dialog says which it is, and its OK goes back to the title.
// When the network or the catalogue check fails but the cache already holds every "Preload"
// bundle of the cached catalogue, the user plays with what they have instead.
//
// While a step gets no bytes for `StallNotice` seconds the status says the title is waiting for
// the network, so a dead link never looks like a frozen bar.
//
// Each step is one member function that moves `m_State` on and ends in the next step or in
// Fail().

#include "core/ManagedBehaviour.h"
#include "platform/assets/AssetHandle.h"
#include "platform/assets/ResourceLocation.h"
#include "platform/net/HttpClient.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/text/LocalizedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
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

    static constexpr int RetryDelay = 1000; // milliseconds
    static constexpr std::string_view RemoteCatalogFileName = "catalog_1.hash";
    static constexpr std::string_view PreloadLabel = "Preload";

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
    bool IsWaitingForNetwork() const { return m_Waiting; }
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
    void StartNetworkCheck();
    platform::Routine CheckNetwork();
    void StartCatalogUpdate();
    void CheckDownloadContent();
    void StartContentUpdate(std::vector<platform::ResourceLocation> downloads);
    void ShowAppAd();
    void LoadNextScene();
    void ShowTitle();
    void SetButtonsInteractable(bool interactable);
    // A step failed: the one retry dialog for what a retry may cure, else the message that says
    // what happened.
    void Fail(std::string_view step, const std::string& reason,
              platform::AssetFailure kind = platform::AssetFailure::Network);
    void Retry();
    // Back from the retry dialog to the title, to start again or clear the cache.
    void BackToTitle();
    // Offline with everything "Preload" needs already cached: go on from the cache.
    bool CanStartFromCache() const;
    // Per frame: how long the current step has gone without a byte, and the status that follows.
    void TrackStall(std::uint64_t bytes, const platform::LocalizedString& text);

    void SetDownloadStatus(float progress, const platform::LocalizedString& text);
    void SetStatusText(const platform::LocalizedString* text);

    State m_State = State::Init;
    platform::Ref<ActiveGroupSet> m_ActiveGroup;
    platform::AssetHandle<std::vector<std::string>> m_CatalogUpdateRequest;
    platform::AssetHandle<void> m_ContentUpdateRequest;
    platform::AssetHandle<platform::Ref<platform::SceneObject>> m_AppAdClone;
    platform::Ref<AppAdDialog> m_AppAd;
    int32_t m_LastPercentage = -1;
    std::function<void()> m_OnRetry;
    platform::RoutineHandle m_NetworkCheck;
    bool m_LoadingNextScene = false;
    State m_StallState = State::Init;
    std::uint64_t m_StallBytes = 0;
    float m_StallSeconds = 0.0f;
    bool m_Waiting = false;
    std::unique_ptr<platform::HttpClient> m_Http;
    // For when the cache already holds everything: one try, a short connection limit, so an
    // offline start falls back to the cache at once instead of retrying for seconds.
    std::unique_ptr<platform::HttpClient> m_QuickHttp;
};
