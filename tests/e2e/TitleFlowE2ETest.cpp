// The paperdoll executable from its title with fresh data and cache directories, through
// title-flow.script (Start, accept the download, the tutorial, the dress screen) at two sizes;
// then a second start over the same directories, which must go from Start to the dress screen
// without a question. Then the app against the fault-injecting server on 127.0.0.1: stopping the
// server mid-download gives the retry dialog and the retry continues from where it stopped; a run
// killed mid-bundle leaves its bytes, and the next start fetches only the rest. Pictures land in
// $PAPERDOLL_TEST_OUT/e2e/title-*/.

#include "E2ESupport.h"
#include "support/ContentServer.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>

extern char** environ;

using namespace e2e;
using test::ContentServer;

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

// The app started in the background (its pid is the app's own, so a signal reaches it).
class App
{
public:
    App(const fs::path& dir, const std::string& contentRoot, const fs::path& script, const std::string& log)
    {
        const std::string command =
            fmt::format("exec env XDG_CACHE_HOME={} {} --headless --size 540x960 --out {} --data-dir {} "
                        "--content-root '{}' "
                        "--script {} >> {} 2>&1",
                        Quoted(dir / "cache"), Quoted(PAPERDOLL_EXE), Quoted(dir), Quoted(dir / "data"),
                        contentRoot, Quoted(script), Quoted(dir / log));
        const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
        if (posix_spawn(&m_Pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            m_Pid = -1;
    }
    ~App()
    {
        if (m_Pid > 0)
        {
            ::kill(m_Pid, SIGKILL);
            Wait();
        }
    }
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    bool Running() const { return m_Pid > 0 && ::waitpid(m_Pid, nullptr, WNOHANG) == 0; }
    // The exit status, or -1 when it did not exit normally.
    int Wait()
    {
        int status = 0;
        const pid_t pid = m_Pid;
        m_Pid = -1;
        if (pid <= 0 || ::waitpid(pid, &status, 0) != pid)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Kill() { ::kill(m_Pid, SIGKILL); }

private:
    pid_t m_Pid = -1;
};

// Polls `done` every 10 ms for at most `seconds`, while `app` runs.
bool Await(App& app, const std::function<bool()>& done, int seconds = 60)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until)
    {
        if (done())
            return true;
        if (!app.Running())
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The largest bundle of the built content, served slowly so a test can act in the middle of it.
struct SlowBundle
{
    std::string File;
    std::string Hash;
    std::uint64_t Size = 0;
};
SlowBundle LargestBundle()
{
    SlowBundle largest;
    for (const auto& entry : fs::directory_iterator(fs::path(PAPERDOLL_CONTENT_ROOT) / "bundles"))
        if (entry.file_size() > largest.Size)
        {
            largest.Hash = entry.path().stem().string();
            largest.File = "bundles/" + entry.path().filename().string();
            largest.Size = entry.file_size();
        }
    return largest;
}

std::uint64_t FileSize(const fs::path& path)
{
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? 0 : size;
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
        for (const char* frame : {"title", "confirm", "progress", "promotion", "tutorial", "dress"})
            EXPECT_TRUE(fs::exists(dir / (std::string(frame) + ".png"))) << frame;

        // The second start: the content is cached, so Start leads past the promotion to the dress
        // screen with no question in between (a shown question would keep "ready" from ever holding).
        const fs::path again = dir / "again.script";
        std::ofstream(again) << "1 wait active @StartButton 600\n+1 tap @StartButton\n"
                                "+0 wait active @AppAdDialog 1200\n+1 tap @AppAdDialog/Panel/No\n"
                                "+0 wait ready 1200\n+2 capture again\n+1 quit\n";
        ASSERT_EQ(RunApp(dir, again, size, "second.log"), 0) << "see " << dir / "second.log";
    }
}

// Stopping the server in the middle of a bundle: the client's own retries fail, the retry dialog
// shows, and once the server is back the retry asks again and continues the bundle from the bytes
// that had arrived.
TEST(TitleFlowE2E, AServerStoppedMidDownloadGivesTheRetryDialogAndTheRetryContinues)
{
    const fs::path dir = OutDir("title-retry");
    const SlowBundle bundle = LargestBundle();
    ContentServer server(PAPERDOLL_CONTENT_ROOT);
    server.SetSlowRate(16 * 1024, std::chrono::milliseconds(40));
    server.SetFault(bundle.File, ContentServer::Fault::Slow);
    const fs::path script = dir / "retry.script";
    std::ofstream(script)
        << "1 wait active @StartButton 600\n+1 tap @StartButton\n"
           "+0 wait active @DownloadConfirmDialog 1200\n+1 tap @DownloadConfirmDialog/Panel/Yes\n"
           "+0 wait active @ErrorDialog 1800\n+2 capture retry\n+0 signal retry-shown\n"
           "+30 tap @ErrorDialog/Panel/Yes\n+0 wait inactive @ErrorDialog 60\n"
           "+0 wait active @DownloadConfirmDialog 1200\n+1 tap @DownloadConfirmDialog/Panel/Yes\n"
           "+0 wait active @AppAdDialog 1200\n+1 tap @AppAdDialog/Panel/No\n"
           "+0 wait ready 3000\n+1 wait active @TutorialUI 60\n+1 quit\n";
    App app(dir, server.BaseUrl(), script, "retry.log");
    ASSERT_TRUE(Await(app, [&] { return server.BytesServed(bundle.File) >= bundle.Size / 2; }))
        << "see " << dir / "retry.log";
    server.Refuse();
    ASSERT_TRUE(Await(app, [&] { return fs::exists(dir / "retry-shown"); })) << "no retry dialog";
    const std::uint64_t kept =
        FileSize(dir / "cache" / "paperdoll" / "content" / "staging" / (bundle.Hash + ".partial"));
    const std::uint64_t servedBefore = server.BytesServed(bundle.File);
    server.ClearFaults();
    server.Resume();
    ASSERT_EQ(app.Wait(), 0) << "see " << dir / "retry.log";
    EXPECT_GT(kept, 0u) << "the bytes that arrived were kept";
    EXPECT_EQ(server.BytesServed(bundle.File) - servedBefore, bundle.Size - kept) << "only the rest";
    EXPECT_TRUE(fs::exists(dir / "cache" / "paperdoll" / "content" / "bundles" / (bundle.Hash + ".zip")));
    EXPECT_TRUE(fs::exists(dir / "retry.png"));
}

// SIGKILL in the middle of a bundle runs no clean-up at all: the bytes written so far stay, and the
// next start (still a first run: nothing was saved) asks for the rest of that bundle only.
TEST(TitleFlowE2E, ARunKilledMidBundleLeavesItsBytesAndTheNextStartFetchesOnlyTheRest)
{
    const fs::path dir = OutDir("title-killed");
    const SlowBundle bundle = LargestBundle();
    ContentServer server(PAPERDOLL_CONTENT_ROOT);
    server.SetSlowRate(16 * 1024, std::chrono::milliseconds(40));
    server.SetFault(bundle.File, ContentServer::Fault::Slow);
    const fs::path partial = dir / "cache" / "paperdoll" / "content" / "staging" / (bundle.Hash + ".partial");
    {
        App app(dir, server.BaseUrl(), fs::path(E2E_DIR) / "title-flow.script", "killed.log");
        ASSERT_TRUE(Await(app, [&] { return server.BytesServed(bundle.File) >= bundle.Size / 2; }))
            << "see " << dir / "killed.log";
        app.Kill();
        app.Wait();
    }
    const std::uint64_t kept = FileSize(partial);
    // A bundle this small never fills the download's write buffer: only writing out on a timer
    // leaves any of it behind a SIGKILL.
    EXPECT_GT(kept, 0u) << "a slow download writes its bytes out as they come";
    EXPECT_LT(kept, bundle.Size);
    EXPECT_FALSE(fs::exists(dir / "data" / "USERDATA"));

    server.ClearFaults();
    const std::uint64_t servedBefore = server.BytesServed(bundle.File);
    App again(dir, server.BaseUrl(), fs::path(E2E_DIR) / "title-flow.script", "again.log");
    ASSERT_EQ(again.Wait(), 0) << "see " << dir / "again.log";
    EXPECT_EQ(server.BytesServed(bundle.File) - servedBefore, bundle.Size - kept) << "only the rest";
    EXPECT_TRUE(fs::exists(dir / "cache" / "paperdoll" / "content" / "bundles" / (bundle.Hash + ".zip")));
    EXPECT_TRUE(fs::exists(dir / "data" / "USERDATA"));
}
} // namespace
