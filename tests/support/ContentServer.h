#pragma once
// A stand-in for the content-delivery service: serves a content root over HTTP on 127.0.0.1, at
// the URL shape the app composes (the file path arrives in the `path` query value, under the
// platform folder), and misbehaves on request. Runs on its own threads; every setter may be called
// while requests are in flight and applies to the next request.
//
// Served shapes:
//   <any prefix>/entry_by_path/content/?path=Android/<file>   -> <root>/<file>
//   /<file>                                                   -> <root>/<file> (benchmarks)
// Paths holding "..", a leading '/', a backslash or a NUL byte are answered with 404.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace test
{
class ContentServer
{
public:
    enum class Fault
    {
        None,
        NotFound,    // 404
        DropMidBody, // announces the full size, sends half, closes the connection
        Corrupt,     // full size, some bytes flipped (see ApplyCorruption)
        Slow,        // throttled chunks (see SetSlowRate)
        FailOnce,    // the next request gets a 503, later ones are served normally
        DropOnce,    // the next request is cut off like DropMidBody, later ones are served normally
        Stall,       // sends half the body, then nothing, holding the connection until the server stops
        ServerError, // 500, every time
        ShortBody,   // a complete, well-formed answer holding only the first half of the file
        LongBody,    // a complete answer holding the file and then LongBodyExtra more bytes
    };

    static constexpr std::string_view PlatformFolder = "Android";
    static constexpr std::uint64_t LongBodyExtra = 1024;

    // Starts listening on an ephemeral port before returning.
    explicit ContentServer(std::filesystem::path root);
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    int Port() const;

    // The content root URL as the app composes it, ending in "?path=Android".
    std::string BaseUrl(std::string_view bucket = "test-bucket") const;
    // BaseUrl() + "/" + file: the URL the app asks for one file of the root.
    std::string UrlOf(std::string_view file) const;
    // http://127.0.0.1:PORT/<file>
    std::string PlainUrl(std::string_view file) const;

    // The fault for every file; a fault set for one file wins over it.
    void SetFault(Fault fault);
    void SetFault(std::string file, Fault fault);
    void ClearFaults();
    // How Fault::Slow sends: `chunkBytes` at a time with `delay` after each chunk.
    void SetSlowRate(std::size_t chunkBytes, std::chrono::milliseconds delay);
    // Answers requests for `file` with a 302 to `location`.
    void SetRedirect(std::string file, std::string location);

    // Closes the port, so connections are refused, until Resume listens on the same port again.
    // Responses in flight are cut off.
    void Refuse();
    void Resume();

    // Requests that named `file` (relative to the root), served or not.
    std::size_t RequestCount(std::string_view file) const;
    // Body bytes of `file` handed to the connection, over every request.
    std::uint64_t BytesServed(std::string_view file) const;
    // A range request ("bytes=N-") is answered with 206 and the rest of the file, unless ignored:
    // then the whole file comes back with 200, as from a server that knows no ranges.
    void SetIgnoreRange(bool ignore);
    // A range request is answered with 206 from `bytes` before the asked start (a server or proxy
    // that gets ranges wrong); 0 answers as asked.
    void SetRangeShift(std::uint64_t bytes);

    // The corruption Fault::Corrupt applies to the bytes at `offset` of a file, so a test can
    // compute exactly what was served.
    static void ApplyCorruption(std::span<std::uint8_t> bytes, std::uint64_t offset = 0);

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};
} // namespace test
