/*
 * Reads whole files under a byte limit and checks that anything but a regular file is refused with
 * a reason and a readable message, without blocking. The first test runs a table of paths, each on
 * its own thread, which is watched so that a hanging open is noticed and released. The second
 * changes a file between opening and reading it, to show which size counts.
 */
#include "platform/device/RegularFile.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using Kind = platform::RegularFile::Error::Kind;

class RegularFileTest : public ::testing::Test
{
protected:
    RegularFileTest()
    {
        const char* root = std::getenv("PAPERDOLL_TEST_OUT");
        m_Dir = fs::path(root && *root ? root : fs::temp_directory_path().c_str()) / "device" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
    }
    ~RegularFileTest() override { fs::remove_all(m_Dir); }

    // Creates or overwrites the file in binary mode, so its size is exactly the length of the
    // string. The temporary stream closes before the path is returned, so the bytes can be read at
    // once.
    fs::path Write(const char* name, const std::string& bytes)
    {
        std::ofstream(m_Dir / name, std::ios::binary) << bytes;
        return m_Dir / name;
    }

    fs::path m_Dir;
};

// Runs `read` on a thread. Should it hang in open() on a FIFO, opening the FIFO for writing lets it
// return, so a regression fails instead of stopping the suite.
bool ReturnsWithoutAWriter(const fs::path& fifo, const std::function<void()>& read)
{
    // The launch policy forces a real thread. A deferred call would run inside get() on this
    // thread, and nothing could release it from a hang.
    auto done = std::async(std::launch::async, read);
    bool waited = false;
    // Looks every 50 ms whether the read has finished and leaves as soon as it has. For the first
    // five seconds it just waits; after that each round tries to release the reader.
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         done.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout;)
    {
        if (std::chrono::steady_clock::now() < deadline)
            continue;
        waited = true;
        // With O_NONBLOCK, opening for writing fails at once when no reader is there, instead of
        // blocking this thread as well. A failed try is repeated in the next round.
        if (const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); writer >= 0)
            ::close(writer);
    }
    // Also rethrows here whatever the read threw and did not catch itself.
    done.get();
    return !waited;
}

TEST_F(RegularFileTest, OnlyRegularFilesWithinTheLimitAreRead)
{
    const fs::path fifo = m_Dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, m_Dir / "link-to-fifo");
    fs::create_directory(m_Dir / "dir");
    // Binding creates the socket file in the folder; it needs no listener, since the test is about
    // the kind of file.
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (m_Dir / "socket").string();
    // The length must be strictly smaller: copy() adds no terminating zero, so the last one comes
    // from the zeroed address.
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    // Says is a piece of text the message must contain beside the path. The last case is 11 bytes
    // long against the limit of 10, and the message must name that size.
    struct Case
    {
        fs::path Path;
        Kind Reason;
        const char* Says;
    } cases[] = {
        {m_Dir / "missing", Kind::Missing, "Cannot open the file"},
        {m_Dir / "dir", Kind::NotRegularFile, "directory"},
        {fifo, Kind::NotRegularFile, "pipe"},
        {m_Dir / "link-to-fifo", Kind::NotRegularFile, "pipe"},
        {m_Dir / "socket", Kind::NotRegularFile, "socket"},
        {"/dev/null", Kind::NotRegularFile, "device"},
        {Write("eleven", "eleven byte"), Kind::TooLarge, "11 bytes"},
    };
    for (const Case& c : cases)
    {
        // The same FIFO serves to release every case; a hang there is expected to come from the
        // FIFO itself or the link to it.
        EXPECT_TRUE(ReturnsWithoutAWriter(fifo,
                                          [&]
                                          {
                                              try
                                              {
                                                  // Must throw: reaching the next line is already the
                                                  // failure.
                                                  platform::RegularFile::ReadAll(c.Path, 10);
                                                  ADD_FAILURE() << c.Path << " was read";
                                              }
                                              catch (const platform::RegularFile::Error& failure)
                                              {
                                                  EXPECT_EQ(failure.Reason(), c.Reason) << c.Path;
                                                  const std::string text = failure.what();
                                                  EXPECT_NE(text.find(c.Path.string()), std::string::npos)
                                                      << text;
                                                  EXPECT_NE(text.find(c.Says), std::string::npos) << text;
                                              }
                                          }))
            << c.Path << " waited for a writer";
    }
    ::close(sock);
    // The refused reads have left the FIFO in place.
    EXPECT_TRUE(fs::is_fifo(fifo));

    // The limit is inclusive: exactly 10 bytes are accepted, while the 11 above were not. An empty
    // file is no error and gives an empty result.
    EXPECT_EQ(platform::RegularFile::ReadAll(Write("ten", "ten bytes!"), 10).size(), 10u);
    EXPECT_TRUE(platform::RegularFile::ReadAll(Write("empty", ""), 10).empty());
}

// The size is the one the file had when opened: growth after that is not read (nothing probes past
// it), and a file that shrank is read to its new end.
TEST_F(RegularFileTest, ReadsTheSizeItWasOpenedWith)
{
    const fs::path path = Write("file", "0123456789");
    // The size is fixed here at 10. The append then makes the file 14 bytes long, but the read
    // stops after the first 10.
    platform::RegularFile grown(path, 100);
    std::ofstream(path, std::ios::binary | std::ios::app) << "more";
    EXPECT_EQ(grown.Size(), 10u);
    const auto bytes = grown.ReadAll();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789");

    // Opened at 14 bytes and cut to 3 before the read: the result holds the three bytes left and
    // is not padded to the old size.
    platform::RegularFile shrunk(path, 100);
    fs::resize_file(path, 3);
    const auto rest = shrunk.ReadAll();
    EXPECT_EQ(std::string(rest.begin(), rest.end()), "012");
}
} // namespace
