#include "platform/host/headless/HeadlessHost.h"

#include "platform/scene/Engine.h"

namespace platform
{
uint64_t HeadlessHost::Run(const Options& options)
{
    uint64_t frames = 0;
    while (frames < options.Frames && !m_Engine.QuitRequested())
    {
        m_Engine.Frame(options.DeltaTime);
        ++frames;
        if (m_AfterFrame)
            m_AfterFrame(m_Engine.FrameCount());
    }
    return frames;
}
} // namespace platform
