#pragma once
// The failures of the archive layer. Callers catch `ArchiveError` when the kind does not matter;
// every message is written to be shown to a user as it is (the user data load puts it in a dialog).

#include <stdexcept>

class ArchiveError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The data ends before a primitive, a string or a collection is complete.
class ArchiveEndOfDataError final : public ArchiveError
{
public:
    using ArchiveError::ArchiveError;
};

// The bytes cannot be what a writer produced: a bad length prefix or an impossible element count.
class ArchiveFormatError final : public ArchiveError
{
public:
    using ArchiveError::ArchiveError;
};

// The data names a format version this build cannot read.
class ArchiveVersionError final : public ArchiveError
{
public:
    using ArchiveError::ArchiveError;
};

// The data would be larger than its reader accepts, so it is not put in place.
class ArchiveTooLargeError final : public ArchiveError
{
public:
    using ArchiveError::ArchiveError;
};

// The file cannot be opened, created, written or put in place.
class ArchiveFileError final : public ArchiveError
{
public:
    using ArchiveError::ArchiveError;
};
