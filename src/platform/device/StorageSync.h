#pragma once
// Whether the files the app has replaced are kept yet. On the desktop a replacement is on the disk
// once AtomicFile::Commit returns (it flushes the file and its folder), so nothing is ever pending.
// In the browser the data folder lives in the page's memory and the page copies it into the
// browser's storage after each replacement; the copy is durable a moment later, or fails (a full
// quota, a window that keeps nothing), which the page tells the user about.
// Any thread on the desktop (nothing is pending there); in a page every call is on its one thread.

#include <filesystem>

namespace platform::storage
{
enum class Failure
{
    None,
    Full,    // the browser refused for want of room
    NotKept, // this window keeps nothing past its own life (no storage at all)
    Failed   // any other refusal
};

// AtomicFile calls this after each replacement.
void FileReplaced(const std::filesystem::path& path);
// Replacements whose copy has not completed yet.
int PendingCopies();
// What went wrong with the latest copy that completed; None once one succeeds again.
Failure LastFailure();
} // namespace platform::storage
