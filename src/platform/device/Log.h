#pragma once
// The platform log: one spdlog logger for the whole process. Secrets never go through it.

#include <spdlog/spdlog.h>

namespace platform
{
// The process-wide logger ("paperdoll"); created on first use, writes to stderr.
spdlog::logger& Log();

// Routes the log into a sink a test can read; pass nullptr to restore stderr.
void SetLogSink(std::shared_ptr<spdlog::sinks::sink> sink);
} // namespace platform
