#pragma once
// Pixel formats of Texture2D raw data. The numeric codes are stored in thumbnail files, so they are
// fixed: 24-bit RGB = 3, 32-bit RGBA = 4, BC1 blocks = 10.
//
// Raw data layout (what LoadRawTextureData takes and GetRawTextureData gives): straight (not
// premultiplied) colour, rows from the bottom of the image to the top, no row padding. BC1 data are
// 8-byte blocks of 4 x 4 pixels, block rows from the bottom, each block's texel rows also from the
// bottom; edge blocks of sizes that are not multiples of 4 hold replicated edge pixels.
// Pure functions: safe from any thread.

#include <cstddef>
#include <cstdint>

namespace platform
{
enum class TextureFormat : int32_t
{
    RGB24 = 3,
    RGBA32 = 4,
    BC1 = 10
};

// Bytes that raw data of this format and size take; 0 for an unknown format.
inline size_t RawDataSize(TextureFormat format, int width, int height)
{
    const size_t w = static_cast<size_t>(width < 0 ? 0 : width);
    const size_t h = static_cast<size_t>(height < 0 ? 0 : height);
    switch (format)
    {
    case TextureFormat::RGB24:
        return w * h * 3;
    case TextureFormat::RGBA32:
        return w * h * 4;
    case TextureFormat::BC1:
        return ((w + 3) / 4) * ((h + 3) / 4) * 8;
    }
    return 0;
}

inline bool IsKnownTextureFormat(int32_t code)
{
    return code == 3 || code == 4 || code == 10;
}
} // namespace platform
