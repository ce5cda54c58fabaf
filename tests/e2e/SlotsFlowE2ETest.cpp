// The paperdoll executable through slots-flow.script: a character saved into slot 3 and shared,
// first in a fresh data directory, then again in the used one (slot 3 filled, no review prompt) and
// at another window shape. Pictures land in $PAPERDOLL_TEST_OUT/e2e/.

#include "E2ESupport.h"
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
using namespace e2e;

std::vector<uint8_t> Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs slots-flow.script at `size` with pictures into `out` and the given data and share folders.
void RunFlow(const fs::path& out, const fs::path& data, const fs::path& shares, const std::string& size)
{
    fs::create_directories(out);
    const std::string command = fmt::format(
        "{} --headless --scene Startup --size {} --out {} --data-dir {} --share-dir {} --content-root "
        "file://{} --script {} "
        "> {} 2>&1",
        Quoted(PAPERDOLL_EXE), size, Quoted(out), Quoted(data), Quoted(shares), PAPERDOLL_CONTENT_ROOT,
        Quoted(fs::path(E2E_DIR) / "slots-flow.script"), Quoted(out / "headless.log"));
    ASSERT_EQ(std::system(command.c_str()), 0) << command << "\nsee " << out / "headless.log";
}

std::vector<fs::path> Shared(const fs::path& shares)
{
    std::vector<fs::path> files;
    if (fs::exists(shares))
        for (const auto& entry : fs::directory_iterator(shares))
            files.push_back(entry.path());
    return files;
}
// Whether every tenth of the width, from the second to the ninth, holds slot cells (white) in the
// rows [top, bottom): the grid spans the window, not only a part of it.
bool CellsAcrossTheWidth(const platform::png::Image& image, int top, int bottom)
{
    for (int strip = 1; strip < 9; ++strip)
    {
        int white = 0, all = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = image.Width * strip / 10; x < image.Width * (strip + 1) / 10; ++x, ++all)
            {
                const uint8_t* p = &image.Rgba[(size_t(y) * size_t(image.Width) + size_t(x)) * 4];
                white += p[0] >= 250 && p[1] >= 250 && p[2] >= 250;
            }
        if (all == 0 || white * 5 < all)
            return false;
    }
    return true;
}

// Share of all pixels that differ.
double ChangedAll(const platform::png::Image& a, const platform::png::Image& b, int tolerance = 24)
{
    return Changed(a, b, 0, a.Height, tolerance);
}
} // namespace

TEST(SlotsFlowE2E, SavesIntoSlotThreeAndSharesInAFreshAndAUsedDataDirectoryAtAnySize)
{
    const fs::path base = OutDir("slots");
    const fs::path data = base / "data", shares = base / "shares";
    const fs::path fresh = base / "fresh", used = base / "used", wide = base / "wide";
    RunFlow(fresh, data, shares, "540x960");

    // The thumbnail of slot 3: a 256 x 512 BC1 picture (format code 10) behind its header.
    const std::vector<uint8_t> thumbnail = Slurp(data / "THUMB_0_2");
    ASSERT_EQ(thumbnail.size(), 16u + 256 * 512 / 2);
    EXPECT_EQ(std::vector<uint8_t>(thumbnail.begin(), thumbnail.begin() + 16),
              (std::vector<uint8_t>{1, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 10, 0, 0, 0}));
    EXPECT_TRUE(fs::exists(data / "USERDATA"));
    ASSERT_EQ(Shared(shares).size(), 1u);
    const fs::path picture = Shared(shares).front();
    const platform::png::Image image = Load(picture);
    EXPECT_EQ(image.Width, 640);
    EXPECT_EQ(image.Height, 895);
    const std::vector<uint8_t> bytes = Slurp(picture);
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("Made with Paperdoll"), std::string::npos);
    EXPECT_GT(ChangedAll(Load(fresh / "start.png"), Load(fresh / "changed.png")), 0.002)
        << "the hair changed";
    EXPECT_GT(ChangedAll(Load(fresh / "window.png"), Load(fresh / "saved.png")), 0.01) << "slot 3 shows it";

    // Again in the used folder: slot 3 shows its picture as the window opens, and a second share
    // is a file of its own.
    RunFlow(used, data, shares, "540x960");
    EXPECT_GT(ChangedAll(Load(fresh / "window.png"), Load(used / "window.png")), 0.01)
        << "the thumbnail survived the restart: see " << fresh << " and " << used;
    // Only the pointer's hover on slot 3's save button tells the two apart.
    EXPECT_LT(ChangedAll(Load(fresh / "saved.png"), Load(used / "window.png"), 8), 0.005);
    EXPECT_EQ(Shared(shares).size(), 2u);

    RunFlow(wide, data, shares, "1200x700");
    EXPECT_EQ(Load(wide / "shared.png").Width, 1200);
    EXPECT_EQ(Shared(shares).size(), 3u);
}

