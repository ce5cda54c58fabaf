#pragma once
// Keeps a window's frames to the display's refresh rate when nothing else does (a renderer with no
// vsync, such as SDL's software renderer under Xvfb): each frame may start one refresh period after
// the one before, and the host sleeps until then instead of spinning. A frame that starts late does
// not earn a burst of catch-up frames: the schedule restarts from it.
//
// Pure arithmetic on the times it is given, so it is tested with a made-up clock. Frame thread only.

namespace platform
{
class FramePacer
{
public:
    // Frames a second used when the display does not say (SDL reports 0 for an unknown rate).
    static constexpr double FallbackRefreshRate = 60.0;

    // A rate of 0 or less (unknown) or above 1000 (nonsense) falls back to 60.
    void SetRefreshRate(double framesPerSecond);
    double RefreshRate() const { return 1.0 / m_Period; }
    double Period() const { return m_Period; }

    // A frame starts at `now` (seconds on any steady clock).
    void FrameStarted(double now);
    // Seconds to sleep at `now` before the next frame may start: 0 when it may start at once.
    double SecondsUntilNextFrame(double now) const;

private:
    double m_Period = 1.0 / FallbackRefreshRate;
    double m_NextStart = 0.0;
    bool m_Started = false;
};
} // namespace platform
