#pragma once
// A material: a kind of drawing plus named vector properties. The one kind the renderer knows is the
// default sprite material, which adds its "_ColorOffset" (r, g, b) to each pixel's straight colour,
// clamped, leaving alpha alone. Materials are shared (std::shared_ptr): a renderer's shared material
// may serve many renderers; SpriteDrawer::GetMaterial makes the renderer its own copy.
// PropertyToId, ColorOffsetId and DefaultSprite may be called from any thread (the id table is
// locked); a material's name and vectors are set and read on the frame thread.

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform
{
class Material
{
public:
    explicit Material(std::string name = "Sprites-Default") : m_Name(std::move(name)) {}

    // Stable identifier of a property name, the same for the whole run.
    static int PropertyToId(std::string_view name);
    // The id of "_ColorOffset".
    static int ColorOffsetId();
    // The material sprite renderers start with (shared by all of them).
    static const std::shared_ptr<Material>& DefaultSprite();

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }

    void SetVector(int id, const glm::vec4& value);
    void SetVector(std::string_view name, const glm::vec4& value) { SetVector(PropertyToId(name), value); }
    // The property, or zero when it was never set.
    glm::vec4 GetVector(int id) const;
    glm::vec4 GetVector(std::string_view name) const { return GetVector(PropertyToId(name)); }

private:
    std::string m_Name;
    std::vector<std::pair<int, glm::vec4>> m_Vectors; // few per material: a flat list beats a map
};
} // namespace platform
