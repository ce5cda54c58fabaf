#include "platform/render/SpriteRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <emmintrin.h>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#else
#include <smmintrin.h>
#endif
#include <limits>
#include <memory>

namespace platform::raster
{
namespace
{
constexpr uint32_t LaneMask = 0x00FF00FFu;

// Two 8-bit channels per 32-bit word, in 16-bit lanes: a * (256 - w) + b * w, w in 0..256, >> 8.
inline uint32_t LerpLanes(uint32_t a, uint32_t b, uint32_t w)
{
    return (((a * (256 - w) + b * w) >> 8) & LaneMask);
}

inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w)
{
    return LerpLanes(a & LaneMask, b & LaneMask, w) |
           (LerpLanes((a >> 8) & LaneMask, (b >> 8) & LaneMask, w) << 8);
}

// The bilinear blend of a 2 x 2 texel footprint, fx and fy the fractions in 1/256. The four weights
// add up to 256, so no 16-bit lane can overflow.
inline uint32_t Bilinear(const uint32_t* r0, const uint32_t* r1, uint32_t fx, uint32_t fy)
{
    const uint32_t w11 = (fx * fy + 128) >> 8, w01 = fx - w11, w10 = fy - w11, w00 = 256 - fx - fy + w11;
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0)), zero);
    const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1)), zero);
    const __m128i wt =
        _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(w00)), _mm_set1_epi16(static_cast<short>(w01)));
    const __m128i wb =
        _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(w10)), _mm_set1_epi16(static_cast<short>(w11)));
    __m128i sum = _mm_add_epi16(_mm_mullo_epi16(top, wt), _mm_mullo_epi16(bottom, wb));
    sum = _mm_srli_epi16(_mm_add_epi16(sum, _mm_srli_si128(sum, 8)), 8);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
}

// Every channel times f / 256 (f in 0..256).
inline uint32_t Scale(uint32_t p, uint32_t f)
{
    return (((p & LaneMask) * f >> 8) & LaneMask) | (((((p >> 8) & LaneMask) * f) >> 8 & LaneMask) << 8);
}

// Premultiplied OVER.
inline uint32_t Over(uint32_t s, uint32_t d)
{
    const uint32_t inv = 255 - (s >> 24);
    if (inv == 0)
        return s;
    uint32_t lo = (d & LaneMask) * inv + 0x00800080u;
    lo = ((lo + ((lo >> 8) & LaneMask)) >> 8) & LaneMask;
    uint32_t hi = ((d >> 8) & LaneMask) * inv + 0x00800080u;
    hi = ((hi + ((hi >> 8) & LaneMask)) >> 8) & LaneMask;
    return s + (lo | (hi << 8));
}

// u + k * du without signed overflow (the sums stay inside the source, but the products need not).
inline int32_t Advance(int32_t u, int32_t du, int k)
{
    return static_cast<int32_t>(static_cast<uint32_t>(u) +
                                static_cast<uint32_t>(du) * static_cast<uint32_t>(k));
}

// The interior of a span: every sample's 2 x 2 footprint lies inside the source and coverage is whole.
// u and v are the first sample's position minus half a texel, 16.16 fixed point.
void SpanOnePixel(uint32_t* out, int count, int32_t u, int32_t v, int32_t du, int32_t dv, const uint8_t* base,
                  size_t stride, uint32_t alphaFactor)
{
    for (int i = 0; i < count; ++i, u = Advance(u, du, 1), v = Advance(v, dv, 1))
    {
        const int tx = u >> 16, ty = v >> 16;
        const uint32_t fx = (static_cast<uint32_t>(u) >> 8) & 0xFF,
                       fy = (static_cast<uint32_t>(v) >> 8) & 0xFF;
        const uint32_t* r0 = reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(ty) * stride) + tx;
        const uint32_t* r1 =
            reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(ty + 1) * stride) + tx;
        if ((r0[0] | r0[1] | r1[0] | r1[1]) == 0)
            continue; // transparent texels: nothing to draw
        uint32_t s = Bilinear(r0, r1, fx, fy);
        if (alphaFactor < 256)
            s = Scale(s, alphaFactor);
        out[i] = Over(s, out[i]);
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The same arithmetic four samples at a time, for processors with AVX2 (chosen at run time). A group
// whose texels are all transparent is left alone; in a mixed group the transparent samples blend
// nothing over their pixels, which leaves them as they were. Returns how many samples it drew (the
// rest is a tail of up to three).
#define PD_AVX2 __attribute__((target("avx2")))

