#pragma once
// The base of the layouts that place their children: collects the active, non-ignored child
// rectangles, keeps the group's own layout sizes (the sums its subclass computes) and places
// children by their inset from the group's left or top edge.

#include "platform/scene/FrameChanges.h"
#include "platform/ui/BoxAlignment.h"
#include "platform/ui/ILayout.h"
#include "platform/ui/RectComponent.h"

#include <glm/glm.hpp>
#include <vector>

namespace platform
{
class RectTransform;

struct BoxPadding
{
    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Bottom = 0;
    int Horizontal() const { return Left + Right; }
    int Vertical() const { return Top + Bottom; }
};

// Watched: its settings are fields the scene writes directly, and they move every child.
class ChildLayout : public RectComponent,
                    public ILayoutSizeSource,
                    public ILaysOutChildren,
                    public FrameChanges::Watched
{
public:
    BoxPadding Padding;
    // Where the children sit when they do not fill the group.
    BoxAlignment ChildAlignment = BoxAlignment::TopLeft;

    void CalculateLayoutInputHorizontal() override;
    float MinWidth() const override { return m_TotalMin[0]; }
    float PreferredWidth() const override { return m_TotalPreferred[0]; }
    float FlexibleWidth() const override { return m_TotalFlexible[0]; }
    float MinHeight() const override { return m_TotalMin[1]; }
    float PreferredHeight() const override { return m_TotalPreferred[1]; }
    float FlexibleHeight() const override { return m_TotalFlexible[1]; }

    uint64_t Hash() const override
    {
        return FrameChanges::HashValue(FrameChanges::HashValue(0, Padding), ChildAlignment);
    }

protected:
    void OnEnable() override { StartWatching(); }
    void OnDisable() override { StopWatching(); }

    // Filled by CalculateLayoutInputHorizontal (which runs first in every pass).
    const std::vector<RectTransform*>& RectChildren() const { return m_RectChildren; }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float TotalMin(int axis) const { return m_TotalMin[axis]; }
    float TotalPreferred(int axis) const { return m_TotalPreferred[axis]; }
    float TotalFlexible(int axis) const { return m_TotalFlexible[axis]; }
    // The group's own size along an axis.
    float GroupSize(int axis) const;
    // The offset of a block of children `requiredSpaceWithoutPadding` long, by the alignment.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    // Anchors a child at `position` from the group's left (axis 0) or top (axis 1) edge.
    static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size);
    static void SetChildAlongAxis(RectTransform& child, int axis, float position);

private:
    std::vector<RectTransform*> m_RectChildren;
    glm::vec2 m_TotalMin{0.0f};
    glm::vec2 m_TotalPreferred{0.0f};
    glm::vec2 m_TotalFlexible{0.0f};
};
} // namespace platform
