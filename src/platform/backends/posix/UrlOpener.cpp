#include "platform/device/UrlOpener.h"

#include "platform/device/Log.h"
#include "platform/device/Share.h"
#ifdef __EMSCRIPTEN__
#include "platform/backends/posix/PageHandOff.h"
#endif

#include <algorithm>
#include <cctype>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#endif

extern char** environ;

namespace platform
{
namespace
{
HandlerSlot<bool(const std::string&)>& Handlers()
{
    static auto* handlers = new HandlerSlot<bool(const std::string&)>(); // outlives every registration
    return *handlers;
}

#if defined(__EMSCRIPTEN__)
// A new tab (or the phone's browser); noopener, so the page opened cannot reach this one.
// clang-format off: JavaScript, which the formatter would take for C++.
EM_JS(int, OpenInBrowser, (const char* url), {
    // A blocked pop-up is the browser's to report.
    window.open(UTF8ToString(url), '_blank', 'noopener');
    return 1;
});
// clang-format on
#endif

bool SpawnSystemOpener(const std::string& url)
{
#if defined(__EMSCRIPTEN__)
    // A page starts no programs: a URL opens in a new tab, and a shared image (a file in the
    // page's memory) is offered again as the download it was.
    if (!IsOpenableUrl(url))
    {
        web::OfferSharedFile(url, {}, {});
        return true;
    }
    return OpenInBrowser(url.c_str()) != 0;
#endif
    // argv, not a shell: the URL or path can never be read as a command. Paths reaching here are
    // absolute, so they cannot be taken for an option either.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
    {
        Log().warn("OpenURL: no system URL handler (xdg-open) could be started");
        return false;
    }
    // Reap it off the frame thread so no zombie is left behind.
    std::thread(
        [pid]
        {
            int status = 0;
            waitpid(pid, &status, 0);
        })
        .detach();
    return true;
}
} // namespace

bool OpenURL(const std::string& url)
{
    if (!IsOpenableUrl(url))
    {
        Log().warn("OpenURL: refused a URL that is not http(s)");
        return false;
    }
    const auto handler = Handlers().Current();
    return handler ? handler(url) : SpawnSystemOpener(url);
}

bool OpenSharedFile(const std::filesystem::path& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path file = fs::canonical(path, error);
    if (error || !fs::is_regular_file(file, error))
    {
        Log().warn("OpenSharedFile: \"{}\" is not a file that can be opened", path.string());
        return false;
    }
    const fs::path folder = fs::canonical(ShareFolder(), error);
    if (error || file.parent_path() != folder)
    {
        Log().warn("OpenSharedFile: refused \"{}\": it is not in the share folder", path.string());
        return false;
    }
    const auto handler = Handlers().Current();
    return handler ? handler(file.string()) : SpawnSystemOpener(file.string());
}

ServiceRegistration RegisterUrlHandler(std::function<bool(const std::string&)> handler)
{
    return Handlers().Register(std::move(handler));
}
} // namespace platform
