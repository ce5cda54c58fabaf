#pragma once
// The app's own folders (data, cache and its subfolders) hold only what the app put there, but
// anyone who can write into them can plant a symbolic link where a file or folder of the app
// should be. Cleaning or writing through such a link would reach the user's other files, so what
// the app creates, cleans or opens for writing never goes through one: these work on directory
// descriptors opened without following a link, and remove a link found in the way (the link
// itself, never its target).
// Any thread: each call works on descriptors of its own.

#include "platform/device/FolderStorage.h"

#include <filesystem>

namespace platform
{
// Opens `folder` as a directory, refusing a link at its last component: -1 (errno ELOOP or
// ENOTDIR) then. Close-on-exec; the caller closes it.
int OpenFolderNoFollow(const std::filesystem::path& folder);

// Removes the entry `name` of the open folder `dir`: a file or link is unlinked, a directory is
// emptied the same way and removed, never descending through a link. True when it is gone.
bool RemoveEntryAt(int dir, const char* name);
} // namespace platform
