#pragma once
// Runs the frame loop with no window: a fixed delta time per frame, for a given number of frames
// or until the app asks to quit. Tests and `paperdoll --headless` drive the real app through it.
// It needs no display: frames are drawn by the cairo renderer into the screen frame and, when asked,
// written as PNG files.
// Frame thread only: the thread that calls Run is the frame thread for the whole run; workers reach
// it only through the MainThreadQueue.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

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
        // When set, the last frame is written as OutDir/frame-<N>.png, N its frame number, and so is
        // every frame listed in CaptureFrames (or marked with MarkFrameForCapture while running).
        std::filesystem::path OutDir;
        std::set<uint64_t> CaptureFrames;
        // Paces frames to DeltaTime of wall-clock time, so work that finishes in real time (decodes,
        // downloads) lands in the frame it would in a window. Tests leave it off and step freely.
        bool RealTime = false;
        // When set, what every frame cost is written here (FrameLog); present_ms is the time spent
        // writing the frame's captures.
        std::filesystem::path FrameLog;
    };

    explicit HeadlessHost(Engine& engine) : m_Engine(engine) {}

    // Called after every frame with its number (1-based); hosts add frame capture here.
    void SetAfterFrame(std::function<void(uint64_t frame)> afterFrame)
    {
        m_AfterFrame = std::move(afterFrame);
    }

    // Asks for the frame with this number to be written too (a script marks frames this way), as
    // OutDir/<name>.png when a name is given. The caller checks the name is a plain file name.
    void MarkFrameForCapture(uint64_t frame, const std::string& name = {})
    {
        if (name.empty())
            m_Capture.insert(frame);
        else
            m_Named.emplace(frame, name);
    }

    // Runs up to options.Frames frames; returns the number of frames run.
    uint64_t Run(const Options& options);

    // The files written by the last Run, in order.
    const std::vector<std::filesystem::path>& WrittenFrames() const { return m_Written; }

    // Writes the current screen frame as a PNG; false (and a log line) when there is no frame or the
    // file cannot be written.
    static bool WriteFrame(const std::filesystem::path& path);

private:
    Engine& m_Engine;
    std::function<void(uint64_t)> m_AfterFrame;
    std::set<uint64_t> m_Capture;
    std::multimap<uint64_t, std::string> m_Named;
    std::vector<std::filesystem::path> m_Written;
};
} // namespace platform
