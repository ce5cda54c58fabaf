/*
 * Steps the engine in a loop and saves chosen frames as PNG files. After each frame the callback
 * runs first, then the named and numbered captures are written from the screen frame, and last the
 * frame's timings go to the log if one is open. Captures are matched against the engine's own
 * frame number, while options.Frames limits only the frames of this run.
 */
#include "platform/host/headless/HeadlessHost.h"

#include "platform/device/Clock.h"
#include "platform/device/Log.h"
#include "platform/host/FrameLog.h"
#include "platform/render/PngCodec.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"

#include <chrono>
#include <fstream>
#include <vector>

namespace platform
{
bool HeadlessHost::WriteFrame(const std::filesystem::path& path)
{
    const std::vector<uint8_t> file = png::EncodeSurface(Screen::Frame(), false);
    if (file.empty())
    {
        Log().warn("headless: no frame has been drawn; {} not written", path.string());
        return false;
    }
    std::error_code error;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // Closing flushes the stream, so the check below also catches errors from the last buffered
    // bytes. A folder that could not be created shows up there as well, as a failed open.
    out.close();
    if (!out)
    {
        Log().error("headless: could not write {}", path.string());
        return false;
    }
    return true;
}

uint64_t HeadlessHost::Run(const Options& options)
{
    m_Capture.insert(options.CaptureFrames.begin(), options.CaptureFrames.end());
    m_Written.clear();
    uint64_t frames = 0;
    auto write = [&](const std::string& file)
    {
        const std::filesystem::path path = options.OutDir / (file + ".png");
        if (WriteFrame(path))
            m_Written.push_back(path);
    };
    auto capture = [&](uint64_t frame) { write("frame-" + std::to_string(frame)); };
    auto captureNamed = [&](uint64_t frame)
    {
        // One frame can carry several names; each gets its own file.
        const auto [first, last] = m_Named.equal_range(frame);
        for (auto it = first; it != last; ++it)
            write(it->second);
    };
    using Clock = MonotonicClock;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.DeltaTime));
    auto next = Clock::now();
    FrameLog log;
    if (!options.FrameLog.empty() && log.Open(options.FrameLog))
        m_Engine.SetMeasurePhases(true);
    while (frames < options.Frames && !m_Engine.QuitRequested())
    {
        if (options.RealTime)
        {
            // Each deadline is counted from the previous deadline, not from the current time, so
            // late wake-ups do not add up to drift.
            next += period;
            SleepUntil(next);
        }
        const double frameStart = log.IsOpen() ? log.SinceOpen() : 0.0;
        m_Engine.Frame(options.DeltaTime);
        ++frames;
        const uint64_t number = m_Engine.FrameCount();
        const double presentStart = log.IsOpen() ? log.SinceOpen() : 0.0;
        // Runs before the captures, so a callback can still mark the frame that has just finished.
        // Its time counts towards the present figure.
        if (m_AfterFrame)
            m_AfterFrame(number);
        if (!options.OutDir.empty())
        {
            captureNamed(number);
            // The final frame is left to the capture after the loop, which would otherwise write
            // it twice: with Frames at 60 on a fresh engine, a listed frame 60 is skipped here.
            if (m_Capture.contains(number) && frames < options.Frames && !m_Engine.QuitRequested())
                capture(number);
        }
        if (log.IsOpen())
        {
            const double end = log.SinceOpen();
            log.Add(FrameLog::MakeRecord(number, frameStart, m_Engine.LastPhaseTimes(), 0.0,
                                         end - presentStart, end - frameStart));
        }
    }
    if (log.IsOpen())
    {
        log.Close();
        m_Engine.SetMeasurePhases(false);
    }
    // A run that made no frames, because Frames was 0 or quitting was already requested, writes
    // nothing.
    if (!options.OutDir.empty() && frames > 0)
        capture(m_Engine.FrameCount());
    return frames;
}
} // namespace platform
