#pragma once
// Watches one control for the two gestures that ask "tell me more" without a click: a press held
// in place (a finger on a phone) or a right click, and the mouse resting over the control. The
// control's own click still happens on release; a click that ends a hold asks ConsumeHold() first
// so that the hold and the click do not both act.
//
// Callbacks are set by the owner after cloning; a clone starts with the template's callbacks, so
// owners that clone set them per copy.

#include "platform/scene/Component.h"
#include "platform/ui/PointerTargets.h"

#include <functional>

class PointerHold final : public platform::Component,
                          public platform::IPressTarget,
                          public platform::IReleaseTarget,
                          public platform::IHoverEnterTarget,
                          public platform::IHoverExitTarget,
                          public platform::ITapTarget,
                          public platform::IDragStartTarget
{
public:
    float HoldSeconds = 0.5f;      // a press held this long is a hold
    float HoverSeconds = 0.6f;     // the mouse resting this long over the control is a hover
    std::function<void()> OnHold;  // a press held long enough, or a right click
    std::function<void()> OnHover; // the mouse rested over the control without pressing
    std::function<void()> OnEnd;   // after a hold or a hover: the pointer went up or away
    // False: the release that ends a hold does not click the control (the hold only asked).
    bool ClickAfterHold = true;

    // True once after a hold has fired, until the next press.
    bool ConsumeHold();

    void OnPress(platform::PointerEvent& pointerEvent) override;
    void OnReleased(platform::PointerEvent& pointerEvent) override;
    void OnHoverEnter(platform::PointerEvent& pointerEvent) override;
    void OnHoverExit(platform::PointerEvent& pointerEvent) override;
    void OnTap(platform::PointerEvent& pointerEvent) override;
    // A press that turns into a drag (scrolling the strip) is no hold.
    void OnDragStart(platform::PointerEvent& pointerEvent) override;

protected:
    void OnUpdate() override;
    void OnDisable() override;

private:
    void End();

    bool m_Pressed = false; // the left button or a finger is down on the control
    bool m_Inside = false;  // the mouse is over the control
    bool m_Held = false;    // the hold fired during this press
    bool m_Hovered = false; // the hover fired since the mouse came in
    bool m_Showing = false; // a hold or hover fired and OnEnd has not followed
    float m_PressTime = 0.0f;
    float m_HoverTime = 0.0f;
};
