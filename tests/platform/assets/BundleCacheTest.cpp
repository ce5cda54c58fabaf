#include "platform/assets/BundleCache.h"

#include "platform/assets/ContentCatalog.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
} // namespace
