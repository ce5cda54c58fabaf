#include "platform/render/PixelConvert.h"

#include "platform/device/Assert.h"
#include "platform/render/TileWorkers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform::pixels
{
namespace
{
inline uint32_t MulDiv255(uint32_t c, uint32_t a)
{
    uint32_t t = c * a + 128;
    return (t + (t >> 8)) >> 8;
}
// Big images (full-resolution captures) are converted in bands on the renderer's workers (see
// TileWorkers::ParallelFor); small ones, and everything without a renderer, on the calling thread.
template <class Rows> void ForRows(int height, size_t pixelCount, const Rows& rows)
{
    constexpr size_t PixelsPerBand = size_t(1) << 16;
    const int bands = static_cast<int>(std::min<size_t>(pixelCount / PixelsPerBand, static_cast<size_t>(height)));
    if (bands <= 1)
    {
        rows(0, height);
        return;
    }
    TileWorkers::ParallelFor(bands, [&rows, height, bands](int band)
                             { rows(height * band / bands, height * (band + 1) / bands); });
}
} // namespace

void RawToSurface(TextureFormat format, const uint8_t* raw, const Surface& destination)
{
    PD_ASSERT(format == TextureFormat::RGB24 || format == TextureFormat::RGBA32,
              "RawToSurface: decode compressed data first");
    const int width = destination.Width();
    const int height = destination.Height();
    const size_t channels = format == TextureFormat::RGB24 ? 3 : 4;
    cairo_surface_flush(destination.Get());
    ForRows(height, static_cast<size_t>(width) * height,
            [&](int firstRow, int lastRow)
            {
                for (int y = firstRow; y < lastRow; ++y)
                {
                    const uint8_t* __restrict in =
                        raw + static_cast<size_t>(height - 1 - y) * width * channels;
                    uint32_t* __restrict out = destination.Row(y);
                    if (channels == 3)
                    {
                        // One 4-byte load per pixel (its fourth byte belongs to the next pixel and is
                        // dropped); the last pixel of a row is read bytewise so nothing past the data is
                        // touched.
                        for (int x = 0; x + 1 < width; ++x)
                        {
                            uint32_t p;
                            std::memcpy(&p, in + x * 3, 4);
                            out[x] = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
                        }
                        if (width > 0)
                        {
                            const uint8_t* last = in + (width - 1) * 3;
                            out[width - 1] =
                                0xFF000000u | (uint32_t(last[0]) << 16) | (uint32_t(last[1]) << 8) | last[2];
                        }
                    }
                    else
                    {
                        for (int x = 0; x < width; ++x)
                        {
                            const uint32_t a = in[x * 4 + 3];
                            out[x] = (a << 24) | (MulDiv255(in[x * 4], a) << 16) |
                                     (MulDiv255(in[x * 4 + 1], a) << 8) | MulDiv255(in[x * 4 + 2], a);
                        }
                    }
                }
            });
    destination.MarkDirty();
}

void SurfaceToRaw(const Surface& source, RectInt region, TextureFormat format, uint8_t* destination,
                  size_t destinationStride)
{
    PD_ASSERT(format == TextureFormat::RGB24 || format == TextureFormat::RGBA32,
              "SurfaceToRaw: read into RGB24 or RGBA32");
    PD_ASSERT(region.X >= 0 && region.Y >= 0 && region.X + region.Width <= source.Width() &&
                  region.Y + region.Height <= source.Height(),
              "SurfaceToRaw: the region must lie inside the surface");
    cairo_surface_flush(source.Get());
    const size_t channels = format == TextureFormat::RGB24 ? 3 : 4;
    ForRows(region.Height, static_cast<size_t>(region.Width) * region.Height,
            [&](int firstRow, int lastRow)
            {
                for (int row = firstRow; row < lastRow; ++row)
                {
                    // Raw row `row` counts from the bottom of the region; surface rows count from the top.
                    const int surfaceY = source.Height() - 1 - (region.Y + row);
                    const uint32_t* __restrict in = source.Row(surfaceY) + region.X;
                    uint8_t* __restrict out = destination + static_cast<size_t>(row) * destinationStride;
                    if (channels == 4)
                    {
                        // Opaque pixels only change byte order; this pass vectorises. Translucent ones are
                        // unpremultiplied after it.
                        bool translucent = false;
                        for (int x = 0; x < region.Width; ++x)
                        {
                            const uint32_t p = in[x];
                            const uint32_t rgba =
                                ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16) | (p & 0xFF000000u);
                            std::memcpy(out + x * 4, &rgba, 4);
                            translucent |= (p >> 24) != 255u;
                        }
                        if (!translucent)
                            continue;
                    }
                    else
                    {
                        // RGB: one 4-byte store per pixel, each overlapping the next pixel's first byte,
                        // which that pixel then overwrites; the last pixel is stored bytewise. Translucent
                        // pixels are redone below.
                        bool translucent = false;
                        for (int x = 0; x + 1 < region.Width; ++x)
                        {
                            const uint32_t p = in[x];
                            const uint32_t rgb = ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
                            std::memcpy(out + x * 3, &rgb, 4);
                            translucent |= (p >> 24) != 255u;
                        }
                        if (region.Width > 0)
                        {
                            const uint32_t p = in[region.Width - 1];
                            uint8_t* last = out + (region.Width - 1) * 3;
                            last[0] = static_cast<uint8_t>(p >> 16);
                            last[1] = static_cast<uint8_t>(p >> 8);
                            last[2] = static_cast<uint8_t>(p);
                            translucent |= (p >> 24) != 255u;
                        }
                        if (!translucent)
                            continue;
                    }
                    for (int x = 0; x < region.Width; ++x)
                    {
                        const uint32_t p = in[x];
                        const uint32_t a = p >> 24;
                        if (a == 255)
                            continue; // done by the pass above
                        uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                        if (a != 255)
                        {
                            // Unpremultiply; a fully transparent pixel has no colour.
                            const float scale = a ? 255.0f / static_cast<float>(a) : 0.0f;
                            r = std::min(255u, static_cast<uint32_t>(static_cast<float>(r) * scale + 0.5f));
                            g = std::min(255u, static_cast<uint32_t>(static_cast<float>(g) * scale + 0.5f));
                            b = std::min(255u, static_cast<uint32_t>(static_cast<float>(b) * scale + 0.5f));
                        }
                        out[x * channels] = static_cast<uint8_t>(r);
                        out[x * channels + 1] = static_cast<uint8_t>(g);
                        out[x * channels + 2] = static_cast<uint8_t>(b);
                        if (channels == 4)
                            out[x * 4 + 3] = static_cast<uint8_t>(a);
                    }
                }
            });
}

