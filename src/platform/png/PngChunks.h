#pragma once
// A PNG file's chunks without its pixels: the size its header announces, its text chunks (read
// after checking the whole file), and text chunks inserted into a finished file. Below the
// renderer, so that what only carries data inside a picture (a shared recipe) need not draw.
// Pure functions: safe from any thread on separate data.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::png
{
// A text chunk: keyword (1 to 79 Latin-1 characters) and text. Read back from tEXt, zTXt and iTXt
// alike; written as tEXt, or zTXt when Compressed. Both hold Latin-1 without NUL bytes, so binary
// data travel encoded (base64, which is plain ASCII).
struct Text
{
    std::string Key;
    std::string Value;
    bool Compressed = false; // written only; reading does not say which kind the chunk was
};

// Largest image decoded (pixels); larger headers are refused before anything is allocated.
inline constexpr size_t MaxDecodedPixels = size_t(1) << 26;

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

// Whether the file's text chunks inflate to at most `limit` bytes together, counted before any is
// kept. A chunk too broken to measure is left to the full read, which refuses it.
bool TextsFitWithin(std::span<const uint8_t> file, size_t limit);

// A chunk to insert: its four-letter type and its data.
struct RawChunk
{
    std::array<char, 4> Type;
    std::string Data;
};
// An uncompressed UTF-8 text chunk (iTXt, no language tag), which any text survives.
RawChunk Utf8TextChunk(const std::string& keyword, const std::string& text);
// A Latin-1 text chunk (tEXt).
RawChunk LatinTextChunk(const std::string& keyword, const std::string& text);
// The file with the chunks inserted right after its header chunk, each with its CRC; empty when
// the bytes do not start like a PNG.
std::vector<uint8_t> InsertAfterHeader(std::span<const uint8_t> file, std::span<const RawChunk> chunks);
} // namespace platform::png
