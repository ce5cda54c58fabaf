/*
 * Converts between 8-bit pixel rows and PNG bytes, entirely in memory through libpng. Encode
 * checks the texts and lays them out as libpng records before EncodeInto writes the file; Decode
 * checks the signature and the size of the texts before DecodeInto fills a local Image. A libpng
 * error jumps back to the setjmp in either inner function, which frees libpng's structs and
 * returns false, so the callers own the vectors that need destructors. EncodeSurface first makes
 * raw rows, then passes them to Encode with a negative stride.
 */
#include "platform/render/PngCodec.h"

#include "platform/device/Assert.h"
#include "platform/device/Log.h"
#include "platform/png/LibpngMemory.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <png.h>
#include <zlib.h>

namespace platform::png
{
namespace
{
// libpng calls this for each piece of output. The io pointer is the vector given to
// png_set_write_fn, and appending keeps the pieces in file order.
void WriteToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Written bytes are already in the vector, so there is nothing to push further.
void FlushNothing(png_structp) {}

int FilterFlags(EncodeOptions::Filter filter)
{
    switch (filter)
    {
    case EncodeOptions::Filter::None:
        return PNG_FILTER_NONE;
    case EncodeOptions::Filter::Sub:
        return PNG_FILTER_SUB;
    case EncodeOptions::Filter::Up:
        return PNG_FILTER_UP;
    case EncodeOptions::Filter::Paeth:
        return PNG_FILTER_PAETH;
    case EncodeOptions::Filter::Adaptive:
        return PNG_ALL_FILTERS;
    }
    // Reached only by a value outside the enum; such rows are written unfiltered.
    return PNG_FILTER_NONE;
}

int ZlibStrategy(EncodeOptions::Strategy strategy)
{
    switch (strategy)
    {
    case EncodeOptions::Strategy::Default:
        return Z_DEFAULT_STRATEGY;
    case EncodeOptions::Strategy::Filtered:
        return Z_FILTERED;
    case EncodeOptions::Strategy::HuffmanOnly:
        return Z_HUFFMAN_ONLY;
    case EncodeOptions::Strategy::Rle:
        return Z_RLE;
    }
    return Z_DEFAULT_STRATEGY;
}

// Keywords are 1 to 79 printable Latin-1 characters without leading, trailing or double spaces;
// tEXt and zTXt texts hold no NUL.
bool IsWritable(const Text& text)
{
    const std::string& key = text.Key;
    // The empty test must come first, because front() and back() need at least one character.
    if (key.empty() || key.size() > 79 || key.front() == ' ' || key.back() == ' ' ||
        key.find("  ") != std::string::npos)
        return false;
    for (const char c : key)
    {
        // Plain char may be signed: 0xE9 would then be -23 and fail the test below 32. As unsigned
        // it is 233 and passes, while 127 to 160 are refused.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || (byte > 126 && byte < 161))
            return false;
    }
    return text.Value.find('\0') == std::string::npos;
}

// Kept free of C++ objects with destructors between setjmp and any longjmp.
bool EncodeInto(std::vector<uint8_t>& out, const uint8_t* firstRow, std::ptrdiff_t rowStride, int width,
                int height, int channels, const EncodeOptions& options, png_text* texts, int textCount)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, LogError, QuietWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // After this point a libpng error lands here again with a non-zero result. A null info skips
    // the setjmp and takes the same cleanup. Bytes already appended to `out` stay there; Encode
    // clears them.
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, WriteToVector, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, options.Level);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, FilterFlags(options.RowFilter));
    png_set_compression_strategy(png, ZlibStrategy(options.Search));
    // Must precede png_write_info, which writes the texts given so far ahead of the pixels.
    if (textCount > 0)
        png_set_text(png, info, texts, textCount);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(firstRow + rowStride * y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool DecodeInto(const ReadCursor& source, Image& out)
{
    // The read callback gets a pointer to its cursor, so it works on a local copy and the caller's
    // const one stays as it was.
    ReadCursor cursor = source;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, LogError, QuietWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // Assigned after setjmp, so without volatile its value would be indeterminate after a longjmp
    // and the delete[] below could free a wrong address. Until the allocation it is null, which
    // delete[] accepts.
    png_bytep* volatile rows = nullptr;
    if (!info || setjmp(png_jmpbuf(png)))
    {
        delete[] rows;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &cursor, ReadFromMemory);
    // A chunk claiming more than libpng's chunk limit is otherwise only warned about, and its
    // claimed length allocated before the read finds the file far shorter.
    png_set_benign_errors(png, 0);
    png_uint_32 width = 0, height = 0;
    ReadCheckedHeader(png, info, source.Size, width, height);
    // The transforms below bring each colour type and depth to four 8-bit channels. They must be
    // requested before png_read_update_info, which recomputes the row size from them.
    const int colorType = png_get_color_type(png, info);
    if (png_get_bit_depth(png, info) == 16)
        png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (png_get_bit_depth(png, info) < 8)
        png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    // Adds an opaque alpha byte to rows that have none; rows with alpha, their own or made from
    // tRNS, keep it.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row pointers below are spaced width * 4 bytes apart, 2560 for a width of 640. A larger
    // row would run past the buffer, so a mismatch goes through png_error to the cleanup above.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
        png_error(png, "unexpected PNG row size");

    out.Rgba.resize(static_cast<size_t>(width) * height * 4);
    rows = new png_bytep[height];
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = out.Rgba.data() + static_cast<size_t>(y) * width * 4;
    png_read_image(png, rows);
    // Reads the chunks after the image data, so texts stored there are also present for
    // CollectTexts.
    png_read_end(png, info);
    CollectTexts(png, info, out.Texts);
    delete[] rows;
    png_destroy_read_struct(&png, &info, nullptr);
    out.Width = static_cast<int>(width);
    out.Height = static_cast<int>(height);
    return true;
}
} // namespace

