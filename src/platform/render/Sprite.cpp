/*
 * Builds immutable sprites over a shared texture, mending bad rectangles and scales before
 * anything is stored. The short Create delegates to the full one, and LocalBounds turns the stored
 * pixel values into local units.
 */
#include "platform/render/Sprite.h"

#include "platform/device/Assert.h"
#include "platform/device/Log.h"

#include <algorithm>
#include <cmath>

namespace platform
{
std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, const Rect& rect, glm::vec2 pivot,
                                       float pixelsPerUnit, glm::vec4 border, std::string name)
{
    PD_ASSERT(texture != nullptr, "Sprite::Create: pass a texture");
    // Rectangles and scales come from content files: a bad one is mended and logged, never fatal.
    const float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
    Rect fitted = rect;
    fitted.X = std::clamp(rect.X, 0.0f, tw);
    fitted.Y = std::clamp(rect.Y, 0.0f, th);
    // Clamping the right edge to at least fitted.X keeps the width from going negative. With a 100
    // pixel wide texture, X -10 and width 50 become 0 and 40; X 120 and width 20 become 100 and 0.
    fitted.Width = std::clamp(rect.XMax(), fitted.X, tw) - fitted.X;
    fitted.Height = std::clamp(rect.YMax(), fitted.Y, th) - fitted.Y;
    if (!(fitted == rect))
        Log().warn("Sprite {}: rect ({}, {}, {}, {}) reaches outside its {}x{} texture; clipped", name,
                   rect.X, rect.Y, rect.Width, rect.Height, texture->Width(), texture->Height());
    // The negated test also catches NaN. LocalBounds divides by this value, so zero must not get
    // through.
    if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit))
    {
        Log().warn("Sprite {}: pixels per unit {} is not positive; 100 used", name, pixelsPerUnit);
        pixelsPerUnit = 100.0f;
    }
    std::shared_ptr<Sprite> sprite(new Sprite());
    sprite->m_Texture = std::move(texture);
    sprite->m_Rect = fitted;
    // Uses the clipped size: pivot 0.5 on a width cut from 50 to 40 lands at 20.
    sprite->m_Pivot = pivot * fitted.Size();
    sprite->m_PixelsPerUnit = pixelsPerUnit;
    sprite->m_Border = border;
    sprite->m_Name = std::move(name);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit)
{
    PD_ASSERT(texture != nullptr, "Sprite::Create: pass a texture");
    // The size is read before the texture is moved away below.
    const Rect rect(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
    return Create(std::move(texture), rect, glm::vec2(0.5f), pixelsPerUnit);
}

Bounds Sprite::LocalBounds() const
{
    const glm::vec2 min = -m_Pivot / m_PixelsPerUnit;
    const glm::vec2 max = (m_Rect.Size() - m_Pivot) / m_PixelsPerUnit;
    return Bounds::FromMinMax(glm::vec3(min, 0.0f), glm::vec3(max, 0.0f));
}
} // namespace platform
