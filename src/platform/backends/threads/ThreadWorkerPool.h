#pragma once
// The worker pool of a build with threads: a fixed set of threads, each taking the oldest queued
// job when it is free. Destruction finishes the running jobs, drops the queued ones and joins.
// Run may be called from any thread (the queue is locked); jobs run on the pool's threads. The
// owner destroys the pool, never one of its jobs (it would wait for itself).
#include "platform/scene/WorkerPool.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace platform
{
class ThreadWorkerPool final : public WorkerPool
{
public:
    // 0 means one worker per hardware thread.
    explicit ThreadWorkerPool(std::size_t workers = 0);
    ~ThreadWorkerPool() override;

    std::size_t WorkerCount() const override { return m_Threads.size(); }
    void Run(std::function<void()> job) override;

private:
    void Work();

    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::deque<std::function<void()>> m_Jobs;
    bool m_Stopping = false;
    std::vector<std::thread> m_Threads;
};
} // namespace platform
