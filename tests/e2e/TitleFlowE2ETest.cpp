// The paperdoll executable from its title with fresh data and cache directories, through
// title-flow.script (Start, accept the download, the tutorial, the dress screen) at two sizes;
// then a second start over the same directories, which must go from Start to the dress screen
// without a question. Pictures land in $PAPERDOLL_TEST_OUT/e2e/title-*/.

#include "E2ESupport.h"

#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

using namespace e2e;

namespace
{
// Runs the app from its default first scene; the cache is the run's own (XDG_CACHE_HOME).
int RunApp(const fs::path& dir, const fs::path& script, const std::string& size, const std::string& log)
{
    const std::string command =
        fmt::format("XDG_CACHE_HOME={} {} --headless --size {} --out {} --data-dir {} --content-root "
                    "file://{} --script {} "
                    ">> {} 2>&1",
                    Quoted(dir / "cache"), Quoted(PAPERDOLL_EXE), size, Quoted(dir), Quoted(dir / "data"),
                    PAPERDOLL_CONTENT_ROOT, Quoted(script), Quoted(dir / log));
    return std::system(command.c_str());
}

TEST(TitleFlowE2E, FreshStartDownloadsAfterAskingThenTheNextStartGoesStraightIn)
{
    for (const char* size : {"540x960", "900x700"})
    {
        SCOPED_TRACE(size);
        const fs::path dir = OutDir(std::string("title-") + size);
        ASSERT_EQ(RunApp(dir, fs::path(E2E_DIR) / "title-flow.script", size, "first.log"), 0)
            << "see " << dir / "first.log";
        EXPECT_TRUE(fs::exists(dir / "data" / "USERDATA")) << "a first run saves the user data";
        for (const char* frame : {"title", "confirm", "progress", "tutorial", "dress"})
            EXPECT_TRUE(fs::exists(dir / (std::string(frame) + ".png"))) << frame;

        // The second start: the content is cached, so Start leads to the dress screen with no
        // question in between (a shown question would keep "ready" from ever holding).
        const fs::path again = dir / "again.script";
        std::ofstream(again) << "1 wait active @StartButton 600\n+1 tap @StartButton\n+0 wait ready 1200\n"
                                "+2 capture again\n+1 quit\n";
        ASSERT_EQ(RunApp(dir, again, size, "second.log"), 0) << "see " << dir / "second.log";
    }
}
} // namespace
