#pragma once
// Runs the frame loop with no window: a fixed delta time per frame, for a given number of frames
// or until the app asks to quit. Tests and `paperdoll --headless` drive the real app through it.

#include <cstdint>
#include <functional>

namespace platform
{
class Engine;

class HeadlessHost
{
public:
    struct Options
    {
        uint64_t Frames = 60;
        float DeltaTime = 1.0f / 60.0f;
    };

    explicit HeadlessHost(Engine& engine) : m_Engine(engine) {}

    // Called after every frame with its number (1-based); hosts add frame capture here.
    void SetAfterFrame(std::function<void(uint64_t frame)> afterFrame) { m_AfterFrame = std::move(afterFrame); }

    // Runs up to options.Frames frames; returns the number of frames run.
    uint64_t Run(const Options& options);

private:
    Engine& m_Engine;
    std::function<void(uint64_t)> m_AfterFrame;
};
} // namespace platform
