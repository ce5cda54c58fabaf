// The paperdoll executable through share-open.script and reopen.script: a character shared at
// twice the size with a transparent background, then opened with --open in a fresh run, which
// shows the same character as the first run did, one undo away from the default one. Pictures
// land in $PAPERDOLL_TEST_OUT/e2e/share-open.

#include "E2ESupport.h"
#include "platform/render/PngCodec.h"

#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace
{
using namespace e2e;

void RunScript(const fs::path& out, const std::string& script, const fs::path& shares,
               const std::string& extra)
{
    fs::create_directories(out);
    const std::string command = fmt::format(
        "{} --headless --scene Startup --size 540x960 --out {} --data-dir {} --share-dir {} --content-root "
        "file://{} --script {} {} > {} 2>&1",
        Quoted(PAPERDOLL_EXE), Quoted(out), Quoted(out / "data"), Quoted(shares), PAPERDOLL_CONTENT_ROOT,
        Quoted(fs::path(E2E_DIR) / script), extra, Quoted(out / "headless.log"));
    ASSERT_EQ(std::system(command.c_str()), 0) << command << "\nsee " << out / "headless.log";
}
} // namespace

TEST(ShareOpenE2E, ASharedPictureReopensInAFreshRunAsTheCharacterItShows)
{
    const fs::path base = OutDir("share-open");
    const fs::path shares = base / "shares";
    RunScript(base / "share", "share-open.script", shares, "");
    std::vector<fs::path> shared;
    for (const auto& entry : fs::directory_iterator(shares))
        shared.push_back(entry.path());
    ASSERT_EQ(shared.size(), 1u);
    const platform::png::Image picture = Load(shared.front());
    ASSERT_EQ(picture.Width, 1280);
    ASSERT_EQ(picture.Height, 1790);
    EXPECT_EQ(picture.Rgba[3], 0) << "the corner is transparent";

    RunScript(base / "reopen", "reopen.script", base / "shares-reopen", "--open " + Quoted(shared.front()));
    const platform::png::Image edited = Load(base / "share" / "edited.png");
    const platform::png::Image reopened = Load(base / "reopen" / "reopened.png");
    // The top view above its bottom row of controls (the flip toggle shows for the hair that the
    // first run had selected).
    const int figure = TopView * 4 / 5;
    EXPECT_LT(Changed(edited, reopened, 0, figure), 0.001) << "the top view shows the shared character";
    EXPECT_GT(Changed(reopened, Load(base / "reopen" / "undone.png"), 0, figure), 0.002)
        << "an undo brings back the character from before";
}
