#pragma once
// Colours as the scene and its components set them: straight (not premultiplied) RGBA in 0..1.
// The renderer premultiplies when it draws.
// A plain value: copy it freely; one thread at a time per instance.

#include <algorithm>
#include <cstdint>

namespace platform
{
struct Color
{
    float R = 0.0f;
    float G = 0.0f;
    float B = 0.0f;
    float A = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1.0f) : R(r), G(g), B(b), A(a) {}

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    // From 8-bit channels.

    // A channel as a byte, clamped and rounded.
    static constexpr uint8_t ToByte(float channel)
    {
        return static_cast<uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
    }

    constexpr Color WithAlpha(float a) const { return {R, G, B, a}; }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};
} // namespace platform
