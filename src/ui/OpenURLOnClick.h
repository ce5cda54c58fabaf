#pragma once

#include "platform/scene/Component.h"

#include <string>

// On a button: a click opens `URL` with the system. Only http and https URLs open (the platform's
// opener refuses anything else), since the URL may come from downloaded content.
class OpenURLOnClick : public platform::Component
{
public:
    std::string URL;

protected:
    void OnStart() override;
};
