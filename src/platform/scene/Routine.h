#pragma once
// Frame-stepped routines: C++20 coroutines that a component starts and the frame loop resumes.
//
//   platform::Routine Blink(MyComponent& self)
//   {
//       co_await platform::WaitSeconds{0.5f};
//       while (!self.Ready()) co_await platform::WaitFrame{};
//       co_await Fade(self);            // a nested routine runs to completion first
//   }
//   StartRoutine(Blink(*this));
//
// A routine runs at once up to its first wait. Frame, seconds and condition waits resume in the
// routine phase of later frames (after every-frame hooks); an end-of-frame wait resumes after
// rendering of the same frame. A routine belongs to its component and is stopped (its coroutine
// frame destroyed, so its locals' destructors run) when the component is disabled or destroyed.
// Frame thread only: routines are started and resumed by their component's frame loop.

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace platform
{
struct WaitFrame
{
};
struct WaitEndOfFrame
{
};
struct WaitSeconds
{
    float Seconds = 0.0f;
};
struct WaitUntil
{
    std::function<bool()> Condition;
};

// What the innermost running routine is waiting for; shared by a routine and its nested children.
struct RoutineWait
{
    enum class Kind
    {
        None,
        Frame,
        EndOfFrame,
        Seconds,
        Until
    };
    Kind Type = Kind::None;
    float RemainingSeconds = 0.0f;
    std::function<bool()> Condition;
    std::coroutine_handle<> Leaf; // the coroutine to resume
    std::exception_ptr Failure;
    bool Finished = false;
};

class [[nodiscard]] Routine
{
public:
    struct promise_type
    {
        RoutineWait* Wait = nullptr;
        std::coroutine_handle<> Parent;

        Routine get_return_object()
        {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept
        {
            struct Final
            {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept
                {
                    auto& promise = self.promise();
                    if (promise.Parent && !promise.Wait->Failure)
                    {
                        promise.Wait->Leaf = promise.Parent;
                        return promise.Parent;
                    }
                    promise.Wait->Finished = true;
                    return std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return Final{};
        }
        void return_void() {}
        void unhandled_exception()
        {
            // The whole routine stops; the scheduler logs the failure with the owner's name.
            Wait->Failure = std::current_exception();
            Wait->Finished = true;
            Wait->Type = RoutineWait::Kind::None;
        }

        std::suspend_always await_transform(WaitFrame) { return Set(RoutineWait::Kind::Frame); }
        std::suspend_always await_transform(WaitEndOfFrame) { return Set(RoutineWait::Kind::EndOfFrame); }
        std::suspend_always await_transform(WaitSeconds wait)
        {
            Wait->RemainingSeconds = wait.Seconds;
            return Set(RoutineWait::Kind::Seconds);
        }
        std::suspend_always await_transform(WaitUntil wait)
        {
            Wait->Condition = std::move(wait.Condition);
            return Set(RoutineWait::Kind::Until);
        }
        auto await_transform(Routine child);

    private:
        std::suspend_always Set(RoutineWait::Kind kind)
        {
            Wait->Type = kind;
            Wait->Leaf = std::coroutine_handle<promise_type>::from_promise(*this);
            return {};
        }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            m_Handle = std::exchange(other.m_Handle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(m_Handle); }
    std::coroutine_handle<promise_type> Handle() const { return m_Handle; }

private:
    explicit Routine(std::coroutine_handle<promise_type> handle) : m_Handle(handle) {}
    void Reset()
    {
        if (m_Handle)
            m_Handle.destroy();
        m_Handle = {};
    }

    std::coroutine_handle<promise_type> m_Handle;
};

// Awaiting a nested routine: it runs at once and the parent resumes when it finishes. The child's
// coroutine frame is owned by the awaiter, which lives in the parent's frame.
inline auto Routine::promise_type::await_transform(Routine child)
{
    struct Nested
    {
        Routine Child;
        RoutineWait* Wait;
        bool await_ready() const noexcept { return !Child.Valid(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept
        {
            auto& promise = Child.Handle().promise();
            promise.Wait = Wait;
            promise.Parent = parent;
            Wait->Leaf = Child.Handle();
            return Child.Handle();
        }
        void await_resume() const noexcept {}
    };
    return Nested{std::move(child), Wait};
}

// Identifies a started routine so it can be stopped; 0 is "none".
struct RoutineHandle
{
    unsigned long long Id = 0;
    explicit operator bool() const { return Id != 0; }
};
} // namespace platform
