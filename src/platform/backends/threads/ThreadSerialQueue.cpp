/*
 * Runs queued jobs one after another, in the order given, on a single thread the queue owns. Run
 * and the worker loop share the deque under one mutex, and destruction lets the queued jobs finish
 * before it joins. RunInBackground stands apart: its thread is detached, so nothing here waits for
 * it.
 */
#include "platform/device/Log.h"
#include "platform/scene/WorkerPool.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platform
{
struct SerialQueue::State
{
    std::mutex Lock;
    std::condition_variable Wake;
    std::deque<std::function<void()>> Jobs;
    bool Stopping = false;
    std::thread Thread;

    void Work()
    {
        std::unique_lock lock(Lock);
        for (;;)
        {
            Wake.wait(lock, [this] { return Stopping || !Jobs.empty(); });
            if (Jobs.empty())
                return; // stopping, and every job queued has run
            std::function<void()> job = std::move(Jobs.front());
            Jobs.pop_front();
            // Unlocked while the job runs, so Run can queue more meanwhile, even from within a
            // job.
            lock.unlock();
            try
            {
                job();
            }
            catch (const std::exception& e)
            {
                Log().error("background job failed: {}", e.what());
            }
            lock.lock();
        }
    }
};

SerialQueue::SerialQueue() : m_State(std::make_unique<State>())
{
    // Started in the body, once the whole State exists for Work to use.
    m_State->Thread = std::thread([state = m_State.get()] { state->Work(); });
}

SerialQueue::~SerialQueue()
{
    {
        const std::lock_guard lock(m_State->Lock);
        m_State->Stopping = true;
    }
    m_State->Wake.notify_one();
    m_State->Thread.join();
}

void SerialQueue::Run(std::function<void()> job)
{
    {
        const std::lock_guard lock(m_State->Lock);
        m_State->Jobs.push_back(std::move(job));
    }
    m_State->Wake.notify_one();
}

void RunInBackground(std::function<void()> job)
{
    std::thread(std::move(job)).detach();
}
} // namespace platform
