/*
 * Answers HTTP requests from a local folder and spoils the answers as a test directs. Listen
 * registers two routes that both end in Serve, which counts the request and picks its redirect or
 * fault under Lock, then hands httplib a provider that sends the body piece by piece. The provider
 * takes Lock only to add to a counter, so a slow response does not block the setters. Stop ends
 * the listener thread but leaves settings and counts in Impl, so Resume carries on with them on
 * the same port.
 */
#include "support/ContentServer.h"

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <fmt/format.h>
#include <httplib.h>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

namespace test
{
namespace
{
// Bytes per content-provider call when not throttled; large enough that the server is not what a
// download benchmark measures.
constexpr std::size_t ServeChunk = 512 * 1024;
// Fault::Corrupt flips one byte in every this many, starting with the first.
constexpr std::uint64_t CorruptionStride = 4096;

// The test is purely textual, so a name such as "a..b" is refused too. A leading '/' matters
// because joining an absolute path to Root would replace Root instead of extending it.
bool IsSafeRelativePath(std::string_view path)
{
    return !path.empty() && path.front() != '/' && path.find("..") == std::string_view::npos &&
           path.find('\\') == std::string_view::npos && path.find('\0') == std::string_view::npos;
}

// An open file shared by the provider calls of one response.
struct OpenFile
{
    // Stays -1 when the open fails; Serve checks for that before it sets up a body.
    int Descriptor = -1;
    explicit OpenFile(const std::filesystem::path& path)
        : Descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
    }
    ~OpenFile()
    {
        if (Descriptor >= 0)
        {
            ::close(Descriptor);
        }
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
};
} // namespace

// Held through a pointer, so the `this` captured by the routes, the listener thread and the body
// providers stays valid while the server runs.
struct ContentServer::Impl
{
    std::filesystem::path Root;
    int Port = 0;
    std::unique_ptr<httplib::Server> Server;
    std::thread Listener;
    // Cuts off throttled responses when the server stops; slow loops poll it between chunks.
    std::atomic<bool> Stopping{false};

    mutable std::mutex Lock; // guards everything below
    Fault GlobalFault = Fault::None;
    // std::less<> lets the maps be searched with a string_view without building a string. An entry
    // here wins even when it is Fault::None, which exempts that file from GlobalFault.
    std::map<std::string, Fault, std::less<>> FileFaults;
    std::map<std::string, std::string, std::less<>> Redirects;
    std::map<std::string, std::size_t, std::less<>> Requests;
    std::map<std::string, std::uint64_t, std::less<>> Served;
    bool IgnoreRange = false;
    std::uint64_t RangeShift = 0;
    std::size_t SlowChunk = 16 * 1024;
    // With the default chunk of 16384 bytes, 20 chunks a second at most, or about 320 KB/s.
    std::chrono::milliseconds SlowDelay{50};

