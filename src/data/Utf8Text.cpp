#include "data/Utf8Text.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <utf8.h>

namespace Utf8Text
{
bool IsValid(const char* data, std::size_t size)
{
    // Archive strings are mostly ASCII identifiers; skip those 8 bytes at a time before handing
    // the first non-ASCII byte onwards to the full decoder.
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8)
    {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        if (word & 0x8080808080808080ull)
            break;
    }
    while (i < size && static_cast<unsigned char>(data[i]) < 0x80)
        ++i;
    if (i == size)
        return true;
    return utf8::find_invalid(data + i, data + size) == data + size;
}

std::string ReplacingInvalid(const char* data, std::size_t size)
{
    std::string out;
    out.reserve(size + 2);
    utf8::replace_invalid(data, data + size, std::back_inserter(out));
    return out;
}

std::string TruncatedToUtf16Units(const std::string& text, std::size_t units)
{
    std::size_t used = 0;
    auto it = text.begin();
    while (it != text.end())
    {
        auto next = it;
        const std::size_t width = utf8::next(next, text.end()) >= 0x10000 ? 2 : 1;
        if (used + width > units)
            break;
        used += width;
        it = next;
    }
    return std::string(text.begin(), it);
}
} // namespace Utf8Text
