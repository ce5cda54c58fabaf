#pragma once
// A reference to one entry of a string table, with named arguments, whose text the localisation
// service delivers to subscribed handlers: at once when the tables are ready (or as soon as they
// are), and again on RefreshString, on a changed argument and on a locale change.
//
// A reference is a value: copying it copies table, entry and arguments but not the handlers, which
// belong to whoever subscribed. Frame thread only.

#include "platform/text/StringTable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform
{
class LocalizationService;

class LocalizedString
{
public:
    using Argument = StringTable::Argument;
    using Arguments = StringTable::Arguments;
    using Handler = std::function<void(const std::string&)>;
    using HandlerId = std::uint64_t;

    LocalizedString();
    LocalizedString(std::string table, std::string entry);
    LocalizedString(const LocalizedString& other);
    LocalizedString& operator=(const LocalizedString& other);
    LocalizedString(LocalizedString&& other) noexcept;
    LocalizedString& operator=(LocalizedString&& other) noexcept;
    ~LocalizedString();

    const std::string& Table() const { return m_State->Table; }
    const std::string& Entry() const { return m_State->Entry; }
    // No table or no entry: nothing is ever delivered.
    bool IsEmpty() const { return m_State->Table.empty() || m_State->Entry.empty(); }
    void SetEntry(std::string entry);

    const Arguments& GetArguments() const { return m_State->Values; }
    // Sets a named argument; a changed value re-delivers the text.
    void SetArgument(const std::string& name, Argument value);
    void SetArgument(const std::string& name, int value) { SetArgument(name, Argument(std::int64_t(value))); }
    void SetArgument(const std::string& name, const char* value)
    {
        SetArgument(name, Argument(std::string(value)));
    }
    void ClearArguments() { m_State->Values.clear(); }

    // The text now, with arguments; empty for an empty reference or while the tables load.
    std::string GetLocalizedString() const;

    // The handler gets the current text at once when the tables are ready, else when they are.
    HandlerId Subscribe(Handler handler);
    void Unsubscribe(HandlerId id); // unknown ids are ignored
    bool HasSubscribers() const { return !m_State->Handlers.empty(); }
    // Delivers the current text to every handler again.
    void RefreshString();

    bool operator==(const LocalizedString& other) const
    {
        return Table() == other.Table() && Entry() == other.Entry() && GetArguments() == other.GetArguments();
    }

    // Shared with the service, which keeps weak pointers to references that have handlers.
    struct State
    {
        std::string Table;
        std::string Entry;
        Arguments Values;
        std::vector<std::pair<HandlerId, Handler>> Handlers;
        void Deliver();
    };

private:
    std::shared_ptr<State> m_State;
};
} // namespace platform
