#pragma once
// The grid of a nine-slice sprite drawn over a local rectangle: four column and four row edges in
// the pixels of the copy it is drawn from, and where each edge lands in local units (y up). Corners
// keep their size in local units, shrunk together along an axis where the rectangle is smaller than
// the two borders; edges stretch along one axis, the centre along both. Piece (row, col) is the copy
// region [SourceX[col], SourceX[col + 1]) × [SourceY[row], SourceY[row + 1]) drawn over the local
// span LocalX[col]..LocalX[col + 1] × LocalY[row + 1]..LocalY[row]; row 0 is the top.
//
// Sprite renderers and UI images both draw sliced sprites this way; only how they put the pieces
// down differs.
// A plain value: copy it freely; one thread at a time per instance.

#include <glm/glm.hpp>

namespace platform
{
struct NineSlice
{
    double SourceX[4]; // copy pixels, left to right
    double SourceY[4]; // copy pixels, top to bottom
    double LocalX[4];  // local units, left to right
    double LocalY[4];  // local units, top to bottom (so decreasing)
    // The borders in local units after shrinking.
    double Left, Right, Bottom, Top;

    // `border`: left, bottom, right, top in sprite pixels; `sprite`: the sprite's pixel size;
    // `copy`: the pixel size of the (pre-scaled) copy drawn from; `unitsPerPixel`: local units per
    // sprite pixel at the corners; (x0, y0)-(x1, y1): the local rectangle, y up.
    static NineSlice Make(const glm::vec4& border, glm::dvec2 sprite, glm::dvec2 copy, double unitsPerPixel,
                          double x0, double y0, double x1, double y1)
    {
        NineSlice s;
        s.Left = border.x * unitsPerPixel;
        s.Right = border.z * unitsPerPixel;
        s.Bottom = border.y * unitsPerPixel;
        s.Top = border.w * unitsPerPixel;
        Shrink(s.Left, s.Right, x1 - x0);
        Shrink(s.Bottom, s.Top, y1 - y0);
        const double ku = copy.x / sprite.x, kv = copy.y / sprite.y;
        const double sx[4] = {0.0, border.x * ku, (sprite.x - border.z) * ku, copy.x};
        const double sy[4] = {0.0, border.w * kv, (sprite.y - border.y) * kv, copy.y};
        const double lx[4] = {x0, x0 + s.Left, x1 - s.Right, x1};
        const double ly[4] = {y1, y1 - s.Top, y0 + s.Bottom, y0};
        for (int i = 0; i < 4; ++i)
        {
            s.SourceX[i] = sx[i];
            s.SourceY[i] = sy[i];
            s.LocalX[i] = lx[i];
            s.LocalY[i] = ly[i];
        }
        return s;
    }

private:
    // Two borders longer together than `span` shrink in proportion so that they just meet.
    static void Shrink(double& a, double& b, double span)
    {
        if (a + b > span && a + b > 0.0)
        {
            const double f = span / (a + b);
            a *= f;
            b *= f;
        }
    }
};
} // namespace platform
