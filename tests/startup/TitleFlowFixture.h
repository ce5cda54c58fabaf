#pragma once
// The title scene in a test: the engine, the renderer and the localisation as the app sets them
// up, the built content served by two fault-injecting servers on 127.0.0.1 (`m_Depot` answers the
// reachability check, `m_Content` serves the asset service, so a fault can be aimed at one step),
// and a stand-in next scene that notes whether USERDATA existed when it was built.

#include "core/PreloadedData.h"
#include "data/UserData.h"
#include "platform/assets/AssetService.h"
#include "platform/assets/ContentCatalog.h"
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
#include "platform/ui/InputScript.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SceneQuery.h"
#include "scenes/AppWiring.h"
#include "scenes/TitleScene.h"
#include "scenes/UITemplates.h"
#include "startup/DepotData.h"
#include "startup/TitleUI.h"
#include "support/ContentServer.h"
#include "support/ScopedServices.h"
#include "ui/AppAdDialog.h"
#include "ui/DownloadConfirmDialog.h"
#include "ui/ErrorDialog.h"
#include "ui/LoadingIndicator.h"
#include "ui/TutorialUI.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <unistd.h>

namespace title_test
{
namespace fs = std::filesystem;
using State = TitleUI::State;
using test::ContentServer;

inline const fs::path ContentRoot = fs::path(PAPERDOLL_BUILD_DIR) / "content-root";
inline constexpr const char* NextScene = "TitleTest.Next";

class TitleFlowTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        m_Dir = fs::temp_directory_path() / ("paperdoll-title-" + std::to_string(::getpid()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir / "data");
        m_Services.emplace(test::ScopedServices::Settings{.DataDirectory = m_Dir / "data",
                                                          .Strings = fs::path(PAPERDOLL_SOURCE_DIR) /
                                                                     "content" / "strings"});
        ASSERT_TRUE(m_Services->StringsReady());

        m_Engine = std::make_unique<platform::Engine>();
        platform::Renderer::Settings settings;
        settings.TileThreads = 0;
        m_Renderer = std::make_unique<platform::Renderer>(settings);
        platform::ScaledSpriteCache::Instance().Clear();

        m_Depot = std::make_unique<ContentServer>(ContentRoot);
        m_Content = std::make_unique<ContentServer>(ContentRoot);
        DepotData depot;
        depot.contentRoot = m_Depot->BaseUrl();
        m_DepotData = DepotData::SetCurrent(depot);
        MakeAssets();

        m_Preloaded.ErrorDialogTemplate = scenes::ErrorDialogKey;
        m_Preloaded.CriticalErrorText = {"UI", "CriticalError"};
        m_Preloaded.OnLoaded();
        m_Wiring.emplace();

        platform::SceneManager::Register(NextScene,
                                         [this](platform::Scene&)
                                         {
                                             m_NextSceneBuilt = true;
                                             m_SaveExistedAtNextScene = UserData::HasSaveData();
                                             scenes::BuildTutorial(nullptr);
                                         });
        scenes::RegisterTitleScene();
    }

    void TearDown() override
    {
        platform::SceneManager::Register("TitleTest.Empty", [](platform::Scene&) {});
        platform::SceneManager::LoadScene("TitleTest.Empty");
        Frame(2);
        // The error dialog and the overlays outlive scene loads; the engine takes them along.
        m_Wiring.reset();
        m_Engine.reset();
        m_Renderer.reset();
        m_Assets.reset();
        m_Preloaded.OnUnloaded();
        m_DepotData.Release();
        m_Services.reset();
        fs::remove_all(m_Dir);
    }

    // What the next launch of the app reads: the user data as saved.
    void ResetUserData() { m_Services->RestartUserData(); }

