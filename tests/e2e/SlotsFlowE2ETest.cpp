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
