#pragma once
// Pictures of the content a person can look at: sections of cells, each cell one figure whose layers
// are drawn in their priority order where the character origin puts them, tinted the way the default
// sprite material tints them.

#include "SpriteBaker.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace contentbuild
{
struct SheetLayer
{
    const BakedSprite* Sprite = nullptr;
    double X = 0, Y = 0; // where the pivot goes, in sprite pixels from the character origin, y up
    int Priority = 0;    // lower draws further back
    // Added to every pixel's straight colour (units of 1/255), as the app's sprite material does.
    std::array<int, 3> ColorOffset{0, 0, 0};
    // Below 1 for context (the figure under a piece): context is drawn first, behind the piece, and does
    // not count towards a cell's framing.
    double Opacity = 1;
};

struct SheetFigure
{
    std::string Label;
    std::vector<SheetLayer> Layers;
    const BakedSprite* Icon = nullptr; // drawn in the cell's corner, the way the palette shows it
};

// Sprite pixels around the character origin, y up.
struct SheetBox
{
    double Left = 0, Bottom = 0, Right = 0, Top = 0;

    double Width() const { return Right - Left; }
    double Height() const { return Top - Bottom; }
};

struct SheetSection
{
    std::string Title;
    const BakedSprite* Icon = nullptr; // shown beside the title
    std::vector<SheetFigure> Figures;
    SheetBox View;    // what each cell shows
    double Scale = 1; // cell pixels per sprite pixel
};

// The box that frames every full-opacity layer of the section's figures, plus margin; empty figures
// give the box around the origin.
SheetBox FramingBox(const std::vector<SheetFigure>& figures, double margin);

// The image with offset added to each pixel's straight red, green and blue, clamped to 0..255; alpha
// unchanged.
RgbaImage OffsetColors(const RgbaImage& image, std::array<int, 3> offset);

// The section split into pages whose cells cover at most maxPixels together, titled "Title (n/m)" when
// there is more than one; a section that fits stays one page.
std::vector<SheetSection> Pages(const SheetSection& section, double maxPixels);

// The sections one under the other, cells in rows of at most maxWidth pixels. compression is zlib's
// level: 9 for pictures kept in the repository, low for the one every build writes. Throws
// std::runtime_error when the file cannot be written.
void WriteContactSheet(const std::filesystem::path& path, const std::vector<SheetSection>& sections,
                       int compression = 9, int maxWidth = 1600);
} // namespace contentbuild
