#pragma once

#include "platform/scene/Component.h"

// Turns its object about the view axis while visible: the loading indicator's busy sign.
class Spinner : public platform::Component
{
public:
    // Degrees per second; positive turns clockwise on screen.
    float Speed = 360.0f;

protected:
    void OnUpdate() override;

private:
    float m_Angle = 0.0f;
};
