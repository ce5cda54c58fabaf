#include "platform/ui/Button.h"

#include "platform/ui/PointerEvent.h"

namespace platform
{
void Button::OnPointerClick(PointerEvent& eventData)
{
    if (eventData.Button != PointerEvent::InputButton::Left || !IsActiveAndEnabled() || !IsInteractable())
        return;
    OnClick.Invoke();
}
} // namespace platform
