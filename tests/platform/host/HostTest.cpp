#include "platform/backends/sdl/SdlWakeUp.h"
#include "platform/backends/sdl/SdlWindowHost.h"
#include "platform/demo/TestScene.h"
#include "platform/host/FrameLog.h"
#include "platform/host/headless/HeadlessHost.h"
#include "platform/render/Camera.h"
#include "platform/render/PngCodec.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteDrawer.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/MainThreadQueue.h"
#include "platform/scene/SceneObject.h"

#include <SDL.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace
{
std::filesystem::path OutDir(const char* name)
{
    const char* out = std::getenv("PAPERDOLL_TEST_OUT");
    std::filesystem::path dir = std::filesystem::path(out ? out : "/tmp/paperdoll-test-out") / "host" / name;
    std::filesystem::remove_all(dir);
    return dir;
}

png::Image ReadPng(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    png::Image image;
    EXPECT_TRUE(png::Decode(bytes, image)) << path;
    return image;
}

class Hosts : public ::testing::Test
{
protected:
    Hosts()
    {
        Screen::SetSize(540, 960);
        Screen::SetDpi(160);
        BuildRenderTestScene();
    }
    Engine m_Engine;
    Renderer m_Renderer;
};
} // namespace

TEST_F(Hosts, HeadlessWritesTheLastFrameAndMarkedFrames)
{
    HeadlessHost host(m_Engine);
    HeadlessHost::Options options;
    options.Frames = 5;
    options.OutDir = OutDir("headless");
    options.CaptureFrames = {2};
    host.MarkFrameForCapture(4);
    host.MarkFrameForCapture(4, "named");
    host.MarkFrameForCapture(5, "last"); // the last frame keeps its name as well
    EXPECT_EQ(host.Run(options), 5u);
    std::vector<std::string> written;
    for (const auto& path : host.WrittenFrames())
        written.push_back(path.filename().string());
    EXPECT_EQ(written, (std::vector<std::string>{"frame-2.png", "named.png", "frame-4.png", "last.png",
                                                 "frame-5.png"}));
    const png::Image last = ReadPng(host.WrittenFrames().back());
    ASSERT_EQ(last.Width, 540);
    ASSERT_EQ(last.Height, 960);
    // The corner shows the camera's background, the centre the white nine-sliced panel.
    EXPECT_NEAR(last.Rgba[0], 237, 2);
    const uint8_t* centre = &last.Rgba[(static_cast<size_t>(700) * 540 + 270) * 4];
    EXPECT_GE(centre[0], 250);
    EXPECT_GE(centre[2], 250);
}

