#pragma once
// One string table of one locale: entry names to texts, read from "<table>.<locale>.json" (a flat
// JSON object of strings). Texts may hold named arguments "{NAME}"; "{{" and "}}" are literal braces.
// A plain value: copy it freely; one thread at a time per instance (tables are parsed on a worker
// and handed to the frame thread). Format is a pure function: any thread.

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace platform
{
class StringTable
{
public:
    using Argument = std::variant<std::int64_t, std::string>;
    using Arguments = std::map<std::string, Argument, std::less<>>;

    class FormatError : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    StringTable() = default;
    StringTable(std::string name, std::string locale) : m_Name(std::move(name)), m_Locale(std::move(locale))
    {
    }

    // Throws FormatError naming the problem (not JSON, not an object, a value that is not a string).
    static StringTable Parse(std::string name, std::string locale, std::string_view json);

    const std::string& Name() const { return m_Name; }
    const std::string& Locale() const { return m_Locale; }
    const std::map<std::string, std::string, std::less<>>& Entries() const { return m_Entries; }
    const std::string* Find(std::string_view entry) const;
    void Set(std::string entry, std::string text) { m_Entries[std::move(entry)] = std::move(text); }

    // Replaces every "{NAME}" with its argument (integers in decimal). A name with no argument stays
    // as written, so the gap is visible; its name is reported through `missing` when given.
    static std::string Format(std::string_view text, const Arguments& arguments,
                              std::string* missing = nullptr);

private:
    std::string m_Name;
    std::string m_Locale;
    std::map<std::string, std::string, std::less<>> m_Entries;
};
} // namespace platform
