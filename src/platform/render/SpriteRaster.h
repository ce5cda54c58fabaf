#pragma once
// The renderer's own span loop for sprites: an affine-transformed image composited OVER a target with
// bilinear sampling, its edges clamped (texels never fade into the outside) and its outline
// antialiased with analytic coverage one target pixel wide.
//
// Why not cairo: drawing rotated surface patterns goes through pixman's general affine path, which
// measured 11-23 ns per pixel here (0.35-0.65 s for the photo-like frame); this loop visits only the
// pixels a sprite covers, skips fully transparent texels and runs several times faster. Every pixel's
// value depends only on its position and the sprite, so bands drawn apart join exactly.

#include "platform/render/Surface.h"

#include <cairo.h>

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

// Draws the part (srcX, srcY, srcWidth, srcHeight) of `source` (pixels, rows from the top), mapped to
// the target by `sourceToTarget`, scaled by `alpha` (0..1). Sampling clamps to the whole source.
void DrawImage(const Surface& target, const Clip& clip, const Surface& source, double srcX, double srcY,
               double srcWidth, double srcHeight, const cairo_matrix_t& sourceToTarget, double alpha,
               unsigned softEdges = SoftAll);
} // namespace platform::raster
