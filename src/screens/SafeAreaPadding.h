#pragma once
// Pads its own rectangle to the device's safe area (notches, rounded corners, system bars). Its
// parent is expected to cover the screen. Computed when the component is created and again
// whenever the screen's size or safe area changes (a rotation, a resized window).

#include "platform/render/Rect.h"
#include "platform/scene/Component.h"

class SafeAreaPadding final : public platform::Component
{
protected:
    void OnCreate() override { Apply(); }
    void OnUpdate() override;

private:
    void Apply();

    int m_Width = 0;
    int m_Height = 0;
    platform::Rect m_Safe{};
};
