#include "platform/ui/ChildLayout.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/LayoutQuery.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIComponents.h"

namespace platform
{
void ChildLayout::CalculateLayoutInputHorizontal()
{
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

void ChildLayout::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis)
{
    m_TotalMin[axis] = totalMin;
    m_TotalPreferred[axis] = totalPreferred;
    m_TotalFlexible[axis] = totalFlexible;
}

float ChildLayout::GroupSize(int axis) const
{
    const RectTransform* rect = GetRectTransform();
    return rect ? rect->GetRect().Size()[axis] : 0.0f;
}

float ChildLayout::GetAlignmentOnAxis(int axis) const
{
    return axis == 0 ? HorizontalAlignment(ChildAlignment) : VerticalAlignment(ChildAlignment);
}

float ChildLayout::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const
{
    const float padding = static_cast<float>(axis == 0 ? Padding.Horizontal() : Padding.Vertical());
    const float surplus = GroupSize(axis) - (requiredSpaceWithoutPadding + padding);
    return static_cast<float>(axis == 0 ? Padding.Left : Padding.Top) + surplus * GetAlignmentOnAxis(axis);
}

void ChildLayout::SetChildAlongAxis(RectTransform& child, int axis, float position, float size)
{
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top,
                                        position, size);
}

void ChildLayout::SetChildAlongAxis(RectTransform& child, int axis, float position)
{
    SetChildAlongAxis(child, axis, position, child.SizeDelta()[axis]);
}
} // namespace platform
