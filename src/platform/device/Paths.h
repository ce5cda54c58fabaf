#pragma once
// Where the app's files live. Overrides (from the command line or a test) win over the defaults.

#include <filesystem>

namespace platform
{
// The persistent data directory: `--data-dir`, else $XDG_DATA_HOME/paperdoll, else ~/.local/share/paperdoll.
// Created on first use.
std::filesystem::path DataDirectory();
void SetDataDirectory(std::filesystem::path dir);

// The downloaded-content cache: $XDG_CACHE_HOME/paperdoll, else ~/.cache/paperdoll. Created on first use.
std::filesystem::path CacheDirectory();
void SetCacheDirectory(std::filesystem::path dir);

// Built-in resources shipped beside the executable ("<exe dir>/resources"), or the override.
std::filesystem::path ResourcesDirectory();
void SetResourcesDirectory(std::filesystem::path dir);
} // namespace platform
