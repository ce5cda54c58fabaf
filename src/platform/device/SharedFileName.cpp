// The names shares get, whichever backend writes them.
#include "platform/device/Share.h"

#include <ctime>
#include <filesystem>
#include <fmt/format.h>

namespace platform
{
namespace fs = std::filesystem;

namespace
{
// A bare file name: no folders, nothing hidden, nothing empty.
std::string SafeAttachmentName(const std::string& name)
{
    std::string base = fs::path(name).filename().string();
    if (base.empty() || base.front() == '.' || base.find('/') != std::string::npos)
        return "Image.png";
    return base;
}
} // namespace

std::string SharedFileName(const std::string& attachmentName, std::time_t time, int attempt)
{
    const fs::path name = SafeAttachmentName(attachmentName);
    std::tm local{};
    localtime_r(&time, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string file = name.stem().string() + "-" + stamp;
    if (attempt > 1)
        file += fmt::format("-{}", attempt);
    return file + name.extension().string();
}
} // namespace platform
