#pragma once
// Handing URLs and shared files to the system's handler.
// Any thread: the handler slot is locked, and the started program is reaped on a thread of its own.
// A registered handler runs on the caller's thread.

#include "platform/device/ServiceRegistry.h"

#include <filesystem>
#include <functional>
#include <string>

namespace platform
{
// Opens an http or https URL with the system's handler (xdg-open, started through argv, never a
// shell). Anything else is refused and logged. Returns whether a handler was started.
bool OpenURL(const std::string& url);

// Opens a file that a share wrote (Share.h) with the system's handler for its type, through argv.
// Only a regular file directly inside the share folder is opened (links are resolved first, so
// one pointing out of the folder is refused). Returns whether a handler was started.
bool OpenSharedFile(const std::filesystem::path& path);

// Tests and the headless host replace the system handler (for URLs and shared files alike) until
// the registration ends; the newest live one answers.
[[nodiscard]] ServiceRegistration RegisterUrlHandler(std::function<bool(const std::string&)> handler);

// True for a well-formed http:// or https:// URL without control characters or spaces.
bool IsOpenableUrl(const std::string& url);
} // namespace platform
