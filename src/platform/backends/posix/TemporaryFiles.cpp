/*
 * Creates uniquely named temporary files and later removes those whose writer is gone. The name is
 * the only record kept: CreateTemporary puts the process id and a counter into it, and Parse
 * recovers them for TemporaryWriter and the clean-up. The two sides must therefore change
 * together, or leftovers will no longer be recognised.
 */
#include "platform/backends/posix/TemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace fs = std::filesystem;

namespace
{
constexpr std::string_view Suffix = ".tmp";

// Shared by all threads of the process, so two calls get different numbers even for the same base.
std::atomic<unsigned> g_Counter{0};

// Accepts text only when all of it is a number: "12" gives 12, while "", "12x", "-1" and a value
// too large for the type give none.
std::optional<unsigned long> Number(std::string_view text)
{
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "<base>.<pid>-<n>.tmp" taken apart: the base and the writer, or none.
std::optional<std::pair<std::string_view, pid_t>> Parse(std::string_view name)
{
    if (name.size() <= Suffix.size() || !name.ends_with(Suffix))
        return std::nullopt;
    name.remove_suffix(Suffix.size());
    // Searching from the right lets the base hold dots and dashes itself: "a-b.png.123-4.tmp"
    // gives base "a-b.png" and writer 123. A dot at position 0 would leave an empty base and is
    // refused.
    const size_t dash = name.rfind('-');
    const size_t dot = name.rfind('.', dash);
    if (dash == std::string_view::npos || dot == std::string_view::npos || dot == 0)
        return std::nullopt;
    const std::optional<unsigned long> pid = Number(name.substr(dot + 1, dash - dot - 1));
    // Process id 0 is refused because kill would take it as the caller's own process group, not as
    // one process.
    if (!pid || *pid == 0 || !Number(name.substr(dash + 1)))
        return std::nullopt;
    return std::pair{name.substr(0, dot), static_cast<pid_t>(*pid)};
}

// Gone for certain: a process that exists (even one of another user) keeps its files.
bool HasExited(pid_t pid)
{
    // Signal 0 delivers nothing and only tests for existence. Another user's process fails with
    // EPERM, not ESRCH, and so counts as running.
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}
} // namespace

std::optional<CreatedTemporary> CreateTemporary(const fs::path& base)
{
    const pid_t self = ::getpid();
    // A name is only taken when an earlier process of the same id left it, so a few tries suffice.
    for (int attempt = 0; attempt < 64; ++attempt)
    {
        fs::path path = base;
        path += fmt::format(".{}-{}{}", self, g_Counter.fetch_add(1), Suffix);
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
        if (fd >= 0)
            return CreatedTemporary{fd, std::move(path)};
        // Only a taken name is worth another try with the next number; other errors go back to the
        // caller in errno.
        if (errno != EEXIST)
            return std::nullopt;
    }
    errno = EEXIST;
    return std::nullopt;
}

std::optional<pid_t> TemporaryWriter(std::string_view name, std::string_view base)
{
    const auto parsed = Parse(name);
    if (!parsed || parsed->first != base)
        return std::nullopt;
    return parsed->second;
}

// An empty folder means the current directory, which is what a bare file name's parent path comes
// to in the overload below.
int RemoveStaleTemporaries(const fs::path& folder, const std::function<bool(std::string_view base)>& ours)
{
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return 0;
    DIR* listing = ::fdopendir(dir);
    if (!listing)
    {
        ::close(dir);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(listing))
    {
        const std::string_view name = entry->d_name;
        const auto parsed = Parse(name);
        if (!parsed || !ours(parsed->first) || !HasExited(parsed->second))
            continue;
        struct stat there
        {
        };
        if (::fstatat(dir, entry->d_name, &there, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(there.st_mode))
            continue;
        // Counts only what this call removed; another process cleaning the same folder may have
        // been quicker.
        if (::unlinkat(dir, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(listing); // closes `dir` too
    return removed;
}

int RemoveStaleTemporaries(const fs::path& base)
{
    const std::string name = base.filename().string();
    return RemoveStaleTemporaries(base.parent_path(),
                                  [&](std::string_view candidate) { return candidate == name; });
}
} // namespace platform
