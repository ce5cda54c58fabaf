// The page shell's test program: the device layer's file, share and open code as the app uses it,
// reachable from the page's script so that a browser test can save, reload and look again.
//
//   probe_save(name, text)   replaces <data folder>/name with text (AtomicFile, as every save does)
//   probe_read(name)         the file's text, or "" when there is none
//   probe_share(title, text) shares a small PNG through platform::Share
//   probe_take_opened()      the size in bytes of the oldest file opened through the page, or -1
//   probe_pending()          copies into the browser's storage not completed yet
//   probe_failure()          the latest copy's failure (0 none)
//   probe_typed()            what the page's text field sent so far, as the app's bridge would get
//                            it: "c:TEXT|" while composing, "t:TEXT|" when committed

#include "platform/device/AtomicFile.h"
#include "platform/device/FileOpenRequests.h"
#include "platform/device/Paths.h"
#include "platform/device/Share.h"
#include "platform/device/StorageSync.h"

#include <cstdio>
#include <emscripten/emscripten.h>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace
{
std::string g_Read;
std::string g_Typed;

// A 2 x 2 PNG of one pink, the share's picture.
const std::vector<std::uint8_t> SharedPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72,
    0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x38,
    0x11, 0xd0, 0xf0, 0x1f, 0x84, 0x19, 0x60, 0x0c, 0x00, 0x5b, 0xa4, 0x0a, 0x5d, 0xc6, 0x1e,
    0x92, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
} // namespace

extern "C"
{
    EMSCRIPTEN_KEEPALIVE int probe_save(const char* name, const char* text)
    {
        try
        {
            platform::AtomicFile file(platform::DataDirectory() / name);
            const std::string bytes = text;
            file.Write(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
            file.Commit();
            return 1;
        }
        catch (const platform::AtomicFile::Error& error)
        {
            std::printf("probe: save failed: %s\n", error.what());
            return 0;
        }
    }

    EMSCRIPTEN_KEEPALIVE const char* probe_read(const char* name)
    {
        std::ifstream in(platform::DataDirectory() / name, std::ios::binary);
        g_Read.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return g_Read.c_str();
    }

    EMSCRIPTEN_KEEPALIVE int probe_share(const char* title, const char* text)
    {
        platform::ShareContent content;
        content.Title = title;
        content.Text = text;
        content.Png = SharedPng;
        const platform::ShareResult result = platform::Share(content);
        if (!result.Shared)
            std::printf("probe: share failed: %s\n", result.Error.c_str());
        return result.Shared ? 1 : 0;
    }

    EMSCRIPTEN_KEEPALIVE int probe_take_opened()
    {
        const auto path = platform::TakeFileOpenRequest();
        if (!path)
            return -1;
        std::ifstream in(*path, std::ios::binary | std::ios::ate);
        return in ? static_cast<int>(in.tellg()) : -2;
    }

    EMSCRIPTEN_KEEPALIVE int probe_pending()
    {
        return platform::storage::PendingCopies();
    }

    EMSCRIPTEN_KEEPALIVE int probe_failure()
    {
        return static_cast<int>(platform::storage::LastFailure());
    }

    // Stands in for the app's own receiver of the page's text field.
    EMSCRIPTEN_KEEPALIVE void paperdoll_web_text(const char* utf8, int composing)
    {
        g_Typed += composing ? "c:" : "t:";
        g_Typed += utf8;
        g_Typed += '|';
    }

    EMSCRIPTEN_KEEPALIVE const char* probe_typed()
    {
        return g_Typed.c_str();
    }
}

int main()
{
    std::printf("probe: started, data folder %s\n", platform::DataDirectory().c_str());
    return 0;
}
