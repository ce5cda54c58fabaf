/*
 * Keeps pending paths in one function-local queue: requests join at the back and are taken from
 * the front, with no lock, so all three functions must be called from the same thread.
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
    return path;
}

bool HasFileOpenRequest()
{
    return !Requests().empty();
}
} // namespace platform
