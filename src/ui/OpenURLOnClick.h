#pragma once

#include "platform/scene/Component.h"

#include <string>

// On a button: a click opens `URL` with the system. Only http and https URLs open (the platform's
// opener refuses anything else), since the URL may come from downloaded content.
class OpenURLOnClick : public platform::Component
{
public:
    std::string URL;

    // Opens `url` with the system. When nothing opens it (no browser, a refused URL) the user is
    // told in a short message rather than left with a tap that did nothing. Returns whether it
    // opened.
    static bool Open(const std::string& url);

protected:
    void OnStart() override;
};