    void Listen(int port)
    {
        Server = std::make_unique<httplib::Server>();
        // Must be registered before the catch-all route below: httplib tries routes in order, and
        // "/(.+)" matches this URL as well.
        Server->Get(R"(.*/entry_by_path/content/)",
                    [this](const httplib::Request& request, httplib::Response& response)
                    {
                        const std::string path = request.get_param_value("path");
                        const std::string prefix = std::string(PlatformFolder) + "/";
                        // "Android/ui/a.bin" is served as "ui/a.bin". A path outside the platform
                        // folder gets its 404 here and is never counted in Requests.
                        if (path.rfind(prefix, 0) != 0)
                        {
                            response.status = 404;
                            return;
                        }
                        Serve(path.substr(prefix.size()), request, response);
                    });
        Server->Get(R"(/(.+))", [this](const httplib::Request& request, httplib::Response& response)
                    { Serve(request.matches[1].str(), request, response); });
        // Port 0 lets the system choose and stores the choice in Port; Resume passes that stored
        // number back, so URLs handed out earlier stay valid.
        const bool bound = port == 0 ? (Port = Server->bind_to_any_port("127.0.0.1")) > 0
                                     : Server->bind_to_port("127.0.0.1", port);
        if (!bound)
        {
            throw std::runtime_error(fmt::format("ContentServer cannot bind 127.0.0.1:{}", port));
        }
        // The socket already listens, so connections made before the accept loop runs just wait.
        Stopping = false;
        Listener = std::thread([this] { Server->listen_after_bind(); });
        // stop() is a no-op until the accept loop has started, so Stop must not run before it.
        while (!Server->is_running())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void Stop()
    {
        // A null Server means stopped, which makes a second Stop, such as the destructor's after
        // Refuse, do nothing.
        if (!Server)
        {
            return;
        }
        // Has to come before the join: a stalled response loops until it sees this flag, and the
        // listener thread does not finish while a handler is still running.
        Stopping = true;
        Server->stop();
        Listener.join();
        Server.reset();
    }

    // `file` is relative to Root and is the key for faults, redirects and counters, so both URL
    // shapes share them.
    void Serve(const std::string& file, const httplib::Request& request, httplib::Response& response)
    {
        Fault fault;
        std::size_t slowChunk;
        std::chrono::milliseconds slowDelay;
        {
            // Everything the response needs is copied out under this one lock, so a setter called
            // later affects the next request and not this one.
            std::lock_guard lock(Lock);
            ++Requests[file];
            if (IgnoreRange)
            {
                // httplib answers a range itself from what the handler leaves in the request; the
                // request object is the server's own, non-const one, so clearing it here is what
                // makes this a server that knows no ranges.
                const_cast<httplib::Request&>(request).ranges.clear();
                // The branches below that refuse or redirect replace this status with their own.
                response.status = 200;
            }
            // Ranges cleared above are empty here, so IgnoreRange wins over RangeShift. A start of
            // 0 has nothing before it to shift to.
            if (RangeShift > 0 && !request.ranges.empty() && request.ranges[0].first > 0)
            {
                auto& first = const_cast<httplib::Request&>(request).ranges[0].first;
                // The min keeps the start from going below 0: with a shift of 100, a start of 1000
                // becomes 900 and a start of 40 becomes 0.
                first -= static_cast<std::remove_reference_t<decltype(first)>>(
                    std::min<std::uint64_t>(RangeShift, static_cast<std::uint64_t>(first)));
            }
            // A redirect is answered before faults are looked at, so it does not use up a FailOnce
            // or DropOnce.
            if (const auto redirect = Redirects.find(file); redirect != Redirects.end())
            {
                response.set_redirect(redirect->second);
                return;
            }
            const auto own = FileFaults.find(file);
            fault = own != FileFaults.end() ? own->second : GlobalFault;
            if (fault == Fault::FailOnce || fault == Fault::DropOnce)
            {
                // Spent on this request, whether it was aimed at the file or at every file.
                if (own != FileFaults.end())
                {
                    // With the file's own entry gone, its next request falls back to GlobalFault,
                    // which may be a fault too.
                    FileFaults.erase(own);
                }
                else
                {
                    GlobalFault = Fault::None;
                }
            }
            slowChunk = SlowChunk;
            slowDelay = SlowDelay;
        }
        const std::filesystem::path path = Root / file;
        std::error_code error;
        // Decided before the file is looked up, so these answers come even for a file that does
        // not exist.
        if (fault == Fault::FailOnce || fault == Fault::ServerError)
        {
            response.status = fault == Fault::FailOnce ? 503 : 500;
            return;
        }
        if (fault == Fault::NotFound || !IsSafeRelativePath(file) ||
            !std::filesystem::is_regular_file(path, error))
        {
            response.status = 404;
            return;
        }
        const std::uint64_t fileSize = std::filesystem::file_size(path, error);
        // What the answer announces and, unless cut, holds.
        const std::uint64_t size = fault == Fault::ShortBody  ? fileSize / 2
                                   : fault == Fault::LongBody ? fileSize + LongBodyExtra
                                                              : fileSize;
        // The provider's copy of this pointer keeps the descriptor open after Serve returns; it
        // closes when the last copy goes.
        auto source = std::make_shared<OpenFile>(path);
        if (error || source->Descriptor < 0)
        {
            response.status = 404;
            return;
        }
        const bool cut = fault == Fault::DropMidBody || fault == Fault::DropOnce || fault == Fault::Stall;
        // A cut leaves the announced size alone and only ends the sending early: a 10000-byte file
        // is announced as 10000 and stops at 5000.
        const std::uint64_t limit = cut ? size / 2 : size;
        // At least 1, because a chunk of 0 would read nothing and end the response as if the read
        // had failed.
        const std::size_t chunk = fault == Fault::Slow ? std::max<std::size_t>(slowChunk, 1) : ServeChunk;
        // httplib calls this repeatedly with an absolute offset into the body, which for a range
        // request begins at the range's start. A resume from 6000 under DropMidBody with a limit
        // of 5000 therefore gets no body bytes at all.
        response.set_content_provider(
            static_cast<std::size_t>(size), "application/octet-stream",
            [this, file, source, limit, chunk, fault, slowDelay, fileSize,
             buffer = std::make_shared<std::vector<std::uint8_t>>()](std::size_t offset, std::size_t length,
                                                                     httplib::DataSink& sink)
            {
                if (fault == Fault::Stall && offset >= limit)
                {
                    // Holds the connection open with nothing more to say, as a dead link does.
                    while (!Stopping)
                    {
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    }
                }
                if (Stopping || offset >= limit)
                {
                    return false; // closes the connection with the body incomplete
                }
                // A 40000-byte file sent in chunks of 16384 goes out as 16384, 16384 and 7232.
                const std::size_t count = std::min({length, chunk, static_cast<std::size_t>(limit - offset)});
                buffer->resize(count);
                ssize_t got = 0;
                if (offset >= fileSize)
                {
                    // LongBody's tail: bytes the file does not have.
                    std::fill(buffer->begin(), buffer->end(), std::uint8_t{0x5A});
                    got = static_cast<ssize_t>(count);
                }
                else
                {
                    // Reads at most up to the file's real end, so a LongBody piece never mixes
                    // file bytes with filler: the call that crosses the end comes back short and
                    // the next one starts in the tail.
                    got = ::pread(source->Descriptor, buffer->data(),
                                  std::min<std::uint64_t>(count, fileSize - offset),
                                  static_cast<off_t>(offset));
                }
                // A read error, or a file that has shrunk since its size was taken, cuts the
                // response off.
                if (got <= 0)
                {
                    return false;
                }
                const std::span<std::uint8_t> bytes(buffer->data(), static_cast<std::size_t>(got));
                if (fault == Fault::Corrupt)
                {
                    ApplyCorruption(bytes, offset);
                }
                if (!sink.write(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
                {
                    return false;
                }
                {
                    std::lock_guard lock(Lock);
                    // Added only after a successful write. LongBody's extra bytes count as well.
                    Served[file] += bytes.size();
                }
                if (fault == Fault::Slow)
                {
                    // Waits in 5 ms slices so that Stop is not held up for the whole delay.
                    const auto until = std::chrono::steady_clock::now() + slowDelay;
                    while (!Stopping && std::chrono::steady_clock::now() < until)
                    {
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    }
                }
                return true;
            });
    }
};

ContentServer::ContentServer(std::filesystem::path root) : m_Impl(std::make_unique<Impl>())
{
    m_Impl->Root = std::move(root);
    m_Impl->Listen(0);
}

ContentServer::~ContentServer()
{
    // The listener must be joined before Impl goes, as destroying a running std::thread terminates
    // the process.
    m_Impl->Stop();
}

int ContentServer::Port() const
{
    return m_Impl->Port;
}

std::string ContentServer::BaseUrl(std::string_view bucket) const
{
    return fmt::format(
        "http://127.0.0.1:{}/client_api/v1/environments/production/buckets/{}/release_by_badge/"
        "latest/entry_by_path/content/?path={}",
        m_Impl->Port, bucket, PlatformFolder);
}

std::string ContentServer::UrlOf(std::string_view file) const
{
    return fmt::format("{}/{}", BaseUrl(), file);
}

std::string ContentServer::PlainUrl(std::string_view file) const
{
    return fmt::format("http://127.0.0.1:{}/{}", m_Impl->Port, file);
}

void ContentServer::SetFault(Fault fault)
{
    std::lock_guard lock(m_Impl->Lock);
    m_Impl->GlobalFault = fault;
}

void ContentServer::SetFault(std::string file, Fault fault)
{
    std::lock_guard lock(m_Impl->Lock);
    m_Impl->FileFaults[std::move(file)] = fault;
}

// Drops redirects too, but keeps the range settings, the slow rate and the counters.
void ContentServer::ClearFaults()
{
    std::lock_guard lock(m_Impl->Lock);
    m_Impl->GlobalFault = Fault::None;
    m_Impl->FileFaults.clear();
    m_Impl->Redirects.clear();
}

void ContentServer::SetSlowRate(std::size_t chunkBytes, std::chrono::milliseconds delay)
{
    std::lock_guard lock(m_Impl->Lock);
    m_Impl->SlowChunk = chunkBytes;
    m_Impl->SlowDelay = delay;
}

void ContentServer::SetRedirect(std::string file, std::string location)
{
    std::lock_guard lock(m_Impl->Lock);
    m_Impl->Redirects[std::move(file)] = std::move(location);
}

void ContentServer::Refuse()
{
    m_Impl->Stop();
}

// Does nothing while the server is still listening.
void ContentServer::Resume()
{
    if (!m_Impl->Server)
    {
        m_Impl->Listen(m_Impl->Port);
    }
}

std::size_t ContentServer::RequestCount(std::string_view file) const
{
    std::lock_guard lock(m_Impl->Lock);
    // find rather than operator[], so asking about a file never requested gives 0 and adds no
    // entry.
    const auto found = m_Impl->Requests.find(file);
    return found != m_Impl->Requests.end() ? found->second : 0;
}

std::uint64_t ContentServer::BytesServed(std::string_view file) const
{
    std::lock_guard lock(m_Impl->Lock);
    const auto found = m_Impl->Served.find(file);
    return found != m_Impl->Served.end() ? found->second : 0;
}

void ContentServer::SetIgnoreRange(bool ignore)
{
    std::lock_guard lock(m_Impl->Lock);
    m_Impl->IgnoreRange = ignore;
}

void ContentServer::SetRangeShift(std::uint64_t bytes)
{
    std::lock_guard lock(m_Impl->Lock);
    m_Impl->RangeShift = bytes;
}

// Positions are counted from the start of the file, not of the span, so the result is the same
// however the body is split into chunks. Applying it twice restores the bytes.
void ContentServer::ApplyCorruption(std::span<std::uint8_t> bytes, std::uint64_t offset)
{
    // First flipped position at or after `offset`.
    std::uint64_t position = (offset + CorruptionStride - 1) / CorruptionStride * CorruptionStride;
    // At offset 5000 the first position is 8192, so a span of 4000 bytes has only its index 3192
    // flipped. An empty span is left alone.
    for (; position < offset + bytes.size(); position += CorruptionStride)
    {
        bytes[static_cast<std::size_t>(position - offset)] ^= 0xFF;
    }
}
} // namespace test