// Two samples' bilinear blends, one per 128-bit lane, as Bilinear does it: their top and bottom
// texel pairs, and the weights picked for them from the four samples' weight words.
PD_AVX2 inline __m256i BilinearPair(__m128i top, __m128i bottom, __m256i wt, __m256i wb, __m256i pick)
{
    const __m256i sum =
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(top), _mm256_shuffle_epi8(wt, pick)),
                         _mm256_mullo_epi16(_mm256_cvtepu8_epi16(bottom), _mm256_shuffle_epi8(wb, pick)));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_srli_si256(sum, 8)), 8);
}

PD_AVX2 int SpanAvx2(uint32_t* out, int count, int32_t u, int32_t v, int32_t du, int32_t dv,
                     const uint8_t* base, size_t stride, uint32_t alphaFactor)
{
    const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
    __m128i uu = _mm_add_epi32(_mm_set1_epi32(u), _mm_mullo_epi32(lanes, _mm_set1_epi32(du)));
    __m128i vv = _mm_add_epi32(_mm_set1_epi32(v), _mm_mullo_epi32(lanes, _mm_set1_epi32(dv)));
    const __m128i du4 = _mm_set1_epi32(Advance(0, du, 4)), dv4 = _mm_set1_epi32(Advance(0, dv, 4));
    const __m128i byteMask = _mm_set1_epi32(0xFF), half = _mm_set1_epi32(128), whole = _mm_set1_epi32(256);
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i opaque = _mm_set1_epi32(255);
    const __m256i round16 = _mm256_set1_epi16(128);
    const __m256i factor16 = _mm256_set1_epi16(static_cast<short>(alphaFactor));
    // Weights [w_0 x4, w'_0 x4 | w_1 x4, w'_1 x4] from the words [w_0..w_3, w'_0..w'_3], for the
    // sample pairs (0, 1) and (2, 3); one 128-bit lane holds one sample's 2 x 4 channel products.
    const __m256i pair01 = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9, 2, 3, 2, 3, 2, 3,
                                            2, 3, 10, 11, 10, 11, 10, 11, 10, 11);
    const __m256i pair23 = _mm256_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 12, 13, 12, 13, 12, 13, 12, 13, 6, 7, 6,
                                            7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    // Each sample's (255 - alpha) on its four channel words, from one byte per 32-bit lane.
    const __m256i spread = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1, 8, -1, 8,
                                            -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1);
    const __m256i gather = _mm256_setr_epi32(0, 4, 2, 6, 0, 0, 0, 0);

    int i = 0;
    for (; i + 4 <= count; i += 4, uu = _mm_add_epi32(uu, du4), vv = _mm_add_epi32(vv, dv4))
    {
        __m128i top[4], bottom[4];
        for (int k = 0; k < 4; ++k)
        {
            const int32_t uk = Advance(u, du, i + k), vk = Advance(v, dv, i + k);
            const uint8_t* r0 =
                base + static_cast<size_t>(vk >> 16) * stride + static_cast<size_t>(uk >> 16) * 4;
            top[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0));
            bottom[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + stride));
        }
        const __m128i top01 = _mm_unpacklo_epi64(top[0], top[1]), top23 = _mm_unpacklo_epi64(top[2], top[3]);
        const __m128i bottom01 = _mm_unpacklo_epi64(bottom[0], bottom[1]),
                      bottom23 = _mm_unpacklo_epi64(bottom[2], bottom[3]);
        const __m128i any = _mm_or_si128(_mm_or_si128(top01, top23), _mm_or_si128(bottom01, bottom23));
        if (_mm_testz_si128(any, any))
            continue; // transparent texels: nothing to draw

        const __m128i fx = _mm_and_si128(_mm_srli_epi32(uu, 8), byteMask);
        const __m128i fy = _mm_and_si128(_mm_srli_epi32(vv, 8), byteMask);
        // fx * fy < 2^16 fits the low 16-bit product of each 32-bit lane.
        const __m128i w11 = _mm_srli_epi32(_mm_add_epi32(_mm_mullo_epi16(fx, fy), half), 8);
        const __m128i w01 = _mm_sub_epi32(fx, w11), w10 = _mm_sub_epi32(fy, w11);
        const __m128i w00 = _mm_add_epi32(_mm_sub_epi32(_mm_sub_epi32(whole, fx), fy), w11);
        const __m256i wt = _mm256_broadcastsi128_si256(_mm_packs_epi32(w00, w01));
        const __m256i wb = _mm256_broadcastsi128_si256(_mm_packs_epi32(w10, w11));
        const __m256i packed = _mm256_packus_epi16(BilinearPair(top01, bottom01, wt, wb, pair01),
                                                   BilinearPair(top23, bottom23, wt, wb, pair23));
        __m128i s = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(packed, gather));
        if (alphaFactor < 256)
        {
            const __m256i scaled =
                _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(s), factor16), 8);
            s = _mm_packus_epi16(_mm256_castsi256_si128(scaled), _mm256_extracti128_si256(scaled, 1));
        }
        __m128i* at = reinterpret_cast<__m128i*>(out + i);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), alphaMask)) == 0xFFFF)
        {
            _mm_storeu_si128(at, s); // opaque: covers what is there
            continue;
        }
        const __m128i inv = _mm_sub_epi32(opaque, _mm_srli_epi32(s, 24));
        const __m256i inv16 = _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(inv), spread);
        __m256i t =
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(at)), inv16), round16);
        t = _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
        const __m128i kept = _mm_packus_epi16(_mm256_castsi256_si128(t), _mm256_extracti128_si256(t, 1));
        _mm_storeu_si128(at, _mm_add_epi32(s, kept));
    }
    return i;
}

