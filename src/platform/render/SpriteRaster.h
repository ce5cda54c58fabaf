#pragma once
// The renderer's own span loop for sprites: an affine-transformed image composited OVER a target with
// bilinear sampling, its edges clamped (texels never fade into the outside) and its outline
// antialiased with analytic coverage one target pixel wide.
//
// Why not cairo: drawing rotated surface patterns goes through pixman's general affine path, which
// measured 11-23 ns per pixel here (0.35-0.65 s for the photo-like frame); this loop visits only the
// pixels a sprite covers, skips fully transparent texels and runs several times faster. Every pixel's
// value depends only on its position and the sprite, so bands drawn apart join exactly.
// DrawImage and MeasureShape are safe from any thread (the tile threads draw bands side by side) as
// long as nobody writes the source meanwhile and each thread writes its own clip of the target;
// KeptShape and KeepShape are frame thread only.

#include "platform/render/Surface.h"

#include <cairo.h>
#include <cstdint>

namespace platform::raster
{
struct Clip
{
    int X0, Y0, X1, Y1; // target pixels, end exclusive
};

// Antialias the rectangle's edges (outer edges of a sprite) or cut them hard at pixel centres
// (edges shared with the next nine-slice piece, so pieces join without a seam).
enum EdgeFlags : unsigned
{
    SoftLeft = 1,
    SoftRight = 2,
    SoftTop = 4,
    SoftBottom = 8,
    SoftAll = 15
};

// Where an image has texels that are not fully transparent, as a convex outline: the intersection of
// half-planes dot(direction k, p) <= Reach[k] in source pixels (p a sample position, texel centres at
// +0.5). Layer art is mostly clear surroundings; a span clipped to the outline never visits them,
// where testing them texel by texel cost more than drawing the rest. The outline is conservative: a
// sample outside it reads only transparent texels (clamping at the image's edges included), so
// clipping changes no pixel.
struct SourceShape
{
    static constexpr int Directions = 16;
    bool Empty = true;           // no visible texel at all
    double Reach[Directions]{};  // +infinity: no limit that way
    uint64_t KeyA = 0, KeyB = 0; // the content it was measured from (see KeptShape)
};
// The unit vector of direction k.
double ShapeDirectionX(int k);
double ShapeDirectionY(int k);
// Safe on any thread for a surface nobody writes to meanwhile.
SourceShape MeasureShape(const Surface& source);
// A shape is kept with its surface (cairo user data), for the content its keys name (the renderer's
// texture id and version, or cache serial). KeptShape: the one kept for these keys, or null.
// KeepShape: keeps a copy of `shape` (replacing any other), or null when it cannot. Frame thread
// only, before the bands that read it start.
const SourceShape* KeptShape(const Surface& source, uint64_t keyA, uint64_t keyB);
const SourceShape* KeepShape(const Surface& source, const SourceShape& shape);

// The loops draw the same bits. Best: only the rows the sprite reaches, eight (then four) samples at
// a time with AVX2 where the processor has it; OnePixelAtATime is the plain statement the other must
// match (every row of the clip, one pixel at a time).
enum class SpanLoop
{
    Best,
    OnePixelAtATime
};

// Draws the part (srcX, srcY, srcWidth, srcHeight) of `source` (pixels, rows from the top), mapped to
// the target by `sourceToTarget`, scaled by `alpha` (0..1). Sampling clamps to the whole source.
// `shape`, when given, must be the source's (MeasureShape); spans are clipped to it.
void DrawImage(const Surface& target, const Clip& clip, const Surface& source, double srcX, double srcY,
               double srcWidth, double srcHeight, const cairo_matrix_t& sourceToTarget, double alpha,
               unsigned softEdges = SoftAll, const SourceShape* shape = nullptr,
               SpanLoop loop = SpanLoop::Best);
} // namespace platform::raster
