// Work off the frame thread for a build without threads: the pool is the frame-sliced form, a
// serial queue runs one job per frame (and what is left when it is destroyed), and a background job
// runs at the start of the next frame, or at once when its owner waits for it.
#include "platform/device/Log.h"
#include "platform/scene/FrameSlicedWorkers.h"
#include "platform/scene/MainThreadQueue.h"

#include <deque>
#include <memory>
#include <mutex>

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

void RunInBackground(std::function<void()> job)
{
    MainThreadQueue::Instance().Post(std::move(job));
}

struct SerialQueue::State
{
    // Shared with the frame's posted slice, which may come after the queue is gone.
    struct Jobs
    {
        std::mutex Lock;
        std::deque<std::function<void()>> Waiting;
        bool SliceQueued = false;
        bool Alive = true;
    };
    std::shared_ptr<Jobs> Queue = std::make_shared<Jobs>();

    // Runs the oldest job; false when none was waiting.
    static bool RunOne(Jobs& jobs)
    {
        std::function<void()> job;
        {
            const std::lock_guard lock(jobs.Lock);
            if (jobs.Waiting.empty())
                return false;
            job = std::move(jobs.Waiting.front());
            jobs.Waiting.pop_front();
        }
        try
        {
            job();
        }
        catch (const std::exception& e)
        {
            Log().error("background job failed: {}", e.what());
        }
        return true;
    }

    // One job per frame keeps each frame's share small; the queue holds writes, not computations.
    static void QueueSlice(const std::shared_ptr<Jobs>& jobs)
    {
        {
            const std::lock_guard lock(jobs->Lock);
            if (jobs->SliceQueued || jobs->Waiting.empty() || !jobs->Alive)
                return;
            jobs->SliceQueued = true;
        }
        MainThreadQueue::Instance().Post(
            [jobs]
            {
                {
                    const std::lock_guard lock(jobs->Lock);
                    jobs->SliceQueued = false;
                    if (!jobs->Alive)
                        return;
                }
                RunOne(*jobs);
                QueueSlice(jobs);
            });
    }
};

SerialQueue::SerialQueue() : m_State(std::make_unique<State>()) {}

SerialQueue::~SerialQueue()
{
    while (State::RunOne(*m_State->Queue))
    {
    }
    const std::lock_guard lock(m_State->Queue->Lock);
    m_State->Queue->Alive = false;
}

void SerialQueue::Run(std::function<void()> job)
{
    {
        const std::lock_guard lock(m_State->Queue->Lock);
        m_State->Queue->Waiting.push_back(std::move(job));
    }
    State::QueueSlice(m_State->Queue);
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
