#include "platform/render/PixelConvert.h"

#include "platform/device/Assert.h"
#include "platform/render/TileWorkers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#else
#include <smmintrin.h>
#endif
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
    const int bands =
        static_cast<int>(std::min<size_t>(pixelCount / PixelsPerBand, static_cast<size_t>(height)));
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

namespace
{
// One pixel of the tint: its straight colour (0 where fully transparent), tinted, clamped and
// premultiplied again with the new alpha.
inline uint32_t TintPixel(uint32_t p, const Tint& tint)
{
    const float a = static_cast<float>(p >> 24);
    const float inv = a > 0.0f ? 255.0f / a : 0.0f;
    const float outA = std::clamp(a * tint.Multiply[3], 0.0f, 255.0f);
    const float k = outA / 255.0f;
    const float r = std::clamp(static_cast<float>((p >> 16) & 0xFF) * inv * tint.Multiply[0] + tint.Add[0],
                               0.0f, 255.0f) *
                    k;
    const float g =
        std::clamp(static_cast<float>((p >> 8) & 0xFF) * inv * tint.Multiply[1] + tint.Add[1], 0.0f, 255.0f) *
        k;
    const float b =
        std::clamp(static_cast<float>(p & 0xFF) * inv * tint.Multiply[2] + tint.Add[2], 0.0f, 255.0f) * k;
    return (static_cast<uint32_t>(outA + 0.5f) << 24) | (static_cast<uint32_t>(r + 0.5f) << 16) |
           (static_cast<uint32_t>(g + 0.5f) << 8) | static_cast<uint32_t>(b + 0.5f);
}

// The tint's factors, each in all four lanes (kept in registers across a row).
struct TintLanes
{
    __m128 Multiply[4];
    __m128 Add[3];
    explicit TintLanes(const Tint& tint)
    {
        for (int i = 0; i < 4; ++i)
            Multiply[i] = _mm_set1_ps(tint.Multiply[i]);
        for (int i = 0; i < 3; ++i)
            Add[i] = _mm_set1_ps(tint.Add[i]);
    }
};

// Four pixels of TintPixel: the same single-precision operations in the same order, so the results
// agree bit for bit. Where alpha is 0 the new alpha and so every channel is 0 whatever the colour
// bytes hold, which lets 255 / max(a, 1) stand in for the branch.
inline __m128i TintFour(__m128i p, const TintLanes& tint)
{
    const __m128i byte = _mm_set1_epi32(0xFF);
    const __m128 zero = _mm_setzero_ps(), full = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f);
    const __m128 a = _mm_cvtepi32_ps(_mm_srli_epi32(p, 24));
    const __m128 inv = _mm_div_ps(full, _mm_max_ps(a, _mm_set1_ps(1.0f)));
    const __m128 outA = _mm_min_ps(_mm_max_ps(_mm_mul_ps(a, tint.Multiply[3]), zero), full);
    const __m128 k = _mm_div_ps(outA, full);
    auto channel = [&](int shift, int index)
    {
        const __m128 c = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(p, shift), byte));
        const __m128 tinted =
            _mm_add_ps(_mm_mul_ps(_mm_mul_ps(c, inv), tint.Multiply[index]), tint.Add[index]);
        const __m128 clamped = _mm_min_ps(_mm_max_ps(tinted, zero), full);
        return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(clamped, k), half));
    };
    const __m128i r = channel(16, 0), g = channel(8, 1), b = channel(0, 2);
    const __m128i alpha = _mm_cvttps_epi32(_mm_add_ps(outA, half));
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi32(alpha, 24), _mm_slli_epi32(r, 16)),
                        _mm_or_si128(_mm_slli_epi32(g, 8), b));
}

// TintFour for four opaque pixels when the alpha multiplier is at least 1: then 255 / a and the new
// alpha over 255 are exactly 1, so leaving out the two divisions and the multiplications by them
// changes no bit.
inline __m128i TintFourOpaque(__m128i p, const TintLanes& tint)
{
    const __m128i byte = _mm_set1_epi32(0xFF);
    const __m128 zero = _mm_setzero_ps(), full = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f);
    auto channel = [&](int shift, int index)
    {
        const __m128 c = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(p, shift), byte));
        const __m128 tinted = _mm_add_ps(_mm_mul_ps(c, tint.Multiply[index]), tint.Add[index]);
        return _mm_cvttps_epi32(_mm_add_ps(_mm_min_ps(_mm_max_ps(tinted, zero), full), half));
    };
    const __m128i r = channel(16, 0), g = channel(8, 1), b = channel(0, 2);
    return _mm_or_si128(_mm_or_si128(_mm_set1_epi32(static_cast<int>(0xFF000000u)), _mm_slli_epi32(r, 16)),
                        _mm_or_si128(_mm_slli_epi32(g, 8), b));
}
} // namespace

namespace
{
#if defined(__x86_64__) || defined(__i386__)
// The SSE2 kernels again, eight pixels wide, for processors with AVX2 (chosen at run time). The
// operations are the same, so the output is too.
#define PD_AVX2 __attribute__((target("avx2")))

template <int Shift> PD_AVX2 inline __m256 Channel8(__m256i p)
{
    return _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(p, Shift), _mm256_set1_epi32(0xFF)));
}

