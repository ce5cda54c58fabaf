// Files the user gives the page (its file picker, or dropping a file on it) arrive here, already
// written into the module's file system by the page, and join the requests a desktop window's drop
// makes.

#include "platform/device/FileOpenRequests.h"

#include <emscripten/emscripten.h>

extern "C" EMSCRIPTEN_KEEPALIVE void paperdoll_web_open_file(const char* path)
{
    if (path && *path)
        platform::RequestFileOpen(path);
}
