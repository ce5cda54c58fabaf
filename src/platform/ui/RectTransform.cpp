/*
 * Computes a UI rectangle from its anchors and its parent's rectangle, and writes the result into
 * the Transform's local x and y. Reads go through EnsureUpToDate, which refreshes ancestors first
 * and then calls Sync; Sync decides whether anything is stale and Apply does the arithmetic.
 * Setters run through Change, which catches up, edits, and pushes the result down to descendants.
 * The values remembered by the last Apply are what later calls compare against to detect a new
 * parent, a resized parent or a directly moved Transform.
 */
#include "platform/ui/RectTransform.h"

#include "platform/scene/FrameChanges.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectComponent.h"
#include "platform/ui/UIComponents.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace platform
{
RectTransform* RectComponent::GetRectTransform() const
{
    return UIComponents::Of(GetSceneObject()).Rect;
}

// Copies the layout but not what the last Apply saw, so m_Applied is false and the copy's first
// Sync recomputes against its own parent. Copying m_Rect means listeners hear of a resize only if
// the size really differs.
RectTransform::RectTransform(const RectTransform& other)
    : Component(other), m_AnchorMin(other.m_AnchorMin), m_AnchorMax(other.m_AnchorMax),
      m_Pivot(other.m_Pivot), m_AnchoredPosition(other.m_AnchoredPosition), m_SizeDelta(other.m_SizeDelta),
      m_Rect(other.m_Rect)
{
}

RectTransform* RectTransform::ParentRect() const
{
    const Transform* parent = GetTransform().Parent();
    return parent ? UIComponents::Of(parent->GetSceneObject()).Rect : nullptr;
}

void RectTransform::EnsureUpToDate() const
{
    // The recursion ends at the first parent object without a RectTransform. Sync trusts the
    // parent's m_Rect, so the parent must be current before this rectangle is.
    if (RectTransform* parent = ParentRect())
        parent->EnsureUpToDate();
    Sync(false, false);
}

void RectTransform::Sync(bool force, bool children) const
{
    const Transform* parentObject = GetTransform().Parent();
    const RectTransform* parent = ParentRect();
    const Rect parentRect = parent ? parent->m_Rect : Rect{};
    const glm::vec3& local = GetTransform().LocalPosition();
    // Both pointers are compared because an object can move between two parents that have no
    // RectTransform. Under a new parent the local position is not taken for a direct move, which
    // keeps the anchored layout.
    const bool sameParent = m_Applied && parentObject == m_ParentObjectSeen && parent == m_ParentSeen;
    bool stale = force || !sameParent || !(parentRect == m_ParentRectSeen);
    if (sameParent && (local.x != m_AppliedLocal.x || local.y != m_AppliedLocal.y))
    {
        // Someone moved the Transform itself: the anchored position follows the move.
        m_AnchoredPosition += glm::vec2(local.x, local.y) - m_AppliedLocal;
        stale = true;
    }
    if (!stale)
        return;
    const Rect before = m_Rect;
    Apply(parent);
    // Children are placed relative to this pivot, so a pure move leaves them valid and the walk
    // stops here. A new size or pivot changes m_Rect, which each child then notices as a changed
    // parent rectangle.
    if (children && !(before == m_Rect))
        for (size_t i = 0; i < GetTransform().ChildCount(); ++i)
            if (const RectTransform* child =
                    UIComponents::Of(GetTransform().GetChild(i).GetSceneObject()).Rect)
                child->Sync(false, true);
}

void RectTransform::Apply(const RectTransform* parent) const
{
    const Rect parentRect = parent ? parent->m_Rect : Rect{};
    const glm::vec2 parentSize = parentRect.Size();
    // For example, with a parent spanning x from -100 to 100, anchors 0 and 1, pivot 0, size delta
    // -20 and anchored position 10, the width is 200 - 20 = 180, the reference is -100 and the
    // local x is -90.
    const glm::vec2 size = parentSize * (m_AnchorMax - m_AnchorMin) + m_SizeDelta;
    const Rect rect{-m_Pivot.x * size.x, -m_Pivot.y * size.y, size.x, size.y};
    const glm::vec2 reference =
        parentRect.Min() + parentSize * (m_AnchorMin + (m_AnchorMax - m_AnchorMin) * m_Pivot);
    const glm::vec2 local = reference + m_AnchoredPosition;

    // Position is left out on purpose: a new pivot shifts m_Rect's origin without resizing it, and
    // listeners are told about size only.
    const bool resized = rect.Width != m_Rect.Width || rect.Height != m_Rect.Height;
    m_Rect = rect;
    m_ParentSeen = parent;
    m_ParentObjectSeen = GetTransform().Parent();
    m_ParentRectSeen = parentRect;
    Transform& transform = GetTransform();
    const glm::vec3 current = transform.LocalPosition();
    if (current.x != local.x || current.y != local.y)
        transform.SetLocalPosition({local.x, local.y, current.z});
    // Remembered so that the next Sync does not mistake this write for someone else moving the
    // Transform.
    m_AppliedLocal = local;
    m_Applied = true;
    // Listeners run last, when all derived state is stored, so they can read or even set this
    // rectangle from inside the call.
    if (resized)
    {
        FrameChanges::Mark(); // masks clip to the rectangle, graphics fill it
        NotifyDimensionsChanged();
    }
}

void RectTransform::NotifyDimensionsChanged() const
{
    // A copy: a listener may add components to this object.
    const std::vector<RectComponent*> listeners = UIComponents::Of(GetSceneObject()).Behaviours;
    for (RectComponent* listener : listeners)
        if (listener->IsActiveAndEnabled())
            listener->OnRectSizeChanged();
}

// Places the Transform on enabling, even if nothing has read the rectangle yet.
void RectTransform::OnEnable()
{
    EnsureUpToDate();
}

template <class F> void RectTransform::Change(F&& change)
{
    // Adopts a pending direct move before the edit; otherwise Sync would add that move on top of
    // the value just set.
    EnsureUpToDate();
    const glm::vec2 before[5] = {m_AnchorMin, m_AnchorMax, m_Pivot, m_AnchoredPosition, m_SizeDelta};
    change();
    const glm::vec2 after[5] = {m_AnchorMin, m_AnchorMax, m_Pivot, m_AnchoredPosition, m_SizeDelta};
    // Layout passes set the same values every frame; an unchanged rectangle costs nothing.
    if (std::equal(std::begin(before), std::end(before), std::begin(after)))
        return;
    FrameChanges::Mark();
    Sync(true, true);
}

glm::vec2 RectTransform::AnchoredPosition() const
{
    EnsureUpToDate();
    return m_AnchoredPosition;
}

void RectTransform::SetAnchorMin(glm::vec2 value)
{
    Change([&] { m_AnchorMin = value; });
}

void RectTransform::SetAnchorMax(glm::vec2 value)
{
    Change([&] { m_AnchorMax = value; });
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max)
{
    Change(
        [&]
        {
            m_AnchorMin = min;
            m_AnchorMax = max;
        });
}

void RectTransform::SetPivot(glm::vec2 value)
{
    Change([&] { m_Pivot = value; });
}

void RectTransform::SetAnchoredPosition(glm::vec2 value)
{
    Change([&] { m_AnchoredPosition = value; });
}

void RectTransform::SetSizeDelta(glm::vec2 value)
{
    Change([&] { m_SizeDelta = value; });
}

glm::vec2 RectTransform::OffsetMin() const
{
    return AnchoredPosition() - m_SizeDelta * m_Pivot;
}

glm::vec2 RectTransform::OffsetMax() const
{
    return AnchoredPosition() + m_SizeDelta * (glm::vec2(1.0f) - m_Pivot);
}

void RectTransform::SetOffsetMin(glm::vec2 value)
{
    // Moves the lower-left corner and leaves OffsetMax where it is. With pivot 0.5, anchored
    // position 0 and size delta 100, OffsetMin is -50; setting -30 gives offset 20, size delta 80
    // and anchored position 10, so OffsetMax is still 50.
    Change(
        [&]
        {
            const glm::vec2 offset = value - (m_AnchoredPosition - m_SizeDelta * m_Pivot);
            m_SizeDelta -= offset;
            m_AnchoredPosition += offset * (glm::vec2(1.0f) - m_Pivot);
        });
}

void RectTransform::SetOffsetMax(glm::vec2 value)
{
    // The mirror case: OffsetMin stays fixed while size delta grows by the offset and the pivot
    // takes its share of it.
    Change(
        [&]
        {
            const glm::vec2 offset = value - (m_AnchoredPosition + m_SizeDelta * (glm::vec2(1.0f) - m_Pivot));
            m_SizeDelta += offset;
            m_AnchoredPosition += offset * m_Pivot;
        });
}

Rect RectTransform::GetRect() const
{
    EnsureUpToDate();
    return m_Rect;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    Change(
        [&]
        {
            const int i = static_cast<int>(axis);
            // Change has already refreshed the ancestors, so the parent's m_Rect can be read
            // directly. With a parent 200 wide and anchors 0 and 1, asking for 150 stores a size
            // delta of -50.
            const RectTransform* parent = ParentRect();
            const float parentSize = parent ? parent->m_Rect.Size()[i] : 0.0f;
            m_SizeDelta[i] = size - parentSize * (m_AnchorMax[i] - m_AnchorMin[i]);
        });
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size)
{
    Change(
        [&]
        {
            const int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
            const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
            const float anchor = fromEnd ? 1.0f : 0.0f;
            m_AnchorMin[i] = anchor;
            m_AnchorMax[i] = anchor;
            m_SizeDelta[i] = size;
            // The anchored position is that of the pivot, not of the edge. For inset 10, size 50
            // and pivot 0.5 it is 35 from the left edge and -35 from the right one.
            m_AnchoredPosition[i] = fromEnd ? -inset - size * (1.0f - m_Pivot[i]) : inset + size * m_Pivot[i];
        });
}

void RectTransform::GetLocalCorners(std::array<glm::vec3, 4>& corners) const
{
    const Rect r = GetRect();
    corners[0] = {r.XMin(), r.YMin(), 0.0f};
    corners[1] = {r.XMin(), r.YMax(), 0.0f};
    corners[2] = {r.XMax(), r.YMax(), 0.0f};
    corners[3] = {r.XMax(), r.YMin(), 0.0f};
}

void RectTransform::GetWorldCorners(std::array<glm::vec3, 4>& corners) const
{
    // This must come before LocalToWorld is read, because refreshing the rectangle may move the
    // Transform.
    GetLocalCorners(corners);
    const glm::mat4& m = GetTransform().LocalToWorld();
    for (glm::vec3& corner : corners)
        corner = glm::vec3(m * glm::vec4(corner, 1.0f));
}
} // namespace platform
