#pragma once
// A multicast callback that controls raise (a button tapped, a slider's value changed). Subscribers
// are added at run time and removed by the id Subscribe returned.
//
// Subscriptions are run-time wiring, not configuration: copying an event (cloning a template) gives an
// empty one, so a clone never calls back into code that was wired to the template. Raising runs
// the subscribers present when it started; a subscriber may add or remove others meanwhile.
// One thread at a time per event; the controls' events are raised and subscribed on the frame
// thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform
{
template <class... Args> class UIEvent
{
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = uint64_t;

    UIEvent() = default;
    UIEvent(const UIEvent&) {}
    UIEvent& operator=(const UIEvent&)
    {
        m_Listeners.clear();
        return *this;
    }

    ListenerId Subscribe(Listener listener)
    {
        const ListenerId id = m_NextId++;
        m_Listeners.push_back({id, std::make_shared<Listener>(std::move(listener))});
        return id;
    }
    void Unsubscribe(ListenerId id)
    {
        std::erase_if(m_Listeners, [id](const Entry& entry) { return entry.Id == id; });
    }
    size_t SubscriberCount() const { return m_Listeners.size(); }

    void Raise(Args... args) const
    {
        // A snapshot: listeners removed meanwhile still finish this call, added ones wait for the next.
        const std::vector<Entry> snapshot = m_Listeners;
        for (const Entry& entry : snapshot)
            (*entry.Function)(args...);
    }

private:
    struct Entry
    {
        ListenerId Id;
        std::shared_ptr<Listener> Function;
    };
    std::vector<Entry> m_Listeners;
    ListenerId m_NextId = 1;
};
} // namespace platform
