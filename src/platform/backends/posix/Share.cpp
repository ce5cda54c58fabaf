#include "platform/device/Share.h"

#include "platform/backends/posix/FileDescriptor.h"
#include "platform/backends/posix/TemporaryFiles.h"
#include "platform/device/AtomicFile.h"
#include "platform/device/Log.h"
#include "platform/png/PngChunks.h"
#ifdef __EMSCRIPTEN__
#include "platform/backends/posix/PageHandOff.h"
#endif

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <mutex>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform
{
namespace fs = std::filesystem;

namespace
{
HandlerSlot<fs::path()>& Overrides()
{
    static auto* overrides = new HandlerSlot<fs::path()>(); // outlives every registration
    return *overrides;
}

// The first line that `xdg-user-dir PICTURES` prints, or empty. Bounded in time: a broken helper
// must not hang the share.
std::string AskXdgPicturesDir()
{
#if defined(__EMSCRIPTEN__)
    return {}; // a page has no user folders to ask about
#endif
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return {};
    FileDescriptor readEnd(pipeFds[0]);
    FileDescriptor writeEnd(pipeFds[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::string program = "xdg-user-dir", which = "PICTURES";
    char* argv[] = {program.data(), which.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    writeEnd.Close();
    if (spawned != 0)
        return {};
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{readEnd.Get(), POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
        {
            ::kill(pid, SIGKILL);
            output.clear();
            break;
        }
        char buffer[512];
        const ssize_t got = ::read(readEnd.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        output.append(buffer, static_cast<size_t>(got));
        if (output.size() > 4096)
        {
            ::kill(pid, SIGKILL);
            output.clear();
            break;
        }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return output.substr(0, output.find('\n'));
}

fs::path DefaultShareFolder()
{
    const char* home = std::getenv("HOME");
    const fs::path homeDir = home && *home ? fs::path(home) : fs::temp_directory_path();
    fs::path pictures = AskXdgPicturesDir();
    // xdg-user-dir answers with the home folder itself when no pictures folder is configured;
    // shares are not scattered into the home folder then.
    std::error_code error;
    if (pictures.empty() || !pictures.is_absolute() || fs::equivalent(pictures, homeDir, error))
        pictures = homeDir / "Pictures";
    return pictures / "Paperdoll";
}

// The PNG with the title and text inserted after its header; empty when the bytes do not start
// like a PNG.
std::vector<uint8_t> WithTexts(const std::vector<uint8_t>& png, const ShareContent& content)
{
    std::vector<png::RawChunk> chunks;
    if (!content.Title.empty())
        chunks.push_back(png::Utf8TextChunk("Title", content.Title));
    if (!content.Text.empty())
        chunks.push_back(png::Utf8TextChunk("Description", content.Text));
    chunks.push_back(png::LatinTextChunk("Software", "Paperdoll"));
    return png::InsertAfterHeader(png, chunks);
}

// A share's temporary file is hidden and named after the image; one left by a run that was killed
// while sharing would otherwise stay in the user's pictures for good. Others' files, links and
// anything but a regular file are left alone; the temporaries of a share in progress (in this run or
// another one on the same folder) are kept by their writer's process id. Those of the fixed
// ".<name>.tmp" naming of earlier versions carry no process, so only old ones go.
void RemoveStaleShareTemporaries(const fs::path& folder)
{
    auto ours = [](std::string_view base)
    { return base.size() > 5 && base.front() == '.' && base.ends_with(".png"); };
    RemoveStaleTemporaries(folder, ours);

    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    DIR* listing = ::fdopendir(dir);
    if (!listing)
    {
        ::close(dir);
        return;
    }
    const std::time_t old = std::time(nullptr) - 10 * 60;
    while (const dirent* entry = ::readdir(listing))
    {
        std::string_view name = entry->d_name;
        if (!name.ends_with(".tmp") || !ours(name.substr(0, name.size() - 4)))
            continue;
        struct stat there
        {
        };
        if (::fstatat(dir, entry->d_name, &there, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(there.st_mode) &&
            there.st_mtime < old)
            ::unlinkat(dir, entry->d_name, 0);
    }
    ::closedir(listing);
}
} // namespace

fs::path ShareFolder()
{
    const auto override = Overrides().Current();
    fs::path folder = override ? override() : fs::path();
    if (folder.empty())
        folder = DefaultShareFolder();
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return folder;
}

ServiceRegistration OverrideShareFolder(fs::path dir)
{
    return Overrides().Register([dir = std::move(dir)] { return dir; });
}

ShareResult Share(const ShareContent& content)
{
    ShareResult result;
    const std::vector<uint8_t> file = WithTexts(content.Png, content);
    if (file.empty())
    {
        result.Error = "the attachment is not a PNG file";
        Log().warn("Share: {}", result.Error);
        return result;
    }
    const fs::path folder = ShareFolder();
    const std::time_t now = std::time(nullptr);
    // Never over another file: a name that is taken gets a number.
    std::vector<fs::path> names;
    for (int attempt = 1; attempt <= 100; ++attempt)
        names.push_back(folder / SharedFileName(content.FileName, now, attempt));
    try
    {
        RemoveStaleShareTemporaries(folder);
        AtomicFile out(names.front(), folder / fmt::format(".{}", names.front().filename().string()));
        out.Write(file);
        result.Path = out.CommitAsNew(names);
    }
    catch (const AtomicFile::Error& error)
    {
        result.Error = error.what();
        Log().warn("Share: {}", result.Error);
        return result;
    }
    if (result.Path.empty())
    {
        result.Error = fmt::format("Cannot find a free name for the image in \"{}\"", folder.string());
        Log().warn("Share: {}", result.Error);
        return result;
    }
    result.Shared = true;
    Log().info("Share: the image is in {}", result.Path.string());
#ifdef __EMSCRIPTEN__
    // A page's files stay in its memory: the user gets the same file as a download or through the
    // system's share sheet.
    web::OfferSharedFile(result.Path, content.Title, content.Text);
#endif
    return result;
}
} // namespace platform
