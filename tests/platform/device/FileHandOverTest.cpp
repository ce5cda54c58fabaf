/*
 * Passes file paths from one side to the other through a Unix socket that lives in a data folder.
 * The fixture gives each test its own deep folder, and its listener's callback appends every path
 * it gets to a list under a mutex. The tests talk to the listener through FileHandOver::Send, or
 * over a raw socket where Send's own checks have to be bypassed, and then compare the list with
 * what was sent. A listener has to end before the next one starts in the same folder.
 */
#include "platform/device/FileHandOver.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using platform::FileHandOver;

class FileHandOverTest : public ::testing::Test
{
protected:
    FileHandOverTest()
    {
        // An unset or empty variable falls back to the system's temporary folder. c_str() gives
        // both branches the same type, and the temporary path lives until the whole expression has
        // been copied into m_Dir.
        const char* root = std::getenv("PAPERDOLL_TEST_OUT");
        // Deeper than the 108 bytes a socket address can hold, as a data folder may be.
        m_Dir = fs::path(root && *root ? root : fs::temp_directory_path().c_str()) / "hand-over" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name() /
                "a-data-folder-whose-path-is-longer-than-a-unix-socket-address-can-hold-by-itself";
        // The folder name is the same in every run, so files of a run that was killed must go
        // first.
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
    }
    // Removes one level above m_Dir, the folder named after the test, because a test may also put
    // files beside m_Dir.
    ~FileHandOverTest() override { fs::remove_all(m_Dir.parent_path()); }

    // The callback captures the fixture, so the listener must end before it does; the tests hold
    // it in a local variable. A failure is reported with EXPECT because ASSERT cannot be used in a
    // function that returns a value, so callers check for null themselves.
    std::unique_ptr<FileHandOver> Listen()
    {
        std::string why;
        auto listener = FileHandOver::Listen(
            m_Dir,
            [this](const fs::path& path)
            {
                // Got() takes the same lock, so a test can read the list while the callback
                // appends to it.
                std::lock_guard lock(m_Lock);
                m_Got.push_back(path);
            },
            &why);
        EXPECT_TRUE(listener) << why;
        return listener;
    }
    // Returns a copy, so the caller compares it without holding the lock.
    std::vector<fs::path> Got()
    {
        std::lock_guard lock(m_Lock);
        return m_Got;
    }

    fs::path m_Dir;
    std::mutex m_Lock;
    std::vector<fs::path> m_Got;
};

TEST_F(FileHandOverTest, PathsArriveInOrderThroughAnOwnerOnlySocketThatGoesWithTheListener)
{
    // Precondition of the test: the folder's path alone is already too long to be put into a
    // socket address.
    ASSERT_GT(m_Dir.native().size(), sizeof(sockaddr_un::sun_path));
    {
        auto listener = Listen();
        ASSERT_TRUE(listener);
        // This declares a zeroed variable, not a new type: the struct keyword tells the type stat
        // from the function of the same name.
        struct stat info
        {
        };
        // lstat looks at the entry itself, so a link to a socket would not pass the next check.
        ASSERT_EQ(::lstat((m_Dir / FileHandOver::SocketName).c_str(), &info), 0);
        EXPECT_TRUE(S_ISSOCK(info.st_mode));
        // The mask keeps the permission bits and drops the file type; 0600 means read and write
        // for the owner and nothing for anyone else.
        EXPECT_EQ(info.st_mode & 0777, 0600u);

        // The edge cases that must pass: a name with spaces and a non-ASCII character, an empty
        // path, and one of exactly MaxPathBytes, made of one slash and MaxPathBytes - 1 letters.
        const std::vector<fs::path> sent = {"/home/someone/Pictures/Paperdoll/Image 1 ☆.png", "",
                                            "/" + std::string(FileHandOver::MaxPathBytes - 1, 'x')};
        for (const fs::path& path : sent)
        {
            std::string why;
            EXPECT_TRUE(FileHandOver::Send(m_Dir, path, &why)) << path << ": " << why;
        }
        // There is no wait before this check, so it relies on Send returning after the callback
        // has stored the path.
        EXPECT_EQ(Got(), sent);
        EXPECT_EQ(listener->Received(), sent.size());
    }
    // The scope above has ended the listener. symlink_status does not follow links, so even a
    // dangling one left under the name would be noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_Dir / FileHandOver::SocketName)));
    std::string why;
    EXPECT_FALSE(FileHandOver::Send(m_Dir, "/a.png", &why));
    EXPECT_NE(why.find("does not take files"), std::string::npos) << why;
}

