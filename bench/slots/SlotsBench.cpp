// Captures of the real main scene (the built content's default character, and a photo of twelve of
// them), each next to its baseline in the same run:
//   share, new path: render, readback handing over the snapshot, downscale straight from the
//     captured pixels, PNG of opaque RGB with the share options;
//   share, old path: the same render, readback converted to RGB24, RGB24 texture uploaded back to a
//     surface, downscale, read back as RGBA, PNG of RGBA with the default options;
//   share through frames: three engine frames with a capture in flight, against three without;
//   thumbnail: capture, BC1 and the file write through frames, against the same frames without;
//   BC1 quality (PSNR counters, dB) of our encoder, stb_dxt's modes and libsquish's cluster fits on
//   the character thumbnail and on a striped slice of the photo;
//   opening the character slot window with all 100 slots filled: every frame until the last
//   thumbnail is read, against the frames of the open window with nothing left to read.

#include "app/AppSubsystem.h"
#include "data/UserData.h"
#include "data/UserDataManager.h"
#include "platform/assets/AssetService.h"
#include "platform/device/Log.h"
#include "platform/device/Paths.h"
#include "platform/render/Bc1.h"
#include "platform/render/Graphics.h"
#include "platform/render/PixelConvert.h"
#include "platform/render/PixelReadback.h"
#include "platform/render/PngCodec.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/MainThreadQueue.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/text/LocalizationService.h"
#include "scenes/AppWiring.h"
#include "scenes/MainScene.h"
#include "scenes/UIScene.h"
#include "screens/DressModeUI.h"
#include "slots/SaveManagementUI.h"
#include "slots/SaveSlotThumbnail.h"
#include "slots/SaveSlotUI.h"
#include "slots/SceneCaptureRequest.h"
#include "slots/ThumbnailFile.h"
#include "widgets/TextureResize.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <squish.h>
#include <stb_dxt.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform;

