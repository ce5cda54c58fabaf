#pragma once
// In a browser build this folder's share code runs in a page, on the page's in-memory files: a file
// it shares or is asked to open with the system's viewer is handed to the page instead
// (backends/web defines this: the browser's share sheet where it has one, else a download of the
// same bytes under the file's name). Declared only for that build.
// Called by Share on the frame thread, the only thread a page has.

#include <filesystem>
#include <string>

namespace platform::web
{
#ifdef __EMSCRIPTEN__
void OfferSharedFile(const std::filesystem::path& file, const std::string& title, const std::string& text);
#endif
} // namespace platform::web
