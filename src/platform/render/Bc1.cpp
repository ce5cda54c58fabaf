/*
 * Packs raw pixels into 4x4-texel blocks of 8 bytes and unpacks them again. Compress sizes the
 * output once and splits the block rows into bands for TileWorkers; the bands share that buffer
 * without locking because their block ranges do not overlap. Decompress runs as a plain loop and
 * rebuilds a four-entry palette for each block through Expand565. Both round the block counts up,
 * so sizes that are not multiples of four work: compression fills the surplus texels from the
 * edge, and decompression drops them.
 */
#include "platform/render/Bc1.h"

#include "platform/device/Assert.h"
#include "platform/render/TileWorkers.h"

#include <algorithm>
#include <cstring>
#include <stb_dxt.h>

namespace platform::bc1
{
namespace
{
// Copies the top bits of each channel into its empty low bits, so the range ends stay exact: 5-bit
// 31 becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132. A bare shift would turn full white into
// 248.
void Expand565(uint32_t c, uint8_t* out)
{
    const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    out[0] = static_cast<uint8_t>((r << 3) | (r >> 2));
    out[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
    out[2] = static_cast<uint8_t>((b << 3) | (b >> 2));
    out[3] = 255;
}
} // namespace

namespace
{
// Handles block rows from firstRow up to but not including lastRow. `out` is the start of the
// whole output, not of the band, since the offsets below use the absolute block row.
void CompressRows(std::span<const uint8_t> raw, int channels, int width, int height, int firstRow,
                  int lastRow, int mode, uint8_t* out)
{
    const int blocksX = (width + 3) / 4;
    uint8_t block[64];
    for (int by = firstRow; by < lastRow; ++by)
        for (int bx = 0; bx < blocksX; ++bx)
        {
            for (int ty = 0; ty < 4; ++ty)
            {
                // Edge blocks repeat the last row and column so their colours stay representative.
                const int y = std::min(by * 4 + ty, height - 1);
                const uint8_t* row = raw.data() + static_cast<size_t>(y) * width * channels;
                for (int tx = 0; tx < 4; ++tx)
                {
                    // With width 6 the second block reads columns 4, 5, 5, 5.
                    const int x = std::min(bx * 4 + tx, width - 1);
                    const uint8_t* p = row + static_cast<size_t>(x) * channels;
                    uint8_t* q = block + (ty * 4 + tx) * 4;
                    q[0] = p[0];
                    q[1] = p[1];
                    q[2] = p[2];
                    q[3] = 255;
                }
            }
            // The 0 asks stb_dxt for colour only, without an alpha block, which is why each result
            // fills exactly the 8 bytes the offset allows for.
            stb_compress_dxt_block(out + (static_cast<size_t>(by) * blocksX + bx) * 8, block, 0, mode);
        }
}
} // namespace

std::vector<uint8_t> Compress(std::span<const uint8_t> raw, TextureFormat format, int width, int height,
                              bool highQuality)
{
    PD_ASSERT(format == TextureFormat::RGB24 || format == TextureFormat::RGBA32,
              "bc1::Compress: pass RGB24 or RGBA32 data");
    // CompressRows indexes the data without further bounds checks, so it relies on this size.
    PD_ASSERT(raw.size() >= RawDataSize(format, width, height),
              "bc1::Compress: the data are shorter than the size");
    const int channels = format == TextureFormat::RGB24 ? 3 : 4;
    const int blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    std::vector<uint8_t> out(static_cast<size_t>(blocksX) * blocksY * 8);
    const int mode = highQuality ? STB_DXT_HIGHQUAL : STB_DXT_NORMAL;
    // stb_dxt alone needs about 2 ms for a 256 x 512 thumbnail on one core here; the block rows are
    // spread over the renderer's workers (each band writes only its own rows).
    constexpr int BlockRowsPerBand = 8;
    // Rounded up so a short last band is kept: height 100 gives 25 block rows and 4 bands, the
    // last covering row 24 alone through the std::min below.
    const int bands = (blocksY + BlockRowsPerBand - 1) / BlockRowsPerBand;
    TileWorkers::ParallelFor(bands,
                             [&](int band)
                             {
                                 CompressRows(raw, channels, width, height, band * BlockRowsPerBand,
                                              std::min(blocksY, (band + 1) * BlockRowsPerBand), mode,
                                              out.data());
                             });
    return out;
}

std::vector<uint8_t> Decompress(std::span<const uint8_t> blocks, int width, int height)
{
    PD_ASSERT(blocks.size() >= RawDataSize(TextureFormat::BC1, width, height),
              "bc1::Decompress: the data are shorter than the size");
    const int blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4);
    uint8_t palette[4][4];
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx)
        {
            const uint8_t* b = blocks.data() + (static_cast<size_t>(by) * blocksX + bx) * 8;
            // The two end colours are stored low byte first.
            const uint32_t c0 = b[0] | (b[1] << 8), c1 = b[2] | (b[3] << 8);
            Expand565(c0, palette[0]);
            Expand565(c1, palette[1]);
            for (int ch = 0; ch < 3; ++ch)
            {
                const int v0 = palette[0][ch], v1 = palette[1][ch];
                // The order of the packed 16-bit values, not of the expanded channels, selects the
                // block's mode. For end values 255 and 0, the four-colour mode adds 170 and 85;
                // the other mode adds one midpoint, 128.
                if (c0 > c1)
                {
                    palette[2][ch] = static_cast<uint8_t>((2 * v0 + v1 + 1) / 3);
                    palette[3][ch] = static_cast<uint8_t>((v0 + 2 * v1 + 1) / 3);
                }
                else
                {
                    palette[2][ch] = static_cast<uint8_t>((v0 + v1 + 1) / 2);
                    palette[3][ch] = 0;
                }
            }
            palette[2][3] = 255;
            palette[3][3] = c0 > c1 ? 255 : 0; // the three-colour mode's fourth entry is transparent black
            // The last byte is widened to unsigned before the shift, because 128 or more shifted
            // by 24 does not fit a signed int.
            const uint32_t indices = b[4] | (b[5] << 8) | (b[6] << 16) | (uint32_t(b[7]) << 24);
            for (int ty = 0; ty < 4; ++ty)
            {
                const int y = by * 4 + ty;
                // Surplus texels of edge blocks must be skipped: a row past the height would be
                // written beyond the buffer, and a column past the width would land in the next
                // row.
                if (y >= height)
                    break;
                for (int tx = 0; tx < 4; ++tx)
                {
                    const int x = bx * 4 + tx;
                    if (x >= width)
                        break;
                    // Two bits per texel, first texel lowest: ty 1, tx 1 is texel 5, held in bits
                    // 10 and 11.
                    const uint32_t index = (indices >> (2 * (ty * 4 + tx))) & 3;
                    std::memcpy(out.data() + (static_cast<size_t>(y) * width + x) * 4, palette[index], 4);
                }
            }
        }
    return out;
}
} // namespace platform::bc1
