#pragma once
// Where content sits inside a rectangle: text in its box, children in a layout group. Rows run
// from the top, columns from the left.

namespace platform
{
enum class TextAnchor
{
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// 0, 0.5 or 1 from the left.
inline float HorizontalAlignment(TextAnchor anchor)
{
    return static_cast<float>(static_cast<int>(anchor) % 3) * 0.5f;
}
// 0, 0.5 or 1 from the top.
inline float VerticalAlignment(TextAnchor anchor)
{
    return static_cast<float>(static_cast<int>(anchor) / 3) * 0.5f;
}
} // namespace platform