// Each frame's line in the log, with the time spent where it was spent: work that takes 2 ms in a
// known phase of a known frame shows in that column of that frame's line.
TEST_F(Hosts, AFrameLogHasALinePerFrameWithTheTimeOfEachPhaseWhereItWasSpent)
{
    auto spin = []
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
        while (std::chrono::steady_clock::now() < until)
        {
        }
    };
    auto inFrame = [this, spin](uint64_t frame)
    {
        return [this, spin, frame]
        {
            if (m_Engine.FrameCount() == frame)
                spin();
        };
    };
    m_Engine.RunAfter(0.0f, spin);                        // frame 1, update (timers)
    m_Engine.AddHook(FramePhase::LateUpdate, inFrame(2)); // layout
    m_Engine.AddHook(FramePhase::Input, inFrame(3));      // input
    m_Engine.AddHook(FramePhase::EndOfFrame, inFrame(4)); // end of frame
    const std::filesystem::path dir = OutDir("frame-log");
    std::filesystem::create_directories(dir);
    HeadlessHost host(m_Engine);
    HeadlessHost::Options options;
    options.Frames = 5;
    options.FrameLog = dir / "frames.tsv";
    options.OutDir = dir;
    options.CaptureFrames = {3};
    ASSERT_EQ(host.Run(options), 5u);

    std::ifstream file(options.FrameLog);
    std::string header;
    std::getline(file, header);
    EXPECT_EQ(header, "frame\ttime_s\tinput_ms\tupdate_ms\tlate_update_ms\tlayout_ms\trender_ms\t"
                      "end_of_frame_ms\tpresent_ms\tframe_ms");
    std::vector<std::vector<double>> rows;
    for (std::string line; std::getline(file, line);)
    {
        std::istringstream fields(line);
        std::vector<double>& row = rows.emplace_back();
        for (double value; fields >> value;)
            row.push_back(value);
        ASSERT_EQ(row.size(), 10u) << line;
    }
    ASSERT_EQ(rows.size(), 5u);
    enum Column
    {
        FrameNumber,
        Time,
        InputMs,
        UpdateMs,
        LateUpdateMs,
        LayoutMs,
        RenderMs,
        EndMs,
        PresentMs,
        WholeMs
    };
    const std::pair<int, Column> spent[] = {{1, UpdateMs}, {2, LayoutMs}, {3, InputMs}, {4, EndMs}};
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const std::vector<double>& row = rows[i];
        EXPECT_EQ(row[FrameNumber], static_cast<double>(i + 1));
        if (i > 0)
        {
            EXPECT_GT(row[Time], rows[i - 1][Time]);
        }
        double phases = 0.0;
        for (int c = InputMs; c <= PresentMs; ++c)
        {
            EXPECT_GE(row[c], 0.0);
            phases += row[c];
        }
        EXPECT_LE(phases, row[WholeMs] + 0.01) << "frame " << i + 1; // the columns are parts of the frame
        for (const auto& [frame, column] : spent)
            if (static_cast<size_t>(frame) == i + 1)
            {
                EXPECT_GE(row[column], 2.0) << "frame " << frame << " column " << column;
            }
    }
    EXPECT_GT(rows[0][RenderMs], 0.0) << "the first frame draws the scene";
    EXPECT_GT(rows[2][PresentMs], rows[1][PresentMs]) << "frame 3 is written as PNG";
}

TEST_F(Hosts, AFrameLogThatCannotBeWrittenIsRefusedAndTheRunGoesOn)
{
    FrameLog log;
    EXPECT_FALSE(log.Open("/nonexistent-folder/frames.tsv"));
    log.Add({}); // ignored
    HeadlessHost host(m_Engine);
    HeadlessHost::Options options;
    options.Frames = 3;
    options.FrameLog = "/nonexistent-folder/frames.tsv";
    EXPECT_EQ(host.Run(options), 3u);
}

TEST_F(Hosts, WindowPresentsTheRenderedFrame)
{
    SdlWindowHost window(m_Engine);
    SdlWindowHost::Options options;
    options.LogicalWidth = 270;
    options.LogicalHeight = 480;
    options.Frames = 3;
    options.Screenshot = OutDir("window") / "window.png";
    if (!window.Open(options))
        GTEST_SKIP() << "no SDL video driver here";
    EXPECT_EQ(Screen::Width(), window.DrawableWidth());
    EXPECT_EQ(Screen::Height(), window.DrawableHeight());
    EXPECT_EQ(window.Run(), 3u);
    // What the window shows is what the renderer drew (read back through SDL's renderer).
    const png::Image shown = ReadPng(options.Screenshot);
    const std::vector<uint8_t> drawn = png::EncodeSurface(Screen::Frame(), true);
    png::Image frame;
    ASSERT_TRUE(png::Decode(drawn, frame));
    ASSERT_EQ(shown.Width, frame.Width);
    ASSERT_EQ(shown.Height, frame.Height);
    int different = 0;
    for (size_t i = 0; i < frame.Rgba.size(); i += 4)
        different += std::abs(shown.Rgba[i] - frame.Rgba[i]) > 1 ||
                     std::abs(shown.Rgba[i + 1] - frame.Rgba[i + 1]) > 1 ||
                     std::abs(shown.Rgba[i + 2] - frame.Rgba[i + 2]) > 1;
    EXPECT_EQ(different, 0);
}

