// The browser's side of StorageSync.h: each replaced file is handed to the page (web/shell/shell.js),
// which copies the data folder into IndexedDB and calls back once the copy is durable or failed.

#include "platform/device/Log.h"
#include "platform/device/StorageSync.h"

#include <emscripten/emscripten.h>

namespace
{
int g_Pending = 0;
platform::storage::Failure g_Failure = platform::storage::Failure::None;

// clang-format off
EM_JS(void, HandToPage, (const char* path), {
    const name = UTF8ToString(path);
    const page = Module.paperdollPage;
    const settled = (ok, kind) => Module._paperdoll_web_storage_settled(ok ? 0 : kind);
    if (!page) { settled(true, 0); return; }
    page.fileReplaced(name, (ok) => {
        const failure = page.state.store && page.state.store.failure;
        const kind = { full: 1, unavailable: 2, failed: 3 }[PaperdollStorage.failureKind(failure)] || 3;
        settled(ok, kind);
    });
});
// clang-format on
} // namespace

// Called by the page once a copy asked for by HandToPage completed: 0 when durable, else the kind
// of failure (1 full, 2 not kept, 3 other).
extern "C" EMSCRIPTEN_KEEPALIVE void paperdoll_web_storage_settled(int failure)
{
    using platform::storage::Failure;
    if (g_Pending > 0)
        --g_Pending;
    const Failure was = g_Failure;
    g_Failure = failure == 0   ? Failure::None
                : failure == 1 ? Failure::Full
                : failure == 2 ? Failure::NotKept
                               : Failure::Failed;
    if (g_Failure != Failure::None && g_Failure != was)
        platform::Log().error("The browser did not keep the latest save (failure {})", failure);
}

// Copies asked for and not completed yet (the page's tests wait for none).
extern "C" EMSCRIPTEN_KEEPALIVE int paperdoll_web_storage_pending()
{
    return g_Pending;
}

namespace platform::storage
{
void FileReplaced(const std::filesystem::path& path)
{
    ++g_Pending;
    HandToPage(path.c_str());
}

int PendingCopies()
{
    return g_Pending;
}

Failure LastFailure()
{
    return g_Failure;
}
} // namespace platform::storage
