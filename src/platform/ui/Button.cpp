/*
 * Turns a left click on an active, interactable control into OnClick; other clicks are ignored.
 */
#include "platform/ui/Button.h"

#include "platform/ui/PointerEventData.h"

namespace platform
{
void Button::OnPointerClick(PointerEventData& eventData)
{
    if (eventData.Button != PointerEventData::InputButton::Left || !IsActiveAndEnabled() || !IsInteractable())
        return;
    OnClick.Invoke();
}
} // namespace platform
