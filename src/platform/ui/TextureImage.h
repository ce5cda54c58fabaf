#pragma once
// Shows part of a texture (a render texture, a loaded thumbnail) in its rectangle: UVRect picks
// the part in normalised texture coordinates from the bottom-left, (0, 0, 1, 1) for all of it.
// Frame thread only, like every component.

#include "platform/ui/Graphic.h"

#include <memory>

namespace platform
{
class Texture;

class TextureImage final : public Graphic
{
public:
    const std::shared_ptr<Texture>& GetTexture() const { return m_Texture; }
    void SetTexture(std::shared_ptr<Texture> texture);
    const Rect& UVRect() const { return m_UVRect; }
    void SetUVRect(const Rect& uv);

    bool HasContent() const override { return m_Texture != nullptr; }
    uint64_t ContentVersion() const override;
    void Draw(cairo_t* cr, const cairo_matrix_t& localToPixels, float alpha) const override;

private:
    std::shared_ptr<Texture> m_Texture;
    Rect m_UVRect{0.0f, 0.0f, 1.0f, 1.0f};
};
} // namespace platform
