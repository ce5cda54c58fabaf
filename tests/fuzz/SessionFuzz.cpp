// libFuzzer target for the session reader, which the app runs on every start on a file it may
// have been killed while writing. Every input either resumes, or is refused and set aside, without
// a crash, a leak, a hang or an exception escaping. Whatever resumes must write back to bytes that
// read again and write to the same bytes, so a session this build writes always resumes.
//
// A short run is part of CTest in the clang fuzz build (fuzz_session_short). The long run:
//
//   cmake --preset fuzz && cmake --build --preset fuzz --target fuzz_session
//   mkdir -p build/fuzz/corpus-session
//   build/fuzz/tests/fuzz/fuzz_session build/fuzz/corpus-session tests/fuzz/corpus/session \
//       -max_total_time=600 -max_len=65536 -malloc_limit_mb=256

#include "ScratchFile.h"
#include "data/ArchiveReader.h"
#include "data/ArchiveWriter.h"
#include "data/SessionData.h"
#include "platform/device/Log.h"

#include <spdlog/sinks/null_sink.h>

namespace
{
std::vector<std::uint8_t> Write(SessionData session)
{
    std::vector<std::uint8_t> bytes;
    ArchiveWriter writer(bytes);
    session.Serialize(writer);
    writer.Dispose();
    return bytes;
}

void Require(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "fuzz_session: %s\n", what);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFile file("SESSION");
    static const bool quiet = []
    {
        // Every refused input logs a line; at fuzzing speed that is all the run would do.
        platform::SetLogSink(std::make_shared<spdlog::sinks::null_sink_mt>());
        return true;
    }();
    (void)quiet;

    file.Write(data, size);
    const std::optional<SessionData> session = SessionData::LoadFrom(file.Path());
    if (!session)
        return 0;

    const std::vector<std::uint8_t> first = Write(*session);
    SessionData again;
    ArchiveReader reader(first);
    again.Serialize(reader); // must not throw: it is our own output
    Require(reader.RemainingBytes() == 0, "a written session reads back with bytes left over");
    Require(Write(again) == first, "a written session does not write back to the same bytes");
    return 0;
}
