/*
 * Works out the folders for user data, cache, resources and installed content. Overrides share one
 * mutex-guarded state and win while not empty; otherwise the path is derived anew on each call,
 * from environment variables or the executable's location. A setter therefore affects later calls,
 * not paths already handed out.
 */
#include "platform/device/Paths.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace platform
{
namespace fs = std::filesystem;

namespace
{
struct Overrides
{
    std::mutex Lock;
    fs::path Data, Cache, Resources;
};

Overrides& State()
{
    static Overrides state;
    return state;
}

// A variable that is set but empty counts as unset. With HOME=/home/u and no XDG_CACHE_HOME, the
// cache becomes /home/u/.cache/paperdoll.
fs::path FromXdg(const char* variable, const char* homeFallback)
{
    if (const char* xdg = std::getenv(variable); xdg && *xdg)
        return fs::path(xdg) / "paperdoll";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / homeFallback / "paperdoll";
    return fs::temp_directory_path() / "paperdoll";
}

fs::path Ensure(fs::path dir)
{
    // A failed creation is not reported, so callers cannot take the folder's existence for
    // granted.
    std::error_code ignored;
    fs::create_directories(dir, ignored);
    return dir;
}

fs::path ExecutableDirectory()
{
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path() : exe.parent_path();
}

bool IsDirectory(const fs::path& path)
{
    std::error_code ignored;
    return fs::is_directory(path, ignored);
}
} // namespace

fs::path InstalledShareDirectory()
{
    // For /usr/bin/paperdoll the executable's folder is /usr/bin, its parent /usr, and the result
    // /usr/share/paperdoll.
    const fs::path share = (ExecutableDirectory().parent_path() / "share" / "paperdoll").lexically_normal();
    return IsDirectory(share / "resources") ? share : fs::path();
}

fs::path InstalledContentRoot()
{
    const fs::path share = InstalledShareDirectory();
    if (share.empty())
        return {};
    std::error_code ignored;
    const fs::path root = share / "content-root";
    return fs::is_regular_file(root / "catalog_1.hash", ignored) ? root : fs::path();
}

fs::path DataDirectory()
{
    std::lock_guard lock(State().Lock);
    return Ensure(State().Data.empty() ? FromXdg("XDG_DATA_HOME", ".local/share") : State().Data);
}

void SetDataDirectory(fs::path dir)
{
    std::lock_guard lock(State().Lock);
    State().Data = std::move(dir);
}

fs::path CacheDirectory()
{
    std::lock_guard lock(State().Lock);
    return Ensure(State().Cache.empty() ? FromXdg("XDG_CACHE_HOME", ".cache") : State().Cache);
}

void SetCacheDirectory(fs::path dir)
{
    std::lock_guard lock(State().Lock);
    State().Cache = std::move(dir);
}

fs::path ResourcesDirectory()
{
    {
        // The inner block lets the lock go before the disk is probed below.
        std::lock_guard lock(State().Lock);
        if (!State().Resources.empty())
            return State().Resources;
    }
    if (const fs::path share = InstalledShareDirectory(); !share.empty())
        return share / "resources";
    return ExecutableDirectory() / "resources";
}

void SetResourcesDirectory(fs::path dir)
{
    std::lock_guard lock(State().Lock);
    State().Resources = std::move(dir);
}
} // namespace platform