std::vector<uint8_t> Encode(const uint8_t* firstRow, std::ptrdiff_t rowStride, int width, int height,
                            int channels, const EncodeOptions& options, std::span<const Text> texts)
{
    PD_ASSERT(channels == 3 || channels == 4, "png::Encode: pass 3 (RGB) or 4 (RGBA) channels");
    PD_ASSERT(width > 0 && height > 0, "png::Encode: a PNG needs at least one pixel");
    // libpng keeps pointers into these until the write ends; the strings outlive the call.
    std::vector<png_text> chunks(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
    {
        // One unwritable text gives up the whole encode before any output is made, rather than
        // dropping that text.
        if (!IsWritable(texts[i]))
        {
            Log().warn("png: the text chunk \"{}\" cannot be written", texts[i].Key);
            return {};
        }
        chunks[i].compression = texts[i].Compressed ? PNG_TEXT_COMPRESSION_zTXt : PNG_TEXT_COMPRESSION_NONE;
        chunks[i].key = const_cast<char*>(texts[i].Key.c_str());
        chunks[i].text = const_cast<char*>(texts[i].Value.c_str());
        chunks[i].text_length = texts[i].Value.size();
    }
    std::vector<uint8_t> out;
    // One byte per pixel is only a starting size: 640 x 895 reserves 572,800 bytes, and the vector
    // grows if the file needs more.
    out.reserve(static_cast<size_t>(width) * height);
    if (!EncodeInto(out, firstRow, rowStride, width, height, channels, options, chunks.data(),
                    static_cast<int>(chunks.size())))
        out.clear();
    return out;
}

bool Decode(std::span<const uint8_t> file, Image& out)
{
    // The size test guards png_sig_cmp, which reads eight bytes.
    if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0)
        return false;
    if (!TextsFitWithin(file, MaxTotalTextBytes))
    {
        Log().warn("png: the texts inflate to more than the {} bytes one picture may hold",
                   MaxTotalTextBytes);
        return false;
    }
    // Decoding into a local image leaves `out` untouched when DecodeInto fails halfway.
    Image decoded;
    if (!DecodeInto(ReadCursor{file.data(), file.size(), 0}, decoded))
        return false;
    out = std::move(decoded);
    return true;
}

} // namespace platform::png

#include "platform/render/PixelConvert.h"

namespace platform::png
{
std::vector<uint8_t> EncodeSurface(const Surface& surface, bool withAlpha, const EncodeOptions& options,
                                   std::span<const Text> texts)
{
    // An empty surface gives an empty result here; Encode asserts on zero sizes, and the last-row
    // offset below needs a height of at least one.
    if (!surface || surface.Width() == 0 || surface.Height() == 0)
        return {};
    const int channels = withAlpha ? 4 : 3;
    // Signed because it is negated below. For a 4 x 3 RGB surface the stride is 12 and the buffer
    // 36 bytes; Encode starts at offset 24 and steps by -12 through 12 to 0.
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(surface.Width()) * channels;
    std::vector<uint8_t> raw(static_cast<size_t>(stride) * surface.Height());
    pixels::SurfaceToRaw(surface, RectInt{0, 0, surface.Width(), surface.Height()},
                         withAlpha ? TextureFormat::RGBA32 : TextureFormat::RGB24, raw.data(),
                         static_cast<size_t>(stride));
    // Raw rows are bottom first; PNG wants the top first.
    return Encode(raw.data() + stride * (surface.Height() - 1), -stride, surface.Width(), surface.Height(),
                  channels, options, texts);
}
} // namespace platform::png
