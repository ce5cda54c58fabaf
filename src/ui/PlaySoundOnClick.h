#pragma once

#include "platform/scene/Component.h"
#include "ui/PredefinedSound.h"

// On a button: a click plays one of the predefined click sounds (None: nothing).
class PlaySoundOnClick : public platform::Component
{
public:
    PredefinedSound Sound = PredefinedSound::None;

protected:
    void OnCreate() override;
};
