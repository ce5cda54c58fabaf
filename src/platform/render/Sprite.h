#pragma once
// A rectangle of a texture with a pivot, a pixels-per-unit scale and nine-slice borders. Sprites are
// immutable and shared (std::shared_ptr) between renderers and the asset cache.
//
// Local space: the pivot is the origin, x right, y up, one unit = PixelsPerUnit() sprite pixels.
// Immutable once made, so any thread may read a sprite (its texture follows Texture's rule); the
// asset loader makes them on the frame thread.

#include "platform/render/Bounds.h"
#include "platform/render/Rect.h"
#include "platform/render/Texture.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace platform
{
class Sprite
{
public:
    // `rect`: pixels of the texture, from its bottom-left (clipped to the texture, with a log line, when
    // it reaches outside). `pivot`: normalised within the rect, (0, 0)
    // bottom-left, (0.5, 0.5) centre, (0, 1) top-left. `border`: nine-slice insets in pixels (left,
    // bottom, right, top).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, const Rect& rect, glm::vec2 pivot,
                                          float pixelsPerUnit = 100.0f, glm::vec4 border = glm::vec4(0.0f),
                                          std::string name = {});
    // The whole texture, centred pivot.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.0f);

    const std::shared_ptr<Texture>& GetTexture() const { return m_Texture; }
    // The sprite's pixels within its texture, from the texture's bottom-left.
    const Rect& PixelRect() const { return m_Rect; }
    // The pivot in pixels from the rect's bottom-left.
    glm::vec2 Pivot() const { return m_Pivot; }
    float PixelsPerUnit() const { return m_PixelsPerUnit; }
    glm::vec4 Border() const { return m_Border; }
    bool HasBorder() const { return m_Border != glm::vec4(0.0f); }
    // The rectangle the sprite covers in its local space (z extent 0).
    Bounds LocalBounds() const;
    const std::string& Name() const { return m_Name; }

private:
    Sprite() = default;

    std::shared_ptr<Texture> m_Texture;
    Rect m_Rect;
    glm::vec2 m_Pivot{0.0f};
    float m_PixelsPerUnit = 100.0f;
    glm::vec4 m_Border{0.0f};
    std::string m_Name;
};
} // namespace platform
