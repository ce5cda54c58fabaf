#pragma once
// Where the app's files live. Overrides (from the command line or a test) win over the defaults.
// Any thread: the overrides are locked.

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

// What an installed program reads: <prefix>/share/paperdoll for <prefix>/bin/paperdoll, found from
// the executable's own folder so that any prefix (and a tree copied elsewhere) works. Empty when the
// program does not run from such a layout (a build folder).
std::filesystem::path InstalledShareDirectory();

// Built-in resources: the installed ones ("<share>/resources"), else those the build writes beside
// the executable ("<exe dir>/resources"), or the override.
std::filesystem::path ResourcesDirectory();
void SetResourcesDirectory(std::filesystem::path dir);

// The content root installed with the program ("<share>/content-root", holding catalog_1.hash),
// which needs no server; empty when there is none.
std::filesystem::path InstalledContentRoot();
} // namespace platform
