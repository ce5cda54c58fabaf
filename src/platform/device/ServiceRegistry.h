#pragma once
// The one owner of process-wide state: every service, hook and handler that code reaches without
// being handed it is registered here, for a scope, and each kind has one contract.
//
// - RequiredService<T>: something the code cannot run without (the engine, the asset service,
//   the renderer). Current() asserts, with a message naming what to construct first, when nothing
//   is registered. Exists() asks without asserting.
// - OptionalService<Interface, Key>: what a lower layer needs and only a higher one provides. The
//   lower layer declares a small interface whose virtual functions are written with the bodies
//   that mean "nobody provides this"; Current() is that null object while nothing is registered,
//   never null. A Key tells apart several registries of one interface (the screen of each mode).
// - HandlerSlot<R(Args...)>: one replaceable function (the URL opener, a key source). Empty while
//   nothing is registered, so the caller's own default applies.
// - HookList<Args...>: any number of functions run at one moment (a condition, the first scene).
//
// Every registration is a ServiceRegistration handle that ends it when destroyed, so a test that
// returns early, a window run that ends, or an app that is built twice never leaves a function
// pointing into a dead frame behind. Registrations nest and may end in any order: the newest one
// still alive is current. Nothing here creates a service on first use.
//
// OptionalService and RequiredService are frame-thread only; HandlerSlot and HookList may be used
// from any thread.

#include "platform/device/Assert.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace platform
{
// One registration: it ends when this object is destroyed, released or assigned over.
class ServiceRegistration
{
public:
    ServiceRegistration() = default;
    explicit ServiceRegistration(std::function<void()> end) : m_End(std::move(end)) {}
    ServiceRegistration(ServiceRegistration&& other) noexcept : m_End(std::exchange(other.m_End, nullptr)) {}
    ServiceRegistration& operator=(ServiceRegistration&& other) noexcept
    {
        if (this != &other)
        {
            Release();
            m_End = std::exchange(other.m_End, nullptr);
        }
        return *this;
    }
    // A copy registers nothing, so a component that holds its registration stays cloneable: the
    // clone registers itself when it is created.
    ServiceRegistration(const ServiceRegistration&) noexcept {}
    ServiceRegistration& operator=(const ServiceRegistration&) noexcept { return *this; }
    ~ServiceRegistration() { Release(); }

    void Release()
    {
        if (auto end = std::exchange(m_End, nullptr))
            end();
    }
    bool IsActive() const { return m_End != nullptr; }

private:
    std::function<void()> m_End;
};

namespace detail
{
// Registered pointers, newest last. Never destroyed, so a registration that outlives static
// destruction still finds it.
template <class Tag> std::vector<void*>& ServiceStack()
{
    static auto* stack = new std::vector<void*>();
    return *stack;
}

template <class Tag> ServiceRegistration PushService(void* implementation)
{
    ServiceStack<Tag>().push_back(implementation);
    return ServiceRegistration(
        [implementation]
        {
            // The newest entry of this implementation: the one this registration pushed.
            auto& stack = ServiceStack<Tag>();
            auto found = std::find(stack.rbegin(), stack.rend(), implementation);
            if (found != stack.rend())
                stack.erase(std::next(found).base());
        });
}
} // namespace detail

template <class Interface, class Key = Interface> class OptionalService
{
public:
    // The newest registered implementation, or the null object.
    static Interface& Current()
    {
        auto& stack = detail::ServiceStack<OptionalService>();
        return stack.empty() ? NullObject() : *static_cast<Interface*>(stack.back());
    }
    // Whether anyone provides it (for a control that is shown only when its target exists).
    static bool HasCurrent() { return !detail::ServiceStack<OptionalService>().empty(); }
    // Makes `implementation` current until the returned registration ends.
    [[nodiscard]] static ServiceRegistration SetCurrent(Interface& implementation)
    {
        return detail::PushService<OptionalService>(static_cast<void*>(&implementation));
    }

protected:
    OptionalService() = default;
    ~OptionalService() = default;

private:
    static Interface& NullObject()
    {
        static Interface null;
        return null;
    }
};

// `Service::WhenMissing` is the assertion's message: what is missing and what to construct first.
template <class Service> class RequiredService
{
public:
    static Service& Current()
    {
        auto& stack = detail::ServiceStack<RequiredService>();
        PD_ASSERT(!stack.empty(), Service::WhenMissing);
        return *static_cast<Service*>(stack.back());
    }
    static bool Exists() { return !detail::ServiceStack<RequiredService>().empty(); }
    [[nodiscard]] static ServiceRegistration Register(Service& service)
    {
        return detail::PushService<RequiredService>(static_cast<void*>(&service));
    }
};

// Entries with an id each, newest last, behind a lock; shared by the slot and the list.
template <class Function> class RegisteredFunctions
{
public:
    ServiceRegistration Add(Function function)
    {
        std::lock_guard lock(m_Lock);
        const uint64_t id = ++m_NextId;
        m_Entries.emplace_back(id, std::move(function));
        return ServiceRegistration(
            [this, id]
            {
                std::lock_guard lock(m_Lock);
                std::erase_if(m_Entries, [id](const auto& entry) { return entry.first == id; });
            });
    }
    std::vector<Function> Snapshot() const
    {
        std::lock_guard lock(m_Lock);
        std::vector<Function> functions;
        functions.reserve(m_Entries.size());
        for (const auto& entry : m_Entries)
            functions.push_back(entry.second);
        return functions;
    }
    Function Newest() const
    {
        std::lock_guard lock(m_Lock);
        return m_Entries.empty() ? Function{} : m_Entries.back().second;
    }
    bool Empty() const
    {
        std::lock_guard lock(m_Lock);
        return m_Entries.empty();
    }

private:
    mutable std::mutex m_Lock;
    uint64_t m_NextId = 0;
    std::vector<std::pair<uint64_t, Function>> m_Entries;
};

template <class Signature> class HandlerSlot
{
public:
    using Function = std::function<Signature>;
    // `handler` answers until the registration ends (or a newer one is registered over it).
    [[nodiscard]] ServiceRegistration Register(Function handler)
    {
        return m_Functions.Add(std::move(handler));
    }
    // The newest handler, or an empty function when nobody registered one. A copy, so it may be
    // called after the lock is let go.
    Function Current() const { return m_Functions.Newest(); }
    bool HasCurrent() const { return !m_Functions.Empty(); }

private:
    RegisteredFunctions<Function> m_Functions;
};

template <class... Args> class HookList
{
public:
    using Function = std::function<void(Args...)>;
    [[nodiscard]] ServiceRegistration Add(Function hook) { return m_Functions.Add(std::move(hook)); }
    // Calls each hook registered now, oldest first, outside the lock (a hook may register more).
    void RunAll(Args... args) const
    {
        for (const auto& hook : m_Functions.Snapshot())
            hook(args...);
    }
    bool Empty() const { return m_Functions.Empty(); }
    // The hooks registered now, oldest first, for a caller that handles each one's failure.
    std::vector<Function> Snapshot() const { return m_Functions.Snapshot(); }

private:
    RegisteredFunctions<Function> m_Functions;
};
} // namespace platform
