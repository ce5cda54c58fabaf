#pragma once
// Where content sits inside a rectangle: text in its box, children in a layout group. Rows run
// from the top, columns from the left.
// Pure functions: safe from any thread.

namespace platform
{
enum class BoxAlignment
{
    TopLeft,
    TopMiddle,
    TopRight,
    MiddleLeft,
    Middle,
    MiddleRight,
    BottomLeft,
    BottomMiddle,
    BottomRight
};

// 0, 0.5 or 1 from the left.
inline float HorizontalAlignment(BoxAlignment anchor)
{
    return static_cast<float>(static_cast<int>(anchor) % 3) * 0.5f;
}
// 0, 0.5 or 1 from the top.
inline float VerticalAlignment(BoxAlignment anchor)
{
    return static_cast<float>(static_cast<int>(anchor) / 3) * 0.5f;
}
} // namespace platform
