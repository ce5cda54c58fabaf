#include "platform/render/Sprite.h"

#include "platform/device/Assert.h"

namespace platform
{
std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, const Rect& rect, glm::vec2 pivot,
                                       float pixelsPerUnit, glm::vec4 border, std::string name)
{
    PD_ASSERT(texture != nullptr, "Sprite::Create: pass a texture");
    PD_ASSERT(rect.X >= 0 && rect.Y >= 0 && rect.Width >= 0 && rect.Height >= 0 &&
                  rect.XMax() <= static_cast<float>(texture->Width()) &&
                  rect.YMax() <= static_cast<float>(texture->Height()),
              "Sprite::Create: the rect must lie inside the texture");
    PD_ASSERT(pixelsPerUnit > 0.0f, "Sprite::Create: pixels per unit must be positive");
    std::shared_ptr<Sprite> sprite(new Sprite());
    sprite->m_Texture = std::move(texture);
    sprite->m_Rect = rect;
    sprite->m_Pivot = pivot * rect.Size();
    sprite->m_PixelsPerUnit = pixelsPerUnit;
    sprite->m_Border = border;
    sprite->m_Name = std::move(name);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit)
{
    PD_ASSERT(texture != nullptr, "Sprite::Create: pass a texture");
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
