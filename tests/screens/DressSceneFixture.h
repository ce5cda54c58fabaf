/*
 * Builds the services, engine, renderer, built assets and app wiring, loads the Main scene and
 * steps it in fixed frames until the dress screen holds a loaded character. Start comes before
 * everything else, because stepping, tapping and even the destructor use the engine it creates.
 * The static helpers find the running app and screen through their Current() pointers. A tap goes
 * from a control's centre to the input service and then steps a frame, and Settle steps on until
 * the character has finished loading.
 */
#pragma once
// The main scene with the built content, the UI scene beside it and the real dress screen, driven
// frame by frame with pointer events through the input service. Renders land in
// $PAPERDOLL_TEST_OUT/screens/ for a person to look at.

#include "app/AppSubsystem.h"
#include "core/DecorationCatalog.h"
#include "core/DecorationCategory.h"
#include "platform/assets/AssetService.h"
#include "platform/device/Paths.h"
#include "platform/host/headless/HeadlessHost.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScaledSpriteCache.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/text/LocalizationService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Input.h"
#include "platform/ui/RectTransform.h"
#include "scenes/AppWiring.h"
#include "scenes/MainScene.h"
#include "scenes/UIScene.h"
#include "screens/DressModeUI.h"
#include "support/BuiltContent.h"
#include "support/FramePump.h"
#include "support/ScopedServices.h"

