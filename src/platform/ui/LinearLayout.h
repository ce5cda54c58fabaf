#pragma once
// Lays the children out in one row (horizontal) or column (vertical), in child order, `Spacing`
// apart. Along the main axis the children get their min sizes, growing towards their preferred
// sizes as the group grows, then sharing what is left by their flexible sizes; across it each
// child fills the group up to its preferred (or, when flexible, the full) size.
//
// With ChildControl* off a child keeps its own size on that axis and is only placed. ChildForceExpand*
// treats every child as flexible (at least 1) on that axis.
// Frame thread only, like every component.

#include "platform/ui/ChildLayout.h"

namespace platform
{
class LinearLayout : public ChildLayout
{
public:
    float Spacing = 0.0f;
    bool ChildrenFillWidth = true;
    bool ChildrenFillHeight = true;
    bool SizesChildrenWidth = true;
    bool SizesChildrenHeight = true;

    uint64_t Hash() const override
    {
        uint64_t hash = FrameChanges::HashValue(ChildLayout::Hash(), Spacing);
        const bool flags[4] = {ChildrenFillWidth, ChildrenFillHeight, SizesChildrenWidth,
                               SizesChildrenHeight};
        return FrameChanges::HashValue(hash, flags);
    }

protected:
    void CollectAlongAxis(int axis, bool isVertical);
    void PlaceChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(const RectTransform& child, int axis, bool controlSize, bool forceExpand, float& min,
                       float& preferred, float& flexible) const;
};

class RowLayout final : public LinearLayout
{
public:
    void CollectWidths() override
    {
        ChildLayout::CollectWidths();
        CollectAlongAxis(0, false);
    }
    void CollectHeights() override { CollectAlongAxis(1, false); }
    void PlaceHorizontally() override { PlaceChildrenAlongAxis(0, false); }
    void PlaceVertically() override { PlaceChildrenAlongAxis(1, false); }
};

class ColumnLayout final : public LinearLayout
{
public:
    void CollectWidths() override
    {
        ChildLayout::CollectWidths();
        CollectAlongAxis(0, true);
    }
    void CollectHeights() override { CollectAlongAxis(1, true); }
    void PlaceHorizontally() override { PlaceChildrenAlongAxis(0, true); }
    void PlaceVertically() override { PlaceChildrenAlongAxis(1, true); }
};
} // namespace platform
