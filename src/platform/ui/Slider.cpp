/*
 * Turns pointer positions or assigned numbers into a value between Lowest and Highest and shows it
 * by moving anchors. UpdateDrag converts the pointer to a 0 to 1 share, SetNormalizedValue scales
 * that to the range, and Set clamps, stores, redraws and may raise ValueChanged. OnEnable and
 * OnLateUpdate clamp and redraw directly, so a value altered there raises no event.
 */
#include "platform/ui/Slider.h"

#include "platform/ui/PointerEvent.h"
#include "platform/ui/RectGeometry.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace platform
{
int Slider::AxisIndex() const
{
    // Indexes the glm vectors below: 0 is x, 1 is y.
    return Grows == Direction::LeftToRight || Grows == Direction::RightToLeft ? 0 : 1;
}

bool Slider::Reversed() const
{
    // True where the value grows against the local coordinate, so shares are flipped to 1 - n.
    return Grows == Direction::RightToLeft || Grows == Direction::TopToBottom;
}

float Slider::ClampValue(float value) const
{
    // Lowest may exceed Highest, but std::clamp needs ordered bounds.
    const float low = std::min(Lowest, Highest), high = std::max(Lowest, Highest);
    // A stored NaN would never equal itself, defeating Set's comparison.
    if (!std::isfinite(value))
        value = low;
    value = std::clamp(value, low, high);
    return WholeSteps ? std::round(value) : value;
}

float Slider::NormalizedValue() const
{
    // An empty range would divide by zero.
    if (Highest == Lowest)
        return 0.0f;
    return std::clamp((m_Value - Lowest) / (Highest - Lowest), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float value)
{
    SetValue(Lowest + (Highest - Lowest) * std::clamp(value, 0.0f, 1.0f));
}

void Slider::SetValue(float value)
{
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value)
{
    Set(value, false);
}

void Slider::Set(float value, bool notify)
{
    const float clamped = ClampValue(value);
    // The visuals still refresh here, as the range or direction may have changed around an equal
    // value.
    if (clamped == m_Value)
    {
        UpdateVisuals();
        return;
    }
    // Stored and shown before the event, so a listener reading Value() or setting it again meets a
    // settled slider.
    m_Value = clamped;
    UpdateVisuals();
    if (notify)
        ValueChanged.Raise(m_Value);
}

void Slider::UpdateVisuals()
{
    const int axis = AxisIndex();
    const float n = NormalizedValue();
    if (RectTransform* fill = FillArea.Get())
    {
        // At n = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed.
        glm::vec2 min{0.0f}, max{1.0f};
        if (Reversed())
            min[axis] = 1.0f - n;
        else
            max[axis] = n;
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = Knob.Get())
    {
        glm::vec2 min{0.0f}, max{1.0f};
        min[axis] = max[axis] = Reversed() ? 1.0f - n : n;
        handle->SetAnchors(min, max);
    }
}

void Slider::OnEnable()
{
    ControlBase::OnEnable();
    m_Value = ClampValue(m_Value);
    UpdateVisuals();
}

void Slider::OnLateUpdate()
{
    ControlBase::OnLateUpdate();
    // A range changed through the fields shows at once.
    m_Value = ClampValue(m_Value);
    UpdateVisuals();
}

void Slider::UpdateDrag(const PointerEvent& pointerEvent)
{
    // The value follows the pointer over the area the handle (or the fill) moves in.
    const RectTransform* area = nullptr;
    if (const RectTransform* handle = Knob.Get())
        area = handle->ParentRect();
    if (!area)
        if (const RectTransform* fill = FillArea.Get())
            area = fill->ParentRect();
    if (!area)
        area = GetRectTransform();
    if (!area)
        return;
    glm::vec2 local;
    if (!RectGeometry::ScreenPointToLocalPointInRectangle(*area, pointerEvent.Position,
                                                          pointerEvent.PressCamera(), local))
        return;
    const Rect rect = area->GetRect();
    const int axis = AxisIndex();
    const float size = rect.Size()[axis];
    if (size <= 0.0f)
        return;
    // With a minimum of -50 and size 200, local 0 gives 0.25; reversed, 0.75.
    float n = std::clamp((local[axis] - rect.Min()[axis]) / size, 0.0f, 1.0f);
    if (Reversed())
        n = 1.0f - n;
    SetNormalizedValue(n);
}

void Slider::OnPress(PointerEvent& pointerEvent)
{
    ControlBase::OnPress(pointerEvent);
    if (pointerEvent.Button != PointerEvent::MouseButton::Left || !IsActiveAndEnabled() || !IsInteractable())
        return;
    UpdateDrag(pointerEvent);
}

void Slider::OnDragMove(PointerEvent& pointerEvent)
{
    if (pointerEvent.Button != PointerEvent::MouseButton::Left || !IsActiveAndEnabled() || !IsInteractable())
        return;
    UpdateDrag(pointerEvent);
}

void Slider::OnDragArmed(PointerEvent& pointerEvent)
{
    pointerEvent.WaitsForDragDistance = false;
}
} // namespace platform