// Eight samples at a time, the texel offsets computed in 32-bit lanes (the caller checks that the
// source is under 2 GB). Returns how many samples it drew; a tail of up to seven is left.
PD_AVX2 int Span8Avx2(uint32_t* out, int count, int32_t u, int32_t v, int32_t du, int32_t dv,
                      const uint8_t* base, size_t stride, uint32_t alphaFactor)
{
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(du)));
    __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(dv)));
    const __m256i du8 = _mm256_set1_epi32(Advance(0, du, 8)), dv8 = _mm256_set1_epi32(Advance(0, dv, 8));
    const __m256i rowBytes = _mm256_set1_epi32(static_cast<int32_t>(stride));
    const __m256i byteMask = _mm256_set1_epi32(0xFF), half = _mm256_set1_epi32(128),
                  whole = _mm256_set1_epi32(256), opaque = _mm256_set1_epi32(255);
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i round16 = _mm256_set1_epi16(128);
    const __m256i factor16 = _mm256_set1_epi16(static_cast<short>(alphaFactor));
    // As in SpanAvx2, per 128-bit lane of four samples' weight words.
    const __m256i pair01 = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9, 2, 3, 2, 3, 2, 3,
                                            2, 3, 10, 11, 10, 11, 10, 11, 10, 11);
    const __m256i pair23 = _mm256_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 12, 13, 12, 13, 12, 13, 12, 13, 6, 7, 6,
                                            7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i spread = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1, 8, -1, 8,
                                            -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1);
    // The two packed halves interleave samples as 0 4 2 6 | 1 5 3 7.
    const __m256i order = _mm256_setr_epi32(0, 4, 2, 6, 1, 5, 3, 7);

    int i = 0;
    for (; i + 8 <= count; i += 8, uu = _mm256_add_epi32(uu, du8), vv = _mm256_add_epi32(vv, dv8))
    {
        alignas(32) int32_t offsets[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(offsets),
                           _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(vv, 16), rowBytes),
                                            _mm256_slli_epi32(_mm256_srai_epi32(uu, 16), 2)));
        __m128i top[4], bottom[4];
        for (int k = 0; k < 4; ++k)
        {
            const uint8_t* a = base + offsets[2 * k];
            const uint8_t* b = base + offsets[2 * k + 1];
            top[k] = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                                        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
            bottom[k] = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + stride)),
                                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + stride)));
        }
        const __m128i any = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(top[0], top[1]), _mm_or_si128(top[2], top[3])),
            _mm_or_si128(_mm_or_si128(bottom[0], bottom[1]), _mm_or_si128(bottom[2], bottom[3])));
        if (_mm_testz_si128(any, any))
            continue; // transparent texels: nothing to draw

        const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(uu, 8), byteMask);
        const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(vv, 8), byteMask);
        const __m256i w11 = _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi16(fx, fy), half), 8);
        const __m256i w01 = _mm256_sub_epi32(fx, w11), w10 = _mm256_sub_epi32(fy, w11);
        const __m256i w00 = _mm256_add_epi32(_mm256_sub_epi32(_mm256_sub_epi32(whole, fx), fy), w11);
        // Words [w00 of 0..3, w01 of 0..3 | the same of 4..7], then each half in both lanes.
        const __m256i wt = _mm256_packs_epi32(w00, w01), wb = _mm256_packs_epi32(w10, w11);
        const __m256i wtLow = _mm256_permute2x128_si256(wt, wt, 0x00),
                      wtHigh = _mm256_permute2x128_si256(wt, wt, 0x11);
        const __m256i wbLow = _mm256_permute2x128_si256(wb, wb, 0x00),
                      wbHigh = _mm256_permute2x128_si256(wb, wb, 0x11);
        const __m256i first = _mm256_packus_epi16(BilinearPair(top[0], bottom[0], wtLow, wbLow, pair01),
                                                  BilinearPair(top[1], bottom[1], wtLow, wbLow, pair23));
        const __m256i second = _mm256_packus_epi16(BilinearPair(top[2], bottom[2], wtHigh, wbHigh, pair01),
                                                   BilinearPair(top[3], bottom[3], wtHigh, wbHigh, pair23));
        __m256i s = _mm256_permutevar8x32_epi32(
            _mm256_blend_epi32(first, _mm256_slli_epi64(second, 32), 0xAA), order);
        if (alphaFactor < 256)
        {
            const __m256i lo = _mm256_srli_epi16(
                _mm256_mullo_epi16(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(s)), factor16), 8);
            const __m256i hi = _mm256_srli_epi16(
                _mm256_mullo_epi16(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(s, 1)), factor16), 8);
            s = _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8);
        }
        __m256i* at = reinterpret_cast<__m256i*>(out + i);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alphaMask), alphaMask)) == -1)
        {
            _mm256_storeu_si256(at, s); // opaque: covers what is there
            continue;
        }
        const __m256i inv = _mm256_sub_epi32(opaque, _mm256_srli_epi32(s, 24));
        const __m256i d = _mm256_loadu_si256(at);
        __m256i tLo = _mm256_add_epi16(
            _mm256_mullo_epi16(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(d)),
                               _mm256_shuffle_epi8(_mm256_permute2x128_si256(inv, inv, 0x00), spread)),
            round16);
        __m256i tHi = _mm256_add_epi16(
            _mm256_mullo_epi16(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(d, 1)),
                               _mm256_shuffle_epi8(_mm256_permute2x128_si256(inv, inv, 0x11), spread)),
            round16);
        tLo = _mm256_srli_epi16(_mm256_add_epi16(tLo, _mm256_srli_epi16(tLo, 8)), 8);
        tHi = _mm256_srli_epi16(_mm256_add_epi16(tHi, _mm256_srli_epi16(tHi, 8)), 8);
        const __m256i kept = _mm256_permute4x64_epi64(_mm256_packus_epi16(tLo, tHi), 0xD8);
        _mm256_storeu_si256(at, _mm256_add_epi32(s, kept));
    }
    return i;
}
#undef PD_AVX2

