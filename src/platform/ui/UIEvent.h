#pragma once
// A multicast callback that controls raise (a button's click, a slider's value change). Listeners
// are added at run time and removed by the id AddListener returned.
//
// Listeners are run-time wiring, not configuration: copying an event (cloning a template) gives an
// empty one, so a clone never calls back into code that was wired to the template. Invoking runs
// the listeners present when it started; a listener may add or remove listeners meanwhile.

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

    ListenerId AddListener(Listener listener)
    {
        const ListenerId id = m_NextId++;
        m_Listeners.push_back({id, std::make_shared<Listener>(std::move(listener))});
        return id;
    }
    void RemoveListener(ListenerId id)
    {
        std::erase_if(m_Listeners, [id](const Entry& entry) { return entry.Id == id; });
    }
    void RemoveAllListeners() { m_Listeners.clear(); }
    size_t ListenerCount() const { return m_Listeners.size(); }

    void Invoke(Args... args) const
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
