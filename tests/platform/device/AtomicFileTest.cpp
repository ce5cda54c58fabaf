/*
 * Tests that a file written through AtomicFile appears under its final name only when committed.
 * Bytes go to a temporary file first; Commit replaces the target, CommitAsNew takes a free name
 * from a list, and destruction without either discards the temporary file. Each test checks the
 * bytes on disk as well as the temporary name, using the fixture's own folder.
 */
#include "platform/device/AtomicFile.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace
{
namespace fs = std::filesystem;
using platform::AtomicFile;

class AtomicFileTest : public ::testing::Test
{
protected:
    AtomicFileTest()
    {
        const char* root = std::getenv("PAPERDOLL_TEST_OUT");
        // An empty variable counts as unset. The folder is named by the test alone, so test names
        // in this fixture must stay distinct.
        m_Dir = fs::path(root && *root ? root : fs::temp_directory_path().c_str()) / "atomic" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
    }
    ~AtomicFileTest() override { fs::remove_all(m_Dir); }

    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Put(const fs::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // The span borrows the string. A literal passed as in Write(Bytes("new")) lives until that
    // statement ends, so the span must not be stored.
    static std::span<const std::uint8_t> Bytes(const std::string& text)
    {
        return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
    }

    fs::path m_Dir;
};

TEST_F(AtomicFileTest, OnlyACommitReplacesTheOldFile)
{
    const fs::path path = m_Dir / "DATA";
    Put(path, "old");
    {
        // The inner scope destroys the file without a commit, which is the abandoned save checked
        // below.
        AtomicFile file(path);
        file.Write(Bytes("new, never committed"));
        EXPECT_TRUE(fs::exists(file.TemporaryPath()));
    }
    EXPECT_EQ(Read(path), "old");
    EXPECT_FALSE(fs::exists(AtomicFile::TemporaryPathFor(path))) << "an abandoned save leaves nothing behind";

    AtomicFile file(path);
    file.Write(Bytes("new"));
    file.Write(Bytes(", whole"));
    file.Commit();
    EXPECT_EQ(Read(path), "new, whole");
    EXPECT_FALSE(fs::exists(file.TemporaryPath()));
}

TEST_F(AtomicFileTest, ALinkPlantedAtTheTemporaryNameIsRefusedNotFollowed)
{
    const fs::path victim = m_Dir / "elsewhere";
    Put(victim, "keep me");
    // The link sits at the very name the constructor will choose for DATA, so opening it
    // carelessly would reach `elsewhere`.
    fs::create_symlink(victim, AtomicFile::TemporaryPathFor(m_Dir / "DATA"));
    try
    {
        AtomicFile file(m_Dir / "DATA");
        FAIL() << "opened through a symbolic link";
    }
    catch (const AtomicFile::Error& error)
    {
        EXPECT_EQ(error.Failed(), AtomicFile::Step::Create);
        EXPECT_NE(std::string(error.what()).find("Cannot create the file"), std::string::npos)
            << error.what();
    }
    // Unchanged content shows that the refused open did not truncate the link's target either.
    EXPECT_EQ(Read(victim), "keep me");
}

TEST_F(AtomicFileTest, ANewFileTakesTheFirstFreeNameAndNeverReplacesOne)
{
    // The order is the order of preference: with a.png taken, a-2.png is the expected result.
    const fs::path names[] = {m_Dir / "a.png", m_Dir / "a-2.png", m_Dir / "a-3.png"};
    Put(names[0], "someone else's");
    {
        AtomicFile file(names[0], m_Dir / ".a.png.tmp");
        file.Write(Bytes("ours"));
        EXPECT_EQ(file.CommitAsNew(names), names[1]);
    }
    EXPECT_EQ(Read(names[0]), "someone else's");
    EXPECT_EQ(Read(names[1]), "ours");
    EXPECT_FALSE(fs::exists(m_Dir / ".a.png.tmp"));

    // All three names are now in use, so CommitAsNew has to report failure with an empty path and
    // leave the files as they are.
    Put(names[2], "taken too");
    AtomicFile file(names[0], m_Dir / ".a.png.tmp");
    file.Write(Bytes("no room"));
    EXPECT_TRUE(file.CommitAsNew(names).empty());
    EXPECT_EQ(Read(names[2]), "taken too");
}
} // namespace
