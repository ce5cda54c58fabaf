#pragma once
// Work off the frame thread: decoding (PNG, JSON, bundle reads, hashing) and one-off slow calls
// (opening the audio device). A job never touches scene state; it hands its result back to the
// frame thread itself (MainThreadQueue).
//
// Two forms behind one interface, chosen by the build: a pool of threads (the desktop), and, for a
// page without threads, a form that runs the queued jobs on the frame thread in slices of a few
// milliseconds per frame (FrameSlicedWorkers), so a long queue costs frames a little each instead
// of freezing one. Code that queues work cannot tell which form it got, except that a job may run
// on the frame thread: a job must never wait for the frame thread.
// Threads: WorkerPool::Run, SerialQueue::Run and RunInBackground may be called from any thread. A
// pool, a queue or a BackgroundJob is made, waited for and destroyed by its owner (the frame
// thread), never from one of its own jobs.
#include <cstddef>
#include <functional>
#include <memory>

namespace platform
{
class WorkerPool
{
public:
    virtual ~WorkerPool() = default;
    WorkerPool() = default;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Threads that run jobs (0 for the frame-sliced form).
    virtual std::size_t WorkerCount() const = 0;
    // Queues a job; jobs start in the order they were queued. Any thread. Destroying the pool
    // finishes the running jobs and drops the queued ones.
    virtual void Run(std::function<void()> job) = 0;
};

// The build's pool with `workers` threads (0: one per hardware thread); the frame-sliced form
// where the build has no threads.
std::unique_ptr<WorkerPool> MakeWorkerPool(std::size_t workers = 0);

// Whether this build can run work on threads of its own.
bool HasWorkerThreads();
// Threads the hardware runs at once; 1 where the build has no threads.
std::size_t HardwareThreads();

// Jobs that run one at a time, in the order they were queued, off the frame thread: with threads on
// a thread of the queue's own, without them on the frame thread in later frames. Destroying the
// queue waits until every queued job has run, so what was asked to be written is on disk.
class SerialQueue
{
public:
    SerialQueue();
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    // Any thread.
    void Run(std::function<void()> job);

    struct State;

private:
    std::unique_ptr<State> m_State;
};

// Starts one-off work off the frame thread that nobody waits for (reading the string tables at
// start-up). The job hands its result to the frame thread itself.
void RunInBackground(std::function<void()> job);

// One slow call off the frame thread (opening a device, a blocking system call), that its owner
// may have to wait for. Without threads it runs on the frame thread: at the next frame, or at
// once when waited for.
class BackgroundJob
{
public:
    BackgroundJob();
    ~BackgroundJob(); // waits for a started job
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Starts `job` (after waiting for the one before, if any).
    void Start(std::function<void()> job);
    // Returns once the started job has run (at once when none was started).
    void Wait();
    bool Started() const;

    struct State;

private:
    std::unique_ptr<State> m_State;
};
} // namespace platform
