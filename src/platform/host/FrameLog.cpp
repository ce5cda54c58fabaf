#include "platform/host/FrameLog.h"

#include "platform/device/Clock.h"
#include "platform/device/Log.h"
#include "platform/scene/Engine.h"

#include <cstdio>

namespace platform
{
namespace
{
// Records handed to the writer at once: one hand-over per second of frames at 128 a second.
constexpr size_t Batch = 128;
} // namespace

bool FrameLog::Open(const std::filesystem::path& path)
{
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
    m_WriteFailed = false;
    m_Pending.reserve(Batch);
    m_OpenedAt = MonotonicSeconds();
    m_Writer = std::make_unique<SerialQueue>();
    return true;
}

double FrameLog::SinceOpen() const
{
    return MonotonicSeconds() - m_OpenedAt;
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
    m_Pending.push_back(record);
    if (m_Pending.size() >= Batch)
        HandOverBatch();
}

void FrameLog::HandOverBatch()
{
    std::vector<Record> batch;
    batch.swap(m_Pending);
    m_Pending.reserve(Batch);
    m_Writer->Run([this, batch = std::move(batch)] { Write(batch); });
}

void FrameLog::Write(const std::vector<Record>& batch)
{
    char line[256];
    for (const Record& r : batch)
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

bool FrameLog::Close()
{
    if (!m_Open)
        return true;
    if (!m_Pending.empty())
        HandOverBatch();
    m_Writer.reset(); // returns once every batch is written
    bool ok = !m_WriteFailed;
    if (std::fclose(m_File) != 0)
        ok = false;
    m_File = nullptr;
    m_Open = false;
    if (!ok)
        Log().error("frame log: writing it failed (disk full?); it is incomplete");
    return ok;
}
} // namespace platform
