#pragma once
// Turns an SVG drawing (or a finished PNG) into a sprite: rasterised at the description's scale, trimmed to
// its visible pixels, and described by a record (pixel rect, pivot, pixels per unit, nine-slice border) whose
// pivot was moved by the trim so the sprite still lands where the canvas put it.
//
// Sprite records use pixel units with the origin at the bottom-left of the texture and y up, the way
// world space runs: Rect is [x, y, width, height], Pivot is relative to the rect's bottom-left corner,
// Border is the nine-slice insets [left, bottom, right, top].

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace contentbuild
{
struct SpriteDescription
{
    std::filesystem::path Source; // an SVG, or a PNG drawn elsewhere, used at its own size (Scale 1)
    double Scale = 1;
    std::array<double, 2> Pivot{0.5, 0.5}; // normalised, from the bottom-left
    bool PivotInSprite = false;            // Pivot is relative to the trimmed sprite instead of the canvas
    double PixelsPerUnit = 1;
    std::array<double, 4> Border{0, 0, 0, 0}; // left, bottom, right, top, in canvas units before Scale
    bool Trim = true;
};

// Straight (not premultiplied) RGBA, rows from top to bottom.
struct RgbaImage
{
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;
};

// Visible pixels of an image in top-down pixel coordinates: [X0, X1) x [Y0, Y1).
struct PixelBox
{
    int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};

struct SpriteGeometry
{
    PixelBox Crop;                     // the part of the canvas image the texture keeps
    int Width = 0, Height = 0;         // texture size
    std::array<double, 2> Pivot{0, 0}; // pixels from the texture's bottom-left
    std::array<double, 4> Border{0, 0, 0, 0};
};

struct BakedSprite
{
    RgbaImage Image; // trimmed
    SpriteGeometry Geometry;
    std::vector<std::uint8_t> Png;
};

// The box of pixels whose alpha is not zero, or nothing for a fully transparent image.
std::optional<PixelBox> VisibleBounds(const RgbaImage& image);

// Where texture, pivot and border end up when a width x height canvas image is cropped to crop.
// pivot: pixels from the canvas's bottom-left (or, with pivotInSprite, normalised in the crop);
// border: pixel insets of the canvas image, which shrink by what the crop cut off each side.
SpriteGeometry TrimGeometry(int width, int height, PixelBox crop, std::array<double, 2> pivot,
                            bool pivotInSprite, std::array<double, 4> border);

// Renders the SVG at its width and height times Scale. Throws std::runtime_error with a readable
// reason (unreadable SVG, no size, nothing visible).
RgbaImage RasteriseSvg(const std::filesystem::path& svg, double scale);

// The largest sprite, after trimming, that the app has a use for: the biggest things it draws are a
// figure on its 1024 px canvas and a 640 x 640 photo background, both at 1 pixel per unit and at
// most twice that in a share capture (1280 px); the next power of two leaves headroom. A larger
// sprite would only cost decode memory (8 bytes a pixel in flight) and texture memory.
inline constexpr int MaxSpriteSide = 2048;

// A PNG as straight RGBA. Throws std::runtime_error when it cannot be read or decoded.
RgbaImage ReadPng(const std::filesystem::path& png);

// Rasterise (or read a PNG), trim and encode; throws std::runtime_error like RasteriseSvg, and when the
// trimmed sprite is larger than MaxSpriteSide on a side.
BakedSprite BakeSprite(const SpriteDescription& description);

// Deterministic PNG (no time or text chunks, fixed compression).
std::vector<std::uint8_t> EncodePng(const RgbaImage& image);
} // namespace contentbuild
