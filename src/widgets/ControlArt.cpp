/*
 * Paints the widgets' cells, rings, markers and icons with cairo. Each public function makes its
 * sprite on the first request, keeps it in a static and hands out that same shared sprite
 * afterwards, so a change made to it shows wherever it is used. The painting goes through Draw,
 * except in SelectionFrame, which creates its sprite directly. Within a painter, cairo_fill and
 * cairo_stroke use up the current path while their _preserve forms keep it for another pass, and
 * the order of the steps depends on that.
 */
#include "widgets/ControlArt.h"

#include "platform/render/CairoPaint.h"

#include <array>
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
    // Two corners of 22 px plus 8 px between them make 52 px. The radius is also passed as the
    // sprite's border, so the rounded corners lie wholly inside it.
    constexpr int Radius = 22, Size = 2 * Radius + 8;
    return Draw(
        Size, Size,
        [on](cairo_t* cr)
        {
            const double line = on ? 5.0 : 2.0;
            // A stroke is centred on its path, so the path is inset by half the line width to keep
            // the outline inside the image. With the 5 px line it runs from 2.5 to 49.5 with
            // radius 19.5, and the outer edge still spans 0 to 52 with radius 22, the same as with
            // the 2 px line.
            platform::RoundedRectPath(cr, line / 2, line / 2, Size - line, Size - line, Radius - line / 2);
            if (on)
                cairo_set_source_rgba(cr, 1.0, 0.94, 0.91, 1.0);
            else
                cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 1.0);
            // The fill keeps the path so that the outline can follow it and cover the edge of the
            // fill.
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
                    // The selected ring covers radii 39.5 to 46.5 and the plain one 40 to 42, so
                    // both fit within the 48 px from centre to edge.
                    cairo_arc(cr, Size / 2.0, Size / 2.0, on ? 43.0 : 41.0, 0, 2 * Pi);
                    cairo_set_line_width(cr, on ? 7.0 : 2.0);
                    if (on)
                        cairo_set_source_rgba(cr, AccentR, AccentG, AccentB, 1.0);
                    else
                        cairo_set_source_rgba(cr, 0.80, 0.76, 0.73, 1.0);
                    cairo_stroke(cr);
                });
}

