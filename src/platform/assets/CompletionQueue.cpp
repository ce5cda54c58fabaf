#include "platform/assets/CompletionQueue.h"

#include "platform/assets/AssetHandle.h"
#include "platform/device/Log.h"
#include "platform/scene/MainThreadQueue.h"
#include "platform/scene/WorkerPool.h"

#include <chrono>

namespace platform
{
void CompletionQueue::Post(std::function<void()> work)
{
    bool post = false;
    {
        std::lock_guard lock(m_Lock);
        m_Work.push_back(std::move(work));
        post = !m_DrainPosted;
        m_DrainPosted = true;
    }
    m_Wake.notify_all();
    if (post)
        PostDrain();
}

void CompletionQueue::PostDrain()
{
    std::weak_ptr<CompletionQueue> weak = weak_from_this();
    MainThreadQueue::Instance().Post(
        [weak]
        {
            auto queue = weak.lock();
            if (queue && queue->RunFor(FrameSlice))
                queue->PostDrain(); // the next frame goes on with the rest
        });
}

bool CompletionQueue::RunFor(std::chrono::microseconds slice)
{
    const auto until = std::chrono::steady_clock::now() + slice;
    {
        std::lock_guard lock(m_Lock);
        m_DrainPosted = false;
    }
    while (true)
    {
        std::function<void()> work;
        {
            std::lock_guard lock(m_Lock);
            if (m_Work.empty())
                return false;
            if (std::chrono::steady_clock::now() >= until)
            {
                if (m_DrainPosted)
                    return false; // a post meanwhile already asked for the next drain
                m_DrainPosted = true;
                return true;
            }
            work = std::move(m_Work.front());
            m_Work.pop_front();
        }
        try
        {
            work();
        }
        catch (const std::exception& e)
        {
            Log().error("assets: a completion failed: {}", e.what());
        }
    }
}

std::size_t CompletionQueue::Run()
{
    std::size_t count;
    {
        std::lock_guard lock(m_Lock);
        // Cleared under the lock that takes the count, so a post too late to be counted schedules
        // a drain of its own.
        m_DrainPosted = false;
        count = m_Work.size();
    }
    std::size_t ran = 0;
    for (; ran < count; ++ran)
    {
        std::function<void()> work;
        {
            std::lock_guard lock(m_Lock);
            // Work run below may itself block in Wait, whose nested Run can take items this call
            // had counted.
            if (m_Work.empty())
                break;
            work = std::move(m_Work.front());
            m_Work.pop_front();
        }
        try
        {
            work();
        }
        catch (const std::exception& e)
        {
            Log().error("assets: a completion failed: {}", e.what());
        }
    }
    return ran;
}

void CompletionQueue::Wait(AssetOperation& operation, bool networkBound)
{
    while (!operation.IsDone())
    {
        if (Run() > 0)
            continue;
        // HTTP results arrive through the MainThreadQueue, not through this queue; so do the slices
        // of a build without worker threads, which run the decoding.
        if ((networkBound || !HasWorkerThreads()) && MainThreadQueue::Instance().Drain() > 0)
            continue;
        if (!HasWorkerThreads())
        {
            // Nothing left that this thread could run, and no other thread to finish it (a page's
            // downloads finish only once the frame returns to the browser): waiting would hang.
            Log().error("assets: a wait for {} cannot finish without worker threads; it stays pending",
                        networkBound ? "a download" : "a load");
            return;
        }
        std::unique_lock lock(m_Lock);
        m_Wake.wait_for(lock, std::chrono::milliseconds(networkBound ? 1 : 20),
                        [this] { return !m_Work.empty(); });
    }
}

std::shared_ptr<AssetOperation> CompletionQueue::NewOperation(bool networkBound)
{
    auto operation = std::make_shared<AssetOperation>();
    std::weak_ptr<CompletionQueue> weak = weak_from_this();
    operation->Waiter = [weak, networkBound](AssetOperation& op)
    {
        if (auto queue = weak.lock())
            queue->Wait(op, networkBound);
    };
    return operation;
}
} // namespace platform
