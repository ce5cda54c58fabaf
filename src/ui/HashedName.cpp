#include "ui/HashedName.h"

int32_t HashName(std::string_view name)
{
    // FNV-1a over the UTF-8 bytes.
    uint32_t hash = 2166136261u;
    for (unsigned char c : name)
    {
        hash ^= c;
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash);
}
