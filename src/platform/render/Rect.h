#pragma once
// Axis-aligned rectangles with the origin at the bottom-left (y grows upwards), as viewports, sprite
// pixel rectangles and screen rectangles are given.
// Plain values: copy them freely; one thread at a time per instance.

#include <glm/glm.hpp>

namespace platform
{
struct Rect
{
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : X(x), Y(y), Width(width), Height(height) {}

    constexpr float XMin() const { return X; }
    constexpr float YMin() const { return Y; }
    constexpr float XMax() const { return X + Width; }
    constexpr float YMax() const { return Y + Height; }
    glm::vec2 Min() const { return {X, Y}; }
    glm::vec2 Max() const { return {X + Width, Y + Height}; }
    glm::vec2 Size() const { return {Width, Height}; }
    glm::vec2 Center() const { return {X + Width * 0.5f, Y + Height * 0.5f}; }
    bool Contains(glm::vec2 point) const
    {
        return point.x >= X && point.x < X + Width && point.y >= Y && point.y < Y + Height;
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

struct RectInt
{
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    friend constexpr bool operator==(const RectInt&, const RectInt&) = default;
};
} // namespace platform