// Strokes the pending path in opaque white with round caps and joins, then leaves the path empty,
// so the next shape starts fresh. The caps reach half the width beyond each open end.
void Stroke(cairo_t* cr, double width)
{
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Adds an open arrowhead to the path with its tip at (x, y), pointing along `angle`; the caller
// strokes it. The barbs are `size` long and lie 2.5 radians (about 143 degrees) to either side of
// the direction, so they slant backwards. For the share arrow, tip (48, 14), pointing up with size
// 18, they end near (58.8, 28.4) and (37.2, 28.4).
void Arrowhead(cairo_t* cr, double x, double y, double angle, double size)
{
    cairo_move_to(cr, x + std::cos(angle + 2.5) * size, y + std::sin(angle + 2.5) * size);
    cairo_line_to(cr, x, y);
    cairo_line_to(cr, x + std::cos(angle - 2.5) * size, y + std::sin(angle - 2.5) * size);
}

// Icons are drawn on a 96 px square, y down.
void PaintIcon(cairo_t* cr, Icon icon)
{
    switch (icon)
    {
    case Icon::Undo:
        // Three quarters of a circle, from the left over the top and round to the bottom. It
        // starts near (28.3, 50.2), which is where the arrowhead is placed.
        cairo_arc(cr, 52, 54, 24, -Pi * 0.95, Pi * 0.55);
        Stroke(cr, 9);
        Arrowhead(cr, 28, 50, -Pi / 2 - 0.25, 16);
        Stroke(cr, 9);
        break;
    // The x positions mirror about 48: centre 52 becomes 44 and tip 28 becomes 68. The negative
    // arc goes through decreasing angles, which gives the same 270 degree sweep the other way
    // round; a plain cairo_arc would draw only the missing quarter.
    case Icon::Redo:
        // The undo arrow mirrored: it turns the other way.
        cairo_arc_negative(cr, 44, 54, 24, -Pi * 0.05, Pi * 0.45);
        Stroke(cr, 9);
        Arrowhead(cr, 68, 50, -Pi / 2 + 0.25, 16);
        Stroke(cr, 9);
        break;
    case Icon::Flip:
        cairo_move_to(cr, 48, 14);
        cairo_line_to(cr, 48, 82);
        // The round caps of the 5 px stroke lengthen each 7 px dash to 12 px and narrow each 8 px
        // gap to 3 px. Cairo copies the dash array, so a temporary is enough.
        cairo_set_dash(cr, std::array<double, 2>{7, 8}.data(), 2, 0);
        Stroke(cr, 5);
        // Back to solid lines, or the outlined triangle below would be dashed too.
        cairo_set_dash(cr, nullptr, 0, 0);
        cairo_move_to(cr, 38, 24);
        cairo_line_to(cr, 12, 48);
        cairo_line_to(cr, 38, 72);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
        cairo_move_to(cr, 58, 24);
        cairo_line_to(cr, 84, 48);
        cairo_line_to(cr, 58, 72);
        cairo_close_path(cr);
        Stroke(cr, 6);
        break;
    case Icon::Fullscreen:
        // Two chevrons pointing up: "more room for the picture"; upside down they point back.
        cairo_move_to(cr, 22, 50);
        cairo_line_to(cr, 48, 26);
        cairo_line_to(cr, 74, 50);
        // The second chevron is the first moved down by 24 px; starting it with a move keeps the
        // two apart within one stroke.
        cairo_move_to(cr, 22, 74);
        cairo_line_to(cr, 48, 50);
        cairo_line_to(cr, 74, 74);
        Stroke(cr, 9);
        break;
    case Icon::Remove:
        cairo_arc(cr, 48, 48, 30, 0, 2 * Pi);
        Stroke(cr, 8);
        // Both ends of the bar lie about 29.7 px from the centre, so they meet the ring of radius
        // 30.
        cairo_move_to(cr, 27, 69);
        cairo_line_to(cr, 69, 27);
        Stroke(cr, 8);
        break;
    case Icon::Save:
        platform::RoundedRectPath(cr, 18, 18, 60, 60, 8);
        Stroke(cr, 7);
        cairo_rectangle(cr, 32, 18, 30, 18);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
        cairo_arc(cr, 48, 58, 9, 0, 2 * Pi);
        Stroke(cr, 6);
        break;
    case Icon::Photo:
        platform::RoundedRectPath(cr, 12, 28, 72, 50, 9);
        Stroke(cr, 7);
        cairo_arc(cr, 48, 53, 14, 0, 2 * Pi);
        Stroke(cr, 7);
        // The filled bump ends at y 28, on the top edge of the camera body.
        cairo_rectangle(cr, 34, 18, 28, 10);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
        break;
    case Icon::Share:
        cairo_move_to(cr, 48, 60);
        cairo_line_to(cr, 48, 14);
        Stroke(cr, 8);
        Arrowhead(cr, 48, 14, -Pi / 2, 18);
        Stroke(cr, 8);
        // The tray's outline stops at x 30 and 66 along the top, leaving an opening for the
        // arrow's shaft at x 48.
        cairo_move_to(cr, 30, 42);
        cairo_line_to(cr, 18, 42);
        cairo_line_to(cr, 18, 82);
        cairo_line_to(cr, 78, 82);
        cairo_line_to(cr, 78, 42);
        cairo_line_to(cr, 66, 42);
        Stroke(cr, 7);
        break;
    case Icon::Dice:
    {
        platform::RoundedRectPath(cr, 16, 16, 64, 64, 14);
        Stroke(cr, 7);
        constexpr std::array<std::array<double, 2>, 5> pips{
            {{34, 34}, {62, 34}, {48, 48}, {34, 62}, {62, 62}}};
        for (const auto& pip : pips)
        {
            // Without a new sub-path, cairo_arc would join each pip to the end of the previous one
            // with a line, and the single fill below would paint the areas between them.
            cairo_new_sub_path(cr);
            cairo_arc(cr, pip[0], pip[1], 6, 0, 2 * Pi);
        }
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
        break;
    }
    // Both shackles are half circles of radius 18, the open one 10 px higher. The closed one's
    // legs reach y 46, just inside the body that starts at 44; the open one's right leg stops at y
    // 30, clear of it.
    case Icon::Lock:
    case Icon::Unlock:
    {
        // The shackle of the open lock swings up and to the right.
        if (icon == Icon::Lock)
        {
            cairo_move_to(cr, 30, 46);
            cairo_line_to(cr, 30, 34);
            cairo_arc(cr, 48, 34, 18, Pi, 2 * Pi);
            cairo_line_to(cr, 66, 46);
        }
        else
        {
            cairo_move_to(cr, 30, 46);
            cairo_line_to(cr, 30, 24);
            cairo_arc(cr, 48, 24, 18, Pi, 2 * Pi);
            cairo_line_to(cr, 66, 30);
        }
        Stroke(cr, 9);
        platform::RoundedRectPath(cr, 18, 44, 60, 42, 9);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
        break;
    }
    case Icon::MoveFront:
    case Icon::MoveBack:
    {
        // Two overlapping cards; the filled one is the piece, in front or behind the outline.
        const bool front = icon == Icon::MoveFront;
        auto card = [cr](double x, double y) { platform::RoundedRectPath(cr, x, y, 44, 44, 7); };
        // The cards span 18 to 62 and 36 to 80, so they overlap from 36 to 62. Here the filled
        // card comes last and covers the outline's corner.
        if (front)
        {
            card(18, 18);
            Stroke(cr, 6);
            card(36, 36);
            cairo_set_source_rgba(cr, 1, 1, 1, 1);
            cairo_fill(cr);
        }
        else
        {
            card(18, 18);
            cairo_set_source_rgba(cr, 1, 1, 1, 1);
            cairo_fill(cr);
            card(36, 36);
            cairo_set_source_rgba(cr, 0, 0, 0, 0);
            // Both cards are white, so the outlined one first erases what lies inside it, or the
            // filled card would show through. CLEAR ignores the source colour. The operator must
            // return to OVER before the stroke, which would otherwise erase as well.
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_fill_preserve(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            Stroke(cr, 6);
        }
        break;
    }
    // One continuous line: the hook's arc runs on to the neck at (48, 40), and the triangle
    // returns to that point.
    case Icon::Dress:
        // A coat hanger: the way back to dressing.
        cairo_arc(cr, 48, 24, 9, -Pi, Pi * 0.35);
        cairo_line_to(cr, 48, 40);
        cairo_line_to(cr, 12, 70);
        cairo_line_to(cr, 84, 70);
        cairo_line_to(cr, 48, 40);
        Stroke(cr, 7);
        break;
    case Icon::Trash:
        cairo_move_to(cr, 18, 28);
        cairo_line_to(cr, 78, 28);
        Stroke(cr, 7);
        cairo_rectangle(cr, 38, 16, 20, 10);
        Stroke(cr, 6);
        cairo_move_to(cr, 26, 36);
        cairo_line_to(cr, 31, 82);
        cairo_line_to(cr, 65, 82);
        cairo_line_to(cr, 70, 36);
        Stroke(cr, 7);
        cairo_move_to(cr, 41, 44);
        cairo_line_to(cr, 42, 72);
        cairo_move_to(cr, 55, 44);
        cairo_line_to(cr, 54, 72);
        Stroke(cr, 5);
        break;
    // Serves as the size of the sprite table in IconSprite and has no picture.
    case Icon::Count:
        break;
    }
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
                 // Painted back to front: the rearmost card at (18, 6) comes first at 76%
                 // brightness, and the front one at (6, 18) last at full brightness, so each card
                 // overlaps the one behind it.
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
                                            // Ten points, 36 degrees apart, alternate between the
                                            // outer and inner radius and make a five-pointed star.
                                            // Point 0 is the top tip at (24, 4); point 1 is an
                                            // inner corner near (29.6, 17.3).
                                            const double r = (i % 2 == 0) ? 21.0 : 9.5;
                                            const double a = -Pi / 2 + i * Pi / 5;
                                            const double x = 24 + std::cos(a) * r, y = 25 + std::sin(a) * r;
                                            i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
                                        }
                                        cairo_close_path(cr);
                                        cairo_set_source_rgba(cr, 1.0, 0.74, 0.18, 1);
                                        cairo_fill_preserve(cr);
                                        cairo_set_source_rgba(cr, 1, 1, 1, 1);
                                        cairo_set_line_width(cr, 3);
                                        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                                        cairo_stroke(cr);
                                    });
    return sprite;
}