const bool g_HasAvx2 = __builtin_cpu_supports("avx2");
#else
// WebAssembly's SIMD is 128 bits wide: no wide spans, the one-pixel loop draws every sample.
constexpr bool g_HasAvx2 = false;
[[maybe_unused]] int SpanAvx2(uint32_t*, int, int32_t, int32_t, int32_t, int32_t, const uint8_t*, size_t,
                              uint32_t)
{
    return 0;
}
[[maybe_unused]] int Span8Avx2(uint32_t*, int, int32_t, int32_t, int32_t, int32_t, const uint8_t*, size_t,
                               uint32_t)
{
    return 0;
}
#endif

// The interval of t where lo <= a * t + b <= hi (t unbounded when a is 0 and b fits).
inline bool Solve(double a, double b, double lo, double hi, double& t0, double& t1)
{
    if (std::abs(a) < 1e-12)
    {
        if (b < lo || b > hi)
            return false;
        t0 = -1e30;
        t1 = 1e30;
        return true;
    }
    double p = (lo - b) / a, q = (hi - b) / a;
    if (p > q)
        std::swap(p, q);
    t0 = p;
    t1 = q;
    return true;
}

// Directions of the outline, spaced evenly; the axes exactly.
struct Compass
{
    double X[SourceShape::Directions], Y[SourceShape::Directions];
    Compass()
    {
        for (int k = 0; k < SourceShape::Directions; ++k)
        {
            const double angle = 2.0 * M_PI * k / SourceShape::Directions;
            X[k] = std::cos(angle);
            Y[k] = std::sin(angle);
            if (std::abs(X[k]) < 1e-12)
                X[k] = 0;
            if (std::abs(Y[k]) < 1e-12)
                Y[k] = 0;
        }
    }
};
const Compass g_Compass;

// Index of the first (from the left) or last pixel of a row that is not 0, or -1.
int FirstVisible(const uint32_t* row, int width)
{
    int x = 0;
    for (; x + 4 <= width; x += 4)
    {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(p, _mm_setzero_si128())) != 0xFFFF)
            break;
    }
    for (; x < width; ++x)
        if (row[x])
            return x;
    return -1;
}

int LastVisible(const uint32_t* row, int width)
{
    int x = width;
    for (; x >= 4; x -= 4)
    {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x - 4));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(p, _mm_setzero_si128())) != 0xFFFF)
            break;
    }
    for (--x; x >= 0; --x)
        if (row[x])
            return x;
    return -1;
}

const cairo_user_data_key_t g_ShapeKey{};
} // namespace

double ShapeDirectionX(int k)
{
    return g_Compass.X[k];
}

double ShapeDirectionY(int k)
{
    return g_Compass.Y[k];
}

