// The UI templates through the engine: the flows a user meets (the options dialog, the tutorial,
// the loading indicator over a scene load, the critical error of a broken save) and a render of
// every template in both locales. The PNGs land in $PAPERDOLL_TEST_OUT/ui/ for a person to look at.

#include "scenes/UITemplates.h"

#include "core/PreloadedData.h"
#include "data/UserData.h"
#include "platform/assets/AssetService.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/Paths.h"
#include "platform/host/headless/HeadlessHost.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScaledSpriteCache.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/text/LocalizationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Input.h"
#include "platform/ui/RectTransform.h"
#include "scenes/AppWiring.h"
#include "support/ScopedServices.h"
#include "ui/ErrorDialog.h"
#include "ui/LoadingIndicator.h"
#include "ui/OptionDialog.h"
#include "ui/SoundSubsystem.h"
#include "ui/ToggleSound.h"
#include "ui/TutorialUI.h"
#include "widgets/OverlayArt.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform;

namespace
{
// Runs the UI templates in a live engine, with a fresh data directory for each fixture test. The
// tests build dialogs over a plain backdrop or a registered scene, send pointer taps, run frames
// and then read the state of the dialogs, of UserData and of the save file. One test goes through
// HeadlessHost with taps set by frame number, and the last one works without the fixture, since it
// is about AppWiring itself. ReadAll returns a file's raw bytes, to show that a broken save is not
// rewritten.
std::vector<char> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
} // namespace

