/*
 * Buffers one record per frame in memory and lets a worker thread turn them into lines of text.
 * Add appends to m_Pending under m_Lock; WriteLoop swaps the filled vector for its own empty one
 * under the same lock and does the formatting and disk writes after releasing it. Without a
 * worker, Add calls Write directly. Close tells the worker to finish, joins it, and only then
 * reads m_WriteFailed and closes the file the worker was using.
 */
#include "platform/host/FrameLog.h"

#include "platform/device/Log.h"
#include "platform/scene/Engine.h"

#include <chrono>
#include <cstdio>
#include <system_error>

namespace platform
{
namespace
{
// Records handed to the worker at once: one wake-up per second of frames at 128 a second.
constexpr size_t Batch = 128;

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

bool FrameLog::Open(const std::filesystem::path& path)
{
    // A log that is still open is ended first: assigning to m_Worker while it is joinable would
    // terminate the program.
    Close();
    m_File = std::fopen(path.c_str(), "w");
    if (!m_File)
    {
        Log().error("frame log: cannot write {}", path.string());
        return false;
    }
    std::fputs("frame\ttime_s\tinput_ms\tupdate_ms\tlate_update_ms\tlayout_ms\trender_ms\tend_of_frame_ms\t"
               "present_ms\tframe_ms\n",
               m_File);
    m_Open = true;
    // An earlier Close leaves this true, and a new worker would then stop after its first pass. No
    // worker runs yet, so no lock is needed.
    m_Closing = false;
    m_WriteFailed = false;
    m_Pending.reserve(Batch);
    m_OpenedAt = SteadySeconds();
    // Where there are no threads (a page without them) every record is written and flushed as it
    // comes, after the frame it times, so that the file can be read while the loop still runs.
    m_Inline = false;
    try
    {
        m_Worker = std::thread([this] { WriteLoop(); });
    }
    catch (const std::system_error&)
    {
        m_Inline = true;
    }
    return true;
}

double FrameLog::SinceOpen() const
{
    return SteadySeconds() - m_OpenedAt;
}

FrameLog::Record FrameLog::MakeRecord(uint64_t frame, double sinceOpen, const FramePhaseTimes& phases,
                                      double hostInput, double present, double whole)
{
    Record record;
    record.Frame = frame;
    record.Time = sinceOpen;
    record.Input = hostInput + phases.Input;
    record.Update = phases.Update;
    record.LateUpdate = phases.LateUpdate;
    record.Layout = phases.Layout;
    record.Render = phases.Render;
    record.EndOfFrame = phases.EndOfFrame;
    record.Present = present;
    record.Whole = whole;
    return record;
}

void FrameLog::Add(const Record& record)
{
    if (!m_Open)
        return;
    if (m_Inline)
    {
        Write(std::span<const Record>(&record, 1));
        if (std::fflush(m_File) != 0)
            m_WriteFailed = true;
        return;
    }
    bool wake = false;
    {
        const std::lock_guard lock(m_Lock);
        m_Pending.push_back(record);
        // The worker sleeps through smaller amounts: at 60 frames a second it wakes about every
        // 2.1 seconds, and up to 127 records can wait in memory until Close.
        wake = m_Pending.size() >= Batch;
    }
    if (wake)
        m_Wake.notify_one();
}

void FrameLog::Write(std::span<const Record> records)
{
    char line[256];
    for (const Record& r : records)
    {
        constexpr double Ms = 1000.0;
        const int n = std::snprintf(
            line, sizeof line, "%llu\t%.6f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\n",
            static_cast<unsigned long long>(r.Frame), r.Time, r.Input * Ms, r.Update * Ms, r.LateUpdate * Ms,
            r.Layout * Ms, r.Render * Ms, r.EndOfFrame * Ms, r.Present * Ms, r.Whole * Ms);
        if (n > 0 && std::fwrite(line, 1, static_cast<size_t>(n), m_File) != static_cast<size_t>(n))
            m_WriteFailed = true;
    }
}

void FrameLog::WriteLoop()
{
    std::vector<Record> batch;
    batch.reserve(Batch);
    for (;;)
    {
        bool closing = false;
        {
            std::unique_lock lock(m_Lock);
            // The condition is checked before sleeping too, so a notification sent while the
            // worker was still writing is not lost.
            m_Wake.wait(lock, [this] { return m_Closing || m_Pending.size() >= Batch; });
            batch.swap(m_Pending);
            m_Pending.reserve(Batch);
            // Read under the same lock as the swap, so when it is true this batch already holds
            // every record added before Close.
            closing = m_Closing;
        }
        Write(batch);
        batch.clear();
        if (closing)
            return;
    }
}

bool FrameLog::Close()
{
    if (!m_Open)
        return true;
    {
        const std::lock_guard lock(m_Lock);
        m_Closing = true;
    }
    m_Wake.notify_one();
    if (m_Worker.joinable())
        m_Worker.join();
    bool ok = !m_WriteFailed;
    // Buffered text may reach the disk only here, so a full disk can first show up in this result.
    if (std::fclose(m_File) != 0)
        ok = false;
    m_File = nullptr;
    m_Open = false;
    if (!ok)
        Log().error("frame log: writing it failed (disk full?); it is incomplete");
    return ok;
}
} // namespace platform
