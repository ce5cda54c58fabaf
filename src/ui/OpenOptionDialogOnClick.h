#pragma once

#include "platform/scene/Component.h"

// On a button: a click opens the options dialog.
class OpenOptionDialogOnClick : public platform::Component
{
protected:
    void OnCreate() override;
};