#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace dress_test
{
namespace fs = std::filesystem;

struct RunSettings
{
    // Portrait by default, 9:16. The size goes to the services as the screen size, so swatches and
    // strips in view depend on it.
    int Width = 540;
    int Height = 960;
    std::string Locale = "en";
};

class DressScene
{
public:
    // Only stores the settings. Everything that can fail waits for Start, so that a test can
    // assert on its result.
    explicit DressScene(const RunSettings& settings = {}) : m_Settings(settings) {}

    // False (with a gtest failure) when the content or the scene does not come up.
    bool Start()
    {
        // The process id keeps test programs running side by side apart. Scenes in one process
        // share the directory, so only one may live at a time.
        m_Dir = fs::temp_directory_path() / ("paperdoll-dress-" + std::to_string(::getpid()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir / "data");
        m_Services.emplace(
            test::ScopedServices::Settings{.ScreenWidth = m_Settings.Width,
                                           .ScreenHeight = m_Settings.Height,
                                           .DataDirectory = m_Dir / "data",
                                           .Strings = fs::path(PAPERDOLL_SOURCE_DIR) / "content" / "strings",
                                           .Locale = m_Settings.Locale});
        // Expectations do not leave the function, so a missing string table is reported and the
        // start still goes on.
        EXPECT_TRUE(m_Services->StringsReady());

        m_Engine = std::make_unique<platform::Engine>();
        platform::Renderer::Settings renderSettings;
        renderSettings.TileThreads = 0;
        m_Renderer = std::make_unique<platform::Renderer>(renderSettings);
        // The cache is a single shared instance that outlives a scene, so sprites scaled for an
        // earlier test are dropped here.
        platform::ScaledSpriteCache::Instance().Clear();

        std::string error;
        m_Assets = test::OpenBuiltContent(m_Dir / "cache", error);
        EXPECT_NE(m_Assets, nullptr) << error;
        // The expectation above only records the failure. Returning here keeps the scene from
        // loading without assets.
        if (!m_Assets)
            return false;

        m_Wiring.emplace();
        scenes::RegisterMainScene();
        scenes::RegisterUIScene();
        platform::SceneManager::LoadScene("Main");
        // The outcome is judged by asking Ready() again, not by the pump, so giving up also ends
        // in a failed expectation.
        test::FrameUntil([this] { Frame(); }, [this] { return Ready(); });
        EXPECT_TRUE(Ready()) << "the dress screen came up with a dressed character";
        // Let the mode's loading overlay go.
        Frame(90);
        // Asked afresh, since the 90 frames (1.5 seconds) just stepped could have changed the
        // answer.
        return Ready();
    }

    ~DressScene()
    {
        // Leave through an empty scene so every component unregisters before the engine goes.
        platform::SceneManager::Register("DressTest.Empty", [](platform::Scene&) {});
        platform::SceneManager::LoadScene("DressTest.Empty");
        Frame(2);
        // Reset by hand because the order matters: plain member destruction would drop the assets
        // and the renderer before the engine, while here the engine goes first and the services
        // last.
        m_Wiring.reset();
        m_Engine.reset();
        m_Renderer.reset();
        m_Assets.reset();
        m_Services.reset();
        // The overload with an error code does not throw on a file system error, which a
        // destructor must not let out.
        std::error_code ignored;
        fs::remove_all(m_Dir, ignored);
    }

    // The checks run left to right, so the null tests and the test for an empty stage guard the
    // dereferences after them.
    bool Ready() const
    {
        AppSubsystem* app = AppSubsystem::Current();
        return app && DressModeUI::Current() && DressModeUI::Current()->GetSceneObject().ActiveSelf() &&
               !app->Stage().Characters().empty() && !app->Stage().Characters()[0]->IsLoading();
    }

    void Frame(int count = 1)
    {
        // A fixed step makes timing a matter of counting: 60 frames are one second, whatever the
        // machine's speed.
        for (int i = 0; i < count; ++i)
            m_Engine->Frame(1.0f / 60.0f);
    }
    // Frames until the edited character has applied what it was given.
    void Settle()
    {
        // One frame goes first so that input just given can start a load; asked at once, IsLoading
        // could still say false. The last frame lets the UI follow the finished character. No
        // character counts as settled.
        Frame();
        test::FrameUntil([this] { Frame(); }, [this] { return !Character() || !Character()->IsLoading(); });
        Frame();
    }

    // App and Screen dereference without a check, so they are for use after a successful Start.
    // Character may return null.
    static AppSubsystem& App() { return *AppSubsystem::Current(); }
    static DressModeUI& Screen() { return *DressModeUI::Current(); }
    static ::Character* Character()
    {
        AppSubsystem* app = AppSubsystem::Current();
        return app && !app->Stage().Characters().empty() ? app->Stage().Characters()[0] : nullptr;
    }
    static const AppDataSet& Data() { return *App().AppData(); }
    // Matches the last part of the key: "Eyes" finds a key ending in "/Eyes". Null when there is
    // none.
    static const DecorationCategory* Category(const std::string& key)
    {
        for (const DecorationCategory* category : Data().DressCatalog->Categories)
            if (category && category->Key.ends_with("/" + key))
                return category;
        return nullptr;
    }
    // Doubles as the toolbar's button index. A category not in the list gives the list's size, not
    // -1.
    static int Index(const DecorationCategory* category)
    {
        const auto& list = Data().DressCatalog->Categories;
        return static_cast<int>(std::find(list.begin(), list.end(), category) - list.begin());
    }

    // The centre of a control in screen pixels (bottom-left origin), as the input service counts.
    static glm::vec2 CentreOf(const platform::Component& component)
    {
        // Brings the layout up to date first, or a control moved since the last frame would be
        // measured at its old place.
        platform::Canvas::ForceUpdateCanvases();
        std::array<glm::vec3, 4> corners;
        component.GetSceneObject().GetComponent<platform::RectTransform>()->GetWorldCorners(corners);
        // Corners 0 and 2 lie opposite each other: (100, 40) and (180, 100) give (140, 70).
        return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    }
    // Press and release come with no frame between them, so this can never count as a hold.
    void TapAt(glm::vec2 at)
    {
        platform::Input::Instance().PointerDown(platform::Input::MousePointerId, at);
        platform::Input::Instance().PointerUp(platform::Input::MousePointerId, at);
        Frame();
    }
    void Tap(const platform::Component& target) { TapAt(CentreOf(target)); }

    fs::path OutPath(const std::string& name) const
    {
        // Without the variable the pictures go to the system's temporary directory, outside m_Dir,
        // so they outlast the scene.
        const char* out = std::getenv("PAPERDOLL_TEST_OUT");
        const fs::path dir = (out ? fs::path(out) : fs::temp_directory_path()) / "screens";
        fs::create_directories(dir);
        return dir / (name + ".png");
    }
    void Shot(const std::string& name)
    {
        // Steps a frame so that the picture shows the latest changes; a shot therefore moves time
        // on by 1/60 second.
        Frame();
        EXPECT_TRUE(platform::HeadlessHost::WriteFrame(OutPath(name)));
    }

private:
    RunSettings m_Settings;
    fs::path m_Dir;
    // Optional and pointer members stay empty until Start fills them, and let the destructor
    // choose the order in which they go.
    std::optional<test::ScopedServices> m_Services;
    std::unique_ptr<platform::Engine> m_Engine;
    std::unique_ptr<platform::Renderer> m_Renderer;
    std::unique_ptr<platform::AssetService> m_Assets;
    std::optional<AppWiring> m_Wiring;
};
} // namespace dress_test
