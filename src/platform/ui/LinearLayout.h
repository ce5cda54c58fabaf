#pragma once
// Lays the children out in one row (horizontal) or column (vertical), in child order, `Spacing`
// apart. Along the main axis the children get their min sizes, growing towards their preferred
// sizes as the group grows, then sharing what is left by their flexible sizes; across it each
// child fills the group up to its preferred (or, when flexible, the full) size.
//
// With ChildControl* off a child keeps its own size on that axis and is only placed. ChildForceExpand*
// treats every child as flexible (at least 1) on that axis.

#include "platform/ui/ChildLayout.h"

namespace platform
{
class LinearLayout : public ChildLayout
{
public:
    float Spacing = 0.0f;
    bool ChildForceExpandWidth = true;
    bool ChildForceExpandHeight = true;
    bool ChildControlWidth = true;
    bool ChildControlHeight = true;

    uint64_t Hash() const override
    {
        uint64_t hash = FrameChanges::HashValue(ChildLayout::Hash(), Spacing);
        const bool flags[4] = {ChildForceExpandWidth, ChildForceExpandHeight, ChildControlWidth,
                               ChildControlHeight};
        return FrameChanges::HashValue(hash, flags);
    }

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(const RectTransform& child, int axis, bool controlSize, bool forceExpand, float& min,
                       float& preferred, float& flexible) const;
};

class RowLayout final : public LinearLayout
{
public:
    void CalculateLayoutInputHorizontal() override
    {
        ChildLayout::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, false);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class ColumnLayout final : public LinearLayout
{
public:
    void CalculateLayoutInputHorizontal() override
    {
        ChildLayout::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, true);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};
} // namespace platform
