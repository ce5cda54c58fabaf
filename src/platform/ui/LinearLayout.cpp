/*
 * Measures and places children in a row or column, using the same code for both axes. Collecting
 * adds up the children's sizes along the main axis, or takes the largest across it, and stores the
 * totals. Placing reads those totals back to share out the group's actual size, so collecting must
 * run first for the same axis. Both steps get child sizes from the same helper, which keeps the
 * totals and the placed sizes consistent.
 */
#include "platform/ui/LinearLayout.h"

#include "platform/ui/LayoutQuery.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace platform
{
void LinearLayout::GetChildSizes(const RectTransform& child, int axis, bool controlSize, bool forceExpand,
                                 float& min, float& preferred, float& flexible) const
{
    // A child whose size isn't controlled reports its current size as both min and preferred, so
    // it can't shrink or grow. Forced expansion can still widen the slot it sits in.
    if (!controlSize)
    {
        min = child.SizeDelta()[axis];
        preferred = min;
        flexible = 0.0f;
    }
    else
    {
        min = LayoutQuery::GetLeastSize(child, axis);
        preferred = LayoutQuery::GetNaturalSize(child, axis);
        flexible = LayoutQuery::GetStretchSize(child, axis);
    }
    if (forceExpand)
        flexible = std::max(flexible, 1.0f);
}

void LinearLayout::CollectAlongAxis(int axis, bool isVertical)
{
    const float padding = static_cast<float>(axis == 0 ? Padding.Horizontal() : Padding.Vertical());
    const bool controlSize = axis == 0 ? SizesChildrenWidth : SizesChildrenHeight;
    const bool forceExpand = axis == 0 ? ChildrenFillWidth : ChildrenFillHeight;
    float totalLeast = padding, totalNatural = padding, totalStretch = 0.0f;
    // True for a column's widths and a row's heights, where children lie side by side with the
    // measured axis and don't add up.
    const bool acrossAxis = isVertical != (axis == 1);
    for (const RectTransform* child : RectChildren())
    {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (acrossAxis)
        {
            totalLeast = std::max(min + padding, totalLeast);
            totalNatural = std::max(preferred + padding, totalNatural);
            totalStretch = std::max(flexible, totalStretch);
        }
        else
        {
            totalLeast += min + Spacing;
            totalNatural += preferred + Spacing;
            totalStretch += flexible;
        }
    }
    // The loop adds one Spacing per child, but gaps only lie between children. With padding 20,
    // spacing 10 and children of 30 and 50, the total is 20 + 40 + 60 - 10 = 110.
    if (!acrossAxis && !RectChildren().empty())
    {
        totalLeast -= Spacing;
        totalNatural -= Spacing;
    }
    totalNatural = std::max(totalLeast, totalNatural);
    SetTotalsForAxis(totalLeast, totalNatural, totalStretch, axis);
}

void LinearLayout::PlaceChildrenAlongAxis(int axis, bool isVertical)
{
    const float size = GroupSize(axis);
    const bool controlSize = axis == 0 ? SizesChildrenWidth : SizesChildrenHeight;
    const bool forceExpand = axis == 0 ? ChildrenFillWidth : ChildrenFillHeight;
    const float alignment = AlignmentOnAxis(axis);
    const bool acrossAxis = isVertical != (axis == 1);
    const float padding = static_cast<float>(axis == 0 ? Padding.Horizontal() : Padding.Vertical());
    if (acrossAxis)
    {
        const float innerSize = size - padding;
        for (RectTransform* child : RectChildren())
        {
            float min, preferred, flexible;
            GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
            // The child fills the inner size within its limits. For an inner size of 100, min 20
            // and preferred 60, it gets 60, or 100 when flexible. The inner max keeps the upper
            // bound from falling below min, which std::clamp requires.
            const float required =
                std::clamp(innerSize, min, std::max(min, flexible > 0.0f ? size : preferred));
            const float start = StartOffset(axis, required);
            if (controlSize)
                PlaceChild(*child, axis, start, required);
            else
                PlaceChild(*child, axis, start + (required - child->SizeDelta()[axis]) * alignment);
        }
        return;
    }

    float position = static_cast<float>(axis == 0 ? Padding.Left : Padding.Top);
    float flexibleMultiplier = 0.0f;
    const float surplus = size - TotalNatural(axis);
    if (surplus > 0.0f)
    {
        // With nothing to stretch, the children are aligned as one block, whose length is the
        // natural total without padding. Otherwise the surplus is split by weight: 100 left over
        // and a total stretch of 4 give 25 per unit.
        if (TotalStretch(axis) == 0.0f)
            position = StartOffset(axis, TotalNatural(axis) - padding);
        else
            flexibleMultiplier = surplus / TotalStretch(axis);
    }
    float minToPreferred = 0.0f;
    // Equal totals would divide by zero, and there min and preferred agree for each child, so 0
    // serves. For totals of 100 and 200 and a size of 150 the factor is 0.5, which gives a child
    // of min 20 and preferred 60 a size of 40. Below the least total it stays 0, and children keep
    // their min sizes even if they overrun the group.
    if (TotalLeast(axis) != TotalNatural(axis))
        minToPreferred =
            std::clamp((size - TotalLeast(axis)) / (TotalNatural(axis) - TotalLeast(axis)), 0.0f, 1.0f);
    for (RectTransform* child : RectChildren())
    {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        const float childSize = min + (preferred - min) * minToPreferred + flexible * flexibleMultiplier;
        if (controlSize)
            PlaceChild(*child, axis, position, childSize);
        else
            PlaceChild(*child, axis, position + (childSize - child->SizeDelta()[axis]) * alignment);
        // Advances by the slot, not the child's own size, so an uncontrolled child in a widened
        // slot still pushes the next one past it.
        position += childSize + Spacing;
    }
}
} // namespace platform
