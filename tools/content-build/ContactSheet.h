#pragma once
// A picture of the content a person can look at: the default character and every decoration, each in
// its own cell, layers drawn in their priority order where the character origin puts them.

#include "SpriteBaker.h"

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
};

struct SheetFigure
{
    std::string Label;
    std::vector<SheetLayer> Layers;
};

// Cells of 256 x 512 pixels (the shared figure canvas at scale 0.5). Throws std::runtime_error.
void WriteContactSheet(const std::filesystem::path& path, const std::vector<SheetFigure>& figures);
} // namespace contentbuild
