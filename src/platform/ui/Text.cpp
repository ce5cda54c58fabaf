/*
 * Holds a string with its style and draws it from a cached raster. Setters store a field and mark
 * the graphic dirty, while Draw compares a key of what shapes the raster and calls
 * TextLayout::Render when it differs. The natural sizes go through TextLayout::Measure instead and
 * leave the raster cache alone. Draw is const, so the cache members are mutable.
 */
#include "platform/ui/Text.h"

#include "platform/ui/GraphicPainter.h"
#include "platform/ui/RectTransform.h"

#include <cmath>
#include <functional>

namespace platform
{
Text::Text()
{
    SetColor(Color(0.196f, 0.196f, 0.196f, 1.0f));
}

// The cache members are left out and start empty, so a copy rasterises its own text on its first
// draw.
Text::Text(const Text& other)
    : Graphic(other), m_Text(other.m_Text), m_Style(other.m_Style),
      m_HorizontalOverflow(other.m_HorizontalOverflow), m_VerticalOverflow(other.m_VerticalOverflow)
{
}

void Text::SetText(std::string value)
{
    if (value == m_Text)
        return;
    m_Text = std::move(value);
    SetAllDirty();
}

void Text::SetFont(std::string family)
{
    m_Style.Family = std::move(family);
    SetAllDirty();
}

void Text::SetFontSize(float size)
{
    m_Style.Size = size;
    SetAllDirty();
}

void Text::SetFontStyle(FontStyle style)
{
    m_Style.Weight = style;
    SetAllDirty();
}

void Text::SetAlignment(BoxAlignment alignment)
{
    m_Style.Alignment = alignment;
    // Alignment moves lines without changing the measured width or height, so this setter does not
    // dirty everything as the others do.
    SetVerticesDirty();
}

void Text::SetLineSpacing(float spacing)
{
    m_Style.LineSpacing = spacing;
    SetAllDirty();
}

void Text::SetRichText(bool rich)
{
    m_Style.RichText = rich;
    SetAllDirty();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode mode)
{
    m_HorizontalOverflow = mode;
    SetAllDirty();
}

void Text::SetVerticalOverflow(VerticalWrapMode mode)
{
    m_VerticalOverflow = mode;
    SetAllDirty();
}

float Text::NaturalWidth() const
{
    return TextLayout::Measure(m_Text, m_Style, -1.0f).x;
}

float Text::NaturalHeight() const
{
    const RectTransform* rect = GetRectTransform();
    // A negative width means "do not wrap" to Measure, so a rectangle of negative width is raised
    // to 0 to keep wrapping on.
    const float wrapWidth = m_HorizontalOverflow == HorizontalWrapMode::Wrap && rect
                                ? std::max(0.0f, rect->GetRect().Width)
                                : -1.0f;
    return TextLayout::Measure(m_Text, m_Style, wrapWidth).y;
}

void Text::Rebuild()
{
    m_CacheValid = false;
    m_Cache = {};
    SetAllDirty();
}

bool Text::HasContent() const
{
    return !GetText().empty();
}

uint64_t Text::ContentVersion() const
{
    // GetText may be overridden to show something the raw field does not hold; its hash makes
    // a change visible even when the override forgot to mark the text dirty.
    return m_Version * 1000003u ^ std::hash<std::string>{}(GetText());
}

void Text::Draw(cairo_t* cr, const cairo_matrix_t& localToPixels, float alpha) const
{
    const RectTransform* rectTransform = GetRectTransform();
    if (!rectTransform || alpha <= 0.0f)
        return;
    const Rect rect = rectTransform->GetRect();
    // The length of each matrix column is the scale along that axis, whatever the rotation: xx = 0
    // with yx = 2 gives 2.
    const double scaleX = std::hypot(localToPixels.xx, localToPixels.yx);
    const double scaleY = std::hypot(localToPixels.xy, localToPixels.yy);
    // Rasterising at a scale that differs in the fourth digit would look the same; do not redo it.
    auto quantise = [](double s) { return std::round(s * 1024.0) / 1024.0; };
    // The alpha argument is not part of the key: it is applied when the raster is drawn, so a fade
    // reuses the pixels. A scale of 1.0003 is stored as 1.
    CacheKey key{GetText(),
                 m_Style,
                 rect.Size(),
                 quantise(scaleX),
                 quantise(scaleY),
                 EffectiveColor(),
                 m_HorizontalOverflow == HorizontalWrapMode::Wrap,
                 m_VerticalOverflow == VerticalWrapMode::Truncate};
    if (!m_CacheValid || !(key == m_CacheKey))
    {
        m_Cache = TextLayout::Render(key.Content, key.Style, key.Box, key.ScaleX, key.ScaleY, key.Tint,
                                     key.Wrap, key.Truncate);
        // Moved only after Render has read its fields. The stored scales are needed again below.
        m_CacheKey = std::move(key);
        m_CacheValid = true;
    }
    if (!m_Cache.Pixels)
        return;
    const double w = m_Cache.Pixels.Width(), h = m_Cache.Pixels.Height();
    const cairo_matrix_t& m = localToPixels;
    // Local y runs up and pixel y runs down, so an upright box has a negative yy.
    if (GraphicPainter::IsAxisAligned(m) && m.xx > 0.0 && m.yy < 0.0)
    {
        // Upright: copy the raster pixel for pixel at the box's top-left, snapped to the grid.
        const double left = std::round(m.xx * rect.XMin() + m.x0) + m_Cache.OffsetX;
        const double top = std::round(m.yy * rect.YMax() + m.y0) + m_Cache.OffsetY;
        cairo_matrix_t device;
        // The target rectangle is y-up, hence this flip: top 30 and height 20 give a rectangle
        // from -50 to -30, which lands on pixel rows 30 to 50.
        cairo_matrix_init(&device, 1.0, 0.0, 0.0, -1.0, 0.0, 0.0);
        GraphicPainter::DrawSurface(cr, device, m_Cache.Pixels, 0.0, 0.0, w, h,
                                    Rect(static_cast<float>(left), static_cast<float>(-top - h),
                                         static_cast<float>(w), static_cast<float>(h)),
                                    alpha);
        return;
    }
    // Rotated or mirrored: place the raster in local units and let the matrix carry it.
    const double left = rect.XMin() + m_Cache.OffsetX / m_CacheKey.ScaleX;
    const double top = rect.YMax() - m_Cache.OffsetY / m_CacheKey.ScaleY;
    // Divides by the scale the raster was made with: 40 pixels at scale 2 cover 20 units.
    const double width = w / m_CacheKey.ScaleX, height = h / m_CacheKey.ScaleY;
    GraphicPainter::DrawSurface(cr, localToPixels, m_Cache.Pixels, 0.0, 0.0, w, h,
                                Rect(static_cast<float>(left), static_cast<float>(top - height),
                                     static_cast<float>(width), static_cast<float>(height)),
                                alpha);
}
} // namespace platform
