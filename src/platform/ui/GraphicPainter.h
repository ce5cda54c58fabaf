#pragma once
// How UI graphics put pixels down with cairo. Local rectangles are in canvas units with y up;
// `localToPixels` maps them to target pixels (rows down). When that mapping is axis-aligned the
// destination is snapped to whole target pixels, so neighbouring pieces (the nine parts of a
// sliced image, a label on its button) meet without seams or soft edges; otherwise the geometry
// is drawn through the matrix with anti-aliased edges.
//
// Images are drawn from the sprite cache's pre-scaled, pre-tinted copies (as sprites are), so a
// shrunk icon is sharp and a tinted button costs no per-frame tinting.
// Frame thread only: it keeps an unlocked cache of composed nine-slice images, and scene drawables
// that paint through it draw on the frame thread, not on the render bands.

#include "platform/render/Color.h"
#include "platform/render/Rect.h"
#include "platform/render/Surface.h"

#include <cairo.h>
#include <glm/glm.hpp>

namespace platform
{
class Sprite;
class Texture;

struct GraphicPainter
{
    // A solid rectangle.
    static void FillArea(cairo_t* cr, const cairo_matrix_t& localToPixels, const Rect& local,
                         const Color& color, float alpha);

    // `source` (premultiplied pixels) region (sx, sy, sw, sh; rows from the top) stretched over
    // `local`.
    static void DrawSurface(cairo_t* cr, const cairo_matrix_t& localToPixels, const Surface& source,
                            double sx, double sy, double sw, double sh, const Rect& local, float alpha);

    // A region of a texture (pixels from the texture's top-left) tinted by `color` over `local`;
    // `offset` is added to each pixel's straight colour after the tint, as the sprite material's
    // colour offset is.
    static void DrawTexture(cairo_t* cr, const cairo_matrix_t& localToPixels, const Texture& texture,
                            const Rect& regionFromTop, const Rect& local, const Color& color, float alpha,
                            const glm::vec3& offset = glm::vec3(0.0f));

    // A whole sprite over `local`.
    static void DrawSprite(cairo_t* cr, const cairo_matrix_t& localToPixels, const Sprite& sprite,
                           const Rect& local, const Color& color, float alpha,
                           const glm::vec3& offset = glm::vec3(0.0f));

    // A nine-slice sprite over `local`: corners keep `unitsPerPixel` canvas units per sprite pixel
    // (shrunk together when the rectangle is smaller than the borders), edges stretch along one
    // axis and the centre along both (or is left out).
    static void DrawSlicedSprite(cairo_t* cr, const cairo_matrix_t& localToPixels, const Sprite& sprite,
                                 const Rect& local, float unitsPerPixel, const Color& color, float alpha,
                                 bool fillCenter);

    // True when the matrix neither rotates nor shears.
    static bool IsAxisAligned(const cairo_matrix_t& m) { return m.xy == 0.0 && m.yx == 0.0; }
};
} // namespace platform
