#pragma once
// Hands a file from a second start of the app to the run already open on the same data folder. A
// file manager starts `paperdoll --open FILE` whether or not the app is open; only one run may use
// a data folder (DataFolderLock), so the run that holds it listens on a Unix-domain socket in the
// folder and the later start, finding the folder taken, sends it the file's absolute path and exits.
//
// The socket (HANDOVER in the data folder) is made only by the lock's holder, which first removes a
// socket or link left at the name (never following a link) and refuses anything else there; it is
// mode 0600, and a connection from another user (SO_PEERCRED) is closed unread. A request is one
// line, the absolute path or nothing (a start with no file: come to the front), answered with "OK"
// once it was taken.
//
// The listener accepts off the frame thread and calls its receiver there; the receiver hands the
// path on to the frame thread.

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform
{
class FileHandOver
{
public:
    static constexpr const char* SocketName = "HANDOVER";
    // Longest path a request may carry (Linux's PATH_MAX).
    static constexpr size_t MaxPathBytes = 4096;

    using Receiver = std::function<void(const std::filesystem::path& path)>;

    // Listens in `folder` (the caller holds its lock) and calls `received` on the listener's
    // thread for each request: an absolute path, or an empty one. None, with `whyNot`, when the
    // socket cannot be made.
    static std::unique_ptr<FileHandOver> Listen(const std::filesystem::path& folder, Receiver received,
                                                std::string* whyNot = nullptr);

    // Sends `path` (absolute, or empty) to the run listening in `folder`; true once that run has
    // taken it. False, with `whyNot`, when nobody listens, the run does not answer within
    // `timeoutMs`, or the path cannot be sent.
    static bool Send(const std::filesystem::path& folder, const std::filesystem::path& path,
                     std::string* whyNot = nullptr, int timeoutMs = 3000);

    // Stops listening and removes the socket.
    ~FileHandOver();
    FileHandOver(const FileHandOver&) = delete;
    FileHandOver& operator=(const FileHandOver&) = delete;

    // Requests taken so far (any thread).
    size_t Received() const { return m_Received.load(); }

    struct Listener;

private:
    explicit FileHandOver(std::unique_ptr<Listener> listener);

    std::unique_ptr<Listener> m_Listener;
    std::atomic<size_t> m_Received{0};
};
} // namespace platform
