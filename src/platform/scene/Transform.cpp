/*
 * Holds each object's local placement, derives world values from it through the parent chain, and
 * owns the child objects. The world matrix is cached: setters mark it and its descendants dirty,
 * and LocalToWorld rebuilds it when next asked. World setters convert to local values and go
 * through the local setters. SetParent ties this to the rest of the tree, as it moves ownership,
 * updates the scene, may restore the world placement, and refreshes activation last.
 */
#include "platform/scene/Transform.h"

#include "platform/device/Assert.h"
#include "platform/scene/FrameChanges.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace platform
{
Transform::Transform(SceneObject& owner) : m_Owner(&owner) {}

Transform::~Transform() = default;

void Transform::SetLocalPosition(const glm::vec3& position)
{
    // Code that places things every frame sets what is already there: that is not a change.
    if (position == m_LocalPosition)
        return;
    m_LocalPosition = position;
    MarkWorldDirty();
}

void Transform::SetLocalRotation(const glm::quat& rotation)
{
    // Normalized before the comparison so that like is compared with like: (2, 0, 0, 0) in w, x,
    // y, z order becomes (1, 0, 0, 0) and counts as no change from identity.
    const glm::quat normalized = glm::normalize(rotation);
    if (normalized == m_LocalRotation)
        return;
    m_LocalRotation = normalized;
    MarkWorldDirty();
}

glm::vec3 Transform::LocalEulerAngles() const
{
    // Angles are recovered from the quaternion, so they may differ from those set: 270 degrees
    // about x reads back as about -90.
    return glm::degrees(glm::eulerAngles(m_LocalRotation));
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees)
{
    SetLocalRotation(glm::quat(glm::radians(degrees)));
}

void Transform::SetLocalScale(const glm::vec3& scale)
{
    if (scale == m_LocalScale)
        return;
    m_LocalScale = scale;
    MarkWorldDirty();
}

glm::vec3 Transform::Position() const
{
    return glm::vec3(LocalToWorld()[3]);
}

void Transform::SetPosition(const glm::vec3& position)
{
    // The w of 1 makes the parent's translation count. Under an unrotated, unscaled parent at (10,
    // 0, 0), world (12, 0, 0) becomes local (2, 0, 0).
    SetLocalPosition(m_Parent ? glm::vec3(m_Parent->WorldToLocal() * glm::vec4(position, 1.0f)) : position);
}

glm::quat Transform::Rotation() const
{
    return m_Parent ? m_Parent->Rotation() * m_LocalRotation : m_LocalRotation;
}

void Transform::SetRotation(const glm::quat& rotation)
{
    // Solves parent * local = rotation for local: with the parent turned 90 degrees about y and a
    // target of 120 about y, the local turn is 30.
    SetLocalRotation(m_Parent ? glm::inverse(m_Parent->Rotation()) * rotation : rotation);
}

glm::vec3 Transform::LossyScale() const
{
    // Component-wise product keeps the sign of mirrored axes, which a matrix decomposition loses.
    return m_Parent ? m_Parent->LossyScale() * m_LocalScale : m_LocalScale;
}

const glm::mat4& Transform::LocalToWorld() const
{
    if (m_WorldDirty)
    {
        // Scale applies first, then rotation, then translation. With scale 2, no rotation and
        // position (5, 0, 0), the local point (1, 0, 0) maps to (7, 0, 0).
        glm::mat4 local = glm::translate(glm::mat4(1.0f), m_LocalPosition) * glm::mat4_cast(m_LocalRotation) *
                          glm::scale(glm::mat4(1.0f), m_LocalScale);
        m_LocalToWorld = m_Parent ? m_Parent->LocalToWorld() * local : local;
        m_WorldDirty = false;
    }
    return m_LocalToWorld;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const
{
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const
{
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

void Transform::MarkWorldDirty()
{
    FrameChanges::Mark();
    // Invariant: a dirty transform has only dirty descendants (computing a child's world matrix
    // computes its parent's first), so the walk can stop at the first dirty one.
    if (m_WorldDirty)
        return;
    m_WorldDirty = true;
    for (auto& child : m_Children)
        child->GetTransform().MarkWorldDirty();
}

Transform& Transform::GetChild(size_t index) const
{
    PD_ASSERT(index < m_Children.size(), "Transform::GetChild: index out of range; check ChildCount() first");
    return m_Children[index]->GetTransform();
}

size_t Transform::SiblingIndex() const
{
    if (m_Parent)
    {
        const auto& siblings = m_Parent->m_Children;
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i].get() == m_Owner)
                return i;
    }
    else if (Scene* scene = m_Owner->GetScene())
    {
        for (size_t i = 0; i < scene->m_Roots.size(); ++i)
            if (scene->m_Roots[i].get() == m_Owner)
                return i;
    }
    // Also the answer for an object with neither parent nor scene, so 0 alone does not prove that
    // it is in a list.
    return 0;
}

void Transform::SetSiblingIndex(size_t index)
{
    std::vector<std::unique_ptr<SceneObject>>* siblings = nullptr;
    if (m_Parent)
        siblings = &m_Parent->m_Children;
    else if (Scene* scene = m_Owner->GetScene())
        siblings = &scene->m_Roots;
    if (!siblings || siblings->empty())
        return;
    const size_t from = SiblingIndex();
    // Clamped to the last slot, which is still a valid insertion point once the erase has
    // shortened the list by one.
    const size_t to = std::min(index, siblings->size() - 1);
    if (from == to)
        return;
    auto moving = std::move((*siblings)[from]);
    siblings->erase(siblings->begin() + static_cast<std::ptrdiff_t>(from));
    // The target is the position in the finished list: moving A from 0 to 2 in A, B, C, D leaves
    // B, C, D after the erase, then gives B, C, A, D.
    siblings->insert(siblings->begin() + static_cast<std::ptrdiff_t>(to), std::move(moving));
    FrameChanges::Mark(); // siblings draw in this order
}

void Transform::SetAsLastSibling()
{
    SetSiblingIndex(static_cast<size_t>(-1));
}

// The walk starts at this transform, so it counts as a child of itself. SetParent relies on that
// to reject an object as its own parent.
bool Transform::IsChildOf(const Transform& ancestor) const
{
    for (const Transform* at = this; at; at = at->m_Parent)
        if (at == &ancestor)
            return true;
    return false;
}

// Matches one path segment per level and backtracks: for "A/B" with two children named A, the
// second is tried when the first has no B. Inactive children and those awaiting destruction are
// found too.
Transform* Transform::Find(std::string_view path) const
{
    const auto slash = path.find('/');
    // Without a slash the position is npos, and substr then returns the whole path.
    const std::string_view head = path.substr(0, slash);
    for (const auto& child : m_Children)
    {
        if (child->Name() != head)
            continue;
        if (slash == std::string_view::npos)
            return &child->GetTransform();
        if (Transform* found = child->GetTransform().Find(path.substr(slash + 1)))
            return found;
    }
    return nullptr;
}

std::unique_ptr<SceneObject> Transform::Detach(SceneObject& child)
{
    auto it = std::find_if(m_Children.begin(), m_Children.end(), [&](auto& c) { return c.get() == &child; });
    PD_ASSERT(it != m_Children.end(), "Transform::Detach: not a child of this transform");
    auto owned = std::move(*it);
    m_Children.erase(it);
    // The cached world matrix is not marked here; AttachChild or AttachRoot does that when the
    // object gets its new place.
    owned->GetTransform().m_Parent = nullptr;
    FrameChanges::Mark();
    return owned;
}

void Transform::AttachChild(std::unique_ptr<SceneObject> child, size_t index)
{
    child->GetTransform().m_Parent = this;
    child->GetTransform().MarkWorldDirty();
    index = std::min(index, m_Children.size());
    m_Children.insert(m_Children.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    if (parent == m_Parent)
        return;
    PD_ASSERT(!parent || !parent->IsChildOf(*this),
              "Transform::SetParent: the new parent is inside this object's subtree; pick another parent");

    // World values have to be read before Detach clears m_Parent, after which they would come out
    // relative to nothing.
    const glm::vec3 worldPosition = Position();
    const glm::quat worldRotation = Rotation();
    const glm::vec3 worldScale = LossyScale();

    std::unique_ptr<SceneObject> owned;
    if (m_Parent)
        owned = m_Parent->Detach(*m_Owner);
    else if (Scene* scene = m_Owner->GetScene())
        owned = scene->Detach(*m_Owner);
    PD_ASSERT(owned, "Transform::SetParent: the object has no owner (it is being cloned)");

    // Detach leaves the owner's scene pointer alone, so an object moved to the root stays in the
    // scene it was in.
    Scene* targetScene = parent ? parent->GetSceneObject().GetScene() : m_Owner->GetScene();
    if (parent)
        parent->AttachChild(std::move(owned), static_cast<size_t>(-1));
    else
    {
        if (!targetScene)
            targetScene = SceneManager::ActiveScene();
        targetScene->AttachRoot(std::move(owned), static_cast<size_t>(-1));
    }
    m_Owner->PlaceInScene(targetScene);

    if (worldPositionStays)
    {
        // m_Parent is already the new parent here. The fields are written directly, and one
        // MarkWorldDirty below covers all three.
        m_LocalPosition =
            m_Parent ? glm::vec3(m_Parent->WorldToLocal() * glm::vec4(worldPosition, 1.0f)) : worldPosition;
        m_LocalRotation = m_Parent ? glm::inverse(m_Parent->Rotation()) * worldRotation : worldRotation;
        const glm::vec3 parentScale = m_Parent ? m_Parent->LossyScale() : glm::vec3(1.0f);
        // Divides axis by axis: world scale 6 under a parent scale of 2 gives 3. An axis the
        // parent flattens to 0 has no solution, so it gets 0 instead of a division by zero.
        m_LocalScale = glm::vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0.0f,
                                 parentScale.y != 0 ? worldScale.y / parentScale.y : 0.0f,
                                 parentScale.z != 0 ? worldScale.z / parentScale.z : 0.0f);
    }
    // Attaching has left this transform dirty, and MarkWorldDirty stops at a dirty one; clearing
    // the flag lets it go on to the children.
    m_WorldDirty = false;
    MarkWorldDirty();
    // Runs last because hooks may fire here, and they should see the final parent, scene and
    // placement. Moving from an active parent to an inactive one disables live components, and the
    // reverse enables them.
    m_Owner->RefreshActiveInHierarchy();
}
} // namespace platform
