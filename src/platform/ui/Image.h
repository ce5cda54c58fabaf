#pragma once
// Shows a sprite in its rectangle, tinted by its colour; without a sprite, a solid rectangle.
//
// In the UI one sprite pixel is one canvas unit (divided by PixelsPerUnitMultiplier), whatever the
// sprite's own pixels per unit: native sizes and slice borders are in sprite pixels.
//   Simple  the sprite stretched over the rectangle (or fitted inside it with PreserveAspect)
//   Sliced  nine-slice: the borders keep their size, the edges and centre stretch

#include "platform/ui/Graphic.h"
#include "platform/ui/ILayout.h"

#include <memory>

namespace platform
{
class Sprite;

class Image : public Graphic, public ILayoutSizeSource
{
public:
    enum class Type
    {
        Simple,
        Sliced
    };

    const std::shared_ptr<Sprite>& GetSprite() const { return m_Sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    Type GetType() const { return m_Type; }
    void SetType(Type type);
    bool PreserveAspect() const { return m_PreserveAspect; }
    void SetPreserveAspect(bool preserve);
    bool FillCenter() const { return m_FillCenter; }
    void SetFillCenter(bool fill);
    float PixelsPerUnitMultiplier() const { return m_PixelsPerUnitMultiplier; }
    void SetPixelsPerUnitMultiplier(float multiplier);
    // Added to each sprite pixel's straight colour after the tint (simple images), the way the
    // sprite material's colour offset retints a sprite on stage.
    const glm::vec3& ColorOffset() const { return m_ColorOffset; }
    void SetColorOffset(const glm::vec3& offset);

    // Sizes the rectangle to the sprite's pixel size (over the multiplier).
    void SetNativeSize();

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
    Type m_Type = Type::Simple;
    bool m_PreserveAspect = false;
    bool m_FillCenter = true;
    float m_PixelsPerUnitMultiplier = 1.0f;
    glm::vec3 m_ColorOffset{0.0f};
};
} // namespace platform
