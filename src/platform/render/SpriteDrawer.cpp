/*
 * Holds a drawable sprite's state, works out its size and bounds, and keeps a process-wide list of
 * the enabled drawers. Setters that change the picture call FrameChanges::Mark. OnEnable and
 * OnDisable add and remove the drawer, and m_LiveIndex remembers its slot so removal needs no
 * search. Bounds build on each other: LocalBounds applies draw mode and flip, then WorldBounds
 * transforms the result.
 */
#include "platform/render/SpriteDrawer.h"

#include "platform/render/DrawOrder.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

#include <atomic>

namespace platform
{
namespace
{
std::vector<SpriteDrawer*>& LiveList()
{
    static std::vector<SpriteDrawer*> live;
    return live;
}
std::atomic<uint64_t> g_NextSequence{1};
} // namespace

uint64_t NextDrawSequence()
{
    return g_NextSequence.fetch_add(1);
}

SpriteDrawer::SpriteDrawer() : m_Material(Material::DefaultSprite()), m_Sequence(NextDrawSequence()) {}

// A clone shares the original's material; its first GetMaterial makes its own copy, so editing the
// clone never changes the template.
SpriteDrawer::SpriteDrawer(const SpriteDrawer& other)
    : Component(other), m_Sprite(other.m_Sprite), m_Material(other.m_Material), m_OwnsMaterial(false),
      m_SortingOrder(other.m_SortingOrder), m_FlipX(other.m_FlipX), m_DrawMode(other.m_DrawMode),
      m_Size(other.m_Size), m_Color(other.m_Color), m_Sequence(NextDrawSequence())
{
}

SpriteDrawer::~SpriteDrawer()
{
    // An index of -1 means not listed; a drawer destroyed while listed must leave, or the list
    // would keep a dangling pointer.
    if (m_LiveIndex != static_cast<size_t>(-1))
        OnDisable();
}

void SpriteDrawer::SetDrawMode(DrawMode mode)
{
    // Entering Sliced with no size yet starts from the sprite's own: 200 x 100 pixels at 100 per
    // unit gives (2, 1). A size already set is kept.
    if (mode == DrawMode::Sliced && m_DrawMode != DrawMode::Sliced && m_Size == glm::vec2(0.0f) && m_Sprite)
        m_Size = glm::vec2(m_Sprite->PixelRect().Size()) / m_Sprite->PixelsPerUnit();
    m_DrawMode = mode;
    FrameChanges::Mark();
}

glm::vec2 SpriteDrawer::Size() const
{
    if (m_DrawMode == DrawMode::Sliced)
        return m_Size;
    return m_Sprite ? glm::vec2(m_Sprite->PixelRect().Size()) / m_Sprite->PixelsPerUnit() : glm::vec2(0.0f);
}

void SpriteDrawer::SetSharedMaterial(std::shared_ptr<Material> material)
{
    // Null falls back to the default because GetMaterial dereferences m_Material to copy it.
    m_Material = material ? std::move(material) : Material::DefaultSprite();
    m_OwnsMaterial = false;
    FrameChanges::Mark();
}

Material& SpriteDrawer::GetMaterial()
{
    if (!m_OwnsMaterial)
    {
        m_Material = std::make_shared<Material>(*m_Material);
        m_Material->SetName(m_Material->Name() + " (Instance)");
        m_OwnsMaterial = true;
    }
    return *m_Material;
}

Bounds SpriteDrawer::LocalBounds() const
{
    if (!m_Sprite)
        return {};
    glm::vec3 min, max;
    if (m_DrawMode == DrawMode::Sliced)
    {
        // The pivot keeps its normalised place within the drawn size.
        const glm::vec2 pivot = m_Sprite->Pivot() / m_Sprite->PixelRect().Size();
        // With pivot (0.25, 0.5) and size (4, 2), this spans (-1, -1) to (3, 1).
        min = glm::vec3(-pivot * m_Size, 0.0f);
        max = glm::vec3((1.0f - pivot) * m_Size, 0.0f);
    }
    else
    {
        const Bounds b = m_Sprite->LocalBounds();
        min = b.Min();
        max = b.Max();
    }
    if (m_FlipX)
    {
        // Negating swaps the ends: -1..3 becomes -3..1, so min stays below max.
        const float x0 = -max.x, x1 = -min.x;
        min.x = x0;
        max.x = x1;
    }
    return Bounds::FromMinMax(min, max);
}

Bounds SpriteDrawer::WorldBounds() const
{
    const Bounds local = LocalBounds();
    const glm::mat4& m = GetTransform().LocalToWorld();
    const glm::vec3 lo = local.Min(), hi = local.Max();
    // Seeded with a real corner, so the box doesn't take in the world origin; all four corners are
    // needed under rotation.
    Bounds world = Bounds::FromMinMax(glm::vec3(m * glm::vec4(lo, 1.0f)), glm::vec3(m * glm::vec4(lo, 1.0f)));
    for (const glm::vec3 corner :
         {glm::vec3(hi.x, lo.y, 0), glm::vec3(lo.x, hi.y, 0), glm::vec3(hi.x, hi.y, 0)})
        world.Encapsulate(glm::vec3(m * glm::vec4(corner, 1.0f)));
    return world;
}

const std::vector<SpriteDrawer*>& SpriteDrawer::Live()
{
    return LiveList();
}

void SpriteDrawer::OnEnable()
{
    auto& live = LiveList();
    m_LiveIndex = live.size();
    live.push_back(this);
}

void SpriteDrawer::OnDisable()
{
    auto& live = LiveList();
    if (m_LiveIndex >= live.size() || live[m_LiveIndex] != this)
        return;
    // The last entry fills the gap, so order isn't kept. The own index is reset last, since this
    // drawer may itself be that entry.
    live[m_LiveIndex] = live.back();
    live[m_LiveIndex]->m_LiveIndex = m_LiveIndex;
    live.pop_back();
    m_LiveIndex = static_cast<size_t>(-1);
}
} // namespace platform
