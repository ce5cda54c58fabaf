// Work off the frame thread for a build without threads: the pool is the frame-sliced form, and a
// background job runs at the start of the next frame, or at once when its owner waits for it.
#include "platform/scene/FrameSlicedWorkers.h"
#include "platform/scene/MainThreadQueue.h"

#include <memory>

namespace platform
{
std::unique_ptr<WorkerPool> MakeWorkerPool(std::size_t)
{
    return std::make_unique<FrameSlicedWorkers>();
}

bool HasWorkerThreads()
{
    return false;
}

struct BackgroundJob::State
{
    // Shared with the posted call, which may come after the job was waited for (and ran).
    struct Pending
    {
        std::function<void()> Job;
        bool Ran = false;
    };
    std::shared_ptr<Pending> Current;

    static void RunOnce(Pending& pending)
    {
        if (pending.Ran)
            return;
        pending.Ran = true;
        std::function<void()> job = std::move(pending.Job);
        job();
    }
};

BackgroundJob::BackgroundJob() : m_State(std::make_unique<State>()) {}

BackgroundJob::~BackgroundJob()
{
    Wait();
}

void BackgroundJob::Start(std::function<void()> job)
{
    Wait();
    m_State->Current = std::make_shared<State::Pending>();
    m_State->Current->Job = std::move(job);
    MainThreadQueue::Instance().Post([pending = m_State->Current] { State::RunOnce(*pending); });
}

void BackgroundJob::Wait()
{
    if (m_State->Current)
        State::RunOnce(*m_State->Current);
    m_State->Current.reset();
}

bool BackgroundJob::Started() const
{
    return m_State->Current != nullptr;
}
} // namespace platform
