/*
 * Holds the colour and tint whose product is drawn, skips the dirty mark when a setter gets the
 * value already held, and supplies the defaults: hits accepted, nothing drawn.
 */
#include "platform/ui/Graphic.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace platform
{
// The tint is left out: a copy starts with a white one.
Graphic::Graphic(const Graphic& other)
    : RectComponent(other), ReceivesPointer(other.ReceivesPointer), m_Color(other.m_Color)
{
}

void Graphic::SetColor(const Color& color)
{
    if (color == m_Color)
        return;
    m_Color = color;
    SetVerticesDirty();
}

void Graphic::SetTintColor(const Color& tint)
{
    if (tint == m_Tint)
        return;
    m_Tint = tint;
    SetVerticesDirty();
}

Color Graphic::EffectiveColor() const
{
    return {m_Color.R * m_Tint.R, m_Color.G * m_Tint.G, m_Color.B * m_Tint.B, m_Color.A * m_Tint.A};
}

bool Graphic::AcceptsHitAt(glm::vec2, const Camera*) const
{
    return true;
}

void Graphic::Draw(cairo_t*, const cairo_matrix_t&, float) const {}
} // namespace platform
