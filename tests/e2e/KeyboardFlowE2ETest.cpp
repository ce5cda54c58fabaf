// The paperdoll executable driven by the keyboard alone through keyboard-flow.script: a picker
// (toolbar, palette grid, variant pop-up) and a dialog (the options, closed with Escape, which
// saves). Headless with the script, and in a real window under Xvfb with xdotool's keys; the
// window's last picture is compared with the headless one and both runs' saved data is read back.
// Pictures land in $PAPERDOLL_TEST_OUT/e2e/.

#include "platform/render/PngCodec.h"

#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace fs = std::filesystem;

namespace
{
fs::path OutDir(const std::string& name)
{
    const char* out = std::getenv("PAPERDOLL_TEST_OUT");
    const fs::path dir = (out ? fs::path(out) : fs::temp_directory_path()) / "e2e" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

platform::png::Image Load(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    platform::png::Image image;
    EXPECT_TRUE(platform::png::Decode(bytes, image)) << path;
    return image;
}

// Share of the pixels in rows [top, bottom) whose largest channel difference is above 24.
double Changed(const platform::png::Image& a, const platform::png::Image& b, int top, int bottom)
{
    if (a.Width != b.Width || a.Height != b.Height || a.Width == 0)
        return 1.0;
    size_t changed = 0, total = 0;
    for (int y = top; y < bottom && y < a.Height; ++y)
        for (int x = 0; x < a.Width; ++x)
        {
            const size_t at = (static_cast<size_t>(y) * a.Width + x) * 4;
            int worst = 0;
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(a.Rgba[at + c]) - int(b.Rgba[at + c])));
            changed += worst > 24 ? 1 : 0;
            ++total;
        }
    return total ? double(changed) / double(total) : 0.0;
}

std::string Quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

bool HasTool(const char* name)
{
    return std::system(fmt::format("command -v {} >/dev/null 2>&1", name).c_str()) == 0;
}

// The sound switch as the run saved it, read back with the user data tool.
bool SavedSoundOff(const fs::path& data)
{
    const std::string command =
        fmt::format("{} dump {} | grep -q '\"EnableSound\": false'", Quoted(USERDATA_TOOL), Quoted(data / "USERDATA"));
    return std::system(command.c_str()) == 0;
}

constexpr int TopView = 480; // rows of the top view at 540 x 960

fs::path RunHeadless(const fs::path& dir)
{
    const std::string command =
        fmt::format("{} --headless --scene Startup --out {} --data-dir {} --content-root file://{} --script {} > {} 2>&1",
                    Quoted(PAPERDOLL_EXE), Quoted(dir), Quoted(dir / "data"), PAPERDOLL_CONTENT_ROOT,
                    Quoted(fs::path(E2E_DIR) / "keyboard-flow.script"), Quoted(dir / "headless.log"));
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return dir;
}
} // namespace

TEST(KeyboardFlowE2E, HeadlessKeysPickAVariantAndAnswerTheOptionsDialog)
{
    const fs::path dir = RunHeadless(OutDir("keys-headless"));
    const auto start = Load(dir / "frame-110.png");
    const auto picked = Load(dir / "frame-190.png");
    const auto closed = Load(dir / "frame-240.png");
    ASSERT_EQ(start.Width, 540);
    EXPECT_GT(Changed(start, picked, 0, TopView), 0.0005) << "the keys dressed the character in new eyes";
    EXPECT_GT(Changed(start, picked, TopView, 960), 0.05) << "the palette shows the eyes";
    EXPECT_LT(Changed(picked, closed, 0, TopView), 0.02) << "the dialog is closed again";
    EXPECT_TRUE(SavedSoundOff(dir / "data")) << "the sound switch was pressed and Escape saved it";
}

TEST(KeyboardFlowE2E, WindowUnderXvfbDrivenByKeys)
{
    if (!HasTool("xvfb-run") || !HasTool("xdotool"))
        GTEST_SKIP() << "xvfb-run and xdotool are needed";
    const fs::path headless = RunHeadless(OutDir("keys-reference"));
    const fs::path dir = OutDir("keys-window");
    const std::string command =
        fmt::format("xvfb-run -a -s '-screen 0 1280x1024x24' {} {} {} {} > {} 2>&1",
                    Quoted(fs::path(E2E_DIR) / "xvfb-keyboard-flow.sh"), Quoted(PAPERDOLL_EXE),
                    Quoted(PAPERDOLL_CONTENT_ROOT), Quoted(dir), Quoted(dir / "xvfb.log"));
    ASSERT_EQ(std::system(command.c_str()), 0) << command << "\nsee " << dir / "xvfb.log";

    const auto window = Load(dir / "window.png");
    const auto reference = Load(headless / "frame-240.png");
    ASSERT_EQ(window.Width, 540);
    ASSERT_EQ(window.Height, 960);
    // The same keys give the same character, palette and focus ring as the scripted run.
    EXPECT_LT(Changed(window, reference, 0, 960), 0.01);
    EXPECT_TRUE(SavedSoundOff(dir / "data"));
}
