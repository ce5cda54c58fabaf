#pragma once
// A value between Lowest and Highest, chosen by pressing or dragging along the slider and shown
// as a fill (FillArea's anchors span the value's share of its parent) and a handle (Knob is
// anchored at that share). Dragging starts at once, without a threshold.
// Frame thread only, like every component.

#include "platform/scene/Ref.h"
#include "platform/ui/ControlBase.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEvent.h"

namespace platform
{
class Slider final : public ControlBase, public IDragMoveTarget, public IDragArmTarget
{
public:
    enum class Direction
    {
        LeftToRight,
        RightToLeft,
        BottomToTop,
        TopToBottom
    };

    Ref<RectTransform> FillArea;
    Ref<RectTransform> Knob;
    Direction Grows = Direction::LeftToRight;
    float Lowest = 0.0f;
    float Highest = 1.0f;
    bool WholeSteps = false;
    UIEvent<float> ValueChanged;

    float Value() const { return m_Value; }
    // Clamps (and rounds with WholeSteps); ValueChanged runs when the value changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // The value as a share of the range, 0 to 1.
    float NormalizedValue() const;
    void SetNormalizedValue(float value);

    void OnPress(PointerEvent& pointerEvent) override;
    void OnDragMove(PointerEvent& pointerEvent) override;
    void OnDragArmed(PointerEvent& pointerEvent) override;

protected:
    void OnEnable() override;
    void OnLateUpdate() override;

private:
    void Set(float value, bool notify);
    float ClampValue(float value) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEvent& pointerEvent);
    int AxisIndex() const;
    bool Reversed() const;

    float m_Value = 0.0f;
};
} // namespace platform
