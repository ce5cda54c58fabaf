#include "platform/ui/ControlBase.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/ControlGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvent.h"

namespace platform
{
bool ControlBase::IsInteractable() const
{
    return Interactable && ControlGroup::Resolve(GetSceneObject()).Interactable;
}

ControlBase::SelectionState ControlBase::CurrentSelectionState() const
{
    if (!IsInteractable())
        return SelectionState::Disabled;
    if (m_Pressed && m_Hovered)
        return SelectionState::Pressed;
    if (m_Hovered)
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void ControlBase::OnCreate()
{
    if (!TargetGraphic)
        TargetGraphic = GetComponent<Graphic>();
}

void ControlBase::OnEnable()
{
    RefreshState();
}

void ControlBase::OnDisable()
{
    m_Pressed = false;
    m_Hovered = false;
    if (Graphic* target = TargetGraphic.Get(); target && TransitionMode == Transition::ColorTint)
        target->SetTintColor(Color::White());
}

void ControlBase::OnLateUpdate()
{
    // Canvas groups and the Interactable field change without telling anyone; look once a frame.
    RefreshState();
}

void ControlBase::RefreshState()
{
    DoStateTransition(CurrentSelectionState());
}

void ControlBase::DoStateTransition(SelectionState state)
{
    Graphic* target = TargetGraphic.Get();
    if (!target || TransitionMode != Transition::ColorTint)
        return;
    Color tint = Colors.NormalColor;
    switch (state)
    {
    case SelectionState::Normal:
        tint = Colors.NormalColor;
        break;
    case SelectionState::Highlighted:
        tint = Colors.HighlightedColor;
        break;
    case SelectionState::Pressed:
        tint = Colors.PressedColor;
        break;
    case SelectionState::Disabled:
        tint = Colors.DisabledColor;
        break;
    }
    const float k = Colors.ColorMultiplier;
    target->SetTintColor({tint.R * k, tint.G * k, tint.B * k, tint.A * k});
}

void ControlBase::OnPress(PointerEvent& pointerEvent)
{
    if (pointerEvent.Button != PointerEvent::MouseButton::Left || !IsInteractable())
        return;
    m_Pressed = true;
    m_Hovered = true;
    RefreshState();
}

void ControlBase::OnReleased(PointerEvent& pointerEvent)
{
    if (pointerEvent.Button != PointerEvent::MouseButton::Left)
        return;
    m_Pressed = false;
    RefreshState();
}

void ControlBase::OnHoverEnter(PointerEvent&)
{
    m_Hovered = true;
    RefreshState();
}

void ControlBase::OnHoverExit(PointerEvent&)
{
    m_Hovered = false;
    RefreshState();
}
} // namespace platform
