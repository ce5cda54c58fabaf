#pragma once
// Pads its own rectangle to the device's safe area (notches, rounded corners, system bars). Its
// parent is expected to cover the screen. Computed once, when the component is created.

#include "platform/scene/Component.h"

class SafeAreaPadding final : public platform::Component
{
protected:
    void OnCreate() override;
};
