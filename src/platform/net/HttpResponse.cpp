#include "platform/net/HttpClient.h"

#include <cerrno>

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
    return "Unknown";
}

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
} // namespace platform
