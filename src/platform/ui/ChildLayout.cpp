/*
 * Shared steps for layouts that place children. CollectWidths gathers the child rectangles, a
 * subclass stores its sums through SetTotalsForAxis, and StartOffset and PlaceChild then turn
 * sizes and alignment into positions. Axis 0 is horizontal and 1 vertical throughout.
 */
#include "platform/ui/ChildLayout.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/LayoutQuery.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIComponents.h"

namespace platform
{
void ChildLayout::CollectWidths()
{
    // The list is rebuilt on each pass, so children since deactivated or ignored drop out.
    m_RectChildren.clear();
    const Transform& transform = GetTransform();
    for (size_t i = 0; i < transform.ChildCount(); ++i)
    {
        const SceneObject& child = transform.GetChild(i).GetSceneObject();
        if (!child.ActiveInHierarchy())
            continue;
        RectTransform* rect = UIComponents::Of(child).Rect;
        if (rect && !LayoutQuery::IsIgnored(*rect))
            m_RectChildren.push_back(rect);
    }
}

void ChildLayout::SetTotalsForAxis(float totalLeast, float totalNatural, float totalStretch, int axis)
{
    m_TotalLeast[axis] = totalLeast;
    m_TotalNatural[axis] = totalNatural;
    m_TotalStretch[axis] = totalStretch;
}

float ChildLayout::GroupSize(int axis) const
{
    const RectTransform* rect = GetRectTransform();
    return rect ? rect->GetRect().Size()[axis] : 0.0f;
}

float ChildLayout::AlignmentOnAxis(int axis) const
{
    return axis == 0 ? HorizontalAlignment(ChildrenAlignment) : VerticalAlignment(ChildrenAlignment);
}

// With a group 200 wide, 10 of padding on each side, children taking 100 and an alignment of 0.5,
// the surplus is 80 and the block starts at 10 + 40 = 50. When the children overflow, the surplus
// is negative and any alignment above 0 moves the start back.
float ChildLayout::StartOffset(int axis, float requiredSpaceWithoutPadding) const
{
    const float padding = static_cast<float>(axis == 0 ? Padding.Horizontal() : Padding.Vertical());
    const float surplus = GroupSize(axis) - (requiredSpaceWithoutPadding + padding);
    return static_cast<float>(axis == 0 ? Padding.Left : Padding.Top) + surplus * AlignmentOnAxis(axis);
}

void ChildLayout::PlaceChild(RectTransform& child, int axis, float position, float size)
{
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top,
                                        position, size);
}

void ChildLayout::PlaceChild(RectTransform& child, int axis, float position)
{
    // Passes the child's current SizeDelta on as its size.
    PlaceChild(child, axis, position, child.SizeDelta()[axis]);
}
} // namespace platform
