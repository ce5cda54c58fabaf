#pragma once
// libpng reading from memory and reporting into the log, for the chunk reader and the codec.
// Internal to the PNG code.
// Any thread: each read has a cursor of its own, and errors go to the log, which any thread may
// use.
#include "platform/device/Log.h"
#include "platform/png/PngChunks.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <png.h>
#include <string>
#include <vector>

namespace platform::png
{
// Deflate's largest expansion is 258 bytes from two bits of code, just over 1032:1.
inline constexpr size_t MaxDeflateRatio = 1033;

struct ReadCursor
{
    const uint8_t* Data;
    size_t Size;
    size_t Offset;
};

inline void ReadFromMemory(png_structp png, png_bytep data, png_size_t length)
{
    auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
    if (length > cursor->Size - cursor->Offset)
        png_error(png, "truncated PNG data");
    std::memcpy(data, cursor->Data + cursor->Offset, length);
    cursor->Offset += length;
}

// Reads the header and refuses, through the read's error handler, a size out of range or rows the
// file is too short to hold: deflate expands at most MaxDeflateRatio:1, so otherwise a 150-byte
// file would have its whole claimed image allocated before its data ran out.
inline void ReadCheckedHeader(png_structp png, png_infop info, size_t fileSize, png_uint_32& width,
                              png_uint_32& height)
{
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || static_cast<size_t>(width) * height > MaxDecodedPixels)
        png_error(png, "PNG size out of range");
    if (static_cast<size_t>(height) * png_get_rowbytes(png, info) > fileSize * MaxDeflateRatio)
        png_error(png, "PNG data too short for its size");
}

inline void QuietWarning(png_structp, png_const_charp) {}

inline void LogError(png_structp png, png_const_charp message)
{
    Log().warn("png: {}", message);
    png_longjmp(png, 1);
}
// The texts libpng has read so far, of every kind, in file order.
inline void CollectTexts(png_structp png, png_infop info, std::vector<Text>& out)
{
    png_textp texts = nullptr;
    const int count = png_get_text(png, info, &texts, nullptr);
    for (int i = 0; i < count; ++i)
        out.push_back(
            {texts[i].key, std::string(texts[i].text, texts[i].compression >= 1 ? texts[i].itxt_length
                                                                                : texts[i].text_length)});
}
} // namespace platform::png
