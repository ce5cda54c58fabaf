// A start asked to open a picture while another run holds the data folder: it hands the picture to
// that run, which shows it, and exits 0 saying so; a start with nothing to open still refuses. The
// open run writes its pictures into $PAPERDOLL_TEST_OUT/e2e/hand-over.

#include "E2ESupport.h"

#include <chrono>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/wait.h>
#include <thread>

namespace
{
using namespace e2e;

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string Headless(const fs::path& out, const fs::path& data, const std::string& script)
{
    return fmt::format("{} --headless --scene Startup --size 540x960 --out {} --data-dir {} --share-dir {} "
                       "--content-root file://{} --script {} > {} 2>&1",
                       Quoted(PAPERDOLL_EXE), Quoted(out), Quoted(data), Quoted(out / "shares"),
                       PAPERDOLL_CONTENT_ROOT, Quoted(fs::path(E2E_DIR) / script),
                       Quoted(out / "headless.log"));
}

int ExitStatus(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

TEST(HandOverE2E, ASecondStartHandsItsPictureToTheOpenRunWhichShowsIt)
{
    const fs::path base = OutDir("hand-over");
    // A picture to open: a character shared by an earlier run.
    fs::create_directories(base / "share");
    ASSERT_EQ(std::system(Headless(base / "share", base / "share" / "data", "share-open.script").c_str()), 0)
        << "see " << base / "share" / "headless.log";
    std::vector<fs::path> shared;
    for (const auto& entry : fs::directory_iterator(base / "share" / "shares"))
        shared.push_back(entry.path());
    ASSERT_EQ(shared.size(), 1u);

    const fs::path open = base / "open";
    const fs::path data = open / "data";
    fs::create_directories(open);
    int openStatus = -1;
    std::thread openRun([&] { openStatus = std::system(Headless(open, data, "hand-over.script").c_str()); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(open / "listening") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool listening = fs::exists(open / "listening");

    // Nothing to open: refused as before, since two runs on one folder would undo each other's saves.
    const int plain = std::system(fmt::format("{} --headless --data-dir {} > {} 2>&1", Quoted(PAPERDOLL_EXE),
                                              Quoted(data), Quoted(base / "plain.log"))
                                      .c_str());
    // A menu launch while the app is open: brings the open run forward and opens nothing there.
    const int bare = std::system(fmt::format("{} --open --data-dir {} > {} 2>&1", Quoted(PAPERDOLL_EXE),
                                             Quoted(data), Quoted(base / "bare.log"))
                                     .c_str());
    // A relative path, as a shell passes it: handed over as the absolute one.
    const int second =
        std::system(fmt::format("cd {} && {} --open {} --data-dir {} > {} 2>&1",
                                Quoted(shared.front().parent_path()), Quoted(PAPERDOLL_EXE),
                                Quoted(shared.front().filename()), Quoted(data), Quoted(base / "second.log"))
                        .c_str());
    openRun.join();
    ASSERT_TRUE(listening) << "the open run never got ready; see " << open / "headless.log";

    EXPECT_EQ(ExitStatus(plain), 3);
    EXPECT_NE(Read(base / "plain.log").find("Another Paperdoll is open on this data folder"),
              std::string::npos)
        << Read(base / "plain.log");
    EXPECT_EQ(ExitStatus(bare), 0) << Read(base / "bare.log");
    EXPECT_NE(Read(base / "bare.log").find("brought to the front"), std::string::npos)
        << Read(base / "bare.log");
    EXPECT_EQ(ExitStatus(second), 0) << Read(base / "second.log");
    EXPECT_NE(Read(base / "second.log")
                  .find("handed " + shared.front().string() + " to the Paperdoll already open"),
              std::string::npos)
        << Read(base / "second.log");
    ASSERT_EQ(ExitStatus(openStatus), 0)
        << "the open run did not take the picture; see " << open / "headless.log";
    EXPECT_NE(Read(open / "headless.log").find("Opened the picture " + shared.front().string()),
              std::string::npos);
    const int figure = TopView * 4 / 5;
    EXPECT_LT(Changed(Load(base / "share" / "edited.png"), Load(open / "reopened.png"), 0, figure), 0.001)
        << "the open run shows the shared character";
    EXPECT_FALSE(fs::exists(fs::symlink_status(data / "HANDOVER"))) << "the socket goes with its run";
}
