#pragma once
// Shows a sprite in its rectangle, tinted by its colour; without a sprite, a solid rectangle.
//
// In the UI one sprite pixel is one canvas unit (divided by SpritePixelsPerUnit), whatever the
// sprite's own pixels per unit: native sizes and slice borders are in sprite pixels.
//   Stretched  the sprite stretched over the rectangle (or fitted inside it with KeepsAspect)
//   NineSlice  the borders keep their size, the edges and centre stretch
// Frame thread only, like every component.

#include "platform/ui/Graphic.h"
#include "platform/ui/ILayout.h"

#include <memory>

namespace platform
{
class Sprite;

class Image : public Graphic, public ILayoutSizeSource
{
public:
    enum class Drawing
    {
        Stretched,
        NineSlice
    };

    const std::shared_ptr<Sprite>& GetSprite() const { return m_Sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    Drawing GetDrawing() const { return m_Drawing; }
    void SetDrawing(Drawing drawing);
    bool KeepsAspect() const { return m_KeepsAspect; }
    void SetKeepsAspect(bool preserve);
    bool DrawsMiddle() const { return m_DrawsMiddle; }
    void SetDrawsMiddle(bool fill);
    float SpritePixelsPerUnit() const { return m_SpritePixelsPerUnit; }
    void SetSpritePixelsPerUnit(float multiplier);
    // Added to each sprite pixel's straight colour after the tint (simple images), the way the
    // sprite material's colour offset retints a sprite on stage.
    const glm::vec3& ColorOffset() const { return m_ColorOffset; }
    void SetColorOffset(const glm::vec3& offset);

    // Layout: preferred size is the sprite's size (sliced: its borders); no min, no flexibility.
    float LeastWidth() const override { return 0.0f; }
    float NaturalWidth() const override;
    float StretchWidth() const override { return -1.0f; }
    float LeastHeight() const override { return 0.0f; }
    float NaturalHeight() const override;
    float StretchHeight() const override { return -1.0f; }

    bool HasContent() const override { return true; }
    uint64_t ContentVersion() const override;
    void Draw(cairo_t* cr, const cairo_matrix_t& localToPixels, float alpha) const override;

private:
    std::shared_ptr<Sprite> m_Sprite;
    Drawing m_Drawing = Drawing::Stretched;
    bool m_KeepsAspect = false;
    bool m_DrawsMiddle = true;
    float m_SpritePixelsPerUnit = 1.0f;
    glm::vec3 m_ColorOffset{0.0f};
};
} // namespace platform
