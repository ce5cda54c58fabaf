#include "platform/host/FramePacer.h"

#include <algorithm>

namespace platform
{
void FramePacer::SetRefreshRate(double framesPerSecond)
{
    if (!(framesPerSecond > 0.0) || framesPerSecond > 1000.0)
        framesPerSecond = FallbackRefreshRate;
    const double period = 1.0 / framesPerSecond;
    if (m_Started)
        m_NextStart += period - m_Period; // the frame already scheduled moves with the new rate
    m_Period = period;
}

void FramePacer::FrameStarted(double now)
{
    // On time (or a little early, from a sleep's rounding): keep the schedule, so the rate holds
    // exactly. More than a period late: restart the schedule from this frame.
    if (!m_Started || now >= m_NextStart + m_Period)
        m_NextStart = now + m_Period;
    else
        m_NextStart += m_Period;
    m_Started = true;
}

double FramePacer::SecondsUntilNextFrame(double now) const
{
    if (!m_Started)
        return 0.0;
    return std::max(0.0, m_NextStart - now);
}
} // namespace platform
