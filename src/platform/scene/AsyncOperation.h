#pragma once
// A completion object for work that finishes in a later frame (scene loads, asset loads,
// downloads): done flag, progress 0–1, and completion callbacks that run on the frame thread.
// A callback added after completion runs at once.

#include <functional>
#include <memory>
#include <vector>

namespace platform
{
class AsyncOperation
{
public:
    virtual ~AsyncOperation() = default;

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
};
} // namespace platform
