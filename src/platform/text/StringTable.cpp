/*
 * Turns a flat JSON object of strings into a table and fills named placeholders in its texts.
 * Parse either returns a complete table or throws FormatError; Format never rejects a text, but
 * copies what it cannot resolve unchanged and reports the first unknown argument to the caller.
 */
#include "platform/text/StringTable.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace platform
{
StringTable StringTable::Parse(std::string name, std::string locale, std::string_view json)
{
    nlohmann::json document;
    try
    {
        document = nlohmann::json::parse(json);
    }
    catch (const nlohmann::json::exception& e)
    {
        throw FormatError(fmt::format("string table {}.{}: not JSON ({})", name, locale, e.what()));
    }
    if (!document.is_object())
        throw FormatError(fmt::format("string table {}.{}: not a JSON object", name, locale));
    StringTable table(std::move(name), std::move(locale));
    for (const auto& [entry, text] : document.items())
    {
        // One value that is not a string rejects the whole table. The message reads the names from
        // the table because the parameters have been moved from.
        if (!text.is_string())
            throw FormatError(fmt::format("string table {}.{}: entry '{}' is not a string", table.m_Name,
                                          table.m_Locale, entry));
        table.m_Entries.emplace(entry, text.get<std::string>());
    }
    return table;
}

const std::string* StringTable::Find(std::string_view entry) const
{
    const auto found = m_Entries.find(entry);
    return found == m_Entries.end() ? nullptr : &found->second;
}

std::string StringTable::Format(std::string_view text, const Arguments& arguments, std::string* missing)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        // A doubled brace stands for a single one: "{{" gives "{" and "}}" gives "}". A lone "}"
        // falls through and is copied as it is.
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c)
        {
            out += c;
            ++i;
            continue;
        }
        if (c != '{')
        {
            out += c;
            continue;
        }
        const size_t close = text.find('}', i + 1);
        // An opening brace that is never closed ends the scan, with the rest of the text copied
        // literally.
        if (close == std::string_view::npos)
        {
            out.append(text.substr(i));
            break;
        }
        // In "Hi {name}!" the braces are at 3 and 8, so this takes 8 - 3 - 1 = 4 characters from
        // index 4: "name".
        const std::string_view name = text.substr(i + 1, close - i - 1);
        const auto found = arguments.find(name);
        if (found == arguments.end())
        {
            out.append(text.substr(i, close - i + 1));
            if (missing && missing->empty())
                *missing = std::string(name);
        }
        else if (const auto* number = std::get_if<std::int64_t>(&found->second))
            out += fmt::format("{}", *number);
        else
            out += std::get<std::string>(found->second);
        // Continues at the closing brace, which the loop's increment then steps over. Inserted
        // values are not scanned again, so braces inside an argument stay literal.
        i = close;
    }
    return out;
}
} // namespace platform
