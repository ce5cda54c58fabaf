#pragma once
// Asynchronous tasks that resume on the frame thread: eager C++20 coroutines with a result.
//
//   platform::Task<int> CountDown()
//   {
//       co_await platform::Delay(0.1f);   // resumes in a later frame, on the frame thread
//       co_return 3;
//   }
//   platform::Forget(StartDownload());   // nobody awaits it: a failure is logged
//
// A task starts running at once, up to its first suspension. Awaiting a task that has finished
// continues at once; otherwise the awaiting coroutine resumes when it finishes. A task's state is
// shared by its Task objects, so dropping the Task does not stop the work.
//
// Lifetime: a suspended coroutine frame is owned by what it waits on (the engine's timer list, or
// the task it awaits). When that owner goes away without finishing (the engine shuts down), the
// frame is destroyed and so are the frames waiting on it, so nothing leaks.
// Frame thread only: tasks are started and resumed on the frame thread.

#include "platform/device/Log.h"
#include "platform/scene/AsyncOperation.h"
#include "platform/scene/Engine.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace platform
{
namespace detail
{
// Whatever runs when a task finishes: a coroutine to resume (owned: destroyed if never resumed) or
// a plain function.
class Continuation
{
public:
    explicit Continuation(std::coroutine_handle<> coroutine) : m_Coroutine(coroutine) {}
    explicit Continuation(std::function<void()> work) : m_Work(std::move(work)) {}
    Continuation(Continuation&& other) noexcept
        : m_Coroutine(std::exchange(other.m_Coroutine, {})), m_Work(std::move(other.m_Work))
    {
    }
    Continuation& operator=(Continuation&&) = delete;
    ~Continuation()
    {
        if (m_Coroutine)
            m_Coroutine.destroy();
    }
    void Run()
    {
        if (auto coroutine = std::exchange(m_Coroutine, {}))
            coroutine.resume();
        else if (m_Work)
            m_Work();
    }

private:
    std::coroutine_handle<> m_Coroutine;
    std::function<void()> m_Work;
};

struct TaskStateBase
{
    bool Done = false;
    std::exception_ptr Failure;
    std::vector<Continuation> Continuations;

    void Finish()
    {
        Done = true;
        auto continuations = std::move(Continuations);
        Continuations.clear();
        for (auto& continuation : continuations)
            continuation.Run();
    }
};

template <class T> struct TaskState : TaskStateBase
{
    std::optional<T> Value;
};

template <> struct TaskState<void> : TaskStateBase
{
};

template <class T> struct PromiseStorage
{
    std::shared_ptr<TaskState<T>> State = std::make_shared<TaskState<T>>();

    std::suspend_never initial_suspend() noexcept { return {}; }
    void unhandled_exception() { State->Failure = std::current_exception(); }
    // Continuations run only once the body has left (value set or failure recorded).
    std::suspend_never final_suspend() noexcept
    {
        if (!State->Done)
            State->Finish();
        return {};
    }
    ~PromiseStorage()
    {
        if (!State->Done)
        {
            // Destroyed while suspended: whoever waits on us will never be resumed; destroy them.
            State->Continuations.clear();
        }
    }
};

template <class T> struct PromiseBase : PromiseStorage<T>
{
    template <class U> void return_value(U&& value) { this->State->Value.emplace(std::forward<U>(value)); }
};

template <> struct PromiseBase<void> : PromiseStorage<void>
{
    void return_void() {}
};
} // namespace detail

template <class T = void> class [[nodiscard]] Task
{
public:
    struct promise_type : detail::PromiseBase<T>
    {
        Task get_return_object() { return Task(this->State); }
    };

    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : m_State(std::move(state)) {}

    bool IsDone() const { return m_State && m_State->Done; }
    bool IsFaulted() const { return IsDone() && m_State->Failure != nullptr; }
    std::exception_ptr Failure() const { return m_State ? m_State->Failure : nullptr; }
    // The value of a finished task (nothing for Task<void>); rethrows its failure.
    decltype(auto) Result() const
    {
        if (!IsDone())
            throw std::logic_error("Task::Result: the task has not finished");
        if (m_State->Failure)
            std::rethrow_exception(m_State->Failure);
        if constexpr (!std::is_void_v<T>)
            return static_cast<T&>(*m_State->Value);
    }

    // Runs `work` on the frame thread when the task finishes (at once if it has).
    void ContinueWith(std::function<void(const Task&)> work) const
    {
        Task self = *this;
        if (IsDone())
            work(self);
        else
            m_State->Continuations.emplace_back(std::function<void()>([self, work] { work(self); }));
    }

    bool await_ready() const noexcept { return IsDone(); }
    void await_suspend(std::coroutine_handle<> awaiting) const
    {
        m_State->Continuations.emplace_back(awaiting);
    }
    T await_resume() const
    {
        if constexpr (std::is_void_v<T>)
            Result();
        else
            return std::move(Result());
    }

private:
    std::shared_ptr<detail::TaskState<T>> m_State;
};

// Waits `seconds` of frame time; resumes in the routine phase of a later frame.
struct Delay
{
    float Seconds = 0.0f;
    explicit Delay(float seconds) : Seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) const
    {
        Engine::Current().ResumeAfter(Seconds, awaiting);
    }
    void await_resume() const noexcept {}
};

// Waits for the next frame.
struct NextFrame
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) const
    {
        Engine::Current().ResumeAfter(0.0f, awaiting);
    }
    void await_resume() const noexcept {}
};

// Waits for an asynchronous operation (scene load, asset load) to complete.
struct Await
{
    std::shared_ptr<AsyncOperation> Operation;
    bool await_ready() const noexcept { return !Operation || Operation->IsDone(); }
    void await_suspend(std::coroutine_handle<> awaiting) const
    {
        // Completion callbacks run on the frame thread; resume from a timer so the operation's
        // producer finishes its own bookkeeping before the awaiting code continues.
        Operation->OnCompleted([awaiting](AsyncOperation&)
                               { Engine::Current().ResumeAfter(0.0f, awaiting); });
    }
    void await_resume() const noexcept {}
};

// Fire and forget: nobody awaits the task; if it ends faulted, its exception goes to the log.
template <class T> void Forget(const Task<T>& task)
{
    task.ContinueWith(
        [](const Task<T>& finished)
        {
            if (!finished.IsFaulted())
                return;
            try
            {
                std::rethrow_exception(finished.Failure());
            }
            catch (const std::exception& e)
            {
                Log().error("a fire-and-forget task failed: {}", e.what());
            }
            catch (...)
            {
                Log().error("a fire-and-forget task failed with an unknown exception");
            }
        });
}
} // namespace platform
