#include "platform/host/TestScene.h"
#include "platform/host/headless/HeadlessHost.h"
#include "platform/host/sdl/SdlWindowHost.h"
#include "platform/render/PngCodec.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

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
