#pragma once
// Files the user asks the app to open from outside it: a file dropped on the window, or one named
// on the command line. The hosts post them as they come; the app takes them when it is ready for
// them (after its start-up, between two edits), one at a time and in the order they came.
// Frame thread.

#include <filesystem>
#include <optional>

namespace platform
{
void RequestFileOpen(std::filesystem::path path);
// The oldest request not yet taken, or none.
std::optional<std::filesystem::path> TakeFileOpenRequest();
bool HasFileOpenRequest();
// Requests taken so far (a script waits for one with "wait opened").
unsigned long long FileOpenRequestsTaken();
} // namespace platform
