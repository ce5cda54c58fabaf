#pragma once
// A small fixed pool of threads that draw the bands of one frame (from the workers backend: a
// build without threads draws every band on the calling thread). Run blocks until every job has
// finished; the calling thread takes jobs too, so a pool of n threads draws with n + 1.
//
// The renderer's pool is also lent to whole-image pixel work (readback conversion, uploads, BC1)
// through ParallelFor, so those never start threads of their own. One Run at a time: a second
// caller waits in Run, or in ParallelFor does the work alone; a job that itself asks for parallel
// work (or a call from a pool thread) runs it inline.
//
// Work that no frame waits for (pre-scaled sprite copies) is posted: a pool thread takes a posted
// task whenever no Run has a job for it, so a frame's bands always come first and the copies use
// the cores the frame leaves idle.
// Run, Post and ParallelFor may be called from any thread; SetShared on the frame thread.

#include <functional>
#include <memory>

namespace platform
{
class TileWorkers
{
public:
    explicit TileWorkers(int threads);
    ~TileWorkers();
    TileWorkers(const TileWorkers&) = delete;
    TileWorkers& operator=(const TileWorkers&) = delete;

    int ThreadCount() const;
    // Calls job(0) .. job(count - 1), spread over the pool and the caller.
    void Run(int count, const std::function<void(int)>& job);

    // The pool that ParallelFor uses (the renderer sets its own; null: none). Frame thread.
    static void SetShared(TileWorkers* workers);
    static TileWorkers* Shared();
    // job(0) .. job(count - 1) on the shared pool when it is free, else on the calling thread.
    // Safe from any thread.
    static void ParallelFor(int count, const std::function<void(int)>& job);

    // Queues a task for the pool's threads (any thread may post). False, and nothing queued, when the
    // pool has no threads. Tasks still queued when the pool is destroyed run before it goes, so
    // whoever posted them can count on each one running once.
    bool Post(std::function<void()> task);

    struct Pool;

private:
    std::unique_ptr<Pool> m_Pool; // the backend's threads and their state
};
} // namespace platform
