// libFuzzer target for the user data reader, the one reader of bytes the app does not control.
// Every input must either read, or fail with an ArchiveError (a crash, a leak, an out-of-bounds
// read or any other exception is a finding). Whatever reads must also write back to bytes that
// read again and write to the same bytes, so the writer cannot produce a file the reader rejects.
//
// A short run is part of CTest in the clang fuzz build (fuzz_userdata_short, 10 s). The long run:
//
//   cmake --preset fuzz && cmake --build --preset fuzz --target fuzz_userdata
//   mkdir -p build/fuzz/corpus-userdata
//   build/fuzz/tests/fuzz/fuzz_userdata build/fuzz/corpus-userdata tests/fuzz/corpus/userdata \
//       -max_total_time=3600 -max_len=65536 -malloc_limit_mb=256 -jobs=4
//
// New inputs go to the first directory; the checked-in seeds stay as they are. A crash leaves a
// crash-<hash> file in the working directory: reproduce it by passing that file alone, and keep
// it as a case in tests/data.

#include "data/ArchiveError.h"
#include "data/ArchiveReader.h"
#include "data/ArchiveWriter.h"
#include "data/UserData.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

namespace
{
std::vector<std::uint8_t> Write(UserData& data)
{
    std::vector<std::uint8_t> bytes;
    ArchiveWriter writer(bytes);
    data.Serialize(writer);
    writer.Dispose();
    return bytes;
}

void Require(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "fuzz_userdata: %s\n", what);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    UserData read;
    try
    {
        ArchiveReader reader(std::span<const std::uint8_t>(data, size));
        read.Serialize(reader);
    }
    catch (const ArchiveError&)
    {
        return 0;
    }

    std::vector<std::uint8_t> first = Write(read);
    UserData again;
    ArchiveReader reader(first);
    again.Serialize(reader); // must not throw: it is our own output
    Require(reader.RemainingBytes() == 0, "a written file reads back with bytes left over");
    Require(Write(again) == first, "a written file does not write back to the same bytes");
    return 0;
}