SourceShape MeasureShape(const Surface& source)
{
    SourceShape shape;
    const int w = source.Width(), h = source.Height();
    double best[SourceShape::Directions];
    std::fill(std::begin(best), std::end(best), -std::numeric_limits<double>::infinity());
    bool left = false, right = false, top = false, bottom = false;
    for (int y = 0; y < h; ++y)
    {
        const uint32_t* row = source.Row(y);
        const int first = FirstVisible(row, w);
        if (first < 0)
            continue;
        const int last = LastVisible(row, w);
        shape.Empty = false;
        left |= first == 0;
        right |= last == w - 1;
        top |= y == 0;
        bottom |= y == h - 1;
        // Along a row the projection is linear, so its ends bound it.
        for (int k = 0; k < SourceShape::Directions; ++k)
            for (const int x : {first, last})
                best[k] = std::max(best[k], g_Compass.X[k] * (x + 0.5) + g_Compass.Y[k] * (y + 0.5));
    }
    // A sample reads the texels whose centres lie less than one texel from it along each axis; the
    // slack covers the fixed-point stepping's drift and rounding. Samples beyond an edge are clamped
    // onto it: where the outermost texels show, the outline cannot bound that side.
    constexpr double Slack = 1.0 / 16.0;
    for (int k = 0; k < SourceShape::Directions; ++k)
    {
        const double dx = g_Compass.X[k], dy = g_Compass.Y[k];
        const bool open = (left && dx < 0) || (right && dx > 0) || (top && dy < 0) || (bottom && dy > 0);
        shape.Reach[k] =
            open ? std::numeric_limits<double>::infinity() : best[k] + std::abs(dx) + std::abs(dy) + Slack;
    }
    return shape;
}

const SourceShape* KeptShape(const Surface& source, uint64_t keyA, uint64_t keyB)
{
    if (!source)
        return nullptr;
    const auto* kept =
        static_cast<const SourceShape*>(cairo_surface_get_user_data(source.Get(), &g_ShapeKey));
    return kept && kept->KeyA == keyA && kept->KeyB == keyB ? kept : nullptr;
}

const SourceShape* KeepShape(const Surface& source, const SourceShape& shape)
{
    if (!source)
        return nullptr;
    auto kept = std::make_unique<SourceShape>(shape);
    // Replacing an older one destroys it: no band is drawing from it now.
    if (cairo_surface_set_user_data(source.Get(), &g_ShapeKey, kept.get(),
                                    [](void* old)
                                    { delete static_cast<SourceShape*>(old); }) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return kept.release();
}

namespace
{
// What one sprite's rows share: the inverse mapping, the rectangle with its antialiased reach, the
// interior (whole coverage, the 2 x 2 footprint inside the source), and the fixed-point steps.
struct SpriteSetup
{
    cairo_matrix_t Inverse;
    int Width = 0, Height = 0; // the source's
    uint32_t AlphaFactor = 0;  // 0..256
    unsigned SoftEdges = SoftAll;
    // Target pixels per source pixel along the source axes: the width of the antialiasing ramp.
    double Su = 0, Sv = 0;
    double U0 = 0, U1 = 0, V0 = 0, V1 = 0;
    // Outside edges reach half a target pixel beyond the rectangle; hard edges stop at it.
    double ReachL = 0, ReachR = 0, ReachT = 0, ReachB = 0;
    double InL = 0, InR = 0, InT = 0, InB = 0;
    // Source position per target step, 16.16 fixed point.
    int32_t Du = 0, Dv = 0;
    const uint8_t* Base = nullptr;
    size_t Stride = 0;
    bool OffsetsFit = false; // every texel's byte offset fits the wide loop's 32-bit lanes
};

constexpr double FixedOne = 65536.0;

// False when nothing of the sprite can show.
inline bool Prepare(SpriteSetup& s, const Surface& source, double srcX, double srcY, double srcWidth,
                    double srcHeight, const cairo_matrix_t& sourceToTarget, double alpha, unsigned softEdges,
                    const SourceShape* shape)
{
    s.Inverse = sourceToTarget;
    if (cairo_matrix_invert(&s.Inverse) != CAIRO_STATUS_SUCCESS || srcWidth <= 0 || srcHeight <= 0)
        return false;
    s.Width = source.Width();
    s.Height = source.Height();
    if (s.Width <= 0 || s.Height <= 0 || (shape && shape->Empty))
        return false;
    s.AlphaFactor = static_cast<uint32_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 256.0));
    if (s.AlphaFactor == 0)
        return false;
    s.SoftEdges = softEdges;
    s.Su = std::hypot(sourceToTarget.xx, sourceToTarget.yx);
    s.Sv = std::hypot(sourceToTarget.xy, sourceToTarget.yy);
    const double halfU = 0.5 / s.Su, halfV = 0.5 / s.Sv;
    s.U0 = srcX;
    s.U1 = srcX + srcWidth;
    s.V0 = srcY;
    s.V1 = srcY + srcHeight;
    s.ReachL = (softEdges & SoftLeft) ? halfU : 0;
    s.ReachR = (softEdges & SoftRight) ? halfU : 0;
    s.ReachT = (softEdges & SoftTop) ? halfV : 0;
    s.ReachB = (softEdges & SoftBottom) ? halfV : 0;
    // A margin for the fixed-point stepping.
    constexpr double Margin = 1.0 / 64.0;
    s.InL = std::max(s.U0 + s.ReachL, 0.5 + Margin);
    s.InR = std::min(s.U1 - s.ReachR, s.Width - 0.5 - Margin);
    s.InT = std::max(s.V0 + s.ReachT, 0.5 + Margin);
    s.InB = std::min(s.V1 - s.ReachB, s.Height - 0.5 - Margin);
    s.Du = static_cast<int32_t>(std::lround(s.Inverse.xx * FixedOne));
    s.Dv = static_cast<int32_t>(std::lround(s.Inverse.yx * FixedOne));
    s.Base = source.Data();
    s.Stride = static_cast<size_t>(source.Stride());
    s.OffsetsFit = static_cast<uint64_t>(s.Height) * s.Stride < (uint64_t(1) << 31);
    return true;
}

