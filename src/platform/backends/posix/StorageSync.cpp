#include "platform/device/StorageSync.h"

// The desktop's files are durable when AtomicFile::Commit returns.
namespace platform::storage
{
void FileReplaced(const std::filesystem::path&) {}

int PendingCopies()
{
    return 0;
}

Failure LastFailure()
{
    return Failure::None;
}
} // namespace platform::storage