namespace
{
// A camera and a sprite, nothing moving (the render test scene spins).
class QuietHosts : public ::testing::Test
{
protected:
    QuietHosts()
    {
        Screen::SetSize(270, 480);
        SceneObject& cameraObject = SceneObject::Create("Camera");
        cameraObject.GetTransform().SetPosition({0, 0, -10});
        Camera& camera = cameraObject.AddComponent<Camera>();
        camera.SetMainCamera(true);
        camera.SetOrthographicSize(240);
        auto texture = std::make_shared<Texture2D>(16, 16, TextureFormat::RGBA32);
        texture->LoadRawTextureData(std::vector<uint8_t>(16 * 16 * 4, 200));
        texture->Apply();
        SceneObject::Create("Sprite").AddComponent<SpriteDrawer>().SetSprite(
            Sprite::Create(texture, Rect(0, 0, 16, 16), {0.5f, 0.5f}, 0.1f));
    }
    Engine m_Engine;
    Renderer m_Renderer;
};
} // namespace

TEST_F(QuietHosts, AHeadlessRunOfAQuietSceneBuildsItsFrameOnce)
{
    HeadlessHost host(m_Engine);
    HeadlessHost::Options options;
    options.Frames = 40;
    host.Run(options);
    EXPECT_EQ(m_Renderer.GetStats().FramesBuilt, 1u);
    EXPECT_EQ(m_Renderer.GetStats().FramesSkippedUnbuilt, 39u);
    EXPECT_EQ(m_Renderer.GetStats().ScreenFramesDrawn, 1u);
}

// The window host waits for events when no frame is needed; work a worker thread posts for the
// frame thread ends the wait. A watchdog ends a wait nobody ended, so a lost wake-up fails the
// test instead of hanging it.
TEST_F(QuietHosts, AWaitingWindowWakesForWorkPostedByAnotherThread)
{
    SdlWindowHost window(m_Engine);
    SdlWindowHost::Options options;
    options.LogicalWidth = 270;
    options.LogicalHeight = 480;
    if (!window.Open(options))
        GTEST_SKIP() << "no SDL video driver here";

    std::atomic<bool> delivered{false}, watchdogFired{false};
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    std::thread worker(
        [&]
        {
            // Posts once the host has gone to wait (a post just before the wait is the same case:
            // the wake-up event is queued and the wait returns at once).
            while (window.IdleWaits() == 0 && !watchdogFired)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            MainThreadQueue::Instance().Post(
                [&]
                {
                    delivered = true;
                    m_Engine.RequestQuit();
                });
        });
    std::thread watchdog(
        [&]
        {
            std::unique_lock guard(lock);
            if (!finished.wait_for(guard, std::chrono::seconds(60), [&] { return done; }))
            {
                watchdogFired = true;
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        });
    window.Run();
    {
        std::lock_guard guard(lock);
        done = true;
    }
    finished.notify_all();
    worker.join();
    watchdog.join();
    EXPECT_TRUE(delivered);
    EXPECT_FALSE(watchdogFired) << "the wait was not ended by the posted work";
    EXPECT_EQ(window.IdleWaits(), 1u);
}

TEST(SdlWakeUpTest, AWaitForEventsEndsWhenAnotherThreadPostsWork)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    {
        Engine engine;
        SdlWakeUp wakeUp;
        ASSERT_NE(wakeUp.EventType(), 0u);
        std::thread worker(
            []
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                MainThreadQueue::Instance().Post([] {});
            });
        // Bounded by a minute only so a lost wake-up cannot hang the suite.
        EXPECT_TRUE(SdlWakeUp::WaitForEvent(60.0));
        worker.join();
        SDL_Event event;
        ASSERT_EQ(SDL_PollEvent(&event), 1);
        EXPECT_EQ(event.type, wakeUp.EventType());
        EXPECT_EQ(MainThreadQueue::Instance().PendingCount(), 1u);
        // One wake-up per batch: more work in a queue not yet drained pushes nothing more.
        MainThreadQueue::Instance().Post([] {});
        EXPECT_EQ(SDL_PollEvent(&event), 0);
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
