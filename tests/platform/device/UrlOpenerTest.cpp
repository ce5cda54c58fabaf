/*
 * Sends a table of addresses through OpenURL with a recording handler registered, and compares
 * both the returned answer and what the handler received.
 */
#include "platform/device/UrlOpener.h"

#include <gtest/gtest.h>

namespace
{
TEST(UrlOpener, OnlyHttpAndHttpsReachTheHandler)
{
    std::vector<std::string> opened;
    const platform::ServiceRegistration urlHandler = platform::RegisterUrlHandler(
        [&](const std::string& url)
        {
            opened.push_back(url);
            return true;
        });
    struct Case
    {
        const char* Url;
        bool Opens;
    } cases[] = {
        {"https://example.org/app", true},
        {"HTTP://example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--flag", false},
        {"-https://example.org", false},
        {"", false},
    };
    // The scheme may be in capitals, but a host must follow it, and a space or line break anywhere
    // refuses the address.
    for (const auto& c : cases)
        EXPECT_EQ(platform::OpenURL(c.Url), c.Opens) << c.Url;
    // Accepted addresses arrive unchanged, capitals included.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/app", "HTTP://example.org"}));
}
} // namespace
