/*
 * Delays saving the session until edits pause, on a clock the caller passes in. Update and Flush
 * both go through Write, which clears the pending mark only after a successful save.
 */
#include "app/SessionKeeper.h"

#include "platform/device/Log.h"

#include <exception>

SessionKeeper::SessionKeeper(std::filesystem::path path, Snapshot snapshot, double delay)
    : m_Path(std::move(path)), m_Snapshot(std::move(snapshot)), m_Delay(delay)
{
}

void SessionKeeper::NoteChange(double now)
{
    m_Pending = true;
    // Each change moves the due time: with the default delay, changes at 10.0 and 10.3 give one
    // write from 10.8 on.
    m_DueAt = now + m_Delay;
}

void SessionKeeper::Update(double now)
{
    if (!m_Pending || now < m_DueAt)
        return;
    if (!Write())
        m_DueAt = now + RetryDelay;
}

void SessionKeeper::Flush()
{
    if (m_Pending)
        Write();
}

bool SessionKeeper::Write()
{
    try
    {
        m_Snapshot().SaveTo(m_Path);
    }
    catch (const std::exception& failure)
    {
        platform::Log().error("The session could not be kept in \"{}\": {}", m_Path.string(), failure.what());
        return false;
    }
    m_Pending = false;
    ++m_Writes;
    return true;
}
