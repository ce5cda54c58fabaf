#include "platform/device/DownloadFile.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace
{
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Something planted at a partial download's name while the app runs (the cache folder is the
// user's): the download must neither write into what it leads to nor hand it on as the bundle.
TEST(DownloadFile, APartialFileThatIsNotOurOwnIsReplacedNeverWrittenThrough)
{
    const char* root = std::getenv("PAPERDOLL_TEST_OUT");
    const fs::path base = fs::path(root && *root ? root : "/tmp") / "net" / "DownloadFile.Planted";
    struct Case
    {
        const char* Name;
        bool HardLink;
    };
    for (const Case& c : {Case{"symbolic link", false}, Case{"hard link", true}})
    {
        fs::remove_all(base);
        fs::create_directories(base / "staging");
        const fs::path victim = base / "victim.txt", partial = base / "staging" / "abc.partial";
        std::ofstream(victim) << "precious";
        if (c.HardLink)
            fs::create_hard_link(victim, partial);
        else
            fs::create_symlink(victim, partial);

        platform::DownloadFile file;
        std::string error;
        ASSERT_TRUE(file.OpenPartial(partial, base / "staging" / "abc.zip", 100, false, error))
            << c.Name << error;
        EXPECT_EQ(file.Size(), 0u) << c.Name << ": nothing of the planted file is kept";
        const std::string body = "the bundle";
        ASSERT_TRUE(file.Append(reinterpret_cast<const std::uint8_t*>(body.data()), body.size(), error));
        ASSERT_TRUE(file.Close(error));
        ASSERT_TRUE(file.MoveIntoPlace(error));

        EXPECT_EQ(ReadAll(victim), "precious") << c.Name;
        EXPECT_EQ(fs::hard_link_count(victim), 1u) << c.Name;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(base / "staging" / "abc.zip"))) << c.Name;
        EXPECT_EQ(ReadAll(base / "staging" / "abc.zip"), body) << c.Name;
    }

    // A folder at the name is refused (the caller then downloads without resuming), left as it is.
    fs::create_directories(base / "staging" / "abc.partial");
    platform::DownloadFile file;
    std::string error;
    EXPECT_FALSE(
        file.OpenPartial(base / "staging" / "abc.partial", base / "staging" / "abc.zip", 100, false, error));
    EXPECT_TRUE(fs::is_directory(base / "staging" / "abc.partial"));
    fs::remove_all(base);
}
} // namespace