TEST_F(FileHandOverTest, RequestsThatCannotBeHandedOverAreRefusedBeforeOrByTheListener)
{
    auto listener = Listen();
    ASSERT_TRUE(listener);
    // The last path is one slash plus MaxPathBytes letters, so one byte over the longest path that
    // is accepted. A line break cannot be part of a path because it marks the end of a request.
    const struct
    {
        const char* Name;
        fs::path Path;
    } refused[] = {{"relative", "Pictures/a.png"},
                   {"line break", "/a\n/b.png"},
                   {"too long", "/" + std::string(FileHandOver::MaxPathBytes, 'x')}};
    for (const auto& request : refused)
    {
        std::string why;
        EXPECT_FALSE(FileHandOver::Send(m_Dir, request.Path, &why)) << request.Name;
        EXPECT_FALSE(why.empty()) << request.Name;
    }

    // A peer that skips Send's checks: the listener answers NO and hands nothing on.
    const int raw = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The full path would not fit into the address, so the socket is named through the working
    // directory, which is m_Dir just for the connect. The working directory belongs to the whole
    // process and is put back right after.
    const std::string name = "/proc/self/cwd/" + std::string(FileHandOver::SocketName);
    const fs::path saved = fs::current_path();
    fs::current_path(m_Dir);
    // The extra byte copies the terminating zero.
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    ASSERT_EQ(::connect(raw, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    fs::current_path(saved);
    // Twelve characters and the line break that ends the request make 13 bytes.
    ASSERT_EQ(::send(raw, "relative.png\n", 13, MSG_NOSIGNAL), 13);
    // The zeroed buffer is filled up to its last byte but one, so the answer stays a terminated
    // string for the comparison below.
    char answer[8] = {};
    EXPECT_EQ(::recv(raw, answer, sizeof answer - 1, 0), 3);
    EXPECT_STREQ(answer, "NO\n");
    ::close(raw);
    EXPECT_TRUE(Got().empty());
}

TEST_F(FileHandOverTest, ALeftoverSocketOrALinkIsReplacedAndAnythingElseIsLeftAlone)
{
    const fs::path at = m_Dir / FileHandOver::SocketName;
    // Lies beside the listener's folder, as the target that replacing the link must not change.
    const fs::path outside = m_Dir.parent_path() / "outside.txt";
    std::ofstream(outside) << "keep";

    // The socket file a killed run left behind, with nobody listening on it.
    ASSERT_EQ(::mknod(at.c_str(), S_IFSOCK | 0600, 0), 0);
    {
        // This listener ends with the scope and takes its socket along, which frees the name for
        // the link created next.
        auto listener = Listen();
        EXPECT_TRUE(listener) << "a leftover socket";
        EXPECT_TRUE(FileHandOver::Send(m_Dir, "/a.png"));
    }

    fs::create_symlink(outside, at);
    {
        auto listener = Listen();
        EXPECT_TRUE(listener) << "a link";
        // The name now belongs to a real entry: the link itself was replaced, not followed.
        EXPECT_FALSE(fs::is_symlink(at));
        std::ifstream in(outside);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep")
            << "the link's target is untouched";
    }

    // The temporary stream closes at the end of the statement, so the text is on disk before
    // Listen looks at the entry.
    std::ofstream(at) << "user's file";
    std::string why;
    EXPECT_FALSE(FileHandOver::Listen(m_Dir, nullptr, &why));
    EXPECT_NE(why.find("not a socket"), std::string::npos) << why;
    std::ifstream in(at);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "user's file");
}

TEST_F(FileHandOverTest, AnotherUserCannotHandAFileOver)
{
    // Changing to another user id in the child below is something root may do.
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    auto listener = Listen();
    ASSERT_TRUE(listener);
    // Everything open to everyone, as the socket is for a moment after it is made: the listener's
    // own check of the peer's user must still refuse the request.
    for (fs::path dir = m_Dir; dir.filename() != "hand-over"; dir = dir.parent_path())
        fs::permissions(dir, fs::perms::all);
    // With the folders and the socket open to all, file permissions no longer keep the child out,
    // and the connect is expected to succeed.
    fs::permissions(m_Dir / FileHandOver::SocketName, fs::perms::all);
    // The child leaves through _exit on every path, so it neither runs the fixture's destructor,
    // which would delete the folder, nor reports test results of its own.
    const pid_t child = ::fork();
    if (child == 0)
    {
        // The order matters: the folder is entered first so that the socket can be addressed by
        // its bare name, and the group is changed before the user, because without root's user id
        // the group could no longer be changed.
        if (::chdir(m_Dir.c_str()) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int raw = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, FileHandOver::SocketName);
        if (::connect(raw, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            ::_exit(3);
        (void)!::send(raw, "/tmp/x.png\n", 11, MSG_NOSIGNAL);
        // A closed connection makes recv return 0 and a reset one -1; both become exit code 0. A
        // single byte of answer becomes 1.
        char answer[4] = {};
        ::_exit(::recv(raw, answer, 3, 0) > 0 ? 1 : 0); // closed unanswered
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code, so this is checked before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: answered, 2: could not become the other user, 3: no connection";
    EXPECT_TRUE(Got().empty());
}
} // namespace