std::shared_ptr<platform::Sprite> SelectionFrame()
{
    constexpr int Size = 48;
    constexpr float Border = 20.0f;
    static const auto sprite =
        platform::Sprite::Create(platform::PaintTexture(
                                     Size, Size,
                                     [](cairo_t* cr)
                                     {
                                         // The 8 px stroke reaches the image's edges and has an
                                         // outer corner radius of 18, which fits inside the 20 px
                                         // border. The middle stays transparent.
                                         platform::RoundedRectPath(cr, 4, 4, Size - 8, Size - 8, 14);
                                         cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
                                         cairo_set_line_width(cr, 8);
                                         // The path is kept for the accent line, which is half as
                                         // wide and leaves 2 px of white showing on either side.
                                         cairo_stroke_preserve(cr);
                                         cairo_set_source_rgba(cr, AccentR, AccentG, AccentB, 1.0);
                                         cairo_set_line_width(cr, 4);
                                         cairo_stroke(cr);
                                     },
                                     CAIRO_ANTIALIAS_BEST),
                                 platform::Rect(0, 0, Size, Size), {0.0f, 1.0f}, 1.0f, glm::vec4(Border));
    return sprite;
}

std::shared_ptr<platform::Sprite> IconSprite(Icon icon)
{
    static std::array<std::shared_ptr<platform::Sprite>, static_cast<size_t>(Icon::Count)> sprites;
    // `icon` must be below Icon::Count, as it indexes the table directly. Each icon is painted
    // only when first requested, and its slot then keeps the sprite alive.
    auto& sprite = sprites[static_cast<size_t>(icon)];
    if (!sprite)
        sprite = Draw(96, 96, [icon](cairo_t* cr) { PaintIcon(cr, icon); });
    return sprite;
}
} // namespace widgets
