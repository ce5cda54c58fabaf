#pragma once
// Draws a sprite at its scene object's transform. Draw order among everything a camera sees: lower
// SortingOrder first, equal orders by creation (DrawOrder.h).
//
// Simple mode draws the sprite at its own size; Sliced mode draws its nine-slice pieces stretched to
// Size() (local units), corners kept at their pixel size. FlipX mirrors the drawing about the pivot.
// Colour multiplies the sprite; the material's "_ColorOffset" is added after (see Material.h).
// Frame thread only, like every component (its draw sequence number comes from an atomic counter).

#include "platform/render/Bounds.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/scene/FrameChanges.h"

#include <memory>
#include <vector>

namespace platform
{
class SpriteDrawer final : public Component
{
public:
    enum class DrawMode
    {
        Simple,
        Sliced
    };

    SpriteDrawer();
    SpriteDrawer(const SpriteDrawer& other);
    ~SpriteDrawer() override;

    const std::shared_ptr<Sprite>& GetSprite() const { return m_Sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite)
    {
        m_Sprite = std::move(sprite);
        FrameChanges::Mark();
    }

    int SortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order)
    {
        m_SortingOrder = order;
        FrameChanges::Mark();
    }

    bool FlipX() const { return m_FlipX; }
    void SetFlipX(bool flip)
    {
        m_FlipX = flip;
        FrameChanges::Mark();
    }

    DrawMode GetDrawMode() const { return m_DrawMode; }
    void SetDrawMode(DrawMode mode);
    // The drawn size in local units in Sliced mode; in Simple mode, the sprite's own size.
    glm::vec2 Size() const;
    void SetSize(glm::vec2 size)
    {
        m_Size = size;
        FrameChanges::Mark();
    }

    const Color& GetColor() const { return m_Color; }
    void SetColor(const Color& color)
    {
        m_Color = color;
        FrameChanges::Mark();
    }

    // The material as shared (the default sprite material until set).
    const std::shared_ptr<Material>& SharedMaterial() const { return m_Material; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own material: the first call copies the shared one; later calls return the copy.
    Material& GetMaterial();
    bool HasOwnMaterial() const { return m_OwnsMaterial; }

    // The area drawn, in the object's local space (flip included) and in world space.
    Bounds LocalBounds() const;
    Bounds WorldBounds() const;

    uint64_t DrawSequence() const { return m_Sequence; }

    // Renderers that are active and enabled, in no particular order.
    static const std::vector<SpriteDrawer*>& Live();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Sprite> m_Sprite;
    std::shared_ptr<Material> m_Material;
    bool m_OwnsMaterial = false;
    int m_SortingOrder = 0;
    bool m_FlipX = false;
    DrawMode m_DrawMode = DrawMode::Simple;
    glm::vec2 m_Size{0.0f};
    Color m_Color = Color::White();
    uint64_t m_Sequence;
    size_t m_LiveIndex = static_cast<size_t>(-1);
};
} // namespace platform
