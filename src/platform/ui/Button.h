#pragma once
// A control that raises Tapped when it is pressed and released with the left button (or a
// finger) over it, without a drag, while interactable.
// Frame thread only, like every component.

#include "platform/ui/ControlBase.h"
#include "platform/ui/UIEvent.h"

namespace platform
{
class Button : public ControlBase, public ITapTarget
{
public:
    UIEvent<> Tapped;

    void OnTap(PointerEvent& pointerEvent) override;
};
} // namespace platform
