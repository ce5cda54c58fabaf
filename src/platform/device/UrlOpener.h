#pragma once

#include <functional>
#include <string>

namespace platform
{
// Opens an http or https URL with the system's handler (xdg-open, started through argv, never a
// shell). Anything else is refused and logged. Returns whether a handler was started.
bool OpenURL(const std::string& url);

// Tests and the headless host replace the system handler; pass an empty function to restore it.
void SetUrlHandler(std::function<bool(const std::string&)> handler);

// True for a well-formed http:// or https:// URL without control characters or spaces.
bool IsOpenableUrl(const std::string& url);
} // namespace platform
