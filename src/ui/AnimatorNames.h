#pragma once
// A state or parameter name of an animation controller, kept as its name hash (0: none chosen).
// The two kinds are distinct types so a state name cannot be passed where a parameter is meant.

#include "ui/HashedName.h"

#include <cstdint>
#include <string_view>

template <class Kind> class AnimatorName
{
public:
    constexpr AnimatorName() = default;
    constexpr explicit AnimatorName(int32_t hash) : m_Hash(hash) {}
    static AnimatorName FromName(std::string_view name) { return AnimatorName(ui::HashName(name)); }

    constexpr operator int32_t() const { return m_Hash; }
    constexpr explicit operator bool() const { return m_Hash != 0; }

private:
    int32_t m_Hash = 0;
};

using AnimatorStateName = AnimatorName<struct AnimatorStateKind>;
using AnimatorParameterName = AnimatorName<struct AnimatorParameterKind>;