// The outline's half-planes along a target row: p X' <= reach - (dx u(0) + dy v(0)), X' the pixel
// centre, u(0) and v(0) linear in the row's centre yc. So each bounds X' by A + B yc from above
// (p > 0) or below (p < 0); one parallel to the row (p = 0) keeps or drops the whole row.
struct OutlineRows
{
    double UpperA[SourceShape::Directions], UpperB[SourceShape::Directions];
    double LowerA[SourceShape::Directions], LowerB[SourceShape::Directions];
    double FlatC[SourceShape::Directions], FlatD[SourceShape::Directions];
    int UpperCount = 0, LowerCount = 0, FlatCount = 0;

    OutlineRows(const SourceShape* shape, const cairo_matrix_t& inverse)
    {
        if (!shape)
            return;
        for (int k = 0; k < SourceShape::Directions; ++k)
            if (std::isfinite(shape->Reach[k]))
            {
                const double dx = g_Compass.X[k], dy = g_Compass.Y[k];
                const double p = dx * inverse.xx + dy * inverse.yx;
                const double c = shape->Reach[k] - dx * inverse.x0 - dy * inverse.y0;
                const double d = dx * inverse.xy + dy * inverse.yy;
                if (p > 0)
                    UpperA[UpperCount] = c / p, UpperB[UpperCount++] = -d / p;
                else if (p < 0)
                    LowerA[LowerCount] = c / p, LowerB[LowerCount++] = -d / p;
                else
                    FlatC[FlatCount] = c, FlatD[FlatCount++] = d;
            }
    }

    // Narrows start..end (pixels) to the part of the row at centre yc inside the outline; false
    // when none of it is.
    bool Clip(double yc, int& start, int& end) const
    {
        if (UpperCount + LowerCount + FlatCount == 0)
            return true;
        double lo = -1e9, hi = 1e9;
        for (int k = 0; k < UpperCount; ++k)
            hi = std::min(hi, UpperA[k] + UpperB[k] * yc);
        for (int k = 0; k < LowerCount; ++k)
            lo = std::max(lo, LowerA[k] + LowerB[k] * yc);
        for (int k = 0; k < FlatCount; ++k)
            if (FlatC[k] - FlatD[k] * yc < 0)
                hi = -1e9;
        start = std::max(start, static_cast<int>(std::ceil(std::clamp(lo, -1e9, 1e9) - 0.5)));
        end = std::min(end, static_cast<int>(std::floor(std::clamp(hi, -1e9, 1e9) - 0.5)));
        return start <= end;
    }
};

