#pragma once
// A scroll view: Content (a rectangle larger than the view) moves inside Viewport (the visible
// part; this object's rectangle when none is set) when dragged or turned with the mouse wheel.
// After a drag the content keeps its speed, slowing down (inertia); beyond the edges it is pulled
// back (SpringBack), stopped at them (Stop) or left free (Free).
//
// The normalised position is 0 at the left or bottom end of the content and 1 at the right or top
// end. The wheel scrolls a horizontal-only view sideways; Shift turns it sideways in one that
// scrolls both ways.
// Frame thread only, like every component.

#include "platform/scene/Ref.h"
#include "platform/ui/PointerTargets.h"
#include "platform/ui/RectComponent.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEvent.h"

#include <glm/glm.hpp>

namespace platform
{
class ScrollRect final : public RectComponent,
                         public IDragArmTarget,
                         public IDragStartTarget,
                         public IDragMoveTarget,
                         public IDragEndTarget,
                         public IWheelTarget
{
public:
    enum class Overscroll
    {
        Free,       // the content may be left anywhere
        SpringBack, // beyond an edge it eases back
        Stop        // it stops at the edges
    };

    Ref<RectTransform> Content;
    Ref<RectTransform> Viewport;
    bool Horizontal = true;
    bool Vertical = true;
    Overscroll Beyond = Overscroll::SpringBack;
    // Seconds the content takes to come back from beyond an edge (SpringBack).
    float SpringSeconds = 0.1f;
    bool Glides = true;
    // Share of the speed kept after one second.
    float GlideSpeedKept = 0.135f;
    // Canvas units per wheel step.
    float WheelStep = 40.0f;
    UIEvent<glm::vec2> ValueChanged;

    glm::vec2 Velocity() const { return m_Velocity; }
    void StopGliding() { m_Velocity = {0.0f, 0.0f}; }

    glm::vec2 ScrollFraction() const;
    void SetScrollFraction(glm::vec2 position);
    float HorizontalScrollFraction() const { return ScrollFraction().x; }
    void SetHorizontalScrollFraction(float value) { SetScrollFractionOnAxis(value, 0); }
    float VerticalScrollFraction() const { return ScrollFraction().y; }
    void SetVerticalScrollFraction(float value) { SetScrollFractionOnAxis(value, 1); }
    // Moves the content the least that shows all of `target` (a rectangle inside it), as far as
    // the content reaches.
    void ScrollIntoView(const RectTransform& target);

    void OnDragArmed(PointerEvent& pointerEvent) override;
    void OnDragStart(PointerEvent& pointerEvent) override;
    void OnDragMove(PointerEvent& pointerEvent) override;
    void OnDragEnd(PointerEvent& pointerEvent) override;
    void OnWheel(PointerEvent& pointerEvent) override;

protected:
    void OnDisable() override;
    void OnLateUpdate() override;

private:
    struct Bounds
    {
        glm::vec2 Min{0.0f}, Max{0.0f};
        glm::vec2 Size() const { return Max - Min; }
        bool operator==(const Bounds&) const = default;
    };

    RectTransform* ViewRect() const;
    // View and content extents in the view's local space; content smaller than the view is treated
    // as view-sized (placed by its pivot).
    void UpdateBounds() const;
    // How far the content would have to move, after moving by `delta`, to be back within bounds.
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    void SetContentAnchoredPosition(glm::vec2 position);
    void SetScrollFractionOnAxis(float value, int axis);

    mutable Bounds m_ViewBounds;
    mutable Bounds m_ContentBounds;
    glm::vec2 m_Velocity{0.0f};
    bool m_Dragging = false;
    glm::vec2 m_PointerStartLocal{0.0f};
    glm::vec2 m_ContentStartPosition{0.0f};
    glm::vec2 m_PrevPosition{0.0f};
    Bounds m_PrevViewBounds;
    Bounds m_PrevContentBounds;
    bool m_HavePrev = false;
};
} // namespace platform
