/*
 * Tracks hover and press from pointer events and shows the resulting state as a tint on the target
 * graphic. Event handlers only set the two flags and call RefreshState, which derives the state
 * anew, so no stored state can go stale.
 */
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

ControlBase::ControlState ControlBase::CurrentState() const
{
    if (!IsInteractable())
        return ControlState::Disabled;
    // A press held while the pointer slides off falls through to Normal, and shows as Pressed
    // again if the pointer returns before release.
    if (m_Pressed && m_Hovered)
        return ControlState::Pressed;
    if (m_Hovered)
        return ControlState::Hovered;
    return ControlState::Normal;
}

void ControlBase::OnCreate()
{
    // A target that is already set is kept.
    if (!TargetGraphic)
        TargetGraphic = GetComponent<Graphic>();
}

void ControlBase::OnEnable()
{
    RefreshState();
}

void ControlBase::OnDisable()
{
    // Cleared because a release or exit may not arrive while disabled, and the control would come
    // back looking pressed or hovered.
    m_Pressed = false;
    m_Hovered = false;
    if (Graphic* target = TargetGraphic.Get(); target && Feedback == StateFeedback::Tint)
        target->SetTintColor(Color::White());
}

void ControlBase::OnLateUpdate()
{
    // Canvas groups and the Interactable field change without telling anyone; look once a frame.
    RefreshState();
}

void ControlBase::RefreshState()
{
    ShowState(CurrentState());
}

void ControlBase::ShowState(ControlState state)
{
    Graphic* target = TargetGraphic.Get();
    if (!target || Feedback != StateFeedback::Tint)
        return;
    Color tint = Tints.Normal;
    switch (state)
    {
    case ControlState::Normal:
        tint = Tints.Normal;
        break;
    case ControlState::Hovered:
        tint = Tints.Hovered;
        break;
    case ControlState::Pressed:
        tint = Tints.Pressed;
        break;
    case ControlState::Disabled:
        tint = Tints.Disabled;
        break;
    }
    const float k = Tints.Brightness;
    // Brightness scales alpha too: the default Disabled alpha of 0.5 becomes 1 at a Brightness of
    // 2.
    target->SetTintColor({tint.R * k, tint.G * k, tint.B * k, tint.A * k});
}

void ControlBase::OnPress(PointerEvent& pointerEvent)
{
    if (pointerEvent.Button != PointerEvent::MouseButton::Left || !IsInteractable())
        return;
    m_Pressed = true;
    // Pressed needs both flags, so a press that had no hover event before it still shows.
    m_Hovered = true;
    RefreshState();
}

void ControlBase::OnReleased(PointerEvent& pointerEvent)
{
    // Interactability is not checked here, so a control disabled during a press still lets go of
    // it.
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
