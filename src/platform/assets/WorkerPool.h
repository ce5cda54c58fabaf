#pragma once
// A fixed set of worker threads for decoding (PNG, JSON, bundle reads, hashing). Jobs run in the
// order they were queued, on whichever worker is free; a job never touches scene state, it hands
// its result back to the frame thread itself. Destruction finishes the running jobs, drops the
// queued ones and joins. Where no thread can be started, Run does the job at once.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform
{
class WorkerPool
{
public:
    // 0 means one worker per hardware thread.
    explicit WorkerPool(std::size_t workers = 0);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    std::size_t WorkerCount() const { return m_Threads.size(); }
    // Any thread.
    void Run(std::function<void()> job);

private:
    void Work();
    static void RunJob(const std::function<void()>& job);

    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::deque<std::function<void()>> m_Jobs;
    bool m_Stopping = false;
    std::vector<std::thread> m_Threads;
};
} // namespace platform
