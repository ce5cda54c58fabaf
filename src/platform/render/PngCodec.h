#pragma once
// PNG encoding and decoding through libpng, in memory.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform::png
{
// Row filter and zlib level. The defaults were chosen by measuring share-sized frames (see
// bench/render): filtering costs more time than it saves bytes on rendered art.
struct EncodeOptions
{
    enum class Filter
    {
        None,
        Sub,
        Up,
        Paeth,
        Adaptive // libpng tries every filter per row
    };
    int Level = 6;
    Filter RowFilter = Filter::None;
};

// Straight-colour 8-bit pixels, `channels` 3 (RGB) or 4 (RGBA). `firstRow` is the TOP row of the
// image; `rowStride` is the byte distance to the next row down and may be negative (raw texture data
// are stored bottom row first). Returns the PNG file bytes.
std::vector<uint8_t> Encode(const uint8_t* firstRow, std::ptrdiff_t rowStride, int width, int height,
                            int channels, const EncodeOptions& options = {});

struct Image
{
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgba; // straight RGBA, rows top to bottom
};

// Largest image decoded (pixels); larger headers are refused before anything is allocated.
inline constexpr size_t MaxDecodedPixels = size_t(1) << 26;

// Decodes any PNG colour type and depth into 8-bit RGBA. False (and `out` untouched) on a broken,
// truncated or oversized file.
bool Decode(std::span<const uint8_t> file, Image& out);
} // namespace platform::png

namespace platform
{
class Surface;
}

namespace platform::png
{
// A drawable surface as a PNG, RGB (alpha dropped, for opaque frames) or RGBA.
std::vector<uint8_t> EncodeSurface(const Surface& surface, bool withAlpha, const EncodeOptions& options = {});
} // namespace platform::png
