/*
 * Keeps a material's vectors in a list searched by integer id, with the ids handed out from one
 * table shared by all materials. Writes that alter a value mark the frame as changed.
 */
#include "platform/render/Material.h"

#include "platform/scene/FrameChanges.h"

#include <mutex>
#include <unordered_map>

namespace platform
{
int Material::PropertyToId(std::string_view name)
{
    static std::mutex lock;
    static std::unordered_map<std::string, int> ids;
    std::lock_guard guard(lock);
    // The size is read before the insertion, so ids start at 1; a known name keeps its id and the
    // new number is discarded.
    auto [it, added] = ids.try_emplace(std::string(name), static_cast<int>(ids.size()) + 1);
    return it->second;
}

int Material::ColorOffsetId()
{
    static const int id = PropertyToId("_ColorOffset");
    return id;
}

const std::shared_ptr<Material>& Material::DefaultSprite()
{
    static const std::shared_ptr<Material> material = std::make_shared<Material>("Sprites-Default");
    return material;
}

void Material::SetVector(int id, const glm::vec4& value)
{
    for (auto& [key, stored] : m_Vectors)
        if (key == id)
        {
            // Compared before the overwrite, so setting an equal value again causes no mark.
            if (stored != value)
                FrameChanges::Mark(); // a tint shown by every renderer that shares the material
            stored = value;
            return;
        }
    m_Vectors.emplace_back(id, value);
    FrameChanges::Mark();
}

glm::vec4 Material::GetVector(int id) const
{
    for (const auto& [key, stored] : m_Vectors)
        if (key == id)
            return stored;
    return glm::vec4(0.0f);
}

} // namespace platform
