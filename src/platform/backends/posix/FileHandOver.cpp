#include "platform/device/FileHandOver.h"

#include "platform/backends/posix/FileDescriptor.h"
#include "platform/device/Log.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace platform
{
namespace fs = std::filesystem;

namespace
{
// The socket's address through the folder's descriptor (/proc/self/fd/N/HANDOVER): a data folder
// may be deeper than the 108 bytes a socket address holds, and the name then resolves inside the
// folder that was opened, not wherever its path leads later.
bool AddressIn(int folder, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    const std::string path = fmt::format("/proc/self/fd/{}/{}", folder, FileHandOver::SocketName);
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Waits until `fd` is ready for `events`; false when the deadline passed first.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline)
{
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd one{fd, events, 0};
        const int ready = ::poll(&one, 1, static_cast<int>(left.count()));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

// Reads one line of at most `limit` bytes before the deadline; none when the line is longer, holds
// a NUL, or does not end in time.
std::optional<std::string> ReadLine(int fd, size_t limit, std::chrono::steady_clock::time_point deadline)
{
    std::string line;
    char buffer[512];
    while (WaitFor(fd, POLLIN, deadline))
    {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::nullopt;
        line.append(buffer, static_cast<size_t>(got));
        if (const size_t end = line.find('\n'); end != std::string::npos)
        {
            line.resize(end);
            if (line.size() > limit || line.find('\0') != std::string::npos)
                return std::nullopt;
            return line;
        }
        if (line.size() > limit)
            return std::nullopt;
    }
    return std::nullopt;
}

bool SendAll(int fd, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size())
    {
        const ssize_t done = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        sent += static_cast<size_t>(done);
    }
    return true;
}
} // namespace

// The listening socket, the eventfd that ends its wait, and the thread that accepts on it.
struct FileHandOver::Listener
{
    ~Listener(); // stops the thread, removes the socket
    void Serve();
    void Answer(int connection);

    fs::path Folder;
    int Socket = -1;
    int Stop = -1;
    FileHandOver::Receiver Receiver;
    std::atomic<size_t>* Count = nullptr;
    std::thread Thread;
};

std::unique_ptr<FileHandOver> FileHandOver::Listen(const fs::path& folder, Receiver received,
                                                   std::string* whyNot)
{
    auto refuse = [&](const std::string& reason) -> std::unique_ptr<FileHandOver>
    {
        if (whyNot)
            *whyNot = reason;
        return nullptr;
    };
#if defined(__EMSCRIPTEN__)
    // A page is the only start of the app in its tab: nobody could hand it a file this way.
    (void)folder;
    (void)received;
    return refuse("a page takes no hand-overs");
#endif
    const fs::path socketPath = folder / SocketName;
    const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0)
        return refuse(
            fmt::format("Cannot open the folder \"{}\": {}", folder.string(), std::strerror(errno)));
    // What an earlier run left (it could not remove its socket when it was killed), or a link
    // planted at the name: removed, the link itself and not what it points to. Anything else is
    // not ours to delete.
    struct stat there
    {
    };
    if (::fstatat(dir.Get(), SocketName, &there, AT_SYMLINK_NOFOLLOW) == 0)
    {
        if (!S_ISSOCK(there.st_mode) && !S_ISLNK(there.st_mode))
            return refuse(fmt::format("\"{}\" is in the way: it is not a socket", socketPath.string()));
        if (::unlinkat(dir.Get(), SocketName, 0) != 0)
            return refuse(fmt::format("Cannot remove \"{}\": {}", socketPath.string(), std::strerror(errno)));
    }
    FileDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_un address{};
    if (listener.Get() < 0 || !AddressIn(dir.Get(), address))
        return refuse(fmt::format("Cannot make a socket: {}", std::strerror(errno)));
    if (::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return refuse(fmt::format("Cannot make \"{}\": {}", socketPath.string(), std::strerror(errno)));
    // bind gave the socket the process's umask; only its owner may connect. The check of each
    // peer's user below holds even for the moment before this.
    if (::fchmodat(dir.Get(), SocketName, S_IRUSR | S_IWUSR, 0) != 0 || ::listen(listener.Get(), 8) != 0)
    {
        const std::string reason = std::strerror(errno);
        ::unlinkat(dir.Get(), SocketName, 0);
        return refuse(fmt::format("Cannot listen on \"{}\": {}", socketPath.string(), reason));
    }
    FileDescriptor stop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (stop.Get() < 0)
    {
        const std::string reason = std::strerror(errno);
        ::unlinkat(dir.Get(), SocketName, 0);
        return refuse(fmt::format("Cannot listen on \"{}\": {}", socketPath.string(), reason));
    }
    auto state = std::make_unique<Listener>();
    state->Folder = folder;
    state->Socket = listener.Release();
    state->Stop = stop.Release();
    state->Receiver = std::move(received);
    return std::unique_ptr<FileHandOver>(new FileHandOver(std::move(state)));
}

FileHandOver::FileHandOver(std::unique_ptr<Listener> listener) : m_Listener(std::move(listener))
{
    m_Listener->Count = &m_Received;
    m_Listener->Thread = std::thread([listener = m_Listener.get()] { listener->Serve(); });
}

FileHandOver::~FileHandOver()
{
    m_Listener.reset();
}

FileHandOver::Listener::~Listener()
{
    const std::uint64_t one = 1;
    (void)!::write(Stop, &one, sizeof one);
    if (Thread.joinable())
        Thread.join();
    // The socket at the name is this run's: only the lock's holder makes one, and the lock is held
    // for as long as this lives.
    struct stat there
    {
    };
    const fs::path path = Folder / SocketName;
    if (::lstat(path.c_str(), &there) == 0 && S_ISSOCK(there.st_mode))
        ::unlink(path.c_str());
    ::close(Socket);
    ::close(Stop);
}

void FileHandOver::Listener::Serve()
{
    for (;;)
    {
        pollfd waits[2] = {{Socket, POLLIN, 0}, {Stop, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            Log().error("hand-over: waiting for requests failed: {}", std::strerror(errno));
            return;
        }
        if (waits[1].revents)
            return;
        const FileDescriptor connection(::accept4(Socket, nullptr, nullptr, SOCK_CLOEXEC));
        if (connection.Get() >= 0)
            Answer(connection.Get());
    }
}

void FileHandOver::Listener::Answer(int connection)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid())
    {
        Log().warn("hand-over: a request from another user (uid {}) was refused", peer.uid);
        return;
    }
    // A sender that connects and says nothing holds up the next one only this long.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    const std::optional<std::string> line = ReadLine(connection, MaxPathBytes, deadline);
    if (!line || (!line->empty() && fs::path(*line).is_relative()))
    {
        Log().warn("hand-over: a malformed request was refused");
        SendAll(connection, "NO\n");
        return;
    }
    const fs::path path(*line);
    if (Receiver)
        Receiver(path);
    ++*Count;
    SendAll(connection, "OK\n");
}

