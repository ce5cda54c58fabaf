#pragma once
// Keeps the session file in step with the edits. Every change is noted with the time it happened;
// the file is written once changes have stopped for a moment, so a burst of edits (a row of taps,
// a drag recorded step by step) costs one write, and a crash loses at most that moment. Flush()
// writes what is pending at once, for the quit.
//
// A failed write (a full disk, a read-only directory) is logged and tried again a while later; the
// edits stay pending and the old file stays as it was.

#include "data/SessionData.h"

#include <filesystem>
#include <functional>

class SessionKeeper
{
public:
    // The state to write, taken when the write happens rather than when the change was noted.
    using Snapshot = std::function<SessionData()>;

    static constexpr double DefaultDelay = 0.5;
    static constexpr double RetryDelay = 5.0;

    SessionKeeper(std::filesystem::path path, Snapshot snapshot, double delay = DefaultDelay);

    // A change at `now` (seconds on any steady clock, the same for every call).
    void NoteChange(double now);
    // Writes when changes are pending and the last one is at least the delay old.
    void Update(double now);
    // Writes now when changes are pending.
    void Flush();

    bool HasPendingChange() const { return m_Pending; }
    // When Update writes the pending change (meaningful while one is pending).
    double DueAt() const { return m_DueAt; }
    // Successful writes so far.
    int WriteCount() const { return m_Writes; }
    const std::filesystem::path& Path() const { return m_Path; }

private:
    bool Write();

    std::filesystem::path m_Path;
    Snapshot m_Snapshot;
    double m_Delay;
    double m_DueAt = 0.0;
    bool m_Pending = false;
    int m_Writes = 0;
};
