#include "platform/assets/BundleCache.h"

#include "platform/assets/ContentCatalog.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
namespace fs = std::filesystem;

// The cache lives in the user's cache folder, which anything may have written. A pipe where the
// catalogue should be would hold a blocking open() until a writer came, and the app would hang
// before its title. The read runs on a thread so that a regression fails instead of hanging: the
// watchdog opens the pipe for writing, which lets a stuck open() return.
TEST(BundleCache, ACachedCatalogueThatIsNoFileIsIgnoredWithoutWaiting)
{
    const char* root = std::getenv("PAPERDOLL_TEST_OUT");
    const fs::path dir = fs::path(root && *root ? root : "/tmp") / "assets" / "BundleCache.Pipe";
    fs::remove_all(dir);
    platform::BundleCache cache(dir);
    const std::string json = R"({"FormatVersion": 1})";
    ASSERT_TRUE(cache.WriteCatalog(json, platform::ContentCatalog::Hash(json)));
    ASSERT_TRUE(cache.ReadCatalog());

    for (const char* name : {"catalog_1.json", "catalog_1.hash"})
    {
        ASSERT_TRUE(cache.WriteCatalog(json, platform::ContentCatalog::Hash(json)));
        const fs::path pipe = dir / name;
        fs::remove(pipe);
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        auto read = std::async(std::launch::async, [&] { return cache.ReadCatalog().has_value(); });
        bool waited = false;
        for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
             read.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout;)
        {
            if (std::chrono::steady_clock::now() < deadline)
                continue;
            waited = true;
            if (const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK); writer >= 0)
                ::close(writer);
        }
        EXPECT_FALSE(read.get()) << name;
        EXPECT_FALSE(waited) << "reading the cache waited for a writer of " << name;
    }
    fs::remove_all(dir);
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Links planted in the cache folder where the cache's own folders and files go: none of them may
// lead a start, a catalogue write or a clean-up to the files they point to.
TEST(BundleCache, LinksPlantedInTheCacheAreRemovedNeverFollowed)
{
    const char* root = std::getenv("PAPERDOLL_TEST_OUT");
    const fs::path base = fs::path(root && *root ? root : "/tmp") / "assets" / "BundleCache.Links";
    fs::remove_all(base);
    const fs::path dir = base / "cache", outside = base / "outside";
    fs::create_directories(outside / "folder" / "deeper");
    fs::create_directories(dir);
    std::ofstream(outside / "folder" / "photo.jpg") << "precious";
    std::ofstream(outside / "folder" / "deeper" / "notes.txt") << "precious";
    std::ofstream(outside / "file.txt") << "precious";

    struct Planted
    {
        const char* Name;
        fs::path Target;
    };
    const Planted planted[] = {
        {"staging", outside / "folder"},              // each start cleaned what it pointed to
        {"bundles", outside / "folder"},              // bundles would be cached (and deleted) there
        {"catalog_1.json.tmp", outside / "file.txt"}, // the catalogue would be written into it
        {"catalog_1.hash.tmp", outside / "file.txt"},
    };
    for (const Planted& link : planted)
        fs::create_symlink(link.Target, dir / link.Name);

    platform::BundleCache cache(dir);
    const std::string json = R"({"FormatVersion": 1})";
    EXPECT_TRUE(cache.WriteCatalog(json, platform::ContentCatalog::Hash(json)));
    EXPECT_TRUE(cache.ReadCatalog());
    for (const char* folder : {"staging", "bundles"})
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(dir / folder)))
            << folder << " is a folder of its own";
    cache.PrunePartials(nullptr);

    EXPECT_EQ(ReadAll(outside / "folder" / "photo.jpg"), "precious");
    EXPECT_EQ(ReadAll(outside / "folder" / "deeper" / "notes.txt"), "precious");
    EXPECT_EQ(ReadAll(outside / "file.txt"), "precious");
    fs::remove_all(base);
}

// Two runs on different data folders share the cache. A start must not delete what the other run
// is downloading, or its bundle vanishes before it is verified; what a run that has gone left is
// of no use.
TEST(BundleCache, AStartKeepsOnlyTheDownloadsOfARunStillGoing)
{
    const char* root = std::getenv("PAPERDOLL_TEST_OUT");
    const fs::path dir = fs::path(root && *root ? root : "/tmp") / "assets" / "BundleCache.OtherRun";
    fs::remove_all(dir);
    fs::create_directories(dir / "staging");
    pid_t running = 0;
    std::string program = "sleep", seconds = "30";
    char* argv[] = {program.data(), seconds.data(), nullptr};
    ASSERT_EQ(posix_spawnp(&running, "sleep", nullptr, nullptr, argv, environ), 0);
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);

    const std::string hash(64, 'a');
    struct Case
    {
        std::string Name;
        bool Kept;
    };
    const Case cases[] = {
        {hash + "." + std::to_string(running) + ".0.zip", true},
        {hash + "." + std::to_string(running) + ".0.zip.Ab12Cd.part", true},
        {hash + "." + std::to_string(gone) + ".0.zip", false},
        {hash + "." + std::to_string(gone) + ".0.zip.Ab12Cd.part", false},
        {hash + ".partial", true},
        {"stray.zip", false},
    };
    for (const Case& c : cases)
        std::ofstream(dir / "staging" / c.Name) << "bytes";
    platform::BundleCache cache(dir);
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(dir / "staging" / c.Name), c.Kept) << c.Name;
    ::kill(running, SIGKILL);
    ::waitpid(running, nullptr, 0);
    fs::remove_all(dir);
}
} // namespace
