/*
 * Implements a reference to a table entry that pushes its text to subscribed handlers. Table,
 * entry, arguments and handlers live in a shared State, which the service tracks weakly so that it
 * can deliver when loading ends or the locale changes. Changes made through the reference itself
 * call Deliver directly.
 */
#include "platform/text/LocalizedString.h"

#include "platform/text/LocalizationService.h"

#include <algorithm>

namespace platform
{
namespace
{
// One counter for all references, so an id from one never matches a handler of another.
LocalizedString::HandlerId g_NextHandler = 1;
}

void LocalizedString::State::Deliver()
{
    if (Table.empty() || Entry.empty() || Handlers.empty())
        return;
    LocalizationService& service = LocalizationService::Current();
    if (!service.IsReady())
        return;
    const std::string text = service.GetString(Table, Entry, Values);
    // A handler may unsubscribe itself or others: call only those still subscribed.
    const auto snapshot = Handlers;
    // If handler 1 unsubscribes handler 2, the snapshot still holds 2 but the live list does not,
    // so it is skipped. A handler added meanwhile is not in the snapshot; Subscribe gives it its
    // text.
    for (const auto& [id, handler] : snapshot)
    {
        const bool stillThere = std::any_of(Handlers.begin(), Handlers.end(),
                                            [id = id](const auto& entry) { return entry.first == id; });
        if (stillThere && handler)
            handler(text);
    }
}

LocalizedString::LocalizedString() : m_State(std::make_shared<State>()) {}

LocalizedString::LocalizedString(std::string table, std::string entry) : LocalizedString()
{
    m_State->Table = std::move(table);
    m_State->Entry = std::move(entry);
}

// Handlers stay with the original. The copy has its own state, so changing its arguments later
// does not affect the other.
LocalizedString::LocalizedString(const LocalizedString& other) : LocalizedString()
{
    m_State->Table = other.m_State->Table;
    m_State->Entry = other.m_State->Entry;
    m_State->Values = other.m_State->Values;
}

// Keeps this reference's own handlers and sends them the newly assigned text.
LocalizedString& LocalizedString::operator=(const LocalizedString& other)
{
    if (this != &other)
    {
        m_State->Table = other.m_State->Table;
        m_State->Entry = other.m_State->Entry;
        m_State->Values = other.m_State->Values;
        m_State->Deliver();
    }
    return *this;
}

// A moved-from reference stays usable: it keeps a fresh, empty state.
LocalizedString::LocalizedString(LocalizedString&& other) noexcept
    : m_State(std::exchange(other.m_State, std::make_shared<State>()))
{
}

// Takes the whole state, handlers included, and lets go of this one's. Tracking follows, since the
// service points at the state and not at this object. Nothing is delivered.
LocalizedString& LocalizedString::operator=(LocalizedString&& other) noexcept
{
    if (this != &other)
        m_State = std::exchange(other.m_State, std::make_shared<State>());
    return *this;
}

LocalizedString::~LocalizedString() = default;

void LocalizedString::SetEntry(std::string entry)
{
    m_State->Entry = std::move(entry);
    m_State->Deliver();
}

void LocalizedString::SetArgument(const std::string& name, Argument value)
{
    auto found = m_State->Values.find(name);
    // Setting an equal value again calls no handler.
    if (found != m_State->Values.end() && found->second == value)
        return;
    m_State->Values[name] = std::move(value);
    m_State->Deliver();
}

std::string LocalizedString::GetLocalizedString() const
{
    if (IsEmpty())
        return {};
    return LocalizationService::Current().GetString(m_State->Table, m_State->Entry, m_State->Values);
}

LocalizedString::HandlerId LocalizedString::Subscribe(Handler handler)
{
    const HandlerId id = g_NextHandler++;
    m_State->Handlers.emplace_back(id, std::move(handler));
    LocalizationService::Current().Track(m_State);
    // Deliver to the new handler alone; the others already have the current text.
    if (!IsEmpty() && LocalizationService::Current().IsReady())
    {
        const Handler added = m_State->Handlers.back().second; // a copy: the handler may subscribe more
        if (added)
            added(GetLocalizedString());
    }
    return id;
}

// An unknown id changes nothing. A state left without handlers may stay tracked, but DeliverAll
// passes over it.
void LocalizedString::Unsubscribe(HandlerId id)
{
    std::erase_if(m_State->Handlers, [id](const auto& entry) { return entry.first == id; });
}

void LocalizedString::RefreshString()
{
    m_State->Deliver();
}
} // namespace platform
