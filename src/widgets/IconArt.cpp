#include "widgets/IconArt.h"

#include "platform/render/CairoPaint.h"

#include <array>
#include <cairo.h>
#include <cmath>
#include <numbers>

namespace widgets
{
namespace
{
constexpr double Pi = std::numbers::pi;

// The pen every icon is drawn with: white, round ends and joins.
void Stroke(cairo_t* cr, double width)
{
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void FillWhite(cairo_t* cr)
{
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
}

// The two barbs of an arrow whose tip is at (x, y), pointing along `angle`.
void Arrowhead(cairo_t* cr, double x, double y, double angle, double size)
{
    cairo_move_to(cr, x + std::cos(angle + 2.5) * size, y + std::sin(angle + 2.5) * size);
    cairo_line_to(cr, x, y);
    cairo_line_to(cr, x + std::cos(angle - 2.5) * size, y + std::sin(angle - 2.5) * size);
}

// Each painter draws on the 96 px square, y down.

void PaintUndo(cairo_t* cr)
{
    cairo_arc(cr, 52, 54, 24, -Pi * 0.95, Pi * 0.55);
    Stroke(cr, 9);
    Arrowhead(cr, 28, 50, -Pi / 2 - 0.25, 16);
    Stroke(cr, 9);
}

// The undo arrow mirrored: it turns the other way.
void PaintRedo(cairo_t* cr)
{
    cairo_arc_negative(cr, 44, 54, 24, -Pi * 0.05, Pi * 0.45);
    Stroke(cr, 9);
    Arrowhead(cr, 68, 50, -Pi / 2 + 0.25, 16);
    Stroke(cr, 9);
}

// A dashed mirror line between a filled triangle and its outlined reflection.
void PaintFlip(cairo_t* cr)
{
    cairo_move_to(cr, 48, 14);
    cairo_line_to(cr, 48, 82);
    cairo_set_dash(cr, std::array<double, 2>{7, 8}.data(), 2, 0);
    Stroke(cr, 5);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_move_to(cr, 38, 24);
    cairo_line_to(cr, 12, 48);
    cairo_line_to(cr, 38, 72);
    cairo_close_path(cr);
    FillWhite(cr);
    cairo_move_to(cr, 58, 24);
    cairo_line_to(cr, 84, 48);
    cairo_line_to(cr, 58, 72);
    cairo_close_path(cr);
    Stroke(cr, 6);
}

// Two chevrons pointing up: "more room for the picture"; upside down they point back.
void PaintFullscreen(cairo_t* cr)
{
    cairo_move_to(cr, 22, 50);
    cairo_line_to(cr, 48, 26);
    cairo_line_to(cr, 74, 50);
    cairo_move_to(cr, 22, 74);
    cairo_line_to(cr, 48, 50);
    cairo_line_to(cr, 74, 74);
    Stroke(cr, 9);
}

// A circle struck through.
void PaintRemove(cairo_t* cr)
{
    cairo_arc(cr, 48, 48, 30, 0, 2 * Pi);
    Stroke(cr, 8);
    cairo_move_to(cr, 27, 69);
    cairo_line_to(cr, 69, 27);
    Stroke(cr, 8);
}

// A floppy disk: the case, its shutter and its hub.
void PaintSave(cairo_t* cr)
{
    platform::RoundedRectPath(cr, 18, 18, 60, 60, 8);
    Stroke(cr, 7);
    cairo_rectangle(cr, 32, 18, 30, 18);
    FillWhite(cr);
    cairo_arc(cr, 48, 58, 9, 0, 2 * Pi);
    Stroke(cr, 6);
}

// A camera: the body, the lens and the viewfinder on top.
void PaintPhoto(cairo_t* cr)
{
    platform::RoundedRectPath(cr, 12, 28, 72, 50, 9);
    Stroke(cr, 7);
    cairo_arc(cr, 48, 53, 14, 0, 2 * Pi);
    Stroke(cr, 7);
    cairo_rectangle(cr, 34, 18, 28, 10);
    FillWhite(cr);
}

// An arrow rising out of an open box.
void PaintShare(cairo_t* cr)
{
    cairo_move_to(cr, 48, 60);
    cairo_line_to(cr, 48, 14);
    Stroke(cr, 8);
    Arrowhead(cr, 48, 14, -Pi / 2, 18);
    Stroke(cr, 8);
    cairo_move_to(cr, 30, 42);
    cairo_line_to(cr, 18, 42);
    cairo_line_to(cr, 18, 82);
    cairo_line_to(cr, 78, 82);
    cairo_line_to(cr, 78, 42);
    cairo_line_to(cr, 66, 42);
    Stroke(cr, 7);
}

// A die showing five.
void PaintDice(cairo_t* cr)
{
    platform::RoundedRectPath(cr, 16, 16, 64, 64, 14);
    Stroke(cr, 7);
    constexpr std::array<std::array<double, 2>, 5> pips{{{34, 34}, {62, 34}, {48, 48}, {34, 62}, {62, 62}}};
    for (const auto& pip : pips)
    {
        cairo_new_sub_path(cr);
        cairo_arc(cr, pip[0], pip[1], 6, 0, 2 * Pi);
    }
    FillWhite(cr);
}

// A padlock; the shackle of the open one swings up and to the right.
void PaintLock(cairo_t* cr, bool closed)
{
    if (closed)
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
    FillWhite(cr);
}

// Two overlapping cards; the filled one is the piece, in front of the outline or behind it.
void PaintMove(cairo_t* cr, bool front)
{
    auto card = [cr](double x, double y) { platform::RoundedRectPath(cr, x, y, 44, 44, 7); };
    if (front)
    {
        card(18, 18);
        Stroke(cr, 6);
        card(36, 36);
        FillWhite(cr);
        return;
    }
    card(18, 18);
    FillWhite(cr);
    // The front card's outline cuts the filled card behind it out of the picture.
    card(36, 36);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill_preserve(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    Stroke(cr, 6);
}

// A coat hanger: the way back to dressing.
void PaintDress(cairo_t* cr)
{
    cairo_arc(cr, 48, 24, 9, -Pi, Pi * 0.35);
    cairo_line_to(cr, 48, 40);
    cairo_line_to(cr, 12, 70);
    cairo_line_to(cr, 84, 70);
    cairo_line_to(cr, 48, 40);
    Stroke(cr, 7);
}

// A bin: the lid with its handle, the tapering body and two ribs.
void PaintTrash(cairo_t* cr)
{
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
}

void PaintIcon(cairo_t* cr, Icon icon)
{
    switch (icon)
    {
    case Icon::Undo:
        return PaintUndo(cr);
    case Icon::Redo:
        return PaintRedo(cr);
    case Icon::Flip:
        return PaintFlip(cr);
    case Icon::Fullscreen:
        return PaintFullscreen(cr);
    case Icon::Remove:
        return PaintRemove(cr);
    case Icon::Save:
        return PaintSave(cr);
    case Icon::Photo:
        return PaintPhoto(cr);
    case Icon::Share:
        return PaintShare(cr);
    case Icon::Dice:
        return PaintDice(cr);
    case Icon::Lock:
        return PaintLock(cr, true);
    case Icon::Unlock:
        return PaintLock(cr, false);
    case Icon::MoveFront:
        return PaintMove(cr, true);
    case Icon::MoveBack:
        return PaintMove(cr, false);
    case Icon::Dress:
        return PaintDress(cr);
    case Icon::Trash:
        return PaintTrash(cr);
    case Icon::Count:
        return;
    }
}
} // namespace

std::shared_ptr<platform::Sprite> IconSprite(Icon icon)
{
    static std::array<std::shared_ptr<platform::Sprite>, static_cast<size_t>(Icon::Count)> sprites;
    auto& sprite = sprites[static_cast<size_t>(icon)];
    if (!sprite)
        // Drawn with the finest antialiasing, as all the controls' art: made once, scaled a lot.
        sprite = platform::PaintSprite(
            96, 96, [icon](cairo_t* cr) { PaintIcon(cr, icon); }, 0.0f, CAIRO_ANTIALIAS_BEST);
    return sprite;
}
} // namespace widgets
