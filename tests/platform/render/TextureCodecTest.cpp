#include "platform/render/Bc1.h"
#include "platform/render/PixelConvert.h"
#include "platform/render/PngCodec.h"
#include "platform/render/Texture2D.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <zlib.h>

using namespace platform;

namespace
{
// Raw data with a distinct value in every pixel and channel, so a row or channel swap shows.
std::vector<uint8_t> Pattern(int width, int height, int channels)
{
    std::vector<uint8_t> raw(static_cast<size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                raw[(static_cast<size_t>(y) * width + x) * channels + c] = static_cast<uint8_t>(
                    c == 3 ? 40 + (x * 7 + y * 3) % 200 : (x * 31 + y * 17 + c * 80) & 0xFF);
    return raw;
}
} // namespace

TEST(Texture2D, RawDataOfTheWrongSizeIsRefusedAndLeavesTheTextureAlone)
{
    struct Case
    {
        TextureFormat Format;
        int Width, Height;
        size_t Good;
    };
    for (const Case& c : {Case{TextureFormat::RGB24, 256, 512, 393216}, Case{TextureFormat::RGBA32, 3, 5, 60},
                          Case{TextureFormat::BC1, 256, 512, 65536}, Case{TextureFormat::BC1, 5, 6, 32}})
    {
        SCOPED_TRACE(static_cast<int>(c.Format));
        Texture2D texture(c.Width, c.Height, c.Format);
        std::vector<uint8_t> good(c.Good, 7);
        ASSERT_TRUE(texture.LoadRawTextureData(good));
        EXPECT_FALSE(texture.LoadRawTextureData(std::vector<uint8_t>(c.Good - 1, 9)));
        EXPECT_FALSE(texture.LoadRawTextureData(std::vector<uint8_t>(c.Good + 1, 9)));
        EXPECT_FALSE(texture.LoadRawTextureData({}));
        EXPECT_EQ(
            std::vector<uint8_t>(texture.GetRawTextureData().begin(), texture.GetRawTextureData().end()),
            good);
    }
    Texture2D empty(0, 0, TextureFormat::RGB24);
    EXPECT_TRUE(empty.LoadRawTextureData({}));
}

TEST(Texture2D, AppliedPixelsKeepBottomRowFirstRawLayout)
{
    // Raw row 0 is the bottom of the image, so it becomes the last row of the drawable surface.
    Texture2D texture(2, 2, TextureFormat::RGB24);
    const std::vector<uint8_t> raw = {255, 0, 0, 0, 255, 0, /* top: */ 0, 0, 255, 255, 255, 255};
    ASSERT_TRUE(texture.LoadRawTextureData(raw));
    texture.Apply(false, true);
    EXPECT_FALSE(texture.IsReadable());
    EXPECT_TRUE(texture.GetRawTextureData().empty());
    const Surface& pixels = texture.Pixels();
    EXPECT_EQ(pixels.Row(1)[0], 0xFFFF0000u); // bottom-left red
    EXPECT_EQ(pixels.Row(1)[1], 0xFF00FF00u);
    EXPECT_EQ(pixels.Row(0)[0], 0xFF0000FFu); // top-left blue
    EXPECT_EQ(pixels.Row(0)[1], 0xFFFFFFFFu);
}

TEST(Texture2D, PngRoundTripKeepsEveryByte)
{
    for (const auto& [format, channels] :
         {std::pair{TextureFormat::RGB24, 3}, std::pair{TextureFormat::RGBA32, 4}})
    {
        SCOPED_TRACE(channels);
        Texture2D texture(37, 21, format);
        const std::vector<uint8_t> raw = Pattern(37, 21, channels);
        ASSERT_TRUE(texture.LoadRawTextureData(raw));
        const std::vector<uint8_t> file = texture.EncodeToPNG();
        ASSERT_FALSE(file.empty());

        // The file's first row is the image's top: the last raw row.
        png::Image decoded;
        ASSERT_TRUE(png::Decode(file, decoded));
        EXPECT_EQ(decoded.Rgba[0], raw[static_cast<size_t>(20) * 37 * channels]);

        Texture2D loaded(1, 1);
        ASSERT_TRUE(loaded.LoadImage(file));
        ASSERT_EQ(loaded.Width(), 37);
        ASSERT_EQ(loaded.Height(), 21);
        EXPECT_EQ(loaded.Format(), TextureFormat::RGBA32);
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 37; ++x)
            {
                const auto p = loaded.GetPixel(x, y);
                const uint8_t* q = &raw[(static_cast<size_t>(y) * 37 + x) * channels];
                ASSERT_EQ(p[0], q[0]) << x << "," << y;
                ASSERT_EQ(p[1], q[1]);
                ASSERT_EQ(p[2], q[2]);
                ASSERT_EQ(p[3], channels == 4 ? q[3] : 255);
            }
    }
}

