/*
 * Paints the control pictures with cairo and shares them. Each public function keeps its sprite in
 * a local static: the first call paints it, later calls return the same sprite, and it stays alive
 * until the program ends. Since every user gets the same object, a change made to one sprite would
 * show everywhere. Cell and Ring each paint both states of a pair, which differ in line width and
 * colour.
 */
#include "widgets/ControlArt.h"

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

// The accent of selections, the same coral as the dialogs' accept button.
constexpr double AccentR = 0.95, AccentG = 0.52, AccentB = 0.45;

// The controls' art is drawn with the finest antialiasing: it is made once and scaled a lot.
std::shared_ptr<platform::Sprite> Draw(int width, int height, const std::function<void(cairo_t*)>& paint,
                                       float border = 0.0f)
{
    return platform::PaintSprite(width, height, paint, border, CAIRO_ANTIALIAS_BEST);
}

std::shared_ptr<platform::Sprite> Cell(bool on)
{
    // The radius doubles as the nine-slice border. The size is 2 * 22 + 8 = 52, so 8 pixels are
    // left between the borders to stretch while the corners keep their shape.
    constexpr int Radius = 22, Size = 2 * Radius + 8;
    return Draw(
        Size, Size,
        [on](cairo_t* cr)
        {
            const double line = on ? 5.0 : 2.0;
            // Cairo centres a stroke on its path, so the path is inset by half the line to keep
            // the stroke inside the picture. For the on state the line is 5: the path starts at
            // 2.5 and is 47 wide, and the stroke's outer edge runs from 0 to 52. Taking the same
            // half off the radius keeps the outer corner at 22, within the border.
            platform::RoundedRectPath(cr, line / 2, line / 2, Size - line, Size - line, Radius - line / 2);
            if (on)
                cairo_set_source_rgba(cr, 1.0, 0.94, 0.91, 1.0);
            else
                cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 1.0);
            // Filling must keep the path, because the stroke below uses it again and covers the
            // edge of the fill.
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, line);
            if (on)
                cairo_set_source_rgba(cr, AccentR, AccentG, AccentB, 1.0);
            else
                cairo_set_source_rgba(cr, 0.86, 0.82, 0.79, 1.0);
            cairo_stroke(cr);
        },
        float(Radius));
}

std::shared_ptr<platform::Sprite> Ring(bool on)
{
    constexpr int Size = 96;
    return Draw(Size, Size,
                [on](cairo_t* cr)
                {
                    // The radius leaves room for half the line: the on ring reaches 43 + 3.5 =
                    // 46.5 and the off ring 41 + 1 = 42, both within the 48 from centre to edge.
                    cairo_arc(cr, Size / 2.0, Size / 2.0, on ? 43.0 : 41.0, 0, 2 * Pi);
                    cairo_set_line_width(cr, on ? 7.0 : 2.0);
                    if (on)
                        cairo_set_source_rgba(cr, AccentR, AccentG, AccentB, 1.0);
                    else
                        cairo_set_source_rgba(cr, 0.80, 0.76, 0.73, 1.0);
                    cairo_stroke(cr);
                });
}

} // namespace

std::shared_ptr<platform::Sprite> CellOff()
{
    static const auto sprite = Cell(false);
    return sprite;
}

std::shared_ptr<platform::Sprite> CellOn()
{
    static const auto sprite = Cell(true);
    return sprite;
}

std::shared_ptr<platform::Sprite> Disc()
{
    static const auto sprite = Draw(96, 96,
                                    [](cairo_t* cr)
                                    {
                                        cairo_arc(cr, 48, 48, 46, 0, 2 * Pi);
                                        // White leaves a tint colour unchanged.
                                        cairo_set_source_rgba(cr, 1, 1, 1, 1);
                                        cairo_fill(cr);
                                    });
    return sprite;
}

std::shared_ptr<platform::Sprite> RingOff()
{
    static const auto sprite = Ring(false);
    return sprite;
}

std::shared_ptr<platform::Sprite> RingOn()
{
    static const auto sprite = Ring(true);
    return sprite;
}

std::shared_ptr<platform::Sprite> VariantMarker()
{
    static const auto sprite =
        Draw(48, 48,
             [](cairo_t* cr)
             {
                 // Counts down so that the front card is painted last and covers the others. The
                 // back card (i = 2) sits at (18, 6) with shade 0.76, the front one (i = 0) at (6,
                 // 18) with full colour.
                 for (int i = 2; i >= 0; --i)
                 {
                     platform::RoundedRectPath(cr, 6 + i * 6, 18 - i * 6, 24, 24, 5);
                     const double shade = 1.0 - i * 0.12;
                     cairo_set_source_rgba(cr, 0.55 * shade, 0.62 * shade, 0.90 * shade, 1);
                     cairo_fill_preserve(cr);
                     cairo_set_source_rgba(cr, 1, 1, 1, 1);
                     cairo_set_line_width(cr, 2.5);
                     cairo_stroke(cr);
                 }
             });
    return sprite;
}

std::shared_ptr<platform::Sprite> NewMarker()
{
    static const auto sprite = Draw(48, 48,
                                    [](cairo_t* cr)
                                    {
                                        for (int i = 0; i < 10; ++i)
                                        {
                                            // Even points lie on the outer radius and odd ones on
                                            // the inner, so ten points make five spikes.
                                            const double r = (i % 2 == 0) ? 21.0 : 9.5;
                                            // Starts straight up, as cairo's y grows downwards,
                                            // and turns 36 degrees per point: i = 0 lands on (24,
                                            // 4), i = 5 on (24, 34.5).
                                            const double a = -Pi / 2 + i * Pi / 5;
                                            const double x = 24 + std::cos(a) * r, y = 25 + std::sin(a) * r;
                                            i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
                                        }
                                        cairo_close_path(cr);
                                        cairo_set_source_rgba(cr, 1.0, 0.74, 0.18, 1);
                                        cairo_fill_preserve(cr);
                                        cairo_set_source_rgba(cr, 1, 1, 1, 1);
                                        cairo_set_line_width(cr, 3);
                                        // Round joins stop the white edge 1.5 pixels beyond each
                                        // tip; cairo's default mitred joins would reach further
                                        // and nearly touch the top of the picture.
                                        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                                        cairo_stroke(cr);
                                    });
    return sprite;
}

std::shared_ptr<platform::Sprite> SelectionFrame()
{
    constexpr int Size = 48;
    constexpr float Border = 20.0f;
    // Draw takes neither a pivot nor a scale, so this sprite is created directly. The border of 20
    // leaves 8 pixels to stretch and holds the whole corner curve, which ends at 4 + 14 = 18.
    static const auto sprite =
        platform::Sprite::Create(platform::PaintTexture(
                                     Size, Size,
                                     [](cairo_t* cr)
                                     {
                                         platform::RoundedRectPath(cr, 4, 4, Size - 8, Size - 8, 14);
                                         // The wide white line has to come first: the accent line,
                                         // half as wide on the same path, then leaves 2 pixels of
                                         // white on both sides.
                                         cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
                                         cairo_set_line_width(cr, 8);
                                         cairo_stroke_preserve(cr);
                                         cairo_set_source_rgba(cr, AccentR, AccentG, AccentB, 1.0);
                                         cairo_set_line_width(cr, 4);
                                         cairo_stroke(cr);
                                     },
                                     CAIRO_ANTIALIAS_BEST),
                                 platform::Rect(0, 0, Size, Size), {0.0f, 1.0f}, 1.0f, glm::vec4(Border));
    return sprite;
}

} // namespace widgets
