/*
 * Takes and releases the lock on a scratch data folder and checks what DataFolderLock's static
 * queries report at each step. The lock lasts as long as the object inside the optional that
 * TryAcquire returns. IsHeldByAnother also reports a holder in the calling process, so one test
 * can play both the holder and the newcomer.
 */
#include "platform/device/DataFolderLock.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this; it hands the test's own environment to the
// spawned child.
extern char** environ;

namespace
{
namespace fs = std::filesystem;
using platform::DataFolderLock;

class DataFolderLockTest : public ::testing::Test
{
protected:
    // Starts each test without a lock file, which the first check of OneHolderAtATimeUntilItGoes
    // depends on.
    DataFolderLockTest()
    {
        const char* root = std::getenv("PAPERDOLL_TEST_OUT");
        m_Dir = fs::path(root && *root ? root : fs::temp_directory_path().c_str()) / "folder-lock" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
    }
    ~DataFolderLockTest() override { fs::remove_all(m_Dir); }

    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path m_Dir;
};

TEST_F(DataFolderLockTest, OneHolderAtATimeUntilItGoes)
{
    EXPECT_FALSE(DataFolderLock::IsHeldByAnother(m_Dir)) << "no lock file yet";
    std::optional<DataFolderLock> first = DataFolderLock::TryAcquire(m_Dir);
    ASSERT_TRUE(first);
    EXPECT_TRUE(DataFolderLock::IsHeldByAnother(m_Dir));

    std::string whyNot;
    EXPECT_FALSE(DataFolderLock::TryAcquire(m_Dir, &whyNot)) << "a second holder on the same folder";
    EXPECT_NE(whyNot.find("Another Paperdoll is open on this data folder"), std::string::npos) << whyNot;
    EXPECT_NE(whyNot.find(m_Dir.string()), std::string::npos) << whyNot;
    EXPECT_NE(whyNot.find(std::to_string(::getpid())), std::string::npos) << "names the holder: " << whyNot;
    EXPECT_EQ(DataFolderLock::HolderProcess(m_Dir), ::getpid());

    // A move hands the lock on; only the last owner's end releases it.
    std::optional<DataFolderLock> moved = std::move(*first);
    // After the move the optional still contains a moved-from lock, so this reset runs its
    // destructor, which must not release what `moved` now holds.
    first.reset();
    EXPECT_TRUE(DataFolderLock::IsHeldByAnother(m_Dir));
    moved.reset();
    EXPECT_FALSE(DataFolderLock::IsHeldByAnother(m_Dir));
    // The returned lock is a temporary that dies at the end of this statement, so the file checked
    // next has outlived its holder.
    EXPECT_TRUE(DataFolderLock::TryAcquire(m_Dir));
    EXPECT_TRUE(fs::exists(DataFolderLock::LockFilePath(m_Dir)))
        << "the file stays, so every run locks the same one";
}

TEST_F(DataFolderLockTest, ALinkAtTheLockFileIsRemovedNotFollowed)
{
    const fs::path victim = m_Dir / "victim";
    std::ofstream(victim) << "keep me";
    fs::create_symlink(victim, DataFolderLock::LockFilePath(m_Dir));

    const std::optional<DataFolderLock> lock = DataFolderLock::TryAcquire(m_Dir);
    ASSERT_TRUE(lock);
    // Anything written to the lock file through the link would have replaced this text.
    EXPECT_EQ(Read(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(DataFolderLock::LockFilePath(m_Dir)));
    EXPECT_TRUE(DataFolderLock::IsHeldByAnother(m_Dir));
}

TEST_F(DataFolderLockTest, AProgramTheAppStartsDoesNotKeepTheLock)
{
    std::optional<DataFolderLock> lock = DataFolderLock::TryAcquire(m_Dir);
    ASSERT_TRUE(lock);
    // A viewer or browser the app opens outlives it; with the descriptor inherited, the next start
    // would find the folder taken until that program closed.
    pid_t child = 0;
    // The argument array needs pointers to writable characters, which string literals do not give.
    std::string program = "sleep", seconds = "30";
    char* argv[] = {program.data(), seconds.data(), nullptr};
    ASSERT_EQ(posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ), 0);
    // The child sleeps for 30 seconds, so it is still running when the lock is checked; the test
    // then kills and reaps it rather than wait.
    lock.reset();
    EXPECT_FALSE(DataFolderLock::IsHeldByAnother(m_Dir));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST_F(DataFolderLockTest, AFolderThatCannotBeOpenedIsNotReportedAsTaken)
{
    std::string whyNot;
    // The parent folder does not exist, so no lock file can be made there. The reason must say so,
    // since a message about another holder would send the user looking for a program that is not
    // running.
    EXPECT_FALSE(DataFolderLock::TryAcquire(m_Dir / "missing", &whyNot));
    EXPECT_NE(whyNot.find("Cannot open"), std::string::npos) << whyNot;
    EXPECT_FALSE(DataFolderLock::IsHeldByAnother(m_Dir / "missing"));
}
} // namespace