namespace
{
class MainScene
{
public:
    MainScene()
    {
        m_Dir = fs::temp_directory_path() / ("paperdoll-slots-bench-" + std::to_string(::getpid()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir / "data");
        SetDataDirectory(m_Dir / "data");
        Log().set_level(spdlog::level::warn);
        AssetService::Options options;
        options.ResourcesDirectory = fs::path(PAPERDOLL_BUILD_DIR) / "src" / "resources";
        options.CacheDirectory = m_Dir / "cache";
        options.ContentRoot = "file://" + (fs::path(PAPERDOLL_BUILD_DIR) / "content-root").string();
        m_Assets = std::make_unique<AssetService>(options);
        m_Engine = std::make_unique<Engine>();
        m_Renderer = std::make_unique<Renderer>();
        Screen::SetSize(540, 960);
        auto& localization = LocalizationService::Current();
        localization.Reset();
        auto loading = localization.Initialize(fs::path(PAPERDOLL_SOURCE_DIR) / "content" / "strings");
        for (int i = 0; i < 2000 && !loading->IsDone(); ++i)
            Frame(), usleep(1000);
        m_Assets->CheckForCatalogUpdates().WaitForCompletion();
        m_Assets->DownloadDependencies(m_Assets->GetLocations("Preload")).WaitForCompletion();
        m_Wiring.emplace();
        scenes::RegisterMainScene();
        scenes::RegisterUIScene();
        SceneManager::LoadScene("Main");
        for (int i = 0; i < 2000 && !Ready(); ++i)
            Frame(), usleep(1000);
        for (int i = 0; i < 30; ++i)
            Frame();
    }
    ~MainScene()
    {
        SceneManager::Register("Bench.Empty", [](Scene&) {});
        SceneManager::LoadScene("Bench.Empty");
        Frame();
        Frame();
        m_Wiring.reset();
        m_Renderer.reset();
        m_Engine.reset();
        m_Assets.reset();
        LocalizationService::Current().Reset();
        std::error_code ignored;
        fs::remove_all(m_Dir, ignored);
    }
    static bool Ready()
    {
        AppSubsystem* app = AppSubsystem::Current();
        return app && DressModeUI::Current() && !app->Stage().Characters().empty() && !AnyLoading();
    }
    static bool AnyLoading()
    {
        for (Character* character : AppSubsystem::Current()->Stage().Characters())
            if (character->IsLoading())
                return true;
        return false;
    }
    // Twelve copies of the dressed character spread over the photo.
    void MakePhoto()
    {
        AppSubsystem& app = *AppSubsystem::Current();
        CharacterData dressed;
        app.Stage().Characters().front()->CopyTo(dressed);
        PhotoData photo;
        photo.IsValid = true;
        for (int i = 0; i < 12; ++i)
        {
            CharacterData copy = dressed;
            copy.Position = {-480.0f + 320.0f * (i % 4), -300.0f + 300.0f * (i / 4)};
            copy.Scale = 0.45f;
            photo.Characters.push_back(copy);
        }
        app.Stage().LoadPhotoData(photo, true);
        for (int i = 0; i < 2000 && AnyLoading(); ++i)
            Frame(), usleep(1000);
        Frame();
    }
    // Back to the default character, its sprites loaded.
    void ResetCharacter()
    {
        AppSubsystem::Current()->Histories().ClearCharacterDataBuffer(
            AppSubsystem::Current()->DefaultCharacter());
        for (int i = 0; i < 2000 && AnyLoading(); ++i)
            Frame(), usleep(1000);
        Frame();
    }
    void Frame() { m_Engine->Frame(1.0f / 60.0f); }
    const fs::path& Dir() const { return m_Dir; }

private:
    fs::path m_Dir;
    UserDataManager m_UserData; // the run's, outliving the engine
    std::unique_ptr<AssetService> m_Assets;
    std::unique_ptr<Engine> m_Engine;
    std::unique_ptr<Renderer> m_Renderer;
    std::optional<AppWiring> m_Wiring;
};

MainScene& TheScene()
{
    static MainScene scene;
    return scene;
}

struct ShareSize
{
    int CaptureW, CaptureH, ShareW, ShareH;
    float Offset;
};
constexpr ShareSize CharacterShare{1280, 1790, 640, 895, -150.0f};
constexpr ShareSize PhotoShare{1280, 1280, 640, 640, 0.0f};

png::EncodeOptions ShareOptions()
{
    return png::RenderedFrameOptions();
}

Camera& ShareCamera(const ShareSize& size, std::shared_ptr<RenderTexture> target)
{
    static Camera* camera = nullptr;
    if (!camera)
    {
        camera =
            &SceneCaptureRequest::CreateCamera(size.CaptureW, size.CaptureH, {0, 0}, ~0u, 2.0f, nullptr, 0);
        camera->SetEnabled(false);
    }
    SceneCaptureRequest::SetupCamera(*camera, size.CaptureW, size.CaptureH, {0, 0}, ~0u, 2.0f,
                                     std::move(target), size.Offset);
    return *camera;
}

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Arg 0: the new path; 1: the old one. Arg 1: 0 character, 1 photo.
void BM_Share(benchmark::State& state)
{
    MainScene& scene = TheScene();
    const bool old = state.range(0) == 1;
    const ShareSize size = state.range(1) == 0 ? CharacterShare : PhotoShare;
    if (state.range(1) == 1)
        scene.MakePhoto();
    double phases[4] = {};
    size_t bytes = 0;
    {
        // The renderer makes its pre-scaled sprite copies for this scale on the first render.
        auto warm = RenderTexture::GetTemporary(size.CaptureW, size.CaptureH);
        ShareCamera(size, warm).Render();
        RenderTexture::ReleaseTemporary(warm);
    }
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        auto target = RenderTexture::GetTemporary(size.CaptureW, size.CaptureH);
        ShareCamera(size, target).Render();
        const auto t1 = Clock::now();
        std::vector<uint8_t> rgb;
        Surface snapshot;
        PixelReadback::Request(
            target,
            [&](PixelReadback::Result& result)
            {
                if (old)
                    rgb = result.TakeData();
                else
                    snapshot = result.Pixels();
            },
            TextureFormat::RGB24);
        MainThreadQueue::Instance().Drain();
        const auto t2 = Clock::now();
        std::vector<uint8_t> file;
        if (old)
        {
            Texture2D capture(size.CaptureW, size.CaptureH, TextureFormat::RGB24);
            capture.AdoptRawTextureData(std::move(rgb));
            capture.Apply(false, true);
            auto resized = widgets::GetResized(capture, size.ShareW, size.ShareH);
            const auto t3 = Clock::now();
            file = resized->EncodeToPNG();
            phases[2] += Ms(t2, t3);
        }
        else
        {
            auto resized = widgets::GetResized(*target, size.ShareW, size.ShareH);
            const auto t3 = Clock::now();
            file = png::EncodeSurface(resized->Pixels(), false, ShareOptions());
            phases[2] += Ms(t2, t3);
        }
        snapshot = {};
        RenderTexture::ReleaseTemporary(target);
        const auto t4 = Clock::now();
        bytes = file.size();
        phases[0] += Ms(t0, t1);
        phases[1] += Ms(t1, t2);
        phases[3] += Ms(t2, t4);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["render_ms"] = phases[0] / n;
    state.counters["readback_ms"] = phases[1] / n;
    state.counters["resize_ms"] = phases[2] / n;
    state.counters["png_ms"] = (phases[3] - phases[2]) / n;
    state.counters["KB"] = bytes / 1024.0;
    if (state.range(1) == 1)
        scene.ResetCharacter();
}
BENCHMARK(BM_Share)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// Three app frames with a character share capture in flight (its callback downscales and encodes)
// against three frames without.
void BM_ShareThroughFrames(benchmark::State& state)
{
    MainScene& scene = TheScene();
    const bool share = state.range(0) == 1;
    size_t bytes = 0;
    for (auto _ : state)
    {
        if (share)
            SceneCaptureRequest::Create(
                CharacterShare.CaptureW, CharacterShare.CaptureH, {0, 0}, ~0u, 2.0f, false,
                [&](SceneCaptureRequest& request)
                {
                    auto resized = widgets::GetResized(*request.OwnedTarget(), CharacterShare.ShareW,
                                                       CharacterShare.ShareH);
                    bytes = png::EncodeSurface(resized->Pixels(), false, ShareOptions()).size();
                },
                CharacterShare.Offset);
        for (int i = 0; i < 3; ++i)
            scene.Frame();
    }
    scene.Frame();
    state.counters["KB"] = bytes / 1024.0;
}
BENCHMARK(BM_ShareThroughFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Three frames with a slot thumbnail being captured, compressed and written (file flushed to disk)
// against three frames without.
void BM_ThumbnailThroughFrames(benchmark::State& state)
{
    MainScene& scene = TheScene();
    const bool capture = state.range(0) == 1;
    int requested = 0;
    int finished = 0;
    int written = 0;
    const ThumbnailCaptureDesc desc{256, 512, 1u, 1.0f, {0, 0}};
    for (auto _ : state)
    {
        if (capture)
        {
            ++requested;
            SaveSlotThumbnail::Capture(desc, (scene.Dir() / "data" / "THUMB_0_0").string(), 0,
                                       [&](int32_t, bool ok) { ++finished, written += ok; });
        }
        for (int i = 0; i < 3; ++i)
            scene.Frame();
    }
    // The callbacks hold this frame's counters: every file still being written must report before
    // they go out of scope.
    for (int i = 0; i < 5000 && finished < requested; ++i)
        scene.Frame(), usleep(1000);
    scene.Frame();
    state.counters["written"] = written;
}
BENCHMARK(BM_ThumbnailThroughFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The thumbnail's steps by hand: render 256 x 512, read back, BC1, write the file.
void BM_ThumbnailSteps(benchmark::State& state)
{
    MainScene& scene = TheScene();
    double phases[3] = {};
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        auto target = RenderTexture::GetTemporary(256, 512);
        Camera& camera = ShareCamera({256, 512, 0, 0, 0.0f}, target);
        camera.SetOrthographicSize(256.0f);
        camera.Render();
        std::vector<uint8_t> rgba;
        PixelReadback::Request(target, [&](PixelReadback::Result& result) { rgba = result.TakeData(); });
        MainThreadQueue::Instance().Drain();
        const auto t1 = Clock::now();
        const std::vector<uint8_t> blocks = bc1::Compress(rgba, TextureFormat::RGBA32, 256, 512);
        const auto t2 = Clock::now();
        ThumbnailFile::Write(scene.Dir() / "data" / "THUMB_0_1", 256, 512, 10, blocks);
        const auto t3 = Clock::now();
        RenderTexture::ReleaseTemporary(target);
        phases[0] += Ms(t0, t1);
        phases[1] += Ms(t1, t2);
        phases[2] += Ms(t2, t3);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["capture_ms"] = phases[0] / n;
    state.counters["bc1_ms"] = phases[1] / n;
    state.counters["file_ms"] = phases[2] / n;
}
BENCHMARK(BM_ThumbnailSteps)->Unit(benchmark::kMillisecond);

// BC1 quality on real frames.
std::vector<uint8_t> CharacterThumbnailRgba()
{
    TheScene();
    auto target = RenderTexture::GetTemporary(256, 512);
    Camera& camera = ShareCamera({256, 512, 0, 0, 0.0f}, target);
    camera.SetOrthographicSize(256.0f);
    camera.Render();
    std::vector<uint8_t> rgba(256 * 512 * 4);
    pixels::SurfaceToRaw(target->Pixels(), {0, 0, 256, 512}, TextureFormat::RGBA32, rgba.data(), 256 * 4);
    RenderTexture::ReleaseTemporary(target);
    return rgba;
}

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    double error = 0;
    size_t count = 0;
    for (size_t i = 0; i < a.size(); i += 4)
        for (int c = 0; c < 3; ++c, ++count)
        {
            const double d = double(a[i + c]) - double(b[i + c]);
            error += d * d;
        }
    const double mse = error / static_cast<double>(count);
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

std::vector<uint8_t> StbBlocks(const std::vector<uint8_t>& rgba, int w, int h, int mode)
{
    std::vector<uint8_t> out(static_cast<size_t>((w + 3) / 4) * ((h + 3) / 4) * 8);
    uint8_t block[64];
    for (int by = 0; by < h / 4; ++by)
        for (int bx = 0; bx < w / 4; ++bx)
        {
            for (int t = 0; t < 16; ++t)
                std::memcpy(block + t * 4,
                            &rgba[((static_cast<size_t>(by) * 4 + t / 4) * w + bx * 4 + t % 4) * 4], 4);
            stb_compress_dxt_block(&out[(static_cast<size_t>(by) * (w / 4) + bx) * 8], block, 0, mode);
        }
    return out;
}

// Arg: 0 the character thumbnail, 1 a striped slice of the photo (every other column of 512 x 512).
void BM_Bc1Quality(benchmark::State& state)
{
    std::vector<uint8_t> rgba;
    if (state.range(0) == 0)
        rgba = CharacterThumbnailRgba();
    else
    {
        MainScene& scene = TheScene();
        scene.MakePhoto();
        auto target = RenderTexture::GetTemporary(1280, 1280);
        ShareCamera(PhotoShare, target).Render();
        std::vector<uint8_t> full(1280 * 1280 * 4);
        pixels::SurfaceToRaw(target->Pixels(), {0, 0, 1280, 1280}, TextureFormat::RGBA32, full.data(),
                             1280 * 4);
        RenderTexture::ReleaseTemporary(target);
        scene.ResetCharacter();
        rgba.resize(256 * 512 * 4);
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 256; ++x)
                std::memcpy(&rgba[(static_cast<size_t>(y) * 256 + x) * 4],
                            &full[((y + 300) * 1280 + 300 + x * 2) * 4], 4);
    }
    const int w = 256, h = 512;
    std::vector<uint8_t> ours;
    const bool highQuality = state.range(1) == 1;
    for (auto _ : state)
        ours = bc1::Compress(rgba, TextureFormat::RGBA32, w, h, highQuality);
    state.counters["ours_dB"] = Psnr(rgba, bc1::Decompress(ours, w, h));
    state.counters["ours_hq_dB"] =
        Psnr(rgba, bc1::Decompress(bc1::Compress(rgba, TextureFormat::RGBA32, w, h, true), w, h));
    state.counters["stb_dB"] = Psnr(rgba, bc1::Decompress(StbBlocks(rgba, w, h, STB_DXT_NORMAL), w, h));
    state.counters["stb_hq_dB"] = Psnr(rgba, bc1::Decompress(StbBlocks(rgba, w, h, STB_DXT_HIGHQUAL), w, h));
    std::vector<uint8_t> squished(static_cast<size_t>(squish::GetStorageRequirements(w, h, squish::kDxt1)));
    for (const auto& [name, flags] : {std::pair{"squish_cluster_dB", squish::kColourClusterFit},
                                      std::pair{"squish_iterative_dB", squish::kColourIterativeClusterFit}})
    {
        squish::CompressImage(rgba.data(), w, h, squished.data(), squish::kDxt1 | flags);
        state.counters[name] = Psnr(rgba, bc1::Decompress(squished, w, h));
    }
}
// Args: frame (0 character, 1 striped photo slice), our encoder's mode (0 normal, 1 high quality).
BENCHMARK(BM_Bc1Quality)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
} // namespace

// Arg 0: open the window with 100 filled slots and step frames until every thumbnail is read;
// arg 1 (the baseline): the same number of frames of the open window with nothing left to read.
void BM_OpenSlotWindow(benchmark::State& state)
{
    MainScene& scene = TheScene();
    AppSubsystem& app = *AppSubsystem::Current();
    SaveManagementUI* window = SaveManagementUI::Find<CharacterSaveSlotProvider>();
    if (!window || !app.AppData())
    {
        state.SkipWithError("the main scene has no character slot window or no configuration");
        return;
    }
    static bool filled = false;
    if (!filled)
    {
        // One real thumbnail of the character, copied into every slot.
        CharacterData record;
        app.Stage().Characters().front()->CopyTo(record);
        CharacterSaveSlotProvider provider;
        bool written = false;
        SaveSlotThumbnail::Capture(provider.GetThumbnailCaptureDesc(), provider.GetThumbnailPath(0), 0,
                                   [&](int32_t, bool) { written = true; });
        for (int i = 0; i < 4000 && !written; ++i)
            scene.Frame(), usleep(500);
        const AppDataSet& data = *app.AppData();
        UserData::Current().Setup(data.MaxCharacterSlots, data.MaxPhotoSlots);
        for (int32_t i = 0; i < 100; ++i)
        {
            UserData::Current().SetCharacter(i, record);
            if (i > 0)
                fs::copy_file(provider.GetThumbnailPath(0), provider.GetThumbnailPath(i),
                              fs::copy_options::overwrite_existing);
        }
        filled = true;
    }
    const bool baseline = state.range(0) == 1;
    double worst = 0.0, total = 0.0, first = 0.0;
    size_t frames = 0;
    double open = 0.0;
    // The first opening of the window in this process is the one that lays the slots out and
    // draws their labels for the first time; its worst frame is kept apart from the re-openings'.
    static bool openedBefore = false;
    const bool firstOpening = !openedBefore;
    openedBefore = true;
    double firstOpeningWorst = 0.0, reopenWorst = 0.0;
    int64_t iteration = 0;
    for (auto _ : state)
    {
        // Opening happens inside the frame of the tap: it counts toward that frame.
        const auto tapped = Clock::now();
        app.SetMode<CharacterSaveLoadMode>();
        const double openMs = Ms(tapped, Clock::now());
        open = std::max(open, openMs);
        SaveSlotUI* grid = window->GetSceneObject().GetComponentInChildren<SaveSlotUI>();
        if (baseline)
            for (int i = 0; i < 200 && grid && grid->IsLoading(); ++i)
                scene.Frame();
        for (int i = 0; i < 101; ++i)
        {
            const auto t0 = Clock::now();
            scene.Frame();
            const double ms = Ms(t0, Clock::now()) + (i == 0 && !baseline ? openMs : 0.0);
            worst = std::max(worst, ms);
            double& kind = firstOpening && iteration == 0 ? firstOpeningWorst : reopenWorst;
            kind = std::max(kind, ms);
            total += ms;
            first += i == 0 ? ms : 0.0;
            ++frames;
        }
        ++iteration;
        state.PauseTiming();
        window->Close();
        for (int i = 0; i < 30; ++i)
            scene.Frame();
        state.ResumeTiming();
    }
    state.counters["worst_frame_ms"] = worst;
    if (firstOpening)
        state.counters["first_opening_worst_ms"] = firstOpeningWorst;
    state.counters["reopen_worst_ms"] = reopenWorst;
    state.counters["open_ms"] = open; // the first opening lays the 100 slots out
    state.counters["mean_frame_ms"] = frames ? total / double(frames) : 0.0;
    state.counters["first_frame_ms"] = first / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_OpenSlotWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