    // A fresh service over the same cache: what the next launch of the app sees.
    void MakeAssets()
    {
        m_Assets.reset();
        platform::AssetService::Options options;
        options.ResourcesDirectory = fs::path(PAPERDOLL_BUILD_DIR) / "src" / "resources";
        options.CacheDirectory = m_Dir / "cache";
        options.ContentRoot = m_Content->BaseUrl();
        options.Workers = 2;
        options.Http.SyncDownloads = false;
        options.Http.RetryBackoff = std::chrono::milliseconds(5);
        // Short, so a test's stalled transfer is given up and retried within a second.
        options.Http.StallTimeout = std::chrono::seconds(1);
        m_Assets = std::make_unique<platform::AssetService>(options);
        // Templates live on the service: the new one needs the error dialog's too.
        scenes::RegisterTemplates(*m_Assets);
    }

    // Loads the title and waits for it to show (or for `until`), with no start delay.
    TitleUI& LoadTitle(const std::string& appAdLabel = {})
    {
        platform::SceneManager::LoadScene("Title");
        TitleUI* title = InstanceList<TitleUI>::FirstOrNull();
        EXPECT_NE(title, nullptr);
        title->StartDelay = 0.0f;
        title->NextSceneName = NextScene;
        m_ShippedAppAdLabel = title->AppAdLabel;
        title->AppAdLabel = appAdLabel;
        title->Http.RetryBackoff = std::chrono::milliseconds(5);
        Until([&] { return title->CurrentState() != State::Init; }, 60);
        return *title;
    }

    void Frame(int count = 1, float delta = 1.0f / 60.0f)
    {
        for (int i = 0; i < count; ++i)
            m_Engine->Frame(delta);
    }
    // Frames (with a little real time for the servers) until `done`, at most `frames` of them.
    bool Until(const std::function<bool()>& done, int frames = 3000)
    {
        for (int i = 0; i < frames; ++i)
        {
            if (done())
                return true;
            Frame();
            usleep(1000);
        }
        return done();
    }

    // In screen pixels, also for the title itself, which its camera draws.
    static glm::vec2 CentreOf(const platform::Component& component)
    {
        platform::Canvas::ForceUpdateCanvases();
        if (auto centre = platform::scenequery::ScreenCentre(component.GetSceneObject()))
            return *centre;
        std::array<glm::vec3, 4> corners;
        component.GetSceneObject().GetComponent<platform::RectTransform>()->GetWorldCorners(corners);
        return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    }
    void Tap(const platform::Component& target)
    {
        const glm::vec2 at = CentreOf(target);
        platform::Input::Instance().PointerDown(platform::Input::MousePointerId, at);
        platform::Input::Instance().PointerUp(platform::Input::MousePointerId, at);
        Frame();
    }

    static DownloadConfirmDialog* Confirm() { return DialogBox::FindDialog<DownloadConfirmDialog>(); }
    static bool ConfirmShown() { return Confirm() && Confirm()->IsShown(); }
    static std::vector<ErrorDialog*> ShownErrors()
    {
        std::vector<ErrorDialog*> shown;
        for (ErrorDialog* dialog : InstanceList<ErrorDialog>::All())
            if (dialog->IsShown())
                shown.push_back(dialog);
        return shown;
    }
    bool NextSceneUp() { return m_NextSceneBuilt && !LoadingIndicator::Current()->IsVisible(); }

    // Start, accept the download, and wait for the next scene.
    void RunFirstStart(TitleUI& title)
    {
        Tap(*title.StartButton);
        ASSERT_TRUE(Until(ConfirmShown));
        Tap(*Confirm()->Yes);
        ASSERT_TRUE(Until([&] { return NextSceneUp(); }));
    }

    fs::path m_Dir;
    std::optional<test::ScopedServices> m_Services;
    std::unique_ptr<platform::Engine> m_Engine;
    std::unique_ptr<platform::Renderer> m_Renderer;
    std::unique_ptr<ContentServer> m_Depot;
    std::unique_ptr<ContentServer> m_Content;
    std::unique_ptr<platform::AssetService> m_Assets;
    PreloadedData m_Preloaded;
    std::optional<AppWiring> m_Wiring;
    platform::ServiceRegistration m_DepotData;
    bool m_NextSceneBuilt = false;
    std::string m_ShippedAppAdLabel; // the promotion the title scene itself sets
    bool m_SaveExistedAtNextScene = false;
};

} // namespace title_test
