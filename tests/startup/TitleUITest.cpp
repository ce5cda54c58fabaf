// The title scene against the fault-injecting content server: the flow a user meets from the
// title to the next scene, each network failure ending in one retry dialog, the retry's pause,
// declining, the first run's save and tutorial, and a damaged save stopping at the title.

#include "TitleFlowFixture.h"
#include "platform/device/UrlOpener.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputScript.h"
#include "platform/ui/SceneQuery.h"
#include "ui/DebugResetButton.h"

namespace
{
using namespace title_test;

// LoadTitle is called without a promotion label, so it clears the one the scene ships and no
// promotion stands between the download and the next scene. The steps below follow one run from
// the title to the tutorial.
TEST_F(TitleFlowTest, FirstRunAsksWithTheSizeDownloadsSavesAndShowsTheTutorialAfterTheLoad)
{
    // SetUp makes an empty data directory, so a save seen later can only have been written by this
    // run.
    ASSERT_FALSE(UserData::HasSaveData());
    TitleUI& title = LoadTitle();
    ASSERT_EQ(title.CurrentState(), State::Title);
    EXPECT_TRUE(title.StartButton->GetSceneObject().ActiveInHierarchy());
    EXPECT_TRUE(title.ClearCacheButton->GetSceneObject().ActiveInHierarchy());

    Tap(*title.StartButton);
    ASSERT_TRUE(Until(ConfirmShown));
    EXPECT_EQ(title.CurrentState(), State::CheckDownloadContent);
    EXPECT_FALSE(title.StartButton->Interactable);
    // The expected size has to be read before Yes is tapped, because it counts only what the cache
    // still lacks and drops to 0 once the download is done.
    const auto missing = m_Assets->GetDownloadSize(m_Assets->GetLocations(TitleUI::PreloadLabel));
    ASSERT_GT(missing, 0u);
    EXPECT_EQ(Confirm()->DownloadSizeText->GetText(),
              "Download size: " + DownloadConfirmDialog::BytesToStringFormat(static_cast<int64_t>(missing)));

    Tap(*Confirm()->Yes);
    // Until tests its condition before each frame, so it stops on the first frame that shows this
    // state, and the checks below run before another frame can move the title on.
    ASSERT_TRUE(Until([&] { return title.CurrentState() == State::ContentUpdate; }));
    EXPECT_TRUE(title.DownloadProgressBar->GetSceneObject().ActiveInHierarchy());
    EXPECT_TRUE(title.StatusTextFrame->ActiveSelf());
    EXPECT_EQ(title.StatusText->StringReference().Entry(), "Downloading");
    // This waits for the scene to be built and not for NextSceneUp, since the loading indicator
    // may still be visible and the tutorial is checked against the moment it hides.
    ASSERT_TRUE(Until([&] { return m_NextSceneBuilt; }));

    // The flag was recorded inside the next scene's builder, so it proves the order of save and
    // load, not merely that a save exists by now.
    EXPECT_TRUE(m_SaveExistedAtNextScene) << "USERDATA is written before the next scene loads";
    TutorialUI* tutorial = DialogBox::FindDialog<TutorialUI>();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_TRUE(Until([&] { return !LoadingIndicator::Current()->IsVisible(); }));
    Frame();
    EXPECT_TRUE(tutorial->IsShown()) << "the tutorial opens once the loading indicator hides";
    EXPECT_TRUE(ShownErrors().empty());
}

TEST_F(TitleFlowTest, WithEverythingCachedStartGoesStraightOnWithoutAskingOrTutorial)
{
    RunFirstStart(LoadTitle());
    // Counted after the first run has finished, so any catalogue request by the second launch
    // would make the later comparison fail.
    const size_t catalogueRequests = m_Content->RequestCount("catalog_1.json");

    // The next launch: a new service over the same cache, the saved USERDATA.
    m_NextSceneBuilt = false;
    ResetUserData();
    // Only the service object is replaced. The cache directory stays on disk, which is how the
    // bundles of the first run reach this launch.
    MakeAssets();
    TitleUI& title = LoadTitle();
    ASSERT_EQ(title.CurrentState(), State::Title);
    Tap(*title.StartButton);
    ASSERT_TRUE(Until([&] { return NextSceneUp(); }));
    // The dialog may not exist at all or may exist hidden; both mean that nothing was asked.
    EXPECT_FALSE(Confirm() && Confirm()->IsShown()) << "nothing to download: no question";
    EXPECT_EQ(m_Content->RequestCount("catalog_1.json"), catalogueRequests)
        << "the cached catalogue is current: nothing is fetched again";
    // Half a second of frame time, so a tutorial that opened late would be noticed.
    Frame(30);
    TutorialUI* tutorial = DialogBox::FindDialog<TutorialUI>();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_FALSE(tutorial->IsShown()) << "not a first run";
}

TEST_F(TitleFlowTest, DecliningReturnsToTheTitleWithBothButtonsAndStartAsksAgain)
{
    TitleUI& title = LoadTitle();
    Tap(*title.StartButton);
    ASSERT_TRUE(Until(ConfirmShown));
    // Taken while the question is up, when the first check is already over, so the second Start
    // must add exactly one request.
    const size_t checks = m_Depot->RequestCount(TitleUI::RemoteCatalogFileName);
    ASSERT_TRUE(title.StatusTextFrame->ActiveInHierarchy()) << "checking for updates";
    Tap(*Confirm()->No);
    // Tap runs a single frame, so the return to the title has to be complete within it; there is
    // no waiting here.
    EXPECT_EQ(title.CurrentState(), State::Title);
    EXPECT_TRUE(title.StartButton->Interactable);
    EXPECT_TRUE(title.ClearCacheButton->Interactable);
    EXPECT_TRUE(title.StartButton->GetSceneObject().ActiveInHierarchy());
    EXPECT_FALSE(title.StatusTextFrame->ActiveInHierarchy()) << "nothing is being checked any more";

    Tap(*title.StartButton);
    ASSERT_TRUE(Until(ConfirmShown));
    EXPECT_EQ(m_Depot->RequestCount(TitleUI::RemoteCatalogFileName), checks + 1)
        << "Start runs the reachability check again";
    EXPECT_FALSE(m_NextSceneBuilt);
}

TEST_F(TitleFlowTest, ANotFoundReachabilityAnswerStillCountsAsReachable)
{
    // Only the depot answers with 404. The catalogue and the bundles come from m_Content, which
    // still works, so the flow can reach the question if the check lets it through.
    m_Depot->SetFault(ContentServer::Fault::NotFound);
    TitleUI& title = LoadTitle();
    Tap(*title.StartButton);
    // Waiting for either dialog makes a wrong outcome end the wait at once instead of using up all
    // 3000 frames.
    ASSERT_TRUE(Until([] { return ConfirmShown() || !ShownErrors().empty(); }));
    EXPECT_TRUE(ConfirmShown());
    EXPECT_TRUE(ShownErrors().empty());
    // A single request shows that the 404 was taken as an answer and not retried.
    EXPECT_EQ(m_Depot->RequestCount(TitleUI::RemoteCatalogFileName), 1u);
}

// Each failing step shows one retry dialog; Retry waits a second of frame time, then starts again
// at the reachability check and, with the fault gone, goes on to the download question.
TEST_F(TitleFlowTest, TheRetryDialogAlsoGoesBackToAQuietTitleFromWhichStartTriesAgain)
{
    TitleUI& title = LoadTitle();
    m_Depot->Refuse();
    Tap(*title.StartButton);
    ASSERT_TRUE(Until([&] { return title.CurrentState() == State::Error; }));
    // A few more frames give a second dialog the chance to appear before they are counted.
    Frame(5);
    ASSERT_EQ(ShownErrors().size(), 1u);
    ErrorDialog* retry = ShownErrors()[0];
    ASSERT_TRUE(retry->No && retry->No->GetSceneObject().ActiveInHierarchy()) << "Back is offered";
    Tap(*retry->No);
    EXPECT_FALSE(retry->IsShown());
    EXPECT_EQ(title.CurrentState(), State::Title);
    EXPECT_TRUE(title.StartButton->Interactable);
    EXPECT_TRUE(title.ClearCacheButton->Interactable);
    EXPECT_FALSE(title.StatusTextFrame->ActiveInHierarchy());
    // 90 frames of 0.1 s are 9 s of frame time, far beyond the one second that Retry waits, so a
    // retry left pending would have started by now.
    Frame(90, 0.1f);
    EXPECT_EQ(title.CurrentState(), State::Title) << "no retry runs behind the user's back";

    m_Depot->Resume();
    Tap(*title.StartButton);
    EXPECT_TRUE(Until(ConfirmShown));

    // Other errors keep their single button.
    ErrorDialog::Open(platform::LocalizedString{"UI", "NetworkError"}, {}, ErrorDialog::ButtonType::OK, {});
    Frame();
    EXPECT_FALSE(retry->No->GetSceneObject().ActiveInHierarchy());
}

TEST(TitleUI, TheDownloadSizeReadsInMegabytesOfWhatHasArrived)
{
    // A megabyte is 1048576 bytes here: 7759462 / 1048576 gives 7.4 and 3250586 / 1048576 gives
    // 3.1. The last total, 2048 << 20, is 2147483648, one more than a signed 32-bit integer can
    // hold.
    const struct
    {
        uint64_t Done, Total;
        const char* Text;
    } cases[] = {{0, 7759462, "0.0 / 7.4 MB"},
                 {3250586, 7759462, "3.1 / 7.4 MB"},
                 {7759462, 7759462, "7.4 / 7.4 MB"},
                 {9000000, 7759462, "7.4 / 7.4 MB"}, // never more than the whole
                 {1536ull << 20, 2048ull << 20, "1536.0 / 2048.0 MB"}};
    for (const auto& c : cases)
    {
        platform::DownloadStatus status;
        status.DownloadedBytes = c.Done;
        status.TotalBytes = c.Total;
        EXPECT_EQ(TitleUI::DownloadedSize(status), c.Text);
    }
}

TEST_F(TitleFlowTest, EveryNetworkFailureShowsOneRetryDialogAndRetryRestartsAfterASecond)
{
    struct Case
    {
        const char* Name;
        // The callbacks reach the servers through a TitleFlowTest reference, which compiles
        // because the fixture's members are public; a derived test may not use protected members
        // through a reference to its base.
        std::function<void(TitleFlowTest&)> Break;
        std::function<void(TitleFlowTest&)> Mend;
        // When set, the fault is applied only once the question is up. The catalogue has been read
        // by then, so a fault that names no file strikes the download and not an earlier step.
        bool FailAtDownload = false;
    };
    const Case cases[] = {
        {"refused connection", [](TitleFlowTest& t) { t.m_Depot->Refuse(); },
         [](TitleFlowTest& t) { t.m_Depot->Resume(); }},
        {"catalogue missing",
         [](TitleFlowTest& t) { t.m_Content->SetFault("catalog_1.json", ContentServer::Fault::NotFound); },
         [](TitleFlowTest& t) { t.m_Content->ClearFaults(); }},
        {"download dropped",
         [](TitleFlowTest& t) { t.m_Content->SetFault(ContentServer::Fault::DropMidBody); },
         [](TitleFlowTest& t) { t.m_Content->ClearFaults(); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Every case needs an empty cache. The case before it got as far as the question and so
        // has fetched the catalogue; with that still cached, "catalogue missing" might never ask
        // the server for it.
        fs::remove_all(m_Dir / "cache");
        MakeAssets();
        TitleUI& title = LoadTitle();
        if (!c.FailAtDownload)
            c.Break(*this);
        Tap(*title.StartButton);
        if (c.FailAtDownload)
        {
            ASSERT_TRUE(Until(ConfirmShown));
            c.Break(*this);
            Tap(*Confirm()->Yes);
        }
        ASSERT_TRUE(Until([&] { return title.CurrentState() == State::Error; }));
        // Half a second of frame time in which a second dialog for the same failure would show up.
        Frame(30);
        ASSERT_EQ(ShownErrors().size(), 1u);
        ErrorDialog* retry = ShownErrors()[0];
        EXPECT_EQ(retry->Text->StringReference().Entry(), "NetworkError");
        EXPECT_FALSE(m_NextSceneBuilt);

        // The fault is removed before Retry is tapped, so the one new attempt can succeed.
        c.Mend(*this);
        // The depot server lives through all the cases and its count keeps growing, so the checks
        // below compare against this value and not against fixed numbers.
        const size_t checks = m_Depot->RequestCount(TitleUI::RemoteCatalogFileName);
        Tap(*retry->Yes);
        EXPECT_FALSE(retry->IsShown());
        // The wait is measured in frame time: the tap's frame, nine of 0.1 s and one more of 1/60
        // s come to about 0.93 s at most, just short of the second. The two frames of 0.1 s
        // further down carry it past.
        Frame(9, 0.1f);
        // Real time for the server to receive a request that was sent too early; without it the
        // unchanged count below would prove little.
        usleep(50000);
        Frame();
        EXPECT_EQ(title.CurrentState(), State::Error) << "still waiting after 0.9 s";
        EXPECT_EQ(m_Depot->RequestCount(TitleUI::RemoteCatalogFileName), checks);
        Frame(2, 0.1f);
        EXPECT_NE(title.CurrentState(), State::Error) << "the check restarted after 1 s";
        ASSERT_TRUE(Until(ConfirmShown));
        EXPECT_EQ(m_Depot->RequestCount(TitleUI::RemoteCatalogFileName), checks + 1);
        EXPECT_TRUE(ShownErrors().empty());
        // Declining leaves no download running when the next case deletes the cache.
        Tap(*Confirm()->No);
    }
}

// A failure that a second request cures never reaches the user: the reachability check answered
// with a 503 once, and a bundle cut off at half once (which continues from its half).
TEST_F(TitleFlowTest, AFailureThatHappensOnceIsRetriedWithoutADialog)
{
    struct Case
    {
        const char* Name;
        std::function<void(TitleFlowTest&)> Break;
        // A fault that strikes once is used up by the first request it meets, so the dropped
        // bundle has to wait until the catalogue has been fetched.
        bool AtDownload;
    };
    const Case cases[] = {
        {"reachability 503 once",
         [](TitleFlowTest& t) { t.m_Depot->SetFault(ContentServer::Fault::FailOnce); }, false},
        {"bundle dropped once",
         [](TitleFlowTest& t) { t.m_Content->SetFault(ContentServer::Fault::DropOnce); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The case before it completed its download; with that cache kept there would be no
        // question and the wait for it below would fail.
        fs::remove_all(m_Dir / "cache");
        MakeAssets();
        // The fixture never clears this flag itself, so a value left from the previous case would
        // end the wait below at once.
        m_NextSceneBuilt = false;
        TitleUI& title = LoadTitle();
        if (!c.AtDownload)
            c.Break(*this);
        Tap(*title.StartButton);
        ASSERT_TRUE(Until(ConfirmShown));
        if (c.AtDownload)
            c.Break(*this);
        Tap(*Confirm()->Yes);
        // The title is gone once the next scene is built, so that is asked first.
        ASSERT_TRUE(Until([&] { return m_NextSceneBuilt || title.CurrentState() == State::Error; }));
        // NextSceneUp cannot become true if the scene was never built, so after an error the wait
        // is skipped and the expectation below reports the failure.
        if (m_NextSceneBuilt)
        {
            ASSERT_TRUE(Until([&] { return NextSceneUp(); }));
        }
        EXPECT_TRUE(m_NextSceneBuilt);
        EXPECT_TRUE(ShownErrors().empty());
        // Nothing left to download means that the interrupted bundle ended up whole in the cache.
        EXPECT_EQ(m_Assets->GetDownloadSize(m_Assets->GetLocations(TitleUI::PreloadLabel)), 0u);
    }
}

// Offline: a cache holding every "Preload" bundle of its catalogue lets the user in; one that
// misses a bundle cannot, and asks to retry.
TEST_F(TitleFlowTest, OfflineStartsFromACompleteCacheAndAsksToRetryWithAnIncompleteOne)
{
    RunFirstStart(LoadTitle());
    // The complete cache has to come first: the second round deletes a bundle, and with both
    // servers refusing nothing could bring it back.
    for (const bool complete : {true, false})
    {
        SCOPED_TRACE(complete ? "complete cache" : "a bundle missing");
        if (!complete)
        {
            // m_Assets is still the previous round's service, whose loaded catalogue supplies the
            // name of a bundle that the label needs.
            const auto locations = m_Assets->GetLocations(TitleUI::PreloadLabel);
            ASSERT_FALSE(locations.empty());
            ASSERT_FALSE(locations.front().RequiredBundles.empty());
            const std::string bundle = locations.front().RequiredBundles.front();
            // fs::remove returns false when there was no such file, so the assertion also proves
            // that the bundle had been cached under this name.
            ASSERT_TRUE(fs::remove(m_Dir / "cache" / platform::ContentCatalog::BundleFileName(bundle)));
        }
        m_NextSceneBuilt = false;
        ResetUserData();
        // Made after the bundle is deleted, so the new service meets the cache in its damaged
        // state, as a new launch would.
        MakeAssets();
        m_Depot->Refuse();
        m_Content->Refuse();
        TitleUI& title = LoadTitle();
        // Retries far apart: a complete cache must not wait for them.
        if (complete)
            title.Http.RetryBackoff = std::chrono::seconds(2);
        const auto started = std::chrono::steady_clock::now();
        Tap(*title.StartButton);
        ASSERT_TRUE(Until([&] { return NextSceneUp() || !ShownErrors().empty(); }));
        EXPECT_EQ(m_NextSceneBuilt, complete);
        if (complete)
        {
            // The limit is real time and lies below one 2 s backoff, so waiting for even a single
            // retry would break it.
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1))
                << "offline with everything cached starts at once";
        }
        EXPECT_EQ(ShownErrors().size(), complete ? 0u : 1u);
        EXPECT_FALSE(ConfirmShown());
        m_Depot->Resume();
        m_Content->Resume();
    }
}

// A download that stops receiving says so within a few seconds, and goes on by itself once bytes
// flow again (the stalled transfer is given up, retried, and continues).
TEST_F(TitleFlowTest, AStalledDownloadShowsTheWaitingStateAndRecovers)
{
    TitleUI& title = LoadTitle();
    Tap(*title.StartButton);
    ASSERT_TRUE(Until(ConfirmShown));
    // Set only after the question, when the catalogue is already in, so it is the bundle transfer
    // that stalls.
    m_Content->SetFault(ContentServer::Fault::Stall);
    Tap(*Confirm()->Yes);
    ASSERT_TRUE(Until([&] { return title.CurrentState() == State::ContentUpdate; }));
    EXPECT_FALSE(title.IsWaitingForNetwork());
    // 400 frames of 1/60 s are about 6.7 s of frame time, the longest the user may be left without
    // a word.
    ASSERT_TRUE(Until([&] { return title.IsWaitingForNetwork(); }, 400)) << "within a few seconds";
    EXPECT_EQ(title.StatusText->StringReference().Entry(), "WaitingForNetwork");
    EXPECT_TRUE(title.StatusTextFrame->ActiveSelf());
    ASSERT_TRUE(title.DownloadSizeText->GetSceneObject().ActiveInHierarchy()) << "how much, in megabytes";
    // Only the unit is compared, because the amount depends on how much arrived before the stall.
    EXPECT_TRUE(title.DownloadSizeText->GetText().ends_with(" MB")) << title.DownloadSizeText->GetText();

    m_Content->ClearFaults();
    // The title is gone once the next scene is built, so that is asked first.
    ASSERT_TRUE(Until([&] { return m_NextSceneBuilt || title.CurrentState() == State::Error; }));
    if (m_NextSceneBuilt)
    {
        ASSERT_TRUE(Until([&] { return NextSceneUp(); }));
    }
    EXPECT_TRUE(m_NextSceneBuilt);
    EXPECT_TRUE(ShownErrors().empty());
}

TEST_F(TitleFlowTest, ADamagedSaveStopsAtTheTitleWithTheCriticalError)
{
    {
        // The enclosing block closes the stream, so the bytes are on disk before the title looks
        // at the save.
        std::ofstream out(UserData::UserDataPath(), std::ios::binary);
        out << "not a save file at all";
    }
    TitleUI& title = LoadTitle();
    // The title never leaves Init here, so LoadTitle returns after its limit of 60 frames; these
    // 30 more confirm that it stays there.
    Frame(30);
    EXPECT_EQ(title.CurrentState(), State::Init);
    EXPECT_FALSE(title.StartButton->GetSceneObject().ActiveInHierarchy());
    ASSERT_EQ(ShownErrors().size(), 1u);
    EXPECT_EQ(ShownErrors()[0]->Text->StringReference().Entry(), "CriticalError");
    EXPECT_FALSE(ShownErrors()[0]->Yes->GetSceneObject().ActiveSelf()) << "no way past it";
    EXPECT_EQ(m_Depot->RequestCount(TitleUI::RemoteCatalogFileName), 0u);

    // Read back byte by byte, so a title that replaced the damaged save with a fresh one would be
    // caught.
    std::ifstream in(UserData::UserDataPath(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a save file at all")
        << "left untouched";
}

TEST_F(TitleFlowTest, ThePromotionIsClonedUnderTheTitleAndEitherAnswerGoesOn)
{
    // Closing comes first and fills the cache, so the accepting round starts with everything
    // downloaded.
    for (const bool accept : {false, true})
    {
        SCOPED_TRACE(accept ? "accepted" : "closed");
        // Declared before the handler's registration and so destroyed after it, which matters
        // because the handler keeps a reference to this list.
        std::vector<std::string> opened;
        const platform::ServiceRegistration urlHandler = platform::RegisterUrlHandler(
            [&](const std::string& url)
            {
                opened.push_back(url);
                return true;
            });
        TitleUI& title = LoadTitle(scenes::AppAdDialogKey);
        EXPECT_EQ(m_ShippedAppAdLabel, scenes::AppAdDialogKey) << "the title ships its promotion";
        Tap(*title.StartButton);
        if (!accept) // the second time round the content is already there: no question
        {
            ASSERT_TRUE(Until(ConfirmShown));
            Tap(*Confirm()->Yes);
        }
        // AppAd() can be null until the promotion has been cloned, so it is tested before it is
        // used.
        ASSERT_TRUE(Until([&] { return title.AppAd() && title.AppAd()->IsShown(); }));
        EXPECT_EQ(title.CurrentState(), State::AppAd);
        EXPECT_TRUE(title.AppAd()->GetTransform().IsChildOf(title.GetTransform()));
        EXPECT_FALSE(m_NextSceneBuilt) << "the main scene waits for the answer";
        ASSERT_EQ(title.AppAd()->EntryIndex(), 0) << "the web version is the entry shown";
        EXPECT_NE(title.AppAd()->Image->GetTexture(), nullptr) << "with its picture";
        // Both answers must lead to the next scene, but only Yes may open an address. From here on
        // the title may be gone, so the checks use the fixture and the list alone.
        Tap(accept ? *title.AppAd()->Yes : *title.AppAd()->No);
        EXPECT_TRUE(Until([&] { return NextSceneUp(); }));
        EXPECT_EQ(opened,
                  accept ? std::vector<std::string>{scenes::AppAdWebURL} : std::vector<std::string>{});
        // Without this the second round would already fail at its check that the main scene is
        // still waiting.
        m_NextSceneBuilt = false;
    }
}

TEST_F(TitleFlowTest, TheTitleDrawsThroughItsCameraAndADevelopmentBuildOffersTheDataReset)
{
    TitleUI& title = LoadTitle();
    auto* canvas = title.GetComponent<platform::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetPlacement(), platform::Canvas::Placement::BeforeCamera);
    EXPECT_EQ(canvas->CanvasCamera(), platform::Camera::Main());

    platform::SceneObject* reset = platform::scenequery::FindActive("DebugResetButton");
    // Checked both ways: a development build must have the button and any other build must not.
    ASSERT_EQ(reset != nullptr, DebugResetButton::IsDevelopmentBuild);
    if (!reset)
        return;
    // The data directory starts empty, so a save is written first; otherwise the check that the
    // file is gone would pass even if the button did nothing.
    UserData::Current().Save();
    ASSERT_TRUE(fs::exists(UserData::UserDataPath()));
    Tap(*reset->GetComponent<platform::Button>());
    EXPECT_FALSE(fs::exists(UserData::UserDataPath())) << "the saved data is gone";
    EXPECT_FALSE(reset->ActiveSelf()) << "and the button with it";
}

TEST(TitleUI, PercentageRoundsHalvesToEvenAndAnEmptyDownloadIsComplete)
{
    struct Case
    {
        float Progress;
        int Percent;
    };
    // 0.125 and 0.375 are exact in binary, so they give true halves: 12.5 goes down to 12 and 37.5
    // up to 38, each to the even neighbour. Rounding halves upwards would give 13 for the first.
    for (const Case c : {Case{0.0f, 0}, Case{0.125f, 12}, Case{0.375f, 38}, Case{0.424f, 42},
                         Case{0.999f, 100}, Case{1.0f, 100}})
        EXPECT_EQ(TitleUI::Percentage(c.Progress), c.Percent) << c.Progress;
    // With no bytes in total there is nothing to divide by, and the progress counts as full.
    EXPECT_EQ(TitleUI::Percentage(TitleUI::DownloadProgress({})), 100) << "0 of 0 bytes";
    // 1 of 8 bytes is 0.125, which is 12.5 percent and rounds to the even 12.
    EXPECT_EQ(TitleUI::Percentage(TitleUI::DownloadProgress({.TotalBytes = 8, .DownloadedBytes = 1})), 12);
}
} // namespace
