// One frame of the dress screen at 1080 x 1920 (input, layout, the character and the whole UI,
// drawn without skipping unchanged frames), next to a frame that draws only the character in the
// same scene, and a category switch (palette refill of 8 assets plus the frame that shows it).

#include "app/AppSubsystem.h"
#include "core/DecorationCatalog.h"
#include "core/DecorationCategory.h"
#include "data/UserDataManager.h"
#include "platform/assets/AssetService.h"
#include "platform/device/Log.h"
#include "platform/device/Paths.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteDrawer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/text/LocalizationService.h"
#include "scenes/AppWiring.h"
#include "scenes/MainScene.h"
#include "scenes/UIScene.h"
#include "screens/AppView.h"
#include "screens/DressModeUI.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
class DressBenchScene
{
public:
    explicit DressBenchScene(int tileThreads)
    {
        m_Dir = fs::temp_directory_path() / ("paperdoll-dress-bench-" + std::to_string(::getpid()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir / "data");
        platform::SetDataDirectory(m_Dir / "data");
        platform::Log().set_level(spdlog::level::warn);

        platform::AssetService::Options options;
        options.ResourcesDirectory = fs::path(PAPERDOLL_BUILD_DIR) / "src" / "resources";
        options.CacheDirectory = m_Dir / "cache";
        options.ContentRoot = "file://" + (fs::path(PAPERDOLL_BUILD_DIR) / "content-root").string();
        m_Assets = std::make_unique<platform::AssetService>(options);
        m_Engine = std::make_unique<platform::Engine>();
        platform::Renderer::Settings settings;
        settings.TileThreads = tileThreads;
        settings.SkipUnchangedFrames = false;
        m_Renderer = std::make_unique<platform::Renderer>(settings);
        platform::Screen::SetSize(1080, 1920);

        auto& localization = platform::LocalizationService::Current();
        localization.Reset();
        auto loading = localization.Initialize(fs::path(PAPERDOLL_SOURCE_DIR) / "content" / "strings");
        for (int i = 0; i < 2000 && !loading->IsDone(); ++i)
            Frame(), usleep(1000);
        m_Assets->CheckForCatalogUpdates().WaitForCompletion();
        m_Assets->DownloadDependencies(m_Assets->GetLocations("Preload")).WaitForCompletion();

        m_Wiring.emplace();
        scenes::RegisterMainScene();
        scenes::RegisterUIScene();
        platform::SceneManager::LoadScene("Main");
        for (int i = 0; i < 2000 && !Ready(); ++i)
            Frame(), usleep(1000);
        for (int i = 0; i < 120; ++i)
            Frame();
    }

    ~DressBenchScene()
    {
        platform::SceneManager::Register("Bench.Empty", [](platform::Scene&) {});
        platform::SceneManager::LoadScene("Bench.Empty");
        Frame();
        Frame();
        m_Wiring.reset();
        m_Renderer.reset();
        m_Engine.reset();
        m_Assets.reset();
        platform::LocalizationService::Current().Reset();
        std::error_code ignored;
        fs::remove_all(m_Dir, ignored);
    }

    static bool Ready()
    {
        AppSubsystem* app = AppSubsystem::Current();
        return app && DressModeUI::Current() && !app->Stage().Characters().empty() &&
               !app->Stage().Characters()[0]->IsLoading();
    }

    void Frame() { m_Engine->Frame(1.0f / 60.0f); }
    platform::Renderer& TheRenderer() { return *m_Renderer; }

    // Hides every canvas, so a frame draws the stage alone (the camera keeps the top view).
    static void ShowUi(bool show)
    {
        for (const char* name : {"ScreenCanvas", "UISceneButtons"})
            for (size_t i = 0; i < platform::SceneManager::LoadedSceneCount(); ++i)
                if (platform::SceneObject* root = platform::SceneManager::GetLoadedScene(i).FindRoot(name))
                    root->SetActive(show);
    }

    // Two categories of the dress catalogue with `count` assets or more.
    static std::vector<const DecorationCategory*> CategoriesWith(size_t count)
    {
        const DecorationCatalog& catalog = *AppSubsystem::Current()->AppData()->DressCatalog;
        std::vector<const DecorationCategory*> found;
        for (const DecorationCategory* category : catalog.Categories)
        {
            size_t assets = 0;
            for (const DecorationAsset* asset : catalog.Items)
                assets += asset && asset->Category == category ? 1 : 0;
            if (assets >= count)
                found.push_back(category);
        }
        return found;
    }

private:
    fs::path m_Dir;
    UserDataManager m_UserData; // the run's, outliving the engine
    std::unique_ptr<platform::AssetService> m_Assets;
    std::optional<AppWiring> m_Wiring;
    std::unique_ptr<platform::Engine> m_Engine;
    std::unique_ptr<platform::Renderer> m_Renderer;
};

void BM_DressScreenFrame(benchmark::State& state)
{
    DressBenchScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state)
        scene.Frame();
}

