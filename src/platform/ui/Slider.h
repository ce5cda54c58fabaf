#pragma once
// A value between MinValue and MaxValue, chosen by pressing or dragging along the slider and shown
// as a fill (FillRect's anchors span the value's share of its parent) and a handle (HandleRect is
// anchored at that share). Dragging starts at once, without a threshold.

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

    Ref<RectTransform> FillRect;
    Ref<RectTransform> HandleRect;
    Direction SliderDirection = Direction::LeftToRight;
    float MinValue = 0.0f;
    float MaxValue = 1.0f;
    bool WholeNumbers = false;
    UIEvent<float> OnValueChanged;

    float Value() const { return m_Value; }
    // Clamps (and rounds with WholeNumbers); OnValueChanged runs when the value changed.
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
