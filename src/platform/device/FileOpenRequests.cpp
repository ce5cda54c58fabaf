/*
 * Keeps a first-in, first-out queue of paths in process-wide state without a lock, so posting and
 * taking must share one thread.
 */
#include "platform/device/FileOpenRequests.h"

#include <deque>

namespace platform
{
namespace
{
std::deque<std::filesystem::path>& Requests()
{
    static std::deque<std::filesystem::path> requests;
    return requests;
}

unsigned long long g_Taken = 0;
} // namespace

void RequestFileOpen(std::filesystem::path path)
{
    Requests().push_back(std::move(path));
}

std::optional<std::filesystem::path> TakeFileOpenRequest()
{
    auto& requests = Requests();
    if (requests.empty())
        return std::nullopt;
    std::filesystem::path path = std::move(requests.front());
    requests.pop_front();
    // Counted when handed out, not when posted: polling an empty queue leaves the number alone.
    ++g_Taken;
    return path;
}

bool HasFileOpenRequest()
{
    return !Requests().empty();
}

unsigned long long FileOpenRequestsTaken()
{
    return g_Taken;
}
} // namespace platform
