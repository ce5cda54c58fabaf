#pragma once
// Drawing the app's own pictures with cairo: the rounded-rectangle path every panel, cell and key
// is made of, and painting into a fresh surface that becomes a texture. Everything here is meant
// for pictures made once at start-up, not for per-frame work.
// Any thread, each on a cairo context of its own; a painted texture then follows Texture's rule
// (made on one thread, used on the frame thread once handed over).

#include "platform/render/Sprite.h"
#include "platform/render/Surface.h"
#include "platform/render/Texture2D.h"

#include <cairo.h>
#include <functional>
#include <memory>
#include <numbers>

namespace platform
{
// Adds a closed rounded rectangle as a new sub-path; `r` must not exceed half of `w` or `h`.
inline void RoundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r)
{
    constexpr double Pi = std::numbers::pi;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -Pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, Pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, Pi / 2, Pi);
    cairo_arc(cr, x + r, y + r, r, Pi, 3 * Pi / 2);
    cairo_close_path(cr);
}

// A width x height texture holding what `paint` draws on a transparent surface.
inline std::shared_ptr<Texture2D> PaintTexture(int width, int height,
                                               const std::function<void(cairo_t*)>& paint,
                                               cairo_antialias_t antialias = CAIRO_ANTIALIAS_DEFAULT)
{
    Surface surface(width, height);
    {
        const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.Get()),
                                                                    cairo_destroy);
        cairo_set_antialias(cr.get(), antialias);
        paint(cr.get());
    }
    cairo_surface_flush(surface.Get());
    return Texture2D::FromSurface(surface);
}

// The same as a sprite over the whole texture: centred pivot, one pixel per unit, and `border`
// pixels on every side kept whole when it is nine-sliced.
inline std::shared_ptr<Sprite> PaintSprite(int width, int height, const std::function<void(cairo_t*)>& paint,
                                           float border = 0.0f,
                                           cairo_antialias_t antialias = CAIRO_ANTIALIAS_DEFAULT)
{
    return Sprite::Create(PaintTexture(width, height, paint, antialias),
                          {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)}, {0.5f, 0.5f},
                          1.0f, glm::vec4(border));
}
} // namespace platform
