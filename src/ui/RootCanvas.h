#pragma once

#include "platform/scene/Component.h"

// On the app's root canvas: draws it through the scene's main camera (screen-space camera mode).
class RootCanvas : public platform::Component
{
protected:
    void OnCreate() override;
};
