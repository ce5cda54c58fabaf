/*
 * Hands a file to the page's script, reading its bytes from the module's file system and naming
 * them by the path's last part; without a page object it does nothing.
 */
#include "platform/backends/posix/PageHandOff.h"

#include <emscripten/emscripten.h>

namespace
{
// clang-format off
EM_JS(void, OfferToPage, (const char* file, const char* title, const char* text), {
    const path = UTF8ToString(file);
    const page = Module.paperdollPage;
    if (!page) return;
    const bytes = FS.readFile(path);
    page.share(bytes, path.slice(path.lastIndexOf('/') + 1), UTF8ToString(title), UTF8ToString(text));
});
// clang-format on
} // namespace

namespace platform::web
{
void OfferSharedFile(const std::filesystem::path& file, const std::string& title, const std::string& text)
{
    // These pointers are turned into script values during the call.
    OfferToPage(file.c_str(), title.c_str(), text.c_str());
}
} // namespace platform::web
