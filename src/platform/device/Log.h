#pragma once
// The platform log: one spdlog logger for the whole process. Secrets never go through it.
// Log() may be used from any thread (the logger's sinks lock themselves); SetLogSink swaps the sink
// list unlocked, so call it only while no other thread logs (tests, before workers start).

#include <spdlog/spdlog.h>

namespace platform
{
// The process-wide logger ("paperdoll"); created on first use, writes to stderr.
spdlog::logger& Log();

// Routes the log into a sink a test can read; pass nullptr to restore stderr.
void SetLogSink(std::shared_ptr<spdlog::sinks::sink> sink);
} // namespace platform
