/*
 * Maps a chosen part of a texture onto the component's rectangle and passes both areas to
 * GraphicPainter. The setters mark the vertices dirty only on a real change, and ContentVersion
 * folds the texture's identity and version into the component's own.
 */
#include "platform/ui/TextureImage.h"

#include "platform/render/Texture.h"
#include "platform/ui/GraphicPainter.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace platform
{
void TextureImage::SetTexture(std::shared_ptr<Texture> texture)
{
    if (texture == m_Texture)
        return;
    m_Texture = std::move(texture);
    SetVerticesDirty();
}

void TextureImage::SetUVRect(const Rect& uv)
{
    if (uv == m_UVRect)
        return;
    m_UVRect = uv;
    SetVerticesDirty();
}

uint64_t TextureImage::ContentVersion() const
{
    uint64_t version = m_Version;
    // Multiplication binds before ^, so three separate products and values are mixed.
    if (m_Texture)
        version = version * 1000003u ^ m_Texture->Id() * 7919u ^ m_Texture->Version();
    return version;
}

void TextureImage::Draw(cairo_t* cr, const cairo_matrix_t& localToPixels, float alpha) const
{
    const RectTransform* rect = GetRectTransform();
    // A positive UV size also keeps the divisions by region below from dividing by zero.
    if (!m_Texture || !rect || m_UVRect.Width <= 0.0f || m_UVRect.Height <= 0.0f)
        return;
    const float w = static_cast<float>(m_Texture->Width()), h = static_cast<float>(m_Texture->Height());
    // UVs count from the bottom; surface rows from the top.
    const Rect region{m_UVRect.X * w, (1.0f - m_UVRect.YMax()) * h, m_UVRect.Width * w, m_UVRect.Height * h};
    const Rect clamped{std::max(0.0f, region.X), std::max(0.0f, region.Y),
                       std::min(w, region.XMax()) - std::max(0.0f, region.X),
                       std::min(h, region.YMax()) - std::max(0.0f, region.Y)};
    if (clamped.Width <= 0.0f || clamped.Height <= 0.0f)
        return;
    // The drawn area shrinks with the part of the UV rect that lies on the texture.
    const Rect local = rect->GetRect();
    // With a 100-wide texture and UV X 0.5, Width 1, region spans 50 to 150 and clamped 50 to 100,
    // so only the left half of the rectangle is painted.
    const Rect shown{local.X + (clamped.X - region.X) / region.Width * local.Width,
                     local.Y + (region.YMax() - clamped.YMax()) / region.Height * local.Height,
                     clamped.Width / region.Width * local.Width,
                     clamped.Height / region.Height * local.Height};
    GraphicPainter::DrawTexture(cr, localToPixels, *m_Texture, clamped, shown, EffectiveColor(), alpha);
}
} // namespace platform