PD_AVX2 inline __m256i Clamp8(__m256 v)
{
    const __m256 clamped = _mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), _mm256_set1_ps(255.0f));
    return _mm256_cvttps_epi32(_mm256_add_ps(clamped, _mm256_set1_ps(0.5f)));
}

// A translucent channel: straight colour, tinted, clamped, premultiplied by the new alpha, rounded.
PD_AVX2 inline __m256i Tinted8(__m256 c, __m256 inv, __m256 multiply, __m256 add, __m256 k)
{
    const __m256 v = _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(c, inv), multiply), add);
    const __m256 clamped = _mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), _mm256_set1_ps(255.0f));
    return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(clamped, k), _mm256_set1_ps(0.5f)));
}

PD_AVX2 inline __m256i Pack8(__m256i a, __m256i r, __m256i g, __m256i b)
{
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(a, 24), _mm256_slli_epi32(r, 16)),
                           _mm256_or_si256(_mm256_slli_epi32(g, 8), b));
}

// Tints the row's pixels eight at a time; returns how many it did (the rest is a tail of up to seven).
PD_AVX2 int TintRowAvx2(const uint32_t* in, uint32_t* out, int width, const Tint& tint)
{
    const __m256 mr = _mm256_set1_ps(tint.Multiply[0]), mg = _mm256_set1_ps(tint.Multiply[1]),
                 mb = _mm256_set1_ps(tint.Multiply[2]), ma = _mm256_set1_ps(tint.Multiply[3]);
    const __m256 ar = _mm256_set1_ps(tint.Add[0]), ag = _mm256_set1_ps(tint.Add[1]),
                 ab = _mm256_set1_ps(tint.Add[2]);
    const __m256 full = _mm256_set1_ps(255.0f), zero = _mm256_setzero_ps();
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const bool keepsOpaque = tint.Multiply[3] >= 1.0f;
    int x = 0;
    for (; x + 8 <= width; x += 8)
    {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x));
        const __m256i alpha = _mm256_and_si256(p, alphaMask);
        __m256i result;
        if (_mm256_testz_si256(alpha, alpha))
            result = _mm256_setzero_si256();
        else if (keepsOpaque && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alphaMask)) == -1)
            result =
                Pack8(_mm256_set1_epi32(255), Clamp8(_mm256_add_ps(_mm256_mul_ps(Channel8<16>(p), mr), ar)),
                      Clamp8(_mm256_add_ps(_mm256_mul_ps(Channel8<8>(p), mg), ag)),
                      Clamp8(_mm256_add_ps(_mm256_mul_ps(Channel8<0>(p), mb), ab)));
        else
        {
            const __m256 a = _mm256_cvtepi32_ps(_mm256_srli_epi32(p, 24));
            const __m256 inv = _mm256_div_ps(full, _mm256_max_ps(a, _mm256_set1_ps(1.0f)));
            const __m256 outA = _mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(a, ma), zero), full);
            const __m256 k = _mm256_div_ps(outA, full);
            result = Pack8(_mm256_cvttps_epi32(_mm256_add_ps(outA, _mm256_set1_ps(0.5f))),
                           Tinted8(Channel8<16>(p), inv, mr, ar, k), Tinted8(Channel8<8>(p), inv, mg, ag, k),
                           Tinted8(Channel8<0>(p), inv, mb, ab, k));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), result);
    }
    return x;
}
#undef PD_AVX2

const bool g_HasAvx2 = __builtin_cpu_supports("avx2");
#else
// WebAssembly's SIMD is 128 bits wide: the SSE kernels (compiled to it) are the widest there are.
constexpr bool g_HasAvx2 = false;
int TintRowAvx2(const uint32_t*, uint32_t*, int, const Tint&)
{
    return 0;
}
#endif
} // namespace

void ApplyTint(const Surface& source, const Surface& destination, const Tint& tint, TintLoop loop)
{
    PD_ASSERT(source.Width() == destination.Width() && source.Height() == destination.Height(),
              "ApplyTint: source and destination must have the same size");
    cairo_surface_flush(source.Get());
    const int width = source.Width();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const bool keepsOpaque = tint.Multiply[3] >= 1.0f;
    const TintLanes lanes(tint);
    for (int y = 0; y < source.Height(); ++y)
    {
        const uint32_t* in = source.Row(y);
        uint32_t* out = destination.Row(y);
        if (loop == TintLoop::OnePixelAtATime)
        {
            for (int x = 0; x < width; ++x)
                out[x] = TintPixel(in[x], tint);
            continue;
        }
        int x = loop == TintLoop::Best && g_HasAvx2 ? TintRowAvx2(in, out, width, tint) : 0;
        for (; x + 4 <= width; x += 4)
        {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
            const __m128i alpha = _mm_and_si128(p, alphaMask);
            __m128i result;
            // Sprite art is mostly clear surroundings and opaque insides; only the edges between need
            // the whole arithmetic.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF)
                result = _mm_setzero_si128();
            else if (keepsOpaque && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF)
                result = TintFourOpaque(p, lanes);
            else
                result = TintFour(p, lanes);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), result);
        }
        for (; x < width; ++x)
            out[x] = TintPixel(in[x], tint);
    }
    destination.MarkDirty();
}

} // namespace platform::pixels
