/*
 * Reduces locale names to a bare lowercase language: SystemLocale picks the environment value and
 * passes it to NormalizeLocale, which returns either 2 to 8 letters a–z or "en".
 */
#include "platform/text/Locale.h"

#include <cstdlib>

namespace platform
{
std::string NormalizeLocale(std::string_view code)
{
    // Without a separator this is npos and substr keeps the whole code; "C" then fails the length
    // test.
    const size_t end = code.find_first_of("_-.@");
    if (code == "POSIX")
        return "en";
    std::string language(code.substr(0, end));
    if (language.size() < 2 || language.size() > 8)
        return "en";
    for (char& c : language)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        else if (c < 'a' || c > 'z')
            return "en";
    }
    return language;
}

std::string SystemLocale()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        const std::string_view code(value);
        if (code == "C" || code == "POSIX" || code.starts_with("C."))
            return "en";
        return NormalizeLocale(code);
    }
    return "en";
}
} // namespace platform
