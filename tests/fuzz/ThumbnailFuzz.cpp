// libFuzzer target for the thumbnail reader: every input is refused, or it yields an image whose
// data are exactly what its size and format call for, which loads into a texture and draws (BC1
// blocks of any content decode).
//
// A short run is part of CTest in the clang fuzz build (fuzz_thumbnail_short). The long run:
//
//   cmake --preset fuzz && cmake --build --preset fuzz --target fuzz_thumbnail
//   mkdir -p build/fuzz/corpus-thumbnail
//   build/fuzz/tests/fuzz/fuzz_thumbnail build/fuzz/corpus-thumbnail tests/fuzz/corpus/thumbnail \
//       -max_total_time=600 -max_len=70000 -malloc_limit_mb=256

#include "platform/render/Texture2D.h"
#include "slots/ThumbnailFile.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ThumbnailFile::Image image;
    if (ThumbnailFile::Parse({data, size}, image) != ThumbnailFile::ReadStatus::Ok)
        return 0;
    if (image.Data.size() != platform::RawDataSize(image.Format, image.Width, image.Height))
    {
        std::fprintf(stderr, "accepted data that do not fit the header\n");
        std::abort();
    }
    if (!ThumbnailFile::ToTexture(image, nullptr))
    {
        std::fprintf(stderr, "an accepted image does not load into a texture\n");
        std::abort();
    }
    return 0;
}
