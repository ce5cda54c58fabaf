// What a response means, whichever backend made it.
#include "platform/net/HttpClient.h"

#include <cctype>
#include <cerrno>
#include <string>

namespace platform
{
std::string_view ToString(HttpResponse::ResultKind kind)
{
    switch (kind)
    {
    case HttpResponse::ResultKind::Success:
        return "Success";
    case HttpResponse::ResultKind::ConnectionError:
        return "ConnectionError";
    case HttpResponse::ResultKind::ProtocolError:
        return "ProtocolError";
    case HttpResponse::ResultKind::DataProcessingError:
        return "DataProcessingError";
    }
    // Reached only by a value that matches no case, such as an integer cast to the enum; with no
    // default above, compilers can warn when a new enumerator is left out.
    return "Unknown";
}

// `error` is an errno value. Whatever is not a space, quota or file-size limit gives NotWritable,
// 0 included, so the answer means something only after a failure.
HttpResponse::StorageFailure StorageFailureOf(int error)
{
    switch (error)
    {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return HttpResponse::StorageFailure::NoSpace;
    default:
        return HttpResponse::StorageFailure::NotWritable;
    }
}

std::string RedactUrl(std::string_view url)
{
    // scheme://[user[:password][;options]@]host[:port][/path][?query][#fragment]; anything that is
    // not shaped like that says so instead of being logged.
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos || schemeEnd == 0)
        return "<unparsed url>";
    // The cast matters: std::isalnum is undefined for a negative char, which a non-ASCII byte can
    // be.
    for (const char c : url.substr(0, schemeEnd))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return "<unparsed url>";
    const std::string_view rest = url.substr(schemeEnd + 3);
    // Cut before looking for '/' and '@', so that neither is picked up from a query: "h?next=/a@b"
    // leaves "h".
    const std::string_view beforeQuery = rest.substr(0, rest.find_first_of("?#"));
    const size_t pathStart = beforeQuery.find('/');
    std::string_view authority = beforeQuery.substr(0, pathStart);
    const std::string_view path = pathStart == std::string_view::npos ? "" : beforeQuery.substr(pathStart);
    // The last '@' ends the credentials, so a password containing one goes whole: "u:p@q@h" leaves
    // "h". An '@' in the path is not touched.
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    std::string result;
    for (const char c : url.substr(0, schemeEnd))
        result += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    result += "://";
    result += authority;
    result += path.empty() && !authority.empty() ? "/" : path;
    return result;
}
} // namespace platform
