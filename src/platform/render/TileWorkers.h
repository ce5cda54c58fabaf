#pragma once
// A small fixed pool of threads that draw the bands of one frame. Run blocks until every job has
// finished; the calling thread takes jobs too, so a pool of n threads draws with n + 1.
//
// The renderer's pool is also lent to whole-image pixel work (readback conversion, uploads, BC1)
// through ParallelFor, so those never start threads of their own. One Run at a time: a second
// caller waits in Run, or in ParallelFor does the work alone; a job that itself asks for parallel
// work (or a call from a pool thread) runs it inline.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform
{
class TileWorkers
{
public:
    explicit TileWorkers(int threads);
    ~TileWorkers();
    TileWorkers(const TileWorkers&) = delete;
    TileWorkers& operator=(const TileWorkers&) = delete;

    int ThreadCount() const { return static_cast<int>(m_Threads.size()); }
    // Calls job(0) .. job(count - 1), spread over the pool and the caller.
    void Run(int count, const std::function<void(int)>& job);

    // The pool that ParallelFor uses (the renderer sets its own; null: none). Frame thread.
    static void SetShared(TileWorkers* workers);
    static TileWorkers* Shared();
    // job(0) .. job(count - 1) on the shared pool when it is free, else on the calling thread.
    // Safe from any thread.
    static void ParallelFor(int count, const std::function<void(int)>& job);

private:
    void WorkerLoop();
    void TakeJobs(std::unique_lock<std::mutex>& lock);

    void RunLocked(int count, const std::function<void(int)>& job);

    std::vector<std::thread> m_Threads;
    std::mutex m_RunLock; // one Run at a time
    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    const std::function<void(int)>* m_Job = nullptr;
    int m_Count = 0;
    int m_Next = 0;
    int m_Running = 0;
    uint64_t m_Generation = 0;
    bool m_Stop = false;
};
} // namespace platform
