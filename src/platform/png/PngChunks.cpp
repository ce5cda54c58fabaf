#include "platform/png/PngChunks.h"

#include "platform/png/LibpngMemory.h"

#include <algorithm>
#include <csetjmp>
#include <zlib.h>

namespace platform::png
{
namespace
{
uint32_t BigEndian(const uint8_t* at)
{
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | at[3];
}

// The size the zlib stream inflates to, counted without keeping it; stops once past `limit`.
size_t InflatedSize(const uint8_t* data, size_t size, size_t limit)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return limit + 1;
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(std::min<size_t>(size, UINT32_MAX));
    uint8_t scratch[16384];
    size_t total = 0;
    int status = Z_OK;
    while (status == Z_OK && total <= limit)
    {
        stream.next_out = scratch;
        stream.avail_out = sizeof scratch;
        status = inflate(&stream, Z_NO_FLUSH);
        total += sizeof scratch - stream.avail_out;
    }
    inflateEnd(&stream);
    return total;
}

// Whether the file's text chunks inflate to at most `limit` bytes together. libpng keeps every
// text it reads until the read ends, so this is counted before it reads any. A chunk too broken to
// measure is left to libpng, which refuses it.
} // namespace

bool TextsFitWithin(std::span<const uint8_t> file, size_t limit)
{
    size_t total = 0;
    for (size_t at = 8; at + 12 <= file.size();)
    {
        const size_t length = BigEndian(file.data() + at);
        if (length > file.size() - at - 12)
            break;
        const uint8_t* type = file.data() + at + 4;
        const uint8_t* data = type + 4;
        const uint8_t* end = data + length;
        const uint8_t* keyEnd = static_cast<const uint8_t*>(std::memchr(data, 0, length));
        if (std::memcmp(type, "tEXt", 4) == 0)
            total += length;
        else if (keyEnd && std::memcmp(type, "zTXt", 4) == 0 && end - keyEnd >= 2)
            total += InflatedSize(keyEnd + 2, static_cast<size_t>(end - keyEnd - 2),
                                  limit - std::min(total, limit));
        else if (keyEnd && std::memcmp(type, "iTXt", 4) == 0 && end - keyEnd >= 3)
        {
            // Keyword, compression flag and method, language tag, translated keyword, text.
            const bool compressed = keyEnd[1] != 0;
            const uint8_t* language = keyEnd + 3;
            const auto* languageEnd = static_cast<const uint8_t*>(std::memchr(language, 0, end - language));
            const auto* translatedEnd =
                languageEnd
                    ? static_cast<const uint8_t*>(std::memchr(languageEnd + 1, 0, end - languageEnd - 1))
                    : nullptr;
            if (translatedEnd)
            {
                const uint8_t* text = translatedEnd + 1;
                const size_t size = static_cast<size_t>(end - text);
                total += compressed ? InflatedSize(text, size, limit - std::min(total, limit)) : size;
            }
        }
        else if (std::memcmp(type, "IEND", 4) == 0)
            break;
        if (total > limit)
            return false;
        at += 12 + length;
    }
    return true;
}

namespace
{
// Reads the whole file through one row buffer and keeps its texts.
bool TextsInto(const ReadCursor& source, std::vector<Text>& out, size_t maxTextBytes)
{
    ReadCursor cursor = source;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, LogError, QuietWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    png_bytep volatile row = nullptr;
    if (!info || setjmp(png_jmpbuf(png)))
    {
        delete[] row;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &cursor, ReadFromMemory);
    // Bounds what one chunk may claim and what one text may inflate to: a small file can claim
    // gigabytes in a chunk's length. libpng only warns about an over-long chunk while reading and
    // then allocates its length, so such quirks are errors here.
    png_set_chunk_malloc_max(png, maxTextBytes + 1);
    png_set_benign_errors(png, 0);
    png_uint_32 width = 0, height = 0;
    ReadCheckedHeader(png, info, source.Size, width, height);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    row = new png_byte[png_get_rowbytes(png, info)];
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, row, nullptr);
    png_read_end(png, info);
    CollectTexts(png, info, out);
    delete[] row;
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

bool ReadTexts(std::span<const uint8_t> file, std::vector<Text>& out, size_t maxTextBytes,
               size_t maxTotalTextBytes)
{
    if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0)
        return false;
    if (!TextsFitWithin(file, maxTotalTextBytes))
    {
        Log().warn("png: the texts inflate to more than the {} bytes one picture may hold",
                   maxTotalTextBytes);
        return false;
    }
    std::vector<Text> texts;
    if (!TextsInto(ReadCursor{file.data(), file.size(), 0}, texts, maxTextBytes))
        return false;
    out = std::move(texts);
    return true;
}

bool ReadSize(std::span<const uint8_t> file, int& width, int& height)
{
    // Signature (8 bytes), then the first chunk: length (4), "IHDR" (4), width and height (4 each,
    // big-endian, at most 2^31 - 1 by the format).
    if (file.size() < 24 || png_sig_cmp(file.data(), 0, 8) != 0 ||
        std::memcmp(file.data() + 12, "IHDR", 4) != 0)
        return false;
    const auto word = [&](size_t at)
    {
        return (uint32_t(file[at]) << 24) | (uint32_t(file[at + 1]) << 16) | (uint32_t(file[at + 2]) << 8) |
               file[at + 3];
    };
    const uint32_t w = word(16), h = word(20);
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

RawChunk Utf8TextChunk(const std::string& keyword, const std::string& text)
{
    // Keyword, NUL, compression flag 0, method 0, empty language tag, NUL, empty translated
    // keyword, NUL, the UTF-8 text.
    std::string data = keyword;
    data.append(5, '\0');
    data += text;
    return {{'i', 'T', 'X', 't'}, std::move(data)};
}

RawChunk LatinTextChunk(const std::string& keyword, const std::string& text)
{
    return {{'t', 'E', 'X', 't'}, keyword + '\0' + text};
}

std::vector<uint8_t> InsertAfterHeader(std::span<const uint8_t> file, std::span<const RawChunk> chunks)
{
    static constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    constexpr size_t HeaderEnd = 8 + 4 + 4 + 13 + 4;
    if (file.size() < HeaderEnd || !std::equal(std::begin(Signature), std::end(Signature), file.begin()) ||
        std::memcmp(file.data() + 12, "IHDR", 4) != 0 || file[8] != 0 || file[9] != 0 || file[10] != 0 ||
        file[11] != 13)
        return {};
    std::vector<uint8_t> out(file.begin(), file.begin() + HeaderEnd);
    for (const RawChunk& chunk : chunks)
    {
        const auto length = static_cast<uint32_t>(chunk.Data.size());
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(length >> shift));
        const size_t typeAt = out.size();
        out.insert(out.end(), chunk.Type.begin(), chunk.Type.end());
        out.insert(out.end(), chunk.Data.begin(), chunk.Data.end());
        const uint32_t crc =
            static_cast<uint32_t>(::crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt)));
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(crc >> shift));
    }
    out.insert(out.end(), file.begin() + HeaderEnd, file.end());
    return out;
}
} // namespace platform::png
