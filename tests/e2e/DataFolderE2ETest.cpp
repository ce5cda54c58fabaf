// A second run on a data folder another run holds: it says so and exits before it reads or writes
// anything there, even with a script that saves slots.

#include "E2ESupport.h"
#include "platform/device/DataFolderLock.h"

#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/wait.h>

namespace
{
using namespace e2e;
} // namespace

// The test holds the folder itself, runs the executable on it as a child process, then checks the
// exit code, the log and the folder's contents in turn.
TEST(DataFolderE2E, ASecondRunOnAHeldFolderSavesNothingAndSaysWhy)
{
    const fs::path out = OutDir("data-folder-held");
    const fs::path data = out / "data";
    fs::create_directories(data);
    // Must stay in scope until the child has finished, since the child is meant to find the folder
    // held.
    const std::optional<platform::DataFolderLock> first = platform::DataFolderLock::TryAcquire(data);
    ASSERT_TRUE(first);

    // The log goes to `out`, beside the data folder, so the redirect adds no entry to the listing
    // checked at the end.
    const std::string command = fmt::format(
        "{} --headless --scene Startup --size 540x960 --out {} --data-dir {} --share-dir {} --content-root "
        "file://{} --script {} > {} 2>&1",
        Quoted(PAPERDOLL_EXE), Quoted(out), Quoted(data), Quoted(out / "shares"), PAPERDOLL_CONTENT_ROOT,
        Quoted(fs::path(E2E_DIR) / "slots-flow.script"), Quoted(out / "headless.log"));
    // A wait status, not the exit code: an exit with 3 arrives as 768, hence the macros.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);

    std::ifstream logFile(out / "headless.log");
    const std::string log{std::istreambuf_iterator<char>(logFile), {}};
    EXPECT_NE(log.find("Another Paperdoll is open on this data folder"), std::string::npos) << log;
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(data))
        written.push_back(entry.path().filename().string());
    // One extra entry, such as a saved slot, makes the lists differ.
    EXPECT_EQ(written, std::vector<std::string>{platform::DataFolderLock::FileName});
}
