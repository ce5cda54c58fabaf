/*
 * Saves real files through AtomicFile in a scratch folder: bytes go to a temporary file first, and
 * Commit or CommitAsNew then puts them under a final name. The tests compare both the contents and
 * the names left in the folder, so a forgotten temporary file fails them just as a wrong byte
 * does. Leftovers of other saves are imitated by files whose names carry a process id, taken from
 * this process or from one that has exited.
 */
#include "platform/device/AtomicFile.h"

#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using platform::AtomicFile;

class AtomicFileTest : public ::testing::Test
{
protected:
    // The folder is named after the running test, so tests do not see each other's files. It is
    // emptied here too, because a run that crashed never reached the destructor.
    AtomicFileTest()
    {
        const char* root = std::getenv("PAPERDOLL_TEST_OUT");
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
    // The span points into `text` and copies nothing. A string made from a literal in the call
    // lives until the end of that full expression, long enough for Write.
    static std::span<const std::uint8_t> Bytes(const std::string& text)
    {
        return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
    }
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_Dir))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
    // The id of a process that has exited and been reaped.
    static pid_t ExitedProcess()
    {
        // The child leaves by _exit, which skips the exit handlers and stream buffers copied from
        // the test. It must also be waited for: until then it stays a zombie and its id still
        // counts as in use.
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }

    fs::path m_Dir;
};

TEST_F(AtomicFileTest, OnlyACommitReplacesTheOldFile)
{
    const fs::path path = m_Dir / "DATA";
    Put(path, "old");
    {
        AtomicFile file(path);
        file.Write(Bytes("new, never committed"));
        EXPECT_TRUE(fs::exists(file.TemporaryPath()));
    }
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(Entries(), std::vector<std::string>{"DATA"}) << "an abandoned save leaves nothing behind";

    AtomicFile file(path);
    file.Write(Bytes("new"));
    file.Write(Bytes(", whole"));
    file.Commit();
    EXPECT_EQ(Read(path), "new, whole");
    // `file` is still alive here, so it was Commit and not the destructor that took the temporary
    // name away.
    EXPECT_FALSE(fs::exists(file.TemporaryPath()));
}

TEST_F(AtomicFileTest, TwoSavesAtOnceEachReplaceTheFileWithTheirOwnWholeBytes)
{
    // With one shared temporary name the second open truncated the first save's file and both
    // wrote into it: the result was a mix neither save wrote.
    const fs::path path = m_Dir / "DATA";
    AtomicFile first(path);
    AtomicFile second(path);
    EXPECT_NE(first.TemporaryPath(), second.TemporaryPath());
    // The lengths differ on purpose: "second" written over the start of these bytes would leave
    // "secondsave, the longer one", which neither check accepts.
    first.Write(Bytes("first save, the longer one"));
    second.Write(Bytes("second"));
    first.Commit();
    EXPECT_EQ(Read(path), "first save, the longer one");
    second.Commit();
    EXPECT_EQ(Read(path), "second");
    EXPECT_EQ(Entries(), std::vector<std::string>{"DATA"});
}

TEST_F(AtomicFileTest, NothingPlantedAtATemporaryNameIsFollowedAndOnlyStaleOnesGo)
{
    const fs::path victim = m_Dir / "elsewhere";
    Put(victim, "keep me");
    const pid_t gone = ExitedProcess();
    const std::string dead = fmt::format("DATA.{}-0.tmp", gone);
    const std::string live = fmt::format("DATA.{}-999999.tmp", ::getpid()); // a save in progress
    const std::string deadLink = fmt::format("DATA.{}-1.tmp", gone);
    const std::string otherFile = fmt::format("OTHER.{}-0.tmp", gone);
    for (const std::string& name : {dead, live, otherFile})
        Put(m_Dir / name, "left");
    fs::create_symlink(victim, m_Dir / deadLink);
    // A name without a process id or number; a save that wrote through it would change `victim`.
    fs::create_symlink(victim, m_Dir / "DATA.tmp");

    {
        AtomicFile file(m_Dir / "DATA");
        file.Write(Bytes("new"));
        file.Commit();
    }
    EXPECT_EQ(Read(m_Dir / "DATA"), "new");
    EXPECT_EQ(Read(victim), "keep me");
    // The six planted names lose `dead` and gain DATA. `deadLink` stays although its writer is
    // gone, because it is a link.
    std::vector<std::string> expected = {"DATA", "DATA.tmp", deadLink, live, otherFile, "elsewhere"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected) << "only the exited writer's regular file of this name goes";
}

TEST_F(AtomicFileTest, ANewFileTakesTheFirstFreeNameAndNeverReplacesOne)
{
    const fs::path names[] = {m_Dir / "a.png", m_Dir / "a-2.png", m_Dir / "a-3.png"};
    Put(names[0], "someone else's");
    {
        AtomicFile file(names[0], m_Dir / ".a.png");
        file.Write(Bytes("ours"));
        // a.png is taken and a-2.png is free, so the second name is returned and a-3.png is never
        // created.
        EXPECT_EQ(file.CommitAsNew(names), names[1]);
    }
    EXPECT_EQ(Read(names[0]), "someone else's");
    EXPECT_EQ(Read(names[1]), "ours");
    EXPECT_EQ(Entries().size(), 2u) << "no temporary file left";

    Put(names[2], "taken too");
    // All three names exist by now, a-2.png from the save above, so the commit has nowhere to go
    // and returns an empty path.
    AtomicFile file(names[0], m_Dir / ".a.png");
    file.Write(Bytes("no room"));
    EXPECT_TRUE(file.CommitAsNew(names).empty());
    EXPECT_EQ(Read(names[2]), "taken too");
}
} // namespace
