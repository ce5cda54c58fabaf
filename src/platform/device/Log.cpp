/*
 * Builds the process logger on first use and returns the same instance from then on. SetLogSink
 * swaps the sinks inside that logger rather than the logger itself, so references obtained earlier
 * from Log() reach the new sink too.
 */
#include "platform/device/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>

namespace platform
{
namespace
{
std::shared_ptr<spdlog::logger>& Logger()
{
    static std::shared_ptr<spdlog::logger> logger = []
    {
        auto made = std::make_shared<spdlog::logger>("paperdoll",
                                                     std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        made->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        return made;
    }();
    return logger;
}
} // namespace

spdlog::logger& Log()
{
    return *Logger();
}

void SetLogSink(std::shared_ptr<spdlog::sinks::sink> sink)
{
    auto& sinks = Logger()->sinks();
    sinks.clear();
    sinks.push_back(sink ? std::move(sink) : std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
}
} // namespace platform
