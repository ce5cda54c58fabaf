#pragma once

#include "platform/scene/Component.h"

// When created, marks its scene object to survive scene loads.
class MakePersistent : public platform::Component
{
protected:
    void OnCreate() override;
};
