#pragma once
// Temporary files beside the files they become. Each has a name no other writer uses,
// "<base>.<pid>-<n>.tmp" (the writer's process id and a counter of its own), and is created
// exclusively: two saves at once never share a file, and nothing planted at the name (a link, a
// stale file) is ever opened, followed or truncated. A writer killed half-way leaves its file; the
// next writer of the same base, or a folder's clean-up, removes it once its process is gone.
// Any thread: the name counter is atomic and each file is created exclusively.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <sys/types.h>

namespace platform
{
struct CreatedTemporary
{
    int File = -1; // open for writing, close-on-exec; the caller closes it
    std::filesystem::path Path;
};

// Creates a new temporary file for `base` (a path: the folder it goes in and the name it starts
// with). None when it cannot, with errno set.
std::optional<CreatedTemporary> CreateTemporary(const std::filesystem::path& base);

// The writer's process id when `name` is a temporary file name of `base` (a bare file name).
std::optional<pid_t> TemporaryWriter(std::string_view name, std::string_view base);

// Removes, in `folder`, the regular files named like temporaries whose base `ours` accepts and
// whose writer has exited. Links and anything but regular files are left alone, and nothing is
// followed. The number removed.
int RemoveStaleTemporaries(const std::filesystem::path& folder,
                           const std::function<bool(std::string_view base)>& ours);
// Those of one base only (a file's own earlier, interrupted saves).
int RemoveStaleTemporaries(const std::filesystem::path& base);
} // namespace platform