TEST(SlotsFlowE2E, TabAndTheWheelReachEverySlotAndTheGridFollowsLiveResizes)
{
    const fs::path dir = RunHeadless(OutDir("slots-reach"), "slots-reach.script");
    EXPECT_TRUE(fs::exists(dir / "data" / "THUMB_0_22")) << "Enter saved where Tab had gone";
    EXPECT_TRUE(fs::exists(dir / "data" / "THUMB_0_99")) << "the last slot was tapped";
    // The thumbnail that Enter's save brings shows in the grid (below the header and preview).
    EXPECT_GT(Changed(Load(dir / "tabbed.png"), Load(dir / "entered.png"), 310, 960), 0.01)
        << "slot 23 is on screen after Tab";
    // Resized live to wide and back: the cells fill the grid's width at both shapes.
    EXPECT_TRUE(CellsAcrossTheWidth(Load(dir / "wide.png"), 240, 720)) << "see " << dir / "wide.png";
    EXPECT_TRUE(CellsAcrossTheWidth(Load(dir / "tall.png"), 310, 960)) << "see " << dir / "tall.png";
}

TEST(SlotsFlowE2E, OverwriteLoadAndDeleteAskFirstAndADeletedSlotLeavesNothingBehind)
{
    const fs::path dir = RunHeadless(OutDir("slots-ask"), "slots-ask.script");
    // Rows of the preview, and of the grid, at 540 x 960.
    constexpr int PreviewTop = 78, PreviewBottom = 305, GridTop = 310;
    EXPECT_LT(Changed(Load(dir / "changed.png"), Load(dir / "kept.png"), GridTop, 960, 8), 0.002)
        << "No kept slot 1 as it was";
    EXPECT_GT(Changed(Load(dir / "changed.png"), Load(dir / "loaded.png"), PreviewTop, PreviewBottom), 0.005)
        << "Yes loaded slot 1's hair style back";
    EXPECT_FALSE(fs::exists(dir / "data" / "THUMB_0_0")) << "the deleted slot's thumbnail went";
    EXPECT_TRUE(fs::exists(dir / "data" / "THUMB_0_1"));
    const std::string dump = dir / "userdata.json";
    ASSERT_EQ(std::system(fmt::format("{} dump {} > {}", Quoted(USERDATA_TOOL),
                                      Quoted(dir / "data" / "USERDATA"), Quoted(dump))
                              .c_str()),
              0);
    const std::vector<uint8_t> bytes = Slurp(dump);
    const std::string text(bytes.begin(), bytes.end());
    size_t filled = 0;
    for (size_t at = text.find("\"IsValid\": true"); at != std::string::npos;
         at = text.find("\"IsValid\": true", at + 1))
        ++filled;
    EXPECT_EQ(filled, 1u) << "only slot 2 is stored; see " << dump;
}

TEST(SlotsFlowE2E, WindowUnderXvfbSavesIntoSlotThreeAndFindsItAfterARestart)
{
    if (!HasTool("Xvfb") || !HasTool("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed";
    const fs::path dir = OutDir("slots-window");
    ASSERT_EQ(RunUnderXvfb("xvfb-slots-flow.sh", dir), 0) << "see " << dir / "xvfb.log";
    // After the restart slot 3 shows what it showed right after the save (the pointer's hover on
    // its save button aside).
    EXPECT_LT(ChangedAll(Load(dir / "signals-save" / "window-saved.png"),
                         Load(dir / "signals-restart" / "window-restarted.png"), 8),
              0.005);
}
