#pragma once
// UTF-8 checks for the archive's strings. Text comes back from disk as it went in, except that
// bytes which are not UTF-8 (including encoded surrogate halves) become U+FFFD.

#include <cstddef>
#include <string>

namespace Utf8Text
{
// Whether `size` bytes at `data` are well-formed UTF-8. ASCII runs are checked a word at a time.
bool IsValid(const char* data, std::size_t size);

// The bytes with one U+FFFD for each malformed sequence.
std::string ReplacingInvalid(const char* data, std::size_t size);

// The longest prefix of well-formed `text` that takes at most `units` UTF-16 code units, which is
// how the on-screen keyboard counts its limit; a character is never cut in half.
std::string TruncatedToUtf16Units(const std::string& text, std::size_t units);
} // namespace Utf8Text
