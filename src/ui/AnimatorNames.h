#pragma once
// A state or parameter name of an animation controller, kept as its name hash (0: none chosen).

#include "ui/HashedName.h"

#include <cstdint>
#include <string_view>

class AnimatorStateName
{
public:
    constexpr AnimatorStateName() = default;
    constexpr explicit AnimatorStateName(int32_t hash) : m_Hash(hash) {}
    static AnimatorStateName FromName(std::string_view name) { return AnimatorStateName(HashName(name)); }

    constexpr operator int32_t() const { return m_Hash; }
    constexpr explicit operator bool() const { return m_Hash != 0; }

private:
    int32_t m_Hash = 0;
};

class AnimatorParameterName
{
public:
    constexpr AnimatorParameterName() = default;
    constexpr explicit AnimatorParameterName(int32_t hash) : m_Hash(hash) {}
    static AnimatorParameterName FromName(std::string_view name)
    {
        return AnimatorParameterName(HashName(name));
    }

    constexpr operator int32_t() const { return m_Hash; }
    constexpr explicit operator bool() const { return m_Hash != 0; }

private:
    int32_t m_Hash = 0;
};