// The target rows [y0, y1) that the rectangle (with its antialiased reach) can touch; the rest
// would find no span. The plain loop visits every row of the clip.
inline void RowsTouched(const SpriteSetup& s, const cairo_matrix_t& sourceToTarget, const Clip& clip,
                        int targetHeight, bool plain, int& y0, int& y1)
{
    double top = 1e300, bottom = -1e300;
    for (const double u : {s.U0 - s.ReachL, s.U1 + s.ReachR})
        for (const double v : {s.V0 - s.ReachT, s.V1 + s.ReachB})
        {
            const double y = sourceToTarget.yx * u + sourceToTarget.yy * v + sourceToTarget.y0;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    y0 = std::max({clip.Y0, 0, plain ? 0 : static_cast<int>(std::clamp(std::floor(top) - 1, -1e9, 1e9))});
    y1 = std::min({clip.Y1, targetHeight,
                   plain ? clip.Y1 : static_cast<int>(std::clamp(std::ceil(bottom) + 2, -1e9, 1e9))});
}

// One target row's pixels: xs..xe touched by the rectangle, ixs..ixe its interior run (empty when
// ixs > ixe). ub, vb: u and v at X = 0 of the row (u(X) = xx X + ub, v(X) = yx X + vb).
struct RowSpan
{
    double Ub = 0, Vb = 0;
    int Xs = 0, Xe = -1, Ixs = 0, Ixe = -1;
};

inline bool SolveRow(const SpriteSetup& s, double yc, int cx0, int cx1, RowSpan& row)
{
    const cairo_matrix_t& inverse = s.Inverse;
    row.Ub = inverse.xy * yc + inverse.x0;
    row.Vb = inverse.yy * yc + inverse.y0;
    double a0, a1, b0, b1;
    if (!Solve(inverse.xx, row.Ub, s.U0 - s.ReachL, s.U1 + s.ReachR, a0, a1) ||
        !Solve(inverse.yx, row.Vb, s.V0 - s.ReachT, s.V1 + s.ReachB, b0, b1))
        return false;
    row.Xs = std::max(cx0, static_cast<int>(std::ceil(std::max(a0, b0) - 0.5)));
    row.Xe = std::min(cx1 - 1, static_cast<int>(std::floor(std::min(a1, b1) - 0.5)));
    if (row.Xs > row.Xe)
        return false;
    double i0 = 1e30, i1 = -1e30, p0, p1, q0, q1;
    if (Solve(inverse.xx, row.Ub, s.InL, s.InR, p0, p1) && Solve(inverse.yx, row.Vb, s.InT, s.InB, q0, q1))
    {
        i0 = std::max(p0, q0);
        i1 = std::min(p1, q1);
    }
    row.Ixs = std::max(row.Xs, static_cast<int>(std::ceil(i0 - 0.5)));
    row.Ixe = std::min(row.Xe, static_cast<int>(std::floor(i1 - 0.5)));
    return true;
}

// A pixel near the rectangle's edges: coverage from the distance to each edge in target pixels (a
// ramp one pixel wide), the footprint clamped into the source.
inline void EdgePixel(const SpriteSetup& s, const RowSpan& span, uint32_t* row, int x)
{
    const double X = x + 0.5;
    const double u = s.Inverse.xx * X + span.Ub, v = s.Inverse.yx * X + span.Vb;
    auto ramp = [](double d, bool soft)
    { return soft ? std::clamp(d + 0.5, 0.0, 1.0) : (d >= 0 ? 1.0 : 0.0); };
    const double cov =
        ramp((u - s.U0) * s.Su, s.SoftEdges & SoftLeft) * ramp((s.U1 - u) * s.Su, s.SoftEdges & SoftRight) *
        ramp((v - s.V0) * s.Sv, s.SoftEdges & SoftTop) * ramp((s.V1 - v) * s.Sv, s.SoftEdges & SoftBottom);
    if (cov <= 0.0)
        return;
    auto texel = [&](int tx, int ty)
    { return reinterpret_cast<const uint32_t*>(s.Base + ty * s.Stride)[tx]; };
    const double uc = std::clamp(u - 0.5, 0.0, s.Width - 1.0), vc = std::clamp(v - 0.5, 0.0, s.Height - 1.0);
    const int tx = static_cast<int>(uc), ty = static_cast<int>(vc);
    const int tx1 = std::min(tx + 1, s.Width - 1), ty1 = std::min(ty + 1, s.Height - 1);
    const uint32_t fx = static_cast<uint32_t>((uc - tx) * 256.0),
                   fy = static_cast<uint32_t>((vc - ty) * 256.0);
    const uint32_t top = Lerp(texel(tx, ty), texel(tx1, ty), fx);
    const uint32_t bottom = Lerp(texel(tx, ty1), texel(tx1, ty1), fx);
    uint32_t p = Lerp(top, bottom, fy); // clamped footprint: not the two-row fast path
    const uint32_t f = static_cast<uint32_t>(cov * s.AlphaFactor + 0.5);
    if (f < 256)
        p = Scale(p, f);
    if (p)
        row[x] = Over(p, row[x]);
}

// The interior pixels first..last of a row: fixed-point stepping from the run's start ixs (so that
// clipping the run moves no sample), no clamping, whole coverage.
template <bool Wide>
inline void InteriorRun(const SpriteSetup& s, const RowSpan& span, uint32_t* row, int first, int last)
{
    const double X = span.Ixs + 0.5;
    const int32_t u =
        Advance(static_cast<int32_t>(std::lround((s.Inverse.xx * X + span.Ub - 0.5) * FixedOne)), s.Du,
                first - span.Ixs);
    const int32_t v =
        Advance(static_cast<int32_t>(std::lround((s.Inverse.yx * X + span.Vb - 0.5) * FixedOne)), s.Dv,
                first - span.Ixs);
    const int count = last - first + 1;
    int done = 0;
    if constexpr (Wide)
    {
        if (s.OffsetsFit)
            done = Span8Avx2(row + first, count, u, v, s.Du, s.Dv, s.Base, s.Stride, s.AlphaFactor);
        done += SpanAvx2(row + first + done, count - done, Advance(u, s.Du, done), Advance(v, s.Dv, done),
                         s.Du, s.Dv, s.Base, s.Stride, s.AlphaFactor);
    }
    SpanOnePixel(row + first + done, count - done, Advance(u, s.Du, done), Advance(v, s.Dv, done), s.Du, s.Dv,
                 s.Base, s.Stride, s.AlphaFactor);
}

// DrawImage's work, built twice: as it is, and with the AVX2 span loops inlined into it.
template <bool Wide>
inline void DrawImageWith(const Surface& target, const Clip& clip, const Surface& source, double srcX,
                          double srcY, double srcWidth, double srcHeight,
                          const cairo_matrix_t& sourceToTarget, double alpha, unsigned softEdges,
                          const SourceShape* shape, SpanLoop loop)
{
    SpriteSetup setup;
    if (!Prepare(setup, source, srcX, srcY, srcWidth, srcHeight, sourceToTarget, alpha, softEdges, shape))
        return;
    const OutlineRows outline(shape, setup.Inverse);
    int y0, y1;
    RowsTouched(setup, sourceToTarget, clip, target.Height(), loop == SpanLoop::OnePixelAtATime, y0, y1);
    const int cx0 = std::max(clip.X0, 0), cx1 = std::min(clip.X1, target.Width());
    uint8_t* const targetBase = target.Data();
    const size_t targetStride = static_cast<size_t>(target.Stride());
    for (int y = y0; y < y1; ++y)
    {
        const double yc = y + 0.5;
        // The part of the row inside the outline, first: rows of clear surroundings end here.
        int outlineStart = cx0, outlineEnd = cx1 - 1;
        if (!outline.Clip(yc, outlineStart, outlineEnd))
            continue;
        RowSpan span;
        if (!SolveRow(setup, yc, cx0, cx1, span))
            continue;
        // What of the row the outline leaves.
        const int cs = std::max(span.Xs, outlineStart), ce = std::min(span.Xe, outlineEnd);
        if (cs > ce)
            continue;
        uint32_t* row = reinterpret_cast<uint32_t*>(targetBase + static_cast<size_t>(y) * targetStride);
        if (span.Ixs > span.Ixe)
        {
            for (int x = cs; x <= ce; ++x)
                EdgePixel(setup, span, row, x);
            continue;
        }
        for (int x = cs, end = std::min(span.Ixs - 1, ce); x <= end; ++x)
            EdgePixel(setup, span, row, x);
        const int first = std::max(span.Ixs, cs), last = std::min(span.Ixe, ce);
        if (first <= last)
            InteriorRun<Wide>(setup, span, row, first, last);
        for (int x = std::max(span.Ixe + 1, cs); x <= ce; ++x)
            EdgePixel(setup, span, row, x);
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Everything the AVX2 build of the loop calls is inlined into it, so the span loops' constants are
// set up once per sprite rather than once per row. The code compiled for AVX2 does the same
// arithmetic (no fused multiply-adds: the target does not include FMA).
__attribute__((target("avx2"), flatten)) void
DrawImageAvx2(const Surface& target, const Clip& clip, const Surface& source, double srcX, double srcY,
              double srcWidth, double srcHeight, const cairo_matrix_t& sourceToTarget, double alpha,
              unsigned softEdges, const SourceShape* shape)
{
    DrawImageWith<true>(target, clip, source, srcX, srcY, srcWidth, srcHeight, sourceToTarget, alpha,
                        softEdges, shape, SpanLoop::Best);
}
#else
void DrawImageAvx2(const Surface&, const Clip&, const Surface&, double, double, double, double,
                   const cairo_matrix_t&, double, unsigned, const SourceShape*)
{
}
#endif
} // namespace

void DrawImage(const Surface& target, const Clip& clip, const Surface& source, double srcX, double srcY,
               double srcWidth, double srcHeight, const cairo_matrix_t& sourceToTarget, double alpha,
               unsigned softEdges, const SourceShape* shape, SpanLoop loop)
{
    if (loop == SpanLoop::Best && g_HasAvx2)
        DrawImageAvx2(target, clip, source, srcX, srcY, srcWidth, srcHeight, sourceToTarget, alpha, softEdges,
                      shape);
    else
        DrawImageWith<false>(target, clip, source, srcX, srcY, srcWidth, srcHeight, sourceToTarget, alpha,
                             softEdges, shape, loop);
}
} // namespace platform::raster