TEST(Texture2D, BrokenPngFilesAreRefused)
{
    Texture2D source(16, 16, TextureFormat::RGB24);
    std::vector<uint8_t> file = source.EncodeToPNG();
    ASSERT_GT(file.size(), 40u);
    std::vector<uint8_t> truncated(file.begin(), file.begin() + static_cast<long>(file.size() / 2));
    std::vector<uint8_t> corrupt = file;
    corrupt[corrupt.size() / 2] ^= 0x5A;
    // A valid signature and header claiming 65536 x 65536 pixels must not allocate 16 GB.
    std::vector<uint8_t> huge(file.begin(), file.begin() + 33);
    huge[16] = 0, huge[17] = 1, huge[18] = 0, huge[19] = 0, huge[20] = 0, huge[21] = 1, huge[22] = 0,
    huge[23] = 0;
    for (const std::vector<uint8_t>& bad :
         {std::vector<uint8_t>{}, std::vector<uint8_t>{1, 2, 3}, truncated, corrupt, huge})
    {
        Texture2D texture(4, 4);
        EXPECT_FALSE(texture.LoadImage(bad));
        EXPECT_EQ(texture.Width(), 4);
    }
}

// `file` with one more chunk right after its header (CRC included), for chunk kinds Encode does not
// write.
std::vector<uint8_t> WithChunk(std::vector<uint8_t> file, const char* type, const std::string& data)
{
    std::vector<uint8_t> chunk;
    const auto length = static_cast<uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back(static_cast<uint8_t>(length >> shift));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    const uLong crc = crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4));
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back(static_cast<uint8_t>(crc >> shift));
    file.insert(file.begin() + 33, chunk.begin(), chunk.end()); // signature 8, header chunk 25
    return file;
}

std::string Deflated(const std::string& text)
{
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
             static_cast<uLong>(text.size()));
    out.resize(size);
    return out;
}

// Each text is held to its own cap and all of a file's texts to one total, whatever chunk kind
// carries them: a small file of many compressed chunks, each under the cap, must not inflate to
// gigabytes.
TEST(Png, TheTextsOfOneFileAreBoundTogether)
{
    const std::string big((1u << 20) - 64, 'A'); // under the cap for one text
    const std::vector<uint8_t> pixels(4 * 4 * 3, 0x20);
    const auto encoded = [&](int count, bool compressed)
    {
        std::vector<png::Text> texts;
        for (int i = 0; i < count; ++i)
            texts.push_back({"Text" + std::to_string(i), big, compressed});
        return png::Encode(pixels.data(), 4 * 3, 4, 4, 3, {}, texts);
    };
    const std::vector<uint8_t> plain = encoded(0, false);
    const std::string international = std::string("Note\0\1\0en\0\0", 11) + Deflated(big);
    const struct
    {
        const char* name;
        std::vector<uint8_t> file;
        size_t texts; // 0: refused
    } cases[] = {
        {"two compressed texts fit", encoded(2, true), 2},
        {"three compressed texts do not", encoded(3, true), 0},
        {"nor three plain ones", encoded(3, false), 0},
        {"nor 100 compressed ones in a file of a few kilobytes", encoded(100, true), 0},
        {"an international text counts inflated", WithChunk(encoded(1, true), "iTXt", international), 2},
        {"and past the total too",
         WithChunk(WithChunk(encoded(1, true), "iTXt", international), "iTXt", international), 0},
        {"an uncompressed international text counts as it is",
         WithChunk(encoded(2, true), "iTXt", std::string("Note\0\0\0\0\0", 9) + big), 0},
    };
    for (const auto& c : cases)
    {
        std::vector<png::Text> texts;
        EXPECT_EQ(png::ReadTexts(c.file, texts), c.texts > 0) << c.name;
        EXPECT_EQ(texts.size(), c.texts) << c.name;
        png::Image image;
        EXPECT_EQ(png::Decode(c.file, image), c.texts > 0) << c.name;
    }
    EXPECT_LT(encoded(100, true).size(), 400'000u);
}

TEST(Bc1, CompressionStaysWithinTheErrorBoundAndKeepsTheLayout)
{
    // A smooth photo-like gradient with a hard edge, 256 x 512 like a thumbnail.
    const int w = 256, h = 512;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y / 2);
            p[2] = x > 128 ? 220 : 30;
        }
    Texture2D texture(w, h, TextureFormat::RGB24);
    ASSERT_TRUE(texture.LoadRawTextureData(rgb));
    texture.Compress(false);
    EXPECT_EQ(texture.Format(), TextureFormat::BC1);
    ASSERT_EQ(texture.GetRawTextureData().size(), 65536u);

    // Reload the raw blocks into a fresh texture, as a thumbnail file does.
    Texture2D reloaded(w, h, TextureFormat::BC1);
    ASSERT_TRUE(reloaded.LoadRawTextureData(texture.GetRawTextureData()));
    double sum = 0;
    int worst = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto p = reloaded.GetPixel(x, y);
            const uint8_t* q = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            for (int c = 0; c < 3; ++c)
            {
                const int d = std::abs(p[c] - q[c]);
                sum += d;
                worst = std::max(worst, d);
            }
            ASSERT_EQ(p[3], 255);
        }
    EXPECT_LT(sum / (w * h * 3), 3.0);
    EXPECT_LE(worst, 24);
    // The drawable pixels are decoded too: bottom-left of the image is the last surface row.
    reloaded.Apply();
    const uint32_t bottomLeft = reloaded.Pixels().Row(h - 1)[0];
    EXPECT_LE(static_cast<int>((bottomLeft >> 16) & 0xFF), 8);
    EXPECT_GE(static_cast<int>(bottomLeft & 0xFF), 20);
}

