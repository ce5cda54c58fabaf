#include "platform/render/SpriteRaster.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

using namespace platform;

namespace
{
// Layer-like art: a soft translucent blob with an opaque core and clear surroundings, placed so that
// it may touch the image's edges (which the outline then cannot bound), plus a few stray texels.
Surface Art(std::mt19937& random, int width, int height, bool touchesEdges)
{
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Surface art(width, height);
    cairo_t* cr = cairo_create(art.Get());
    const double rx = width * (touchesEdges ? 0.6 : 0.3), ry = height * (touchesEdges ? 0.45 : 0.3);
    cairo_translate(cr, width * (0.3 + 0.4 * u(random)), height * (0.3 + 0.4 * u(random)));
    cairo_rotate(cr, u(random) * 3);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_pattern_t* shade = cairo_pattern_create_radial(0, 0, 0.2, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(shade, 0, u(random), u(random), u(random), 1);
    cairo_pattern_add_color_stop_rgba(shade, 1, u(random), u(random), u(random), 0.1);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    cairo_destroy(cr);
    cairo_surface_flush(art.Get());
    for (int i = 0; i < 3; ++i)
        art.Row(static_cast<int>(u(random) * height))[static_cast<int>(u(random) * width)] = 0x80402010u;
    art.MarkDirty();
    return art;
}

Surface Backdrop(int size)
{
    Surface target(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            target.Row(y)[x] =
                PremultipliedPixel(static_cast<uint8_t>(x * 3), static_cast<uint8_t>(y * 5),
                                   static_cast<uint8_t>(x ^ y), static_cast<uint8_t>(128 + (x + y) % 128));
    return target;
}
} // namespace

// The row range, the outline clipping and the four-wide loop are only faster ways to the same pixels:
// against the plain one-pixel loop over every row of the clip, every byte matches for rotated, mirrored,
// magnified and shrunk sprites, translucent ones, nine-slice pieces with hard inner edges, art that touches
// its edges and clip rectangles that cut through a sprite (as bands do).
TEST(SpriteRaster, OutlineAndWideLoopDrawExactlyWhatThePlainLoopDraws)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    constexpr int Size = 160;
    for (int trial = 0; trial < 120; ++trial)
    {
        SCOPED_TRACE(trial);
        const int w = 8 + static_cast<int>(u(random) * 90), h = 8 + static_cast<int>(u(random) * 90);
        const Surface art = Art(random, w, h, trial % 3 == 0);
        const raster::SourceShape shape = raster::MeasureShape(art);
        ASSERT_FALSE(shape.Empty);

        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, Size * u(random), Size * u(random));
        cairo_matrix_rotate(&m, trial % 5 == 0 ? 0.0 : (u(random) - 0.5) * 7);
        const double scale = trial % 4 == 0 ? 0.2 + u(random) * 3 : 0.84 + u(random) * 0.16;
        cairo_matrix_scale(&m, (trial % 2 ? -1 : 1) * scale, scale * (0.9 + 0.2 * u(random)));
        cairo_matrix_translate(&m, -w * u(random), -h * u(random));
        // A part of the image (a nine-slice piece) or all of it.
        const bool piece = trial % 6 == 1;
        const double sx = piece ? w * 0.25 : 0, sy = piece ? h * 0.3 : 0;
        const double sw = piece ? w * 0.5 : w, sh = piece ? h * 0.4 : h;
        const unsigned soft = piece ? raster::SoftLeft | raster::SoftBottom : raster::SoftAll;
        const double alpha = trial % 7 == 3 ? 0.6 : 1.0;
        const raster::Clip clip =
            trial % 8 == 2 ? raster::Clip{10, 37, Size - 5, 90} : raster::Clip{0, 0, Size, Size};

        const Surface expected = Backdrop(Size), drawn = Backdrop(Size), unclipped = Backdrop(Size);
        raster::DrawImage(expected, clip, art, sx, sy, sw, sh, m, alpha, soft, nullptr,
                          raster::SpanLoop::OnePixelAtATime);
        raster::DrawImage(drawn, clip, art, sx, sy, sw, sh, m, alpha, soft, &shape);
        raster::DrawImage(unclipped, clip, art, sx, sy, sw, sh, m, alpha, soft, nullptr);
        EXPECT_EQ(std::memcmp(expected.Data(), drawn.Data(), expected.ByteSize()), 0);
        EXPECT_EQ(std::memcmp(expected.Data(), unclipped.Data(), expected.ByteSize()), 0);
    }
}

// The outline of clear surroundings is tight: a sample just beyond it reads only clear texels, and
// it keeps no limit on a side where visible texels reach the edge (clamped samples read them).
TEST(SpriteRaster, OutlineBoundsTheVisibleTexelsAndOpensAtVisibleEdges)
{
    Surface art(40, 30);
    art.Row(10)[12] = 0xFF000000u;
    art.Row(20)[25] = 0x40201008u;
    raster::SourceShape shape = raster::MeasureShape(art);
    ASSERT_FALSE(shape.Empty);
    for (int k = 0; k < raster::SourceShape::Directions; ++k)
    {
        const double dx = raster::ShapeDirectionX(k), dy = raster::ShapeDirectionY(k);
        const double far = std::max(dx * 12.5 + dy * 10.5, dx * 25.5 + dy * 20.5);
        EXPECT_GE(shape.Reach[k], far + std::abs(dx) + std::abs(dy));
        EXPECT_LE(shape.Reach[k], far + std::abs(dx) + std::abs(dy) + 0.1);
    }

    art.Row(29)[0] = 0x01000000u; // the bottom-left corner shows
    shape = raster::MeasureShape(art);
    for (int k = 0; k < raster::SourceShape::Directions; ++k)
    {
        const double dx = raster::ShapeDirectionX(k), dy = raster::ShapeDirectionY(k);
        EXPECT_EQ(std::isinf(shape.Reach[k]), dx < 0 || dy > 0) << k;
    }

    EXPECT_TRUE(raster::MeasureShape(Surface(16, 16)).Empty);
}
