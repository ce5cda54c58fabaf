#pragma once
// Writes one line per frame: what each phase of the frame cost, so the frames a person meets (not
// only synthetic ones) can be measured. A tab-separated table with a header line:
//
//   frame  time_s  input_ms  update_ms  late_update_ms  layout_ms  render_ms  end_of_frame_ms
//   present_ms  frame_ms
//
// frame: the engine's frame number; time_s: when the frame started, in seconds since the log was
// opened; input_ms..end_of_frame_ms: the engine's phases (FramePhaseTimes), input including the
// host's own event handling; present_ms: showing the frame (a window's present, a headless run's
// frame captures); frame_ms: the whole frame from its first event to the end of its present, waits
// between frames left out.
//
// Add only copies the figures into memory; a worker thread formats and writes them in batches, so
// logging does not change the timing it measures. Where no thread can be started (a page without
// threads) Add writes and flushes each record itself, after the frame it times, so the file can be
// read while the loop runs. Open, Add and Close on one thread (the frame thread); the worker is the
// log's own.

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace platform
{
struct FramePhaseTimes;

class FrameLog
{
public:
    struct Record
    {
        uint64_t Frame = 0;
        double Time = 0.0;  // seconds since Open
        double Input = 0.0; // every figure below in seconds
        double Update = 0.0;
        double LateUpdate = 0.0;
        double Layout = 0.0;
        double Render = 0.0;
        double EndOfFrame = 0.0;
        double Present = 0.0;
        double Whole = 0.0;
    };

    FrameLog() = default;
    ~FrameLog() { Close(); }
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    // Creates (or truncates) the file and writes the header; false, with a log line, when it
    // cannot be written.
    bool Open(const std::filesystem::path& path);
    bool IsOpen() const { return m_Open; }

    // The record of a frame from the engine's phases and the host's own figures (seconds): its
    // start (SinceOpen), the host's event handling, its present and the whole frame.
    static Record MakeRecord(uint64_t frame, double sinceOpen, const FramePhaseTimes& phases,
                             double hostInput, double present, double whole);
    // Seconds since Open on the steady clock.
    double SinceOpen() const;

    void Add(const Record& record);
    // Writes what is left and closes the file (also on destruction). Returns false when a write
    // failed on the way (logged once).
    bool Close();

private:
    void WriteLoop();
    void Write(std::span<const Record> records);

    bool m_Open = false;
    bool m_Inline = false; // no worker: Add writes each record itself
    double m_OpenedAt = 0.0;
    std::FILE* m_File = nullptr;
    std::thread m_Worker;
    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::vector<Record> m_Pending; // under m_Lock
    bool m_Closing = false;        // under m_Lock
    bool m_WriteFailed = false;    // the worker's, read after it joined
};
} // namespace platform
