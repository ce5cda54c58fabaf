#pragma once
// UTF-8 checks for the archive's strings. Text comes back from disk as it went in, except that
// bytes which are not UTF-8 (including encoded surrogate halves) become U+FFFD.

#include <cstddef>
#include <string>

namespace Utf8Text
{
// Whether `size` bytes at `data` are well-formed UTF-8. ASCII runs are checked a word at a time.
bool IsValid(const char* data, std::size_t size);

// Replaces `out` with the bytes, one U+FFFD for each malformed sequence.
void AssignReplacingInvalid(const char* data, std::size_t size, std::string& out);
} // namespace Utf8Text
