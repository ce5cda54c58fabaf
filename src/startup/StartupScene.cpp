/*
 * Runs a start-up without questions: catalogue check, download of "Preload", then the main scene.
 * OnCreate sets up the camera and asks for the title art, OnStart launches the Run routine, and
 * Run polls each request once a frame so that drawing goes on. The art and the routine proceed
 * independently and meet in m_Stage, which keeps late art from appearing once the main scene has
 * been asked for. A failure logs, sets Stage::Failed and ends the routine with no retry.
 */
#include "startup/StartupScene.h"

#include "platform/assets/AssetService.h"
#include "platform/device/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteDrawer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace
{
// Half the top view's height in world units; the figure (512 units tall at scale 0.5) fills most of it.
constexpr float ViewHalfHeight = 345.0f;
} // namespace

void StartupFlow::OnCreate()
{
    m_Status.Subscribe([](const std::string& text) { platform::Log().info("start-up: {}", text); });
    auto& camera = platform::SceneObject::Create("Main Camera").AddComponent<platform::Camera>();
    camera.GetTransform().SetPosition({0, 0, -10});
    camera.SetOrthographicSize(ViewHalfHeight);
    camera.SetMainCamera(true);
    camera.SetBackgroundColor(platform::Color{0.93f, 0.9f, 0.86f, 1.0f});

    // The handle stays in a member because the sprite drawer goes on using its sprite; OnDestroy
    // releases it.
    m_Title = platform::AssetService::Current().LoadAssetAsync<platform::Sprite>("title/Title");
    m_Title.Completed(
        [this](platform::AssetHandle<platform::Sprite> handle)
        {
            // Art that fails to load is skipped without stopping the start-up.
            if (handle.Status() != platform::AssetStatus::Succeeded || m_Stage == Stage::Staged)
                return;
            auto& title = platform::SceneObject::Create("Title");
            title.AddComponent<platform::SpriteDrawer>().SetSprite(handle.Result());
            m_TitleObject = &title;
        });
}

void StartupFlow::OnStart()
{
    StartRoutine(Run());
}

platform::Routine StartupFlow::Run()
{
    auto& service = platform::AssetService::Current();
    auto check = service.CheckForCatalogUpdates();
    while (!check.IsDone())
        co_await platform::WaitFrame{};
    // A failed check ends the start-up only when there is no catalogue at all. With one already at
    // hand the routine goes on with that.
    if (check.Status() != platform::AssetStatus::Succeeded && !service.HasCatalog())
    {
        platform::Log().error("start-up: the content catalogue could not be read: {}", check.Error());
        m_Stage = Stage::Failed;
        co_return;
    }
    check.Release();

    const auto locations = service.GetLocations("Preload");
    const auto bytes = service.GetDownloadSize(locations);
    m_Stage = Stage::Downloading;
    // With nothing missing the download is skipped, and the stage passes through Downloading
    // straight to Staged.
    if (bytes > 0)
    {
        m_Status.SetEntry("Downloading");
        platform::Log().info("start-up: downloading {} bytes of content", bytes);
        auto download = service.DownloadDependencies(locations);
        // Integer division puts -1 and 0 to 24 in the same quarter, so 0% is not logged.
        int lastPercent = -1;
        while (!download.IsDone())
        {
            const int percent = static_cast<int>(download.PercentComplete() * 100.0f);
            // Logs on entering a new quarter: going from 24 to 26 logs "26%", and a jump from 10
            // to 60 logs once.
            if (percent / 25 != lastPercent / 25)
                platform::Log().info("start-up: {}% downloaded", percent);
            lastPercent = percent;
            co_await platform::WaitFrame{};
        }
        if (download.Status() != platform::AssetStatus::Succeeded)
        {
            platform::Log().error("start-up: the download failed: {}", download.Error());
            m_Stage = Stage::Failed;
            co_return;
        }
    }
    StageDefaultCharacter();
}

// The stage changes before the load is requested, so a title sprite arriving from here on creates
// no object.
void StartupFlow::StageDefaultCharacter()
{
    // The content is here: the main scene takes over (it brings its own content service, stage
    // and screens, and loads the UI scene beside it).
    m_Stage = Stage::Staged;
    platform::Log().info("start-up: content ready, loading the main scene");
    // Built once its configuration has loaded on the workers; the start-up screen stays meanwhile.
    platform::SceneManager::LoadSceneAsync("Main");
}

void StartupFlow::OnDestroy()
{
    m_Title.Release();
}

// Registering builds nothing yet: the callback creates the flow object when the scene is built.
void startup::RegisterStartupScene()
{
    platform::SceneManager::Register(
        "Startup",
        [](platform::Scene&) { platform::SceneObject::Create("StartupFlow").AddComponent<StartupFlow>(); });
}