void BM_CharacterOnlyFrame(benchmark::State& state)
{
    DressBenchScene scene(static_cast<int>(state.range(0)));
    DressBenchScene::ShowUi(false);
    scene.Frame();
    for (auto _ : state)
        scene.Frame();
}

void BM_SwitchCategory(benchmark::State& state)
{
    DressBenchScene scene(static_cast<int>(state.range(0)));
    const auto categories = DressBenchScene::CategoriesWith(8);
    if (categories.size() < 2)
    {
        state.SkipWithError("the catalogue has fewer than two categories with 8 assets");
        return;
    }
    DressModeUI& screen = *DressModeUI::Current();
    size_t next = 0;
    for (auto _ : state)
    {
        screen.OnCategoryClick(categories[next]);
        next = (next + 1) % 2;
        scene.Frame();
    }
}

// The dress screen at 1080 x 1920 with nothing moving, its renderer's part of a frame. Argument:
// 0 nothing marked changed, so nothing is built; 1 the same frame built and compared with the last
// one (how an unchanged frame was found before changes were marked); 2 one of the character's
// sprites moved (built and drawn), for scale.
void BM_UnchangedFrame(benchmark::State& state)
{
    DressBenchScene scene(-1);
    platform::Renderer& renderer = scene.TheRenderer();
    renderer.SetSkipUnchangedFrames(true);
    renderer.SetVerifySkips(false);
    renderer.SetTrustChangeMarks(state.range(0) != 1);
    for (int i = 0; i < 3; ++i)
        scene.Frame();
    if (platform::SpriteDrawer::Live().empty())
    {
        state.SkipWithError("no sprite on the dress screen");
        return;
    }
    platform::Transform& moved = platform::SpriteDrawer::Live().front()->GetTransform();
    const glm::vec3 home = moved.LocalPosition();
    bool away = false;
    const platform::Renderer::Stats before = renderer.GetStats();
    for (auto _ : state)
    {
        if (state.range(0) == 2)
        {
            away = !away;
            moved.SetLocalPosition(home + glm::vec3(away ? 0.01f : 0.0f, 0.0f, 0.0f));
        }
        renderer.RenderFrame();
    }
    const platform::Renderer::Stats& after = renderer.GetStats();
    state.counters["built"] = static_cast<double>(after.FramesBuilt - before.FramesBuilt);
    state.counters["drawn"] = static_cast<double>(after.ScreenFramesDrawn - before.ScreenFramesDrawn);
}

// The whole engine frame of that quiet dress screen (every component's update, the layout hooks
// and the renderer): what a host would spend on a frame nobody needed. Argument as above (0, 1).
void BM_UnchangedEngineFrame(benchmark::State& state)
{
    DressBenchScene scene(-1);
    platform::Renderer& renderer = scene.TheRenderer();
    renderer.SetSkipUnchangedFrames(true);
    renderer.SetVerifySkips(false);
    renderer.SetTrustChangeMarks(state.range(0) != 1);
    for (int i = 0; i < 3; ++i)
        scene.Frame();
    for (auto _ : state)
        scene.Frame();
}
} // namespace

BENCHMARK(BM_UnchangedFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnchangedEngineFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Argument: tile worker threads (0: the frame thread alone; -1: the renderer's default).
BENCHMARK(BM_DressScreenFrame)->Arg(0)->Arg(-1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CharacterOnlyFrame)->Arg(0)->Arg(-1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SwitchCategory)->Arg(0)->Arg(-1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
