/*
 * Paints the UI's pictures with cairo paths, in pixels with y running down. Each sprite function
 * paints while initialising a function-local static, so its first call does the drawing and later
 * calls share the result. TutorialPicture keeps no such static and paints again on every call, so
 * a caller that needs a page for long should hold on to it. The sprites are white and vary only in
 * alpha, while the tutorial pages carry their final colours.
 */
#include "widgets/OverlayArt.h"

#include "platform/render/CairoPaint.h"

#include <cairo.h>
#include <cmath>
#include <functional>
#include <numbers>

namespace widgets
{
namespace
{
constexpr double Pi = std::numbers::pi;

// Drawn with the finest antialiasing: each picture is made once and scaled a lot.
std::shared_ptr<platform::Texture2D> Draw(int width, int height, const std::function<void(cairo_t*)>& paint)
{
    return platform::PaintTexture(width, height, paint, CAIRO_ANTIALIAS_BEST);
}

// A `border` of 0 makes a plain sprite; a larger one sets the nine-slice margin, in pixels, on the
// sides of the picture.
std::shared_ptr<platform::Sprite> DrawSprite(int width, int height,
                                             const std::function<void(cairo_t*)>& paint, float border = 0.0f)
{
    return platform::PaintSprite(width, height, paint, border, CAIRO_ANTIALIAS_BEST);
}
} // namespace

std::shared_ptr<platform::Sprite> RoundedRect()
{
    static const std::shared_ptr<platform::Sprite> sprite = []
    {
        // The size is 2 * 24 + 4 = 52, so a border equal to the radius leaves a 4-pixel middle to
        // stretch. A border smaller than the radius would let part of the corner curve stretch
        // too.
        constexpr int Radius = 24, Size = 2 * Radius + 4;
        return DrawSprite(
            Size, Size,
            [](cairo_t* cr)
            {
                platform::RoundedRectPath(cr, 0, 0, Size, Size, Radius);
                cairo_set_source_rgba(cr, 1, 1, 1, 1);
                cairo_fill(cr);
            },
            float(Radius));
    }();
    return sprite;
}

std::shared_ptr<platform::Sprite> SpinnerDots()
{
    static const std::shared_ptr<platform::Sprite> sprite = []
    {
        constexpr int Size = 96;
        return DrawSprite(Size, Size,
                          [](cairo_t* cr)
                          {
                              for (int i = 0; i < 12; ++i)
                              {
                                  // Twelve steps of 30 degrees go once round, clockwise because y
                                  // runs down.
                                  const double angle = i * Pi / 6;
                                  const double cx = Size / 2.0 + std::cos(angle) * 36,
                                               cy = Size / 2.0 + std::sin(angle) * 36;
                                  // The last dot has a radius of 4 + 11 * 0.35 = 7.85 and reaches
                                  // 43.85 from the centre, inside the 48 available.
                                  cairo_arc(cr, cx, cy, 4.0 + i * 0.35, 0, 2 * Pi);
                                  // Alpha climbs from 0.15 at the first dot to 1 at the last.
                                  // Those two are neighbours on the ring, and the sharp step
                                  // between them makes the turning visible.
                                  cairo_set_source_rgba(cr, 1, 1, 1, 0.15 + 0.85 * i / 11.0);
                                  cairo_fill(cr);
                              }
                          });
    }();
    return sprite;
}

std::shared_ptr<platform::Sprite> SoundIcon(bool on)
{
    // Both pictures share the loudspeaker body and differ only in what is stroked to its right.
    auto draw = [](bool withWaves)
    {
        return DrawSprite(64, 64,
                          [withWaves](cairo_t* cr)
                          {
                              cairo_set_source_rgba(cr, 1, 1, 1, 1);
                              cairo_move_to(cr, 8, 24);
                              cairo_line_to(cr, 20, 24);
                              cairo_line_to(cr, 34, 10);
                              cairo_line_to(cr, 34, 54);
                              cairo_line_to(cr, 20, 40);
                              cairo_line_to(cr, 8, 40);
                              cairo_close_path(cr);
                              cairo_fill(cr);
                              cairo_set_line_width(cr, 5);
                              cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                              if (withWaves)
                              {
                                  cairo_arc(cr, 34, 32, 12, -Pi / 4, Pi / 4);
                                  // Stroking here clears the path. Otherwise the next arc would be
                                  // joined to the end of this one by a straight line.
                                  cairo_stroke(cr);
                                  cairo_arc(cr, 34, 32, 22, -Pi / 4, Pi / 4);
                              }
                              else
                              {
                                  cairo_move_to(cr, 42, 22);
                                  cairo_line_to(cr, 58, 42);
                                  cairo_move_to(cr, 58, 22);
                                  cairo_line_to(cr, 42, 42);
                              }
                              // Finishes either the outer wave or both lines of the cross.
                              cairo_stroke(cr);
                          });
    };
    // The first call paints both pictures, whichever one it asks for, so switching the sound later
    // draws nothing. The order must match the index below: off first, then on.
    static const std::shared_ptr<platform::Sprite> sprites[2] = {draw(false), draw(true)};
    return sprites[on ? 1 : 0];
}

std::shared_ptr<platform::Sprite> Gear()
{
    static const std::shared_ptr<platform::Sprite> sprite = []
    {
        constexpr int Size = 64;
        return DrawSprite(Size, Size,
                          [](cairo_t* cr)
                          {
                              const double c = Size / 2.0;
                              constexpr int Teeth = 8;
                              for (int i = 0; i < 2 * Teeth; ++i)
                              {
                                  // Alternate outer and inner radii, each held for a short arc, trace the
                                  // teeth.
                                  const double radius = (i % 2 == 0) ? 28.0 : 21.0;
                                  const double a0 = i * Pi / Teeth, a1 = (i + 1) * Pi / Teeth;
                                  // Each of the 16 arcs covers 22.5 degrees less 0.06 radians at
                                  // either end. cairo joins an arc to the current point with a
                                  // straight line, so these gaps become the sloping sides of the
                                  // teeth.
                                  cairo_arc(cr, c, c, radius, a0 + 0.06, a1 - 0.06);
                              }
                              cairo_close_path(cr);
                              // Without a new sub-path a line would run from the last tooth to the
                              // hole.
                              cairo_new_sub_path(cr);
                              // The hole runs against the direction of the outline, so under
                              // cairo's default winding rule the two cancel and the middle stays
                              // empty. Drawn the same way round, it would be filled in.
                              cairo_arc_negative(cr, c, c, 9.0, 2 * Pi, 0);
                              cairo_set_source_rgba(cr, 1, 1, 1, 1);
                              cairo_fill(cr);
                          });
    }();
    return sprite;
}

// Pages 0 and 1 have their own scenes; any other number gets the save slots.
std::shared_ptr<platform::Texture2D> TutorialPicture(int page)
{
    constexpr int W = 360, H = 220;
    return Draw(
        W, H,
        [page](cairo_t* cr)
        {
            // A soft paper backdrop shared by every page.
            platform::RoundedRectPath(cr, 0, 0, W, H, 18);
            cairo_set_source_rgb(cr, 0.96, 0.93, 0.88);
            cairo_fill(cr);
            // `scale` shrinks heights and widths but not `x`, and heights are measured from the
            // top edge, so a smaller doll also stands higher. At 1.0 the legs end at y 196, at
            // 0.45 near 88.
            auto figure = [cr](double x, double scale, double r, double g, double b)
            {
                // A simple paper doll: head, dress, legs.
                cairo_set_line_width(cr, 3);
                cairo_arc(cr, x, 62 * scale, 22 * scale, 0, 2 * Pi);
                cairo_set_source_rgb(cr, 0.99, 0.86, 0.74);
                // Keeps the path so that the outline below follows the same shape.
                cairo_fill_preserve(cr);
                cairo_set_source_rgb(cr, 0.25, 0.18, 0.16);
                cairo_stroke(cr);
                cairo_move_to(cr, x - 12 * scale, 88 * scale);
                cairo_line_to(cr, x + 12 * scale, 88 * scale);
                cairo_line_to(cr, x + 34 * scale, 160 * scale);
                cairo_line_to(cr, x - 34 * scale, 160 * scale);
                cairo_close_path(cr);
                cairo_set_source_rgb(cr, r, g, b);
                cairo_fill_preserve(cr);
                cairo_set_source_rgb(cr, 0.25, 0.18, 0.16);
                cairo_stroke(cr);
                // The legs reuse the dark outline colour still set from the dress.
                cairo_set_line_width(cr, 6 * scale);
                cairo_move_to(cr, x - 12 * scale, 160 * scale);
                cairo_line_to(cr, x - 12 * scale, 196 * scale);
                cairo_move_to(cr, x + 12 * scale, 160 * scale);
                cairo_line_to(cr, x + 12 * scale, 196 * scale);
                cairo_stroke(cr);
            };
            if (page == 0)
            {
                figure(120, 1.0, 0.93, 0.45, 0.55);
                // A row of clothes to pick from, the chosen one highlighted.
                for (int i = 0; i < 3; ++i)
                {
                    // The cards start at y 30, 90 and 150, so the last ends at 198, within the
                    // height of 220.
                    platform::RoundedRectPath(cr, 220, 30 + i * 60, 110, 48, 10);
                    cairo_set_source_rgb(cr, i == 1 ? 0.98 : 1.0, i == 1 ? 0.80 : 1.0, i == 1 ? 0.55 : 1.0);
                    cairo_fill(cr);
                    cairo_move_to(cr, 260, 40 + i * 60);
                    cairo_line_to(cr, 290, 40 + i * 60);
                    cairo_line_to(cr, 300, 70 + i * 60);
                    cairo_line_to(cr, 250, 70 + i * 60);
                    cairo_close_path(cr);
                    // The middle shade equals the dress colour given to the doll above, so she
                    // wears the highlighted choice.
                    const double shades[3][3] = {{0.40, 0.62, 0.90}, {0.93, 0.45, 0.55}, {0.55, 0.80, 0.50}};
                    cairo_set_source_rgb(cr, shades[i][0], shades[i][1], shades[i][2]);
                    cairo_fill(cr);
                }
            }
            else if (page == 1)
            {
                figure(110, 0.95, 0.40, 0.62, 0.90);
                figure(230, 0.95, 0.93, 0.45, 0.55);
                // A speech bubble over the pair.
                platform::RoundedRectPath(cr, 250, 14, 96, 46, 20);
                cairo_set_source_rgb(cr, 1, 1, 1);
                cairo_fill(cr);
                // The tail starts at y 56, inside the bubble that ends at 60, so the two white
                // shapes merge without a seam. The fill closes the triangle itself.
                cairo_move_to(cr, 262, 56);
                cairo_line_to(cr, 250, 76);
                cairo_line_to(cr, 282, 58);
                cairo_fill(cr);
            }
            else
            {
                // A grid of save slots, one filled.
                for (int row = 0; row < 2; ++row)
                    for (int col = 0; col < 4; ++col)
                    {
                        // The last column ends at 28 + 240 + 66 = 334 and the last row at 24 + 96
                        // + 84 = 204, which leaves a margin inside the 360 by 220 page.
                        platform::RoundedRectPath(cr, 28 + col * 80, 24 + row * 96, 66, 84, 10);
                        const bool filled = row == 0 && col == 1;
                        cairo_set_source_rgb(cr, filled ? 0.99 : 1.0, filled ? 0.86 : 1.0,
                                             filled ? 0.74 : 1.0);
                        cairo_fill(cr);
                    }
                // The filled slot spans x 108 to 174, so 141 is its middle. Moving the slot means
                // moving this number too.
                figure(141, 0.45, 0.55, 0.80, 0.50);
            }
        });
}
} // namespace widgets