void ApplyTint(const Surface& source, const Surface& destination, const Tint& tint)
{
    PD_ASSERT(source.Width() == destination.Width() && source.Height() == destination.Height(),
              "ApplyTint: source and destination must have the same size");
    cairo_surface_flush(source.Get());
    const int width = source.Width();
    const float mr = tint.Multiply[0], mg = tint.Multiply[1], mb = tint.Multiply[2], ma = tint.Multiply[3];
    const float ar = tint.Add[0], ag = tint.Add[1], ab = tint.Add[2];
    for (int y = 0; y < source.Height(); ++y)
    {
        const uint32_t* in = source.Row(y);
        uint32_t* out = destination.Row(y);
        for (int x = 0; x < width; ++x)
        {
            const uint32_t p = in[x];
            const float a = static_cast<float>(p >> 24);
            // Straight colour of the pixel (0 where fully transparent), tinted, clamped, premultiplied
            // again with the new alpha. Written branch-free so the loop vectorises.
            const float inv = a > 0.0f ? 255.0f / a : 0.0f;
            const float outA = std::clamp(a * ma, 0.0f, 255.0f);
            const float k = outA / 255.0f;
            const float r =
                std::clamp(static_cast<float>((p >> 16) & 0xFF) * inv * mr + ar, 0.0f, 255.0f) * k;
            const float g = std::clamp(static_cast<float>((p >> 8) & 0xFF) * inv * mg + ag, 0.0f, 255.0f) * k;
            const float b = std::clamp(static_cast<float>(p & 0xFF) * inv * mb + ab, 0.0f, 255.0f) * k;
            out[x] = (static_cast<uint32_t>(outA + 0.5f) << 24) | (static_cast<uint32_t>(r + 0.5f) << 16) |
                     (static_cast<uint32_t>(g + 0.5f) << 8) | static_cast<uint32_t>(b + 0.5f);
        }
    }
    destination.MarkDirty();
}
} // namespace platform::pixels
