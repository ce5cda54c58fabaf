#include "widgets/PointerHold.h"

#include "platform/scene/Engine.h"
#include "platform/ui/Input.h"
#include "platform/ui/PointerEvent.h"

using platform::PointerEvent;

bool PointerHold::ConsumeHold()
{
    const bool held = m_Held;
    m_Held = false;
    return held;
}

void PointerHold::OnPress(PointerEvent& pointerEvent)
{
    if (pointerEvent.Button != PointerEvent::MouseButton::Left)
        return;
    m_Pressed = true;
    m_Held = false;
    m_PressTime = 0.0f;
}

void PointerHold::OnReleased(PointerEvent& pointerEvent)
{
    if (pointerEvent.Button != PointerEvent::MouseButton::Left)
        return;
    m_Pressed = false;
    if (m_Held && !ClickAfterHold)
        pointerEvent.CanStillTap = false;
    // A hover stays up while the mouse rests; a hold ends with its press.
    if (m_Showing && !(m_Hovered && m_Inside))
        End();
}

void PointerHold::OnHoverEnter(PointerEvent& pointerEvent)
{
    if (pointerEvent.PointerId != platform::Input::MousePointerId)
        return;
    m_Inside = true;
    m_HoverTime = 0.0f;
}

void PointerHold::OnHoverExit(PointerEvent& pointerEvent)
{
    if (pointerEvent.PointerId != platform::Input::MousePointerId)
        return;
    m_Inside = false;
    m_Hovered = false;
    if (m_Showing)
        End();
}

void PointerHold::OnTap(PointerEvent& pointerEvent)
{
    if (pointerEvent.Button != PointerEvent::MouseButton::Right || !IsActiveAndEnabled())
        return;
    if (OnHold)
        OnHold();
}

void PointerHold::OnDragStart(PointerEvent&)
{
    m_Pressed = false;
    if (m_Showing)
        End();
}

void PointerHold::OnUpdate()
{
    const float dt = platform::Time::DeltaTime();
    // Holding and hovering are timed by the frames that pass while the pointer keeps still, so a
    // host that waits for events must keep running them.
    if ((m_Pressed && !m_Held) || (m_Inside && !m_Hovered && !m_Pressed))
        platform::Engine::Current().RequestFrame();
    if (m_Pressed && !m_Held)
    {
        m_PressTime += dt;
        if (m_PressTime >= HoldSeconds)
        {
            m_Held = true;
            m_Showing = true;
            if (OnHold)
                OnHold();
        }
    }
    // A pressed mouse is about to click, not asking what the control is.
    if (m_Inside && !m_Hovered && !m_Pressed)
    {
        m_HoverTime += dt;
        if (m_HoverTime >= HoverSeconds)
        {
            m_Hovered = true;
            m_Showing = true;
            if (OnHover)
                OnHover();
        }
    }
}

void PointerHold::OnDisable()
{
    m_Pressed = false;
    m_Inside = false;
    m_Hovered = false;
    if (m_Showing)
        End();
}

void PointerHold::End()
{
    m_Showing = false;
    if (OnEnd)
        OnEnd();
}
