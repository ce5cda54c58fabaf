#pragma once
// A completion object for work that finishes in a later frame (scene loads, asset loads,
// downloads): done flag, progress 0–1, and completion callbacks that run on the frame thread.
// A callback added after completion runs at once.
// Frame thread only (producers complete it from work posted to the frame thread), except InFlight,
// which any thread may read.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace platform
{
class AsyncOperation
{
public:
    AsyncOperation() { s_InFlight.fetch_add(1, std::memory_order_relaxed); }
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;
    virtual ~AsyncOperation()
    {
        if (!m_Done)
            s_InFlight.fetch_sub(1, std::memory_order_relaxed);
    }

    // Operations made and not yet complete: while any is, its progress may be shown and its
    // completion is still to come, so the frame loop keeps running frames.
    static size_t InFlight() { return s_InFlight.load(std::memory_order_relaxed); }

    bool IsDone() const { return m_Done; }
    float Progress() const { return m_Progress; }

    void OnCompleted(std::function<void(AsyncOperation&)> callback);

    // Producer side.
    void SetProgress(float progress) { m_Progress = progress; }
    void Complete();

private:
    bool m_Done = false;
    float m_Progress = 0.0f;
    std::vector<std::function<void(AsyncOperation&)>> m_Callbacks;
    static inline std::atomic<size_t> s_InFlight{0};
};
} // namespace platform
