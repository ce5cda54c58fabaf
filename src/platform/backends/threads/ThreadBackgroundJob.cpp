/*
 * Keeps at most one thread running: Start waits for the previous job before launching the next,
 * and the destructor waits as well.
 */
#include "platform/scene/WorkerPool.h"

#include <thread>

namespace platform
{
struct BackgroundJob::State
{
    std::thread Thread;
};

BackgroundJob::BackgroundJob() : m_State(std::make_unique<State>()) {}

BackgroundJob::~BackgroundJob()
{
    Wait();
}

void BackgroundJob::Start(std::function<void()> job)
{
    Wait();
    m_State->Thread = std::thread(std::move(job));
}

void BackgroundJob::Wait()
{
    // Not joinable before the first Start or after a Wait, which makes repeated calls harmless.
    if (m_State->Thread.joinable())
        m_State->Thread.join();
}

bool BackgroundJob::Started() const
{
    return m_State->Thread.joinable();
}
} // namespace platform
