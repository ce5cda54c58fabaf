/*
 * Drives the delayed session writer with invented times and checks when it writes, retries and
 * flushes. Keeper builds the object under test with a callback that counts its calls, which shows
 * how often the state was taken. Since the times are passed in as numbers, no test has to wait.
 */
#include "app/SessionKeeper.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
class SessionKeeperTest : public ::testing::Test
{
protected:
    std::filesystem::path m_Dir =
        std::filesystem::temp_directory_path() / ("paperdoll-session-keeper-" + std::to_string(::getpid()));
    int m_Snapshots = 0;

    SessionKeeperTest() { std::filesystem::remove_all(m_Dir); }
    ~SessionKeeperTest() override { std::filesystem::remove_all(m_Dir); }

    // The callback captures the fixture, so a keeper must not outlive its test.
    SessionKeeper Keeper()
    {
        return SessionKeeper(m_Dir / "SESSION",
                             [this]
                             {
                                 ++m_Snapshots;
                                 SessionData session;
                                 session.TouchedAssets = {std::to_string(m_Snapshots)};
                                 return session;
                             });
    }
};

TEST_F(SessionKeeperTest, WritesOnceTheChangesStopAndFlushesWhatIsPending)
{
    std::filesystem::create_directories(m_Dir);
    SessionKeeper keeper = Keeper();
    for (double t = 0.0; t < 3.0; t += 0.25) // a change every quarter second never settles
    {
        keeper.NoteChange(t);
        keeper.Update(t + 0.2);
    }
    EXPECT_EQ(keeper.WriteCount(), 0);
    // The loop noted its last change at 2.75, so 0.49 later is too early and exactly 0.5 is
    // enough.
    keeper.Update(2.75 + 0.49);
    EXPECT_EQ(keeper.WriteCount(), 0);
    keeper.Update(2.75 + 0.5);
    EXPECT_EQ(keeper.WriteCount(), 1);
    EXPECT_EQ(m_Snapshots, 1) << "the state is taken when it is written";
    keeper.Update(10.0);
    keeper.Flush();
    EXPECT_EQ(keeper.WriteCount(), 1) << "nothing pending";

    keeper.NoteChange(11.0);
    keeper.Flush();
    EXPECT_EQ(keeper.WriteCount(), 2) << "the quit does not wait";
    EXPECT_FALSE(keeper.HasPendingChange());
}

TEST_F(SessionKeeperTest, AFailedWriteStaysPendingAndIsTriedAgainLater)
{
    SessionKeeper keeper = Keeper(); // its directory does not exist yet
    keeper.NoteChange(0.0);
    keeper.Update(1.0);
    EXPECT_EQ(keeper.WriteCount(), 0);
    EXPECT_TRUE(keeper.HasPendingChange());
    std::filesystem::create_directories(m_Dir);
    keeper.Update(2.0);
    EXPECT_EQ(keeper.WriteCount(), 0) << "not every frame";
    // The delay runs from the failed try at 1.0, which is why the update at 2.0 wrote nothing
    // although the directory existed by then.
    keeper.Update(1.0 + SessionKeeper::RetryDelay);
    EXPECT_EQ(keeper.WriteCount(), 1);
    EXPECT_TRUE(SessionData::LoadFrom(keeper.Path()));
}
} // namespace
