/*
 * Raises Tapped for left-button taps, and only while the button is enabled and interactable.
 */
#include "platform/ui/Button.h"

#include "platform/ui/PointerEvent.h"

namespace platform
{
void Button::OnTap(PointerEvent& pointerEvent)
{
    if (pointerEvent.Button != PointerEvent::MouseButton::Left || !IsActiveAndEnabled() || !IsInteractable())
        return;
    Tapped.Raise();
}
} // namespace platform
