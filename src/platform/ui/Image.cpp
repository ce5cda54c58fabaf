/*
 * Draws a sprite, or a solid rectangle when there is none, and reports the size the sprite would
 * like to have. Setters ignore an unchanged value. Those whose value enters the natural size mark
 * everything dirty, while those that only alter the drawing mark just the vertices. Drawing picks
 * one of three paths: solid fill, nine-slice, or the whole sprite, optionally fitted to its
 * aspect.
 */
#include "platform/ui/Image.h"

#include "platform/render/Sprite.h"
#include "platform/ui/GraphicPainter.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace platform
{
void Image::SetSprite(std::shared_ptr<Sprite> sprite)
{
    if (sprite == m_Sprite)
        return;
    m_Sprite = std::move(sprite);
    SetAllDirty();
}

void Image::SetDrawing(Drawing drawing)
{
    if (drawing == m_Drawing)
        return;
    m_Drawing = drawing;
    SetAllDirty();
}

void Image::SetKeepsAspect(bool preserve)
{
    if (preserve == m_KeepsAspect)
        return;
    m_KeepsAspect = preserve;
    SetVerticesDirty();
}

void Image::SetDrawsMiddle(bool fill)
{
    if (fill == m_DrawsMiddle)
        return;
    m_DrawsMiddle = fill;
    SetVerticesDirty();
}

void Image::SetSpritePixelsPerUnit(float multiplier)
{
    // Zero, negative, infinite and NaN values become 1, because the natural sizes and the slice
    // scale divide by this.
    const float value = multiplier > 0.0f && std::isfinite(multiplier) ? multiplier : 1.0f;
    if (value == m_SpritePixelsPerUnit)
        return;
    m_SpritePixelsPerUnit = value;
    SetAllDirty();
}

void Image::SetColorOffset(const glm::vec3& offset)
{
    if (offset == m_ColorOffset)
        return;
    m_ColorOffset = offset;
    SetVerticesDirty();
}

float Image::NaturalWidth() const
{
    if (!m_Sprite)
        return 0.0f;
    // A sliced sprite asks only for room for its two side borders, since its centre can stretch:
    // borders of 12 and 12 at 2 pixels per unit give 12.
    if (m_Drawing == Drawing::NineSlice)
        return (m_Sprite->Border().x + m_Sprite->Border().z) / m_SpritePixelsPerUnit;
    return m_Sprite->PixelRect().Width / m_SpritePixelsPerUnit;
}

float Image::NaturalHeight() const
{
    if (!m_Sprite)
        return 0.0f;
    if (m_Drawing == Drawing::NineSlice)
        return (m_Sprite->Border().y + m_Sprite->Border().w) / m_SpritePixelsPerUnit;
    return m_Sprite->PixelRect().Height / m_SpritePixelsPerUnit;
}

uint64_t Image::ContentVersion() const
{
    uint64_t version = m_Version;
    // Mixes in the texture's id and version, so a change to the texture alters the result even
    // when no setter of this image ran.
    if (m_Sprite && m_Sprite->GetTexture())
        version =
            version * 1000003u ^ m_Sprite->GetTexture()->Id() * 7919u ^ m_Sprite->GetTexture()->Version();
    return version;
}

void Image::Draw(cairo_t* cr, const cairo_matrix_t& localToPixels, float alpha) const
{
    const RectTransform* rectTransform = GetRectTransform();
    if (!rectTransform)
        return;
    Rect rect = rectTransform->GetRect();
    const Color color = EffectiveColor();
    if (!m_Sprite)
    {
        GraphicPainter::FillArea(cr, localToPixels, rect, color, alpha);
        return;
    }
    // A nine-slice image whose sprite has no border falls through to the plain path, aspect
    // fitting included.
    if (m_Drawing == Drawing::NineSlice && m_Sprite->HasBorder())
    {
        GraphicPainter::DrawSlicedSprite(cr, localToPixels, *m_Sprite, rect, 1.0f / m_SpritePixelsPerUnit,
                                         color, alpha, m_DrawsMiddle);
        return;
    }
    if (m_KeepsAspect)
    {
        // Fit the sprite inside the rectangle, centred on the pivot's side as the rectangle is.
        const glm::vec2 spriteSize = m_Sprite->PixelRect().Size();
        // Both aspects are quotients, so an empty sprite or rectangle skips the fitting and keeps
        // the full rectangle.
        if (spriteSize.x > 0.0f && spriteSize.y > 0.0f && rect.Width > 0.0f && rect.Height > 0.0f)
        {
            const float spriteAspect = spriteSize.x / spriteSize.y;
            const float rectAspect = rect.Width / rect.Height;
            const glm::vec2 pivot = rectTransform->Pivot();
            if (spriteAspect > rectAspect)
            {
                // The sprite is the wider shape, so the width stays and the spare height is split
                // by the pivot: a 200 by 100 sprite in a 100 by 100 rectangle becomes 50 high, and
                // pivot 0.5 moves Y by 25.
                const float height = rect.Width / spriteAspect;
                rect.Y += (rect.Height - height) * pivot.y;
                rect.Height = height;
            }
            else
            {
                const float width = rect.Height * spriteAspect;
                rect.X += (rect.Width - width) * pivot.x;
                rect.Width = width;
            }
        }
    }
    GraphicPainter::DrawSprite(cr, localToPixels, *m_Sprite, rect, color, alpha, m_ColorOffset);
}
} // namespace platform
