// Which URLs the system's handler is given, whichever backend opens them.
#include "platform/device/UrlOpener.h"

#include <algorithm>
#include <cctype>

namespace platform
{
namespace
{
bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    // Only the text is lowered, so the prefix must be given in lower case. The size test keeps the
    // comparison inside the text.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char p, char t) { return std::tolower(static_cast<unsigned char>(t)) == p; });
}
} // namespace

bool IsOpenableUrl(const std::string& url)
{
    const bool scheme = StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
    if (!scheme)
        return false;
    const auto hostStart = url.find("://") + 3;
    if (hostStart >= url.size() || url[hostStart] == '/')
        return false;
    return std::none_of(url.begin(), url.end(),
                        [](char c)
                        {
                            // Without the cast, bytes from 0x80 up could be negative and be
                            // refused as control characters.
                            const auto u = static_cast<unsigned char>(c);
                            return u <= 0x20 || u == 0x7f;
                        });
}
} // namespace platform
