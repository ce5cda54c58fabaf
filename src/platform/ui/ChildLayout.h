#pragma once
// The base of the layouts that place their children: collects the active, non-ignored child
// rectangles, keeps the group's own layout sizes (the sums its subclass computes) and places
// children by their inset from the group's left or top edge.
// Frame thread only, like every component.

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
    BoxAlignment ChildrenAlignment = BoxAlignment::TopLeft;

    void CollectWidths() override;
    float LeastWidth() const override { return m_TotalLeast[0]; }
    float NaturalWidth() const override { return m_TotalNatural[0]; }
    float StretchWidth() const override { return m_TotalStretch[0]; }
    float LeastHeight() const override { return m_TotalLeast[1]; }
    float NaturalHeight() const override { return m_TotalNatural[1]; }
    float StretchHeight() const override { return m_TotalStretch[1]; }

    uint64_t Hash() const override
    {
        return FrameChanges::HashValue(FrameChanges::HashValue(0, Padding), ChildrenAlignment);
    }

protected:
    void OnEnable() override { StartWatching(); }
    void OnDisable() override { StopWatching(); }

    // Filled by CollectWidths (which runs first in every pass).
    const std::vector<RectTransform*>& RectChildren() const { return m_RectChildren; }
    void SetTotalsForAxis(float totalLeast, float totalNatural, float totalStretch, int axis);
    float TotalLeast(int axis) const { return m_TotalLeast[axis]; }
    float TotalNatural(int axis) const { return m_TotalNatural[axis]; }
    float TotalStretch(int axis) const { return m_TotalStretch[axis]; }
    // The group's own size along an axis.
    float GroupSize(int axis) const;
    // The offset of a block of children `requiredSpaceWithoutPadding` long, by the alignment.
    float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float AlignmentOnAxis(int axis) const;
    // Anchors a child at `position` from the group's left (axis 0) or top (axis 1) edge.
    static void PlaceChild(RectTransform& child, int axis, float position, float size);
    static void PlaceChild(RectTransform& child, int axis, float position);

private:
    std::vector<RectTransform*> m_RectChildren;
    glm::vec2 m_TotalLeast{0.0f};
    glm::vec2 m_TotalNatural{0.0f};
    glm::vec2 m_TotalStretch{0.0f};
};
} // namespace platform
