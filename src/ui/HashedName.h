#pragma once
// Name hashes: the 32-bit values the animation controller uses for state and parameter names, and
// the keys of ActiveGroupSet groups. Values set in scenes and names hashed at run time go through
// the same function.

#include <cstdint>
#include <string_view>

namespace ui
{
int32_t HashName(std::string_view name);
} // namespace ui

// Marks an integer field that holds a name hash, for the scene tools; it does nothing at run time.
// Usage: `HashedName<int32_t> TitleGroup;` reads and writes as the plain integer.
template <class T> struct HashedName
{
    T Value{};
    constexpr operator T() const { return Value; }
    constexpr HashedName& operator=(T value)
    {
        Value = value;
        return *this;
    }
};
