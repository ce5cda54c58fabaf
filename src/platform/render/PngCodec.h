#pragma once
// PNG encoding and decoding through libpng, in memory.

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

// A text chunk: keyword (1 to 79 Latin-1 characters) and text. Read back from tEXt, zTXt and iTXt
// alike; written as tEXt, or zTXt when Compressed. Both hold Latin-1 without NUL bytes, so binary
// data travel encoded (base64, which is plain ASCII).
struct Text
{
    std::string Key;
    std::string Value;
    bool Compressed = false; // written only; reading does not say which kind the chunk was
};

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

// Largest image decoded (pixels); larger headers are refused before anything is allocated.
inline constexpr size_t MaxDecodedPixels = size_t(1) << 26;

// Decodes any PNG colour type and depth into 8-bit RGBA. False (and `out` untouched) on a broken,
// truncated or oversized file, or one whose texts inflate to more than MaxTotalTextBytes.
bool Decode(std::span<const uint8_t> file, Image& out);

// The most text, inflated, that one file may carry in all its text chunks together: a thousand
// chunks each under the cap for one text would otherwise hold gigabytes.
inline constexpr size_t MaxTotalTextBytes = size_t(2) << 20;

// Every text chunk of the file, in file order, after checking the whole file: every chunk's CRC,
// the image data inflating to exactly the rows the header announces, and the end chunk. Only one
// row is held at a time, so a large image costs its inflation time but not its pixels' memory. A
// text inflating to more than `maxTextBytes`, or texts inflating to more than `maxTotalTextBytes`
// together, fail the read before any is kept. False (and `out` untouched) on a broken, truncated or
// oversized file.
bool ReadTexts(std::span<const uint8_t> file, std::vector<Text>& out, size_t maxTextBytes = size_t(1) << 20,
               size_t maxTotalTextBytes = MaxTotalTextBytes);

// The size the file's header announces, read without decoding anything (to plan memory before a
// decode). False when the file does not start with a PNG signature and header chunk.
bool ReadSize(std::span<const uint8_t> file, int& width, int& height);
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
