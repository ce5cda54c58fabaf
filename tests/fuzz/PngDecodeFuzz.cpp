// libFuzzer target for the PNG decoder: every sprite and built-in image arrives as PNG bytes from a
// downloaded bundle. Every input must decode or return false (a crash, a leak, an out-of-bounds
// access or any exception is a finding); a decoded image must be as large as it says, within the
// pixel cap. An allocation far beyond what the input can hold is a finding too (-malloc_limit_mb).
//
// Long run (fuzz preset):
//   cmake --preset fuzz && cmake --build --preset fuzz --target fuzz_png_decode
//   mkdir -p build/fuzz/corpus-png
//   build/fuzz/tests/fuzz/fuzz_png_decode build/fuzz/corpus-png tests/fuzz/corpus/png \
//       -max_total_time=3600 -max_len=65536 -malloc_limit_mb=128 -jobs=4

#include "platform/device/Log.h"
#include "platform/render/PngCodec.h"

#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::Log().set_level(spdlog::level::off); // libpng's complaint about every broken input
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::png::Image image;
    if (!platform::png::Decode(std::span<const std::uint8_t>(data, size), image))
    {
        if (image.Width != 0 || image.Height != 0 || !image.Rgba.empty())
            std::abort(); // a failed decode leaves the output untouched
        return 0;
    }
    const std::size_t pixels = static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height);
    if (image.Width <= 0 || image.Height <= 0 || pixels > platform::png::MaxDecodedPixels ||
        image.Rgba.size() != pixels * 4)
        std::abort();
    return 0;
}
