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
