#pragma once
// PNG encoding and decoding through libpng, in memory. Reading a file's texts and size, and
// inserting text chunks, need no pixels: platform/png/PngChunks.h.
// Pure functions: safe from any thread on separate data (the asset workers decode with them).
#include "platform/png/PngChunks.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::png
{
// Row filter and zlib level. The defaults were chosen by measuring a 640 x 895 share frame of
// rendered figures (bench/render): libpng's own defaults (level 6, adaptive filtering) took 65 ms for
// 414 KB; level 6 unfiltered 38 ms / 415 KB; level 3 unfiltered 19 ms / 442 KB; level 1 17 ms /
// 453 KB. Filtering buys nothing on flat art, and level 3 halves the time for 6 % more bytes.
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
    // zlib's match search (Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, in that order).
    enum class Strategy
    {
        Default,
        Filtered,
        HuffmanOnly,
        Rle
    };
    int Level = 3;
    Filter RowFilter = Filter::None;
    Strategy Search = Strategy::Default;
};

// For opaque rendered frames (share images): rows predicted from the row above and only run-length
// matches. On a 640 x 895 frame of figures it took 10.6 ms for 367 KB, against 14.1 ms / 392 KB for
// the defaults on the same RGB rows and 17.6 ms / 442 KB for RGBA.
inline EncodeOptions RenderedFrameOptions()
{
    EncodeOptions options;
    options.Level = 1;
    options.RowFilter = EncodeOptions::Filter::Up;
    options.Search = EncodeOptions::Strategy::Rle;
    return options;
}

// Straight-colour 8-bit pixels, `channels` 3 (RGB) or 4 (RGBA). `firstRow` is the TOP row of the
// image; `rowStride` is the byte distance to the next row down and may be negative (raw texture data
// are stored bottom row first). The texts are written before the image data, so a reader finds
// them without inflating a pixel. Returns the PNG file bytes; empty when a text cannot be written
// (an empty or over-long keyword).
std::vector<uint8_t> Encode(const uint8_t* firstRow, std::ptrdiff_t rowStride, int width, int height,
                            int channels, const EncodeOptions& options = {},
                            std::span<const Text> texts = {});

struct Image
{
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgba; // straight RGBA, rows top to bottom
    std::vector<Text> Texts;   // text chunks of every kind, in file order
};

// Decodes any PNG colour type and depth into 8-bit RGBA. False (and `out` untouched) on a broken,
// truncated or oversized file, or one whose texts inflate to more than MaxTotalTextBytes.
bool Decode(std::span<const uint8_t> file, Image& out);

} // namespace platform::png

namespace platform
{
class Surface;
}

namespace platform::png
{
// A drawable surface as a PNG, RGB (alpha dropped, for opaque frames) or RGBA.
std::vector<uint8_t> EncodeSurface(const Surface& surface, bool withAlpha, const EncodeOptions& options = {},
                                   std::span<const Text> texts = {});
} // namespace platform::png
