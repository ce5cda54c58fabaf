#include "platform/ui/LinearLayout.h"

#include "platform/ui/LayoutQuery.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace platform
{
void LinearLayout::GetChildSizes(const RectTransform& child, int axis, bool controlSize, bool forceExpand,
                                 float& min, float& preferred, float& flexible) const
{
    if (!controlSize)
    {
        min = child.SizeDelta()[axis];
        preferred = min;
        flexible = 0.0f;
    }
    else
    {
        min = LayoutQuery::GetMinSize(child, axis);
        preferred = LayoutQuery::GetPreferredSize(child, axis);
        flexible = LayoutQuery::GetFlexibleSize(child, axis);
    }
    if (forceExpand)
        flexible = std::max(flexible, 1.0f);
}

void LinearLayout::CalcAlongAxis(int axis, bool isVertical)
{
    const float padding = static_cast<float>(axis == 0 ? Padding.Horizontal() : Padding.Vertical());
    const bool controlSize = axis == 0 ? ChildControlWidth : ChildControlHeight;
    const bool forceExpand = axis == 0 ? ChildForceExpandWidth : ChildForceExpandHeight;
    float totalMin = padding, totalPreferred = padding, totalFlexible = 0.0f;
    const bool acrossAxis = isVertical != (axis == 1);
    for (const RectTransform* child : RectChildren())
    {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (acrossAxis)
        {
            totalMin = std::max(min + padding, totalMin);
            totalPreferred = std::max(preferred + padding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        }
        else
        {
            totalMin += min + Spacing;
            totalPreferred += preferred + Spacing;
            totalFlexible += flexible;
        }
    }
    if (!acrossAxis && !RectChildren().empty())
    {
        totalMin -= Spacing;
        totalPreferred -= Spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void LinearLayout::SetChildrenAlongAxis(int axis, bool isVertical)
{
    const float size = GroupSize(axis);
    const bool controlSize = axis == 0 ? ChildControlWidth : ChildControlHeight;
    const bool forceExpand = axis == 0 ? ChildForceExpandWidth : ChildForceExpandHeight;
    const float alignment = GetAlignmentOnAxis(axis);
    const bool acrossAxis = isVertical != (axis == 1);
    const float padding = static_cast<float>(axis == 0 ? Padding.Horizontal() : Padding.Vertical());
    if (acrossAxis)
    {
        const float innerSize = size - padding;
        for (RectTransform* child : RectChildren())
        {
            float min, preferred, flexible;
            GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
            const float required =
                std::clamp(innerSize, min, std::max(min, flexible > 0.0f ? size : preferred));
            const float start = GetStartOffset(axis, required);
            if (controlSize)
                SetChildAlongAxis(*child, axis, start, required);
            else
                SetChildAlongAxis(*child, axis, start + (required - child->SizeDelta()[axis]) * alignment);
        }
        return;
    }

    float position = static_cast<float>(axis == 0 ? Padding.Left : Padding.Top);
    float flexibleMultiplier = 0.0f;
    const float surplus = size - TotalPreferred(axis);
    if (surplus > 0.0f)
    {
        if (TotalFlexible(axis) == 0.0f)
            position = GetStartOffset(axis, TotalPreferred(axis) - padding);
        else
            flexibleMultiplier = surplus / TotalFlexible(axis);
    }
    float minToPreferred = 0.0f;
    if (TotalMin(axis) != TotalPreferred(axis))
        minToPreferred =
            std::clamp((size - TotalMin(axis)) / (TotalPreferred(axis) - TotalMin(axis)), 0.0f, 1.0f);
    for (RectTransform* child : RectChildren())
    {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        const float childSize = min + (preferred - min) * minToPreferred + flexible * flexibleMultiplier;
        if (controlSize)
            SetChildAlongAxis(*child, axis, position, childSize);
        else
            SetChildAlongAxis(*child, axis, position + (childSize - child->SizeDelta()[axis]) * alignment);
        position += childSize + Spacing;
    }
}
} // namespace platform
