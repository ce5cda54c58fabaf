#include "platform/render/SpriteRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
#if defined(__SSE2__)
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
#else
    const uint32_t t00 = r0[0], t01 = r0[1], t10 = r1[0], t11 = r1[1];
    const uint32_t lo =
        ((t00 & LaneMask) * w00 + (t01 & LaneMask) * w01 + (t10 & LaneMask) * w10 + (t11 & LaneMask) * w11) >>
        8;
    const uint32_t hi = ((t00 >> 8) & LaneMask) * w00 + ((t01 >> 8) & LaneMask) * w01 +
                        ((t10 >> 8) & LaneMask) * w10 + ((t11 >> 8) & LaneMask) * w11;
    return (lo & LaneMask) | (hi & ~LaneMask);
#endif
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
} // namespace

void DrawImage(const Surface& target, const Clip& clip, const Surface& source, double srcX, double srcY,
               double srcWidth, double srcHeight, const cairo_matrix_t& sourceToTarget, double alpha,
               unsigned softEdges)
{
    cairo_matrix_t inverse = sourceToTarget;
    if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS || srcWidth <= 0 || srcHeight <= 0)
        return;
    const int sw = source.Width(), sh = source.Height();
    if (sw <= 0 || sh <= 0)
        return;
    const uint32_t alphaFactor = static_cast<uint32_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 256.0));
    if (alphaFactor == 0)
        return;

    // Target pixels per source pixel along the source axes: the width of the antialiasing ramp.
    const double su = std::hypot(sourceToTarget.xx, sourceToTarget.yx);
    const double sv = std::hypot(sourceToTarget.xy, sourceToTarget.yy);
    const double halfU = 0.5 / su, halfV = 0.5 / sv;
    const double u0 = srcX, u1 = srcX + srcWidth, v0 = srcY, v1 = srcY + srcHeight;
    // Outside edges reach half a target pixel beyond the rectangle; hard edges stop at it.
    const double reachL = (softEdges & SoftLeft) ? halfU : 0, reachR = (softEdges & SoftRight) ? halfU : 0;
    const double reachT = (softEdges & SoftTop) ? halfV : 0, reachB = (softEdges & SoftBottom) ? halfV : 0;
    // Inside this, coverage is whole and the 2 x 2 texel footprint lies in the source (with a margin
    // for the fixed-point stepping).
    constexpr double Margin = 1.0 / 64.0;
    const double inL = std::max(u0 + reachL, 0.5 + Margin), inR = std::min(u1 - reachR, sw - 0.5 - Margin);
    const double inT = std::max(v0 + reachT, 0.5 + Margin), inB = std::min(v1 - reachB, sh - 0.5 - Margin);

    // Source position per target step, 16.16 fixed point.
    constexpr double One = 65536.0;
    const int32_t du = static_cast<int32_t>(std::lround(inverse.xx * One));
    const int32_t dv = static_cast<int32_t>(std::lround(inverse.yx * One));
    const uint8_t* base = source.Data();
    const size_t stride = static_cast<size_t>(source.Stride());
    auto texel = [&](int x, int y) { return reinterpret_cast<const uint32_t*>(base + y * stride)[x]; };

    const int y0 = std::max(clip.Y0, 0), y1 = std::min(clip.Y1, target.Height());
    const int cx0 = std::max(clip.X0, 0), cx1 = std::min(clip.X1, target.Width());
    for (int y = y0; y < y1; ++y)
    {
        const double yc = y + 0.5;
        // u(X) = xx X + xy yc + x0, v(X) = yx X + yy yc + y0 for the pixel centre X.
        const double ub = inverse.xy * yc + inverse.x0, vb = inverse.yy * yc + inverse.y0;
        double a0, a1, b0, b1;
        if (!Solve(inverse.xx, ub, u0 - reachL, u1 + reachR, a0, a1) ||
            !Solve(inverse.yx, vb, v0 - reachT, v1 + reachB, b0, b1))
            continue;
        const double s0 = std::max(a0, b0), s1 = std::min(a1, b1);
        int xs = std::max(cx0, static_cast<int>(std::ceil(s0 - 0.5)));
        int xe = std::min(cx1 - 1, static_cast<int>(std::floor(s1 - 0.5)));
        if (xs > xe)
            continue;
        // The interior run of this row.
        double i0 = -1e30, i1 = 1e30;
        {
            double p0, p1, q0, q1;
            const bool ok =
                Solve(inverse.xx, ub, inL, inR, p0, p1) && Solve(inverse.yx, vb, inT, inB, q0, q1);
            if (ok)
            {
                i0 = std::max(p0, q0);
                i1 = std::min(p1, q1);
            }
            else
                i0 = 1e30, i1 = -1e30;
        }
        const int ixs = std::max(xs, static_cast<int>(std::ceil(i0 - 0.5)));
        const int ixe = std::min(xe, static_cast<int>(std::floor(i1 - 0.5)));

        uint32_t* row = target.Row(y);
        auto edgePixel = [&](int x)
        {
            const double X = x + 0.5;
            const double u = inverse.xx * X + ub, v = inverse.yx * X + vb;
            // Coverage from the distance to each edge in target pixels (ramp one pixel wide).
            auto ramp = [](double d, bool soft)
            { return soft ? std::clamp(d + 0.5, 0.0, 1.0) : (d >= 0 ? 1.0 : 0.0); };
            const double cov =
                ramp((u - u0) * su, softEdges & SoftLeft) * ramp((u1 - u) * su, softEdges & SoftRight) *
                ramp((v - v0) * sv, softEdges & SoftTop) * ramp((v1 - v) * sv, softEdges & SoftBottom);
            if (cov <= 0.0)
                return;
            const double uc = std::clamp(u - 0.5, 0.0, sw - 1.0), vc = std::clamp(v - 0.5, 0.0, sh - 1.0);
            const int tx = static_cast<int>(uc), ty = static_cast<int>(vc);
            const int tx1 = std::min(tx + 1, sw - 1), ty1 = std::min(ty + 1, sh - 1);
            const uint32_t fx = static_cast<uint32_t>((uc - tx) * 256.0),
                           fy = static_cast<uint32_t>((vc - ty) * 256.0);
            const uint32_t top = Lerp(texel(tx, ty), texel(tx1, ty), fx);
            const uint32_t bottom = Lerp(texel(tx, ty1), texel(tx1, ty1), fx);
            uint32_t s = Lerp(top, bottom, fy); // clamped footprint: not the two-row fast path
            const uint32_t f = static_cast<uint32_t>(cov * alphaFactor + 0.5);
            if (f < 256)
                s = Scale(s, f);
            if (s)
                row[x] = Over(s, row[x]);
        };

        if (ixs > ixe)
        {
            for (int x = xs; x <= xe; ++x)
                edgePixel(x);
            continue;
        }
        for (int x = xs; x < ixs; ++x)
            edgePixel(x);
        // Interior: fixed-point stepping, no clamping, whole coverage.
        {
            const double X = ixs + 0.5;
            int32_t u = static_cast<int32_t>(std::lround((inverse.xx * X + ub - 0.5) * One));
            int32_t v = static_cast<int32_t>(std::lround((inverse.yx * X + vb - 0.5) * One));
            for (int x = ixs; x <= ixe; ++x, u += du, v += dv)
            {
                const int tx = u >> 16, ty = v >> 16;
                const uint32_t fx = (static_cast<uint32_t>(u) >> 8) & 0xFF,
                               fy = (static_cast<uint32_t>(v) >> 8) & 0xFF;
                const uint32_t* r0 = reinterpret_cast<const uint32_t*>(base + ty * stride) + tx;
                const uint32_t* r1 = reinterpret_cast<const uint32_t*>(base + (ty + 1) * stride) + tx;
                if ((r0[0] | r0[1] | r1[0] | r1[1]) == 0)
                    continue; // transparent texels: nothing to draw
                uint32_t s = Bilinear(r0, r1, fx, fy);
                if (alphaFactor < 256)
                    s = Scale(s, alphaFactor);
                row[x] = Over(s, row[x]);
            }
        }
        for (int x = ixe + 1; x <= xe; ++x)
            edgePixel(x);
    }
}
} // namespace platform::raster