TEST(Bc1, EdgeBlocksOfOddSizesRoundTrip)
{
    // 6 x 5: partial blocks on the right and the top replicate edge pixels while compressing.
    const std::vector<uint8_t> rgba = Pattern(6, 5, 4);
    std::vector<uint8_t> solid(rgba.size());
    for (size_t i = 0; i < solid.size(); i += 4)
        solid[i] = 200, solid[i + 1] = 100, solid[i + 2] = 50, solid[i + 3] = 255;
    const std::vector<uint8_t> blocks = bc1::Compress(solid, TextureFormat::RGBA32, 6, 5);
    ASSERT_EQ(blocks.size(), 32u);
    const std::vector<uint8_t> back = bc1::Decompress(blocks, 6, 5);
    ASSERT_EQ(back.size(), solid.size());
    for (size_t i = 0; i < back.size(); i += 4)
    {
        EXPECT_NEAR(back[i], 200, 4);
        EXPECT_NEAR(back[i + 1], 100, 2);
        EXPECT_NEAR(back[i + 2], 50, 4);
        EXPECT_EQ(back[i + 3], 255);
    }
}

TEST(Bc1, DecoderHandlesBothBlockModes)
{
    // Four-colour mode (c0 > c1): white to black in thirds. Texel i uses index i % 4.
    const uint8_t four[8] = {0xFF, 0xFF, 0x00, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
    // Three-colour mode (c0 <= c1): black, white, grey midpoint, transparent black.
    const uint8_t three[8] = {0x00, 0x00, 0xFF, 0xFF, 0xE4, 0xE4, 0xE4, 0xE4};
    const std::vector<uint8_t> a = bc1::Decompress(four, 4, 4);
    EXPECT_EQ(a[0], 255); // index 0: c0
    EXPECT_EQ(a[4], 0);   // index 1: c1
    EXPECT_EQ(a[8], 170); // index 2: (2 c0 + c1) / 3
    EXPECT_EQ(a[12], 85); // index 3: (c0 + 2 c1) / 3
    EXPECT_EQ(a[15], 255);
    const std::vector<uint8_t> b = bc1::Decompress(three, 4, 4);
    EXPECT_EQ(b[8], 128);
    EXPECT_EQ(b[11], 255);
    EXPECT_EQ(b[12], 0);
    EXPECT_EQ(b[15], 0); // transparent
}

TEST(PixelConversion, ReadsBackStraightColourBottomRowFirstInBothLayouts)
{
    // 3 x 2 surface: the top row opaque, the bottom row translucent and transparent, so both the fast
    // opaque pass and the unpremultiplying pass run, and the last pixel of each row is covered.
    Surface surface(3, 2);
    surface.Row(0)[0] = PremultipliedPixel(10, 20, 30, 255);
    surface.Row(0)[1] = PremultipliedPixel(40, 50, 60, 255);
    surface.Row(0)[2] = PremultipliedPixel(70, 80, 90, 255);
    surface.Row(1)[0] = PremultipliedPixel(200, 100, 50, 128);
    surface.Row(1)[1] = 0;
    surface.Row(1)[2] = PremultipliedPixel(1, 2, 3, 255);
    surface.MarkDirty();
    std::vector<uint8_t> rgba(24), rgb(18);
    pixels::SurfaceToRaw(surface, {0, 0, 3, 2}, TextureFormat::RGBA32, rgba.data(), 12);
    pixels::SurfaceToRaw(surface, {0, 0, 3, 2}, TextureFormat::RGB24, rgb.data(), 9);
    const std::vector<uint8_t> expectRgba = {200, 100, 50, 128, 0,  0,  0,  0,   1,  2,  3,  255,
                                             10,  20,  30, 255, 40, 50, 60, 255, 70, 80, 90, 255};
    for (size_t i = 0; i < rgba.size(); ++i)
        EXPECT_NEAR(rgba[i], expectRgba[i], 1) << i;
    for (size_t p = 0; p < 6; ++p)
        for (size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(rgb[p * 3 + c], expectRgba[p * 4 + c], 1) << p;

    // And back: raw rows bottom first become surface rows top first.
    Surface back(3, 2);
    pixels::RawToSurface(TextureFormat::RGB24, rgb.data(), back);
    EXPECT_EQ(back.Row(0)[2], PremultipliedPixel(70, 80, 90, 255));
    EXPECT_EQ(back.Row(1)[2], PremultipliedPixel(1, 2, 3, 255));
}