bool FileHandOver::Send(const fs::path& folder, const fs::path& path, std::string* whyNot, int timeoutMs)
{
    auto refuse = [&](const std::string& reason)
    {
        if (whyNot)
            *whyNot = reason;
        return false;
    };
    const std::string& text = path.native();
    if (!text.empty() && path.is_relative())
        return refuse(fmt::format("\"{}\" is not an absolute path", text));
    if (text.size() > MaxPathBytes || text.find('\n') != std::string::npos ||
        text.find('\0') != std::string::npos)
        return refuse(fmt::format("\"{}\" cannot be handed over (too long, or a line break in it)", text));
    const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    sockaddr_un address{};
    if (dir.Get() < 0 || !AddressIn(dir.Get(), address))
        return refuse(
            fmt::format("Cannot open the folder \"{}\": {}", folder.string(), std::strerror(errno)));
    // Only a socket is connected to: a link at the name is not followed to wherever it points.
    struct stat there
    {
    };
    if (::fstatat(dir.Get(), SocketName, &there, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISSOCK(there.st_mode) ||
        there.st_uid != ::getuid())
        return refuse("the open Paperdoll does not take files from other starts");
    const FileDescriptor connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (connection.Get() < 0)
        return refuse(fmt::format("Cannot make a socket: {}", std::strerror(errno)));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // A Unix socket connects at once or not at all; EAGAIN means the listener's queue is full for
    // the moment (several starts at once), so the attempt is repeated until the deadline.
    while (::connect(connection.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    {
        if ((errno != EAGAIN && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
            return refuse(fmt::format("the open Paperdoll does not answer: {}", std::strerror(errno)));
        if (errno == EAGAIN)
            ::usleep(10'000);
    }
    if (!WaitFor(connection.Get(), POLLOUT, deadline) || !SendAll(connection.Get(), text + "\n"))
        return refuse(fmt::format("the open Paperdoll did not take the request: {}", std::strerror(errno)));
    const std::optional<std::string> answer = ReadLine(connection.Get(), 16, deadline);
    if (!answer)
        return refuse("the open Paperdoll did not answer in time");
    if (*answer != "OK")
        return refuse("the open Paperdoll refused the request");
    return true;
}
} // namespace platform