class UITemplatesTest : public ::testing::TestWithParam<const char*>
{
public:
    void SetUp() override
    {
        m_Dir = fs::temp_directory_path() / ("paperdoll-ui-templates-" + std::to_string(::getpid()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir / "data");
        // Built here and not in a member initialiser because the settings need m_Dir, which is
        // cleared and filled first. The strings come straight from the source tree, not from built
        // content.
        m_Services.emplace(
            test::ScopedServices::Settings{.DataDirectory = m_Dir / "data",
                                           .Strings = fs::path(PAPERDOLL_SOURCE_DIR) / "content" / "strings",
                                           .Locale = Locale()});
        ASSERT_TRUE(m_Services->StringsReady());

        m_Engine = std::make_unique<Engine>();
        Renderer::Settings settings;
        settings.TileThreads = 0;
        m_Renderer = std::make_unique<Renderer>(settings);
        ScaledSpriteCache::Instance().Clear();

        AssetService::Options options;
        options.ResourcesDirectory = m_Dir / "resources";
        options.CacheDirectory = m_Dir / "cache";
        options.Workers = 1;
        m_Assets = std::make_unique<AssetService>(options);

        // The template key and the critical text are put in place before OnLoaded.
        // ErrorDialog::Open clones its dialog from this template.
        m_Preloaded.ErrorDialogTemplate = scenes::ErrorDialogKey;
        m_Preloaded.CriticalErrorText = {"UI", "CriticalError"};
        m_Preloaded.OnLoaded();

        // The wiring comes once the engine exists and the strings are ready; the persistent
        // overlays give the tests the LoadingIndicator they look for.
        m_Wiring.emplace();
        scenes::BuildPersistentOverlays();
    }

    void TearDown() override
    {
        // Takes down the wiring first and the services last, and deletes the directory only after
        // both. m_Preloaded lives as long as the fixture, so it is unloaded by hand.
        m_Wiring.reset();
        m_Renderer.reset();
        m_Engine.reset();
        m_Assets.reset();
        m_Preloaded.OnUnloaded();
        m_Services.reset();
        fs::remove_all(m_Dir);
    }

    static const char* Locale() { return GetParam(); }

    // Each frame advances by a given step, not by the clock: Frame(2) is 1/30 of a second on any
    // machine.
    void Frame(int count = 1, float delta = 1.0f / 60.0f)
    {
        for (int i = 0; i < count; ++i)
            m_Engine->Frame(delta);
    }

    // Where a tap on the component must land. The canvases are updated first because a layout
    // changed since the last frame would give old corners. Corners 0 and 2 are opposite, so their
    // mean is the centre: (100, 200) and (300, 260) give (200, 230). The component's own object
    // must have a RectTransform.
    static glm::vec2 CentreOf(const Component& component)
    {
        Canvas::ForceUpdateCanvases();
        std::array<glm::vec3, 4> corners;
        component.GetSceneObject().GetComponent<RectTransform>()->GetWorldCorners(corners);
        return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    }
    // Press and release both go in at the same point before a single frame, so one tap costs one
    // frame and its effect can be checked right after.
    void TapAt(glm::vec2 at)
    {
        Input::Instance().PointerDown(Input::MousePointerId, at);
        Input::Instance().PointerUp(Input::MousePointerId, at);
        Frame();
    }
    void Tap(const Component& target) { TapAt(CentreOf(target)); }

    static fs::path OutPath(const std::string& name)
    {
        const char* out = std::getenv("PAPERDOLL_TEST_OUT");
        const fs::path dir = (out ? fs::path(out) : fs::temp_directory_path()) / "ui";
        fs::create_directories(dir);
        return dir / (name + "-" + Locale() + ".png");
    }
    // Renders a frame and keeps it as ui/<name>-<locale>.png.
    void Shot(const std::string& name)
    {
        Frame();
        ASSERT_TRUE(HeadlessHost::WriteFrame(OutPath(name)));
    }

    // A plain backdrop scene to put the dialogs over.
    static void BuildBackdropScene()
    {
        SceneObject& root = BackdropScene();
        (void)root;
    }
    static SceneObject& BackdropScene();

    fs::path m_Dir;
    std::optional<test::ScopedServices> m_Services;
    std::unique_ptr<Engine> m_Engine;
    std::unique_ptr<Renderer> m_Renderer;
    std::unique_ptr<AssetService> m_Assets;
    PreloadedData m_Preloaded;
    std::optional<AppWiring> m_Wiring;
};

// A canvas with one flat-coloured image. The root is returned so that a scene can hang its own
// widgets under it, as the headless test does with the options button.
SceneObject& UITemplatesTest::BackdropScene()
{
    SceneObject& root = SceneObject::Create("Screen");
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>();
    auto& image = root.AddComponent<Image>();
    image.SetColor({0.82f, 0.90f, 0.95f, 1.0f});
    return root;
}

TEST_P(UITemplatesTest, ErrorDialogModes)
{
    BuildBackdropScene();
    const LocalizedString message("UI", "NetworkError");
    struct Case
    {
        const char* Name;
        ErrorDialog::ButtonType Type;
        std::string Code;
        const char* Label; // entry of the button label, null when hidden
    };
    // The label depends on the button type, and the code line on whether the code is empty. The
    // case without a button comes last, as the test has nothing to tap that would close it.
    const Case cases[] = {{"ok", ErrorDialog::ButtonType::OK, "", "OK"},
                          {"retry", ErrorDialog::ButtonType::Retry, "HTTP 503", "Retry"},
                          {"none", ErrorDialog::ButtonType::None, "E42", nullptr}};
    for (const Case& c : cases)
    {
        int accepted = 0;
        ErrorDialog* dialog = ErrorDialog::Open(message, c.Code, c.Type, [&] { ++accepted; });
        ASSERT_NE(dialog, nullptr) << "cloned from the preloaded template";
        Frame();
        EXPECT_EQ(dialog, DialogBox::FindDialog<ErrorDialog>()) << "one error dialog serves every error";
        EXPECT_TRUE(dialog->IsShown()) << c.Name;
        EXPECT_EQ(dialog->ErrorCode->GetSceneObject().ActiveSelf(), !c.Code.empty()) << c.Name;
        EXPECT_EQ(dialog->Text->StringReference().Entry(), "NetworkError");
        EXPECT_EQ(dialog->Yes->GetSceneObject().ActiveSelf(), c.Label != nullptr) << c.Name;
        Shot(std::string("error-") + c.Name);
        if (!c.Label)
            continue;
        auto* label = dialog->Yes->GetSceneObject().GetComponentInChildren<LocalizedText>();
        EXPECT_EQ(label->StringReference().Entry(), c.Label) << c.Name;
        Tap(*dialog->Yes);
        EXPECT_EQ(accepted, 1) << c.Name;
        EXPECT_FALSE(dialog->IsShown()) << c.Name;
    }
}

TEST_P(UITemplatesTest, AnErrorWithoutAMessageHidesTheMessageLine)
{
    // No frame runs in this test: Open itself sets which lines are active. The second Open has a
    // message and no code, the reverse of the first, and is checked through the first pointer,
    // since the same dialog is used again.
    ErrorDialog* dialog = ErrorDialog::Open(nullptr, "E7", ErrorDialog::ButtonType::OK, {});
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->Text->GetSceneObject().ActiveSelf());
    ErrorDialog::Open(LocalizedString("UI", "NetworkError"), "", ErrorDialog::ButtonType::OK, {});
    EXPECT_TRUE(dialog->Text->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(dialog->ErrorCode->GetSceneObject().ActiveSelf());
}

TEST_P(UITemplatesTest, TheErrorDialogSurvivesSceneLoads)
{
    SceneManager::Register("UITest.A", [](Scene&) { BackdropScene(); });
    SceneManager::Register("UITest.B", [](Scene&) { BackdropScene(); });
    SceneManager::LoadScene("UITest.A");
    Frame();
    // Opened in scene A and looked up again in scene B. Comparing pointers shows that it is the
    // same dialog and not a new clone.
    ErrorDialog* dialog =
        ErrorDialog::Open(LocalizedString("UI", "NetworkError"), "", ErrorDialog::ButtonType::OK, {});
    ASSERT_NE(dialog, nullptr);
    SceneManager::LoadScene("UITest.B");
    Frame(2);
    EXPECT_EQ(DialogBox::FindDialog<ErrorDialog>(), dialog);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_NE(LoadingIndicator::Current(), nullptr);
}

TEST_P(UITemplatesTest, ABrokenSaveShowsTheCriticalErrorWithoutAButtonAndIsLeftUntouched)
{
    BuildBackdropScene();
    const fs::path file = m_Dir / "data" / "USERDATA";
    // The broken file has to exist before UserData::Current is first called. The temporary stream
    // closes it at the end of this statement, so ReadAll sees all the bytes.
    std::ofstream(file, std::ios::binary) << "not a save file at all";
    const std::vector<char> before = ReadAll(file);

    UserData::Current(); // the first touch loads the file
    Frame();
    ErrorDialog* dialog = DialogBox::FindDialog<ErrorDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_FALSE(dialog->Yes->GetSceneObject().ActiveSelf()) << "no way on with unread data";
    // Compares the finished text and not the entry name, so the message must also be resolved in
    // the current locale.
    EXPECT_EQ(dialog->Text->GetText(), LocalizationService::Current().GetString("UI", "CriticalError"));
    const std::string code = dialog->ErrorCode->GetText();
    EXPECT_NE(code.find("\nFormatVersion:"), std::string::npos) << code;
    Shot("critical-error");
    EXPECT_EQ(ReadAll(file), before);
}

TEST_P(UITemplatesTest, OptionsDialogTogglesSoundAndSavesWhenClosedByItsBackdrop)
{
    BuildBackdropScene();
    SoundSubsystem& sound = SceneObject::Create("SoundSubsystem").AddComponent<SoundSubsystem>();
    scenes::BuildOptionDialog(nullptr);
    scenes::BuildTutorial(nullptr);
    Frame();
    OptionDialog* options = DialogBox::FindDialog<OptionDialog>();
    ASSERT_NE(options, nullptr);
    EXPECT_FALSE(options->IsShown()) << "dialogs hide before their first frame";

    OptionDialog::Show();
    Frame();
    Shot("options");
    auto* toggle = options->GetSceneObject().GetComponentInChildren<ToggleSound>();
    ASSERT_NE(toggle, nullptr);
    ASSERT_TRUE(UserData::Current().EnableSound);
    Tap(*toggle);
    EXPECT_FALSE(UserData::Current().EnableSound);
    EXPECT_TRUE(sound.SFXChannel()->Mute());
    EXPECT_EQ(toggle->SoundImage()->GetSprite(), toggle->OffSprite);
    Shot("options-sound-off");
    Tap(*toggle);
    EXPECT_TRUE(UserData::Current().EnableSound);
    EXPECT_EQ(toggle->SoundImage()->GetSprite(), toggle->OnSprite);
    // The third tap makes the order off, on, off. Ending on off matters: sound starts enabled, so
    // a reloaded value of true would not show that anything was saved.
    Tap(*toggle);
    EXPECT_FALSE(fs::exists(m_Dir / "data" / "USERDATA")) << "the switch itself does not save";

    TapAt({20.0f, 20.0f}); // the backdrop, outside the panel
    EXPECT_FALSE(options->IsShown());
    ASSERT_TRUE(fs::exists(m_Dir / "data" / "USERDATA"));
    // A separate object reads the file, so the check is on what was written and not on the value
    // still in memory.
    UserData reloaded;
    reloaded.LoadFrom(m_Dir / "data" / "USERDATA");
    EXPECT_FALSE(reloaded.EnableSound);
}

TEST_P(UITemplatesTest, TutorialPagesAndKeepsItsPageWhenReopened)
{
    BuildBackdropScene();
    scenes::BuildOptionDialog(nullptr);
    scenes::BuildTutorial(nullptr);
    Frame();
    TutorialUI* tutorial = DialogBox::FindDialog<TutorialUI>();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_EQ(tutorial->Pages.size(), 3u);

    // Opened from the options dialog: over it, without the dimmed backdrop.
    OptionDialog::Show();
    Frame();
    // Tapping the button, rather than calling Show, takes the path on which the tutorial's own
    // backdrop stays clear, with alpha 0.
    Tap(*DialogBox::FindDialog<OptionDialog>()->TutorialButton);
    ASSERT_TRUE(tutorial->IsShown());
    EXPECT_FLOAT_EQ(tutorial->Background->GetComponent<Image>()->GetColor().A, 0.0f);
    EXPECT_EQ(tutorial->PageNum->GetText(), "1/3");
    EXPECT_FALSE(tutorial->PrevButton->Interactable);
    EXPECT_TRUE(tutorial->NextButton->Interactable);
    Shot("tutorial-1");

    Tap(*tutorial->NextButton);
    Tap(*tutorial->NextButton);
    EXPECT_EQ(tutorial->PageNum->GetText(), "3/3");
    EXPECT_EQ(tutorial->Text->StringReference().Entry(), "TutorialPage3");
    EXPECT_EQ(tutorial->Image->GetTexture(), tutorial->Pages[2].Image);
    EXPECT_FALSE(tutorial->NextButton->Interactable);
    // A tap on the disabled button. PageIndex counts from 0, so 2 is the page shown as 3/3.
    Tap(*tutorial->NextButton);
    EXPECT_EQ(tutorial->PageIndex(), 2) << "past the last page stays there";
    Shot("tutorial-3");

    Tap(*tutorial->No);
    EXPECT_FALSE(tutorial->IsShown());
    // Opened directly this time: the backdrop is dimmed, and the page is still the third because
    // closing does not reset it.
    tutorial->Show({}, true);
    Frame();
    EXPECT_EQ(tutorial->PageNum->GetText(), "3/3");
    EXPECT_GT(tutorial->Background->GetComponent<Image>()->GetColor().A, 0.0f);
}

TEST_P(UITemplatesTest, TheLoadingIndicatorCoversASceneLoad)
{
    SceneManager::Register("UITest.Next", [](Scene&) { BackdropScene(); });
    LoadingIndicator* indicator = LoadingIndicator::Current();
    ASSERT_NE(indicator, nullptr);
    EXPECT_FALSE(indicator->IsVisible());

    auto load = SceneManager::LoadSceneAsync("UITest.Next");
    // IsVisible is true at once, while IsDrawn waits for the show delay; the rest of the test
    // keeps the two apart.
    LoadingIndicator::Show({load});
    EXPECT_TRUE(indicator->IsVisible());
    Shot("loading");
    int frames = 0;
    bool drawn = false;
    // The limit of 100 frames ends the loop if the load never finishes; the checks after it then
    // fail instead of the test hanging.
    while (indicator->IsVisible() && frames < 100)
    {
        Frame();
        ++frames;
        drawn = drawn || indicator->IsDrawn();
        if (!load->IsDone())
        {
            EXPECT_TRUE(indicator->IsVisible());
        }
    }
    EXPECT_TRUE(load->IsDone());
    EXPECT_FALSE(indicator->IsVisible());
    EXPECT_FALSE(drawn) << "a load quicker than the show delay never draws it";

    // Shown without a load, the indicator stays until its handle is disposed. A count of 0 also
    // shows that no loader is left over from the first part.
    LoadingIndicator::Handle handle = LoadingIndicator::Show();
    EXPECT_TRUE(indicator->IsVisible());
    handle.Dispose();
    EXPECT_EQ(indicator->LoaderCount(), 0);
}

TEST_P(UITemplatesTest, ConfirmDialogFoundByIdReportsTheAnswer)
{
    BuildBackdropScene();
    // The id 5 is what tells this dialog apart; the lookup for 6 must fail even though a dialog of
    // the type exists.
    scenes::BuildConfirmDialog(nullptr, 5, "CacheClearConfirm");
    Frame();
    // A list instead of a flag: comparing with exactly {true} also catches a callback that runs
    // twice.
    std::vector<bool> answers;
    DialogBox* dialog = nullptr;
    ASSERT_TRUE(DialogBox::TryFindDialog<DialogBox>(5, dialog));
    EXPECT_FALSE(DialogBox::TryFindDialog<DialogBox>(6, dialog)) << "no such dialog";
    DialogBox::FindDialog<DialogBox>(5)->Show([&](bool yes) { answers.push_back(yes); });
    Frame();
    Shot("confirm");
    Tap(*DialogBox::FindDialog<DialogBox>(5)->Yes);
    EXPECT_EQ(answers, (std::vector<bool>{true}));
}

// The name generator makes the locale the test's suffix, en or ja, instead of an index. The TEST_P
// below this line is covered too, since gtest expands the suites only after all of them are
// registered.
INSTANTIATE_TEST_SUITE_P(Locales, UITemplatesTest, ::testing::Values("en", "ja"),
                         [](const auto& info) { return std::string(info.param); });

// The title-screen flow as a user runs it, through the headless host with a script of taps: the cog
// opens the options, the switch turns sound off, a tap outside closes and saves.
TEST_P(UITemplatesTest, OptionsFlowThroughTheHeadlessHost)
{
    SceneManager::Register("UITest.Title",
                           [](Scene&)
                           {
                               SceneObject& screen = BackdropScene();
                               scenes::BuildOptionsButton(&screen.GetTransform());
                               scenes::BuildOptionDialog(nullptr);
                               scenes::BuildTutorial(nullptr);
                           });
    SceneManager::LoadScene("UITest.Title");
    // The engine may already have run frames, so the times of taps and checks are counted from
    // here.
    const uint64_t start = m_Engine->FrameCount();
    // Keyed by frames after the start: the cog at 5, the switch at 10, the backdrop at 15. The
    // points are fixed positions for the current layout, so moving the button or the dialog means
    // changing them.
    const std::map<uint64_t, glm::vec2> taps = {
        {5, {484.0f, 904.0f}}, {10, {422.0f, 623.0f}}, {15, {20.0f, 20.0f}}};
    // The feeder holds references to taps and start, so it must be removed before they go out of
    // scope.
    const uint64_t feeder = Input::Instance().AddFeeder(
        [&](uint64_t frame)
        {
            if (auto found = taps.find(frame - start); found != taps.end())
            {
                Input::Instance().PointerDown(Input::MousePointerId, found->second);
                Input::Instance().PointerUp(Input::MousePointerId, found->second);
            }
        });
    HeadlessHost host(*m_Engine);
    HeadlessHost::Options options;
    // The last tap is at 15, so 20 frames leave a few for the dialog to close and save.
    options.Frames = 20;
    options.RealTime = false;
    host.SetAfterFrame(
        [&](uint64_t frame)
        {
            // Frame 8 lies between the taps on the cog and the switch, frame 12 between those on
            // the switch and the backdrop, so each check sees the effect of the latest tap before
            // the next one comes.
            if (frame - start == 8)
            {
                EXPECT_TRUE(DialogBox::FindDialog<OptionDialog>()->IsShown()) << "the cog opened the options";
            }
            if (frame - start == 12)
            {
                EXPECT_FALSE(UserData::Current().EnableSound) << "the switch turned sound off";
                HeadlessHost::WriteFrame(OutPath("headless-options"));
            }
        });
    host.Run(options);
    Input::Instance().RemoveFeeder(feeder);

    EXPECT_FALSE(DialogBox::FindDialog<OptionDialog>()->IsShown());
    UserData reloaded;
    reloaded.LoadFrom(m_Dir / "data" / "USERDATA");
    EXPECT_FALSE(reloaded.EnableSound) << "closing by the backdrop saved the switch";
}

// A run's wiring installs the sound subsystem and the overlays for as long as it lives: a second
// wiring in the same process (the next test) must not find the first one's hooks still there.
TEST(AppWiringLifetime, ItsFirstSceneHooksEndWithIt)
{
    // An empty scene, so a sound subsystem or an indicator found after loading it can only come
    // from a wiring.
    SceneManager::Register("WiringBackdrop", [](Scene&) {});
    {
        // Built and destroyed before the engine exists: what is tested is whether its hooks
        // outlive it.
        const AppWiring gone;
    }
    {
        Engine engine;
        SceneManager::LoadScene("WiringBackdrop");
        EXPECT_EQ(SoundSubsystem::Current(), nullptr) << "a wiring that is gone installs nothing";
        EXPECT_EQ(LoadingIndicator::Current(), nullptr);
    }
    const AppWiring wiring;
    Engine engine;
    SceneManager::LoadScene("WiringBackdrop");
    EXPECT_NE(SoundSubsystem::Current(), nullptr);
    EXPECT_NE(LoadingIndicator::Current(), nullptr);
}
