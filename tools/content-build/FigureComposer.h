#pragma once
// Puts decorations on a figure the way the character component does, for the review pictures: image
// sets on their category's layers in the configured layer order, the variant's key of every image
// (or its only key), hair and skin images tinted with their colour tables' offsets, decorations of
// hidden categories left out, and layers placed at their category's origin.

#include "ContactSheet.h"
#include "ContentSchema.h"
#include "Diagnostics.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace contentbuild
{
// The built content by address key.
struct ContentLookup
{
    std::function<const Json*(const std::string& key)> Value;         // a configuration asset, normalised
    std::function<const BakedSprite*(const std::string& key)> Sprite; // a baked sprite
};

// One decoration on a figure.
struct WornDecoration
{
    std::string Asset; // address key of a DecorationAsset
    int Variant = 0;
};

// A sample outfit for the review pictures: a label, the colours and what is worn, in order.
struct Outfit
{
    std::string Label;
    std::string HairColor; // empty: the configuration's default
    std::string SkinColor;
    std::vector<WornDecoration> Decorations;
};

class FigureComposer
{
public:
    // appData: the normalised "APPDATA" value.
    FigureComposer(ContentLookup lookup, const Json& appData);

    // The layers a character with these decorations draws.
    SheetFigure Compose(const std::string& label, const std::vector<WornDecoration>& decorations,
                        const std::string& hairColor, const std::string& skinColor) const;

    // The default character followed by the outfits, whole figures side by side.
    SheetSection OutfitSection(const std::vector<Outfit>& outfits) const;

    // One section per category of both catalogues (empty ones left out): every variant of every
    // asset, over a faded default body for dressing decorations, with the variant's icon.
    // `only`, when set, keeps the items it accepts (by key).
    std::vector<SheetSection>
    CategorySections(const std::function<bool(const std::string&)>& only = {}) const;

    // GetOffset of a colour table: the entry with this ID, else the first entry, else no offset.
    std::array<int, 3> ColorOffset(const std::string& tableField, const std::string& id) const;

    // Reads the sample outfits file ({"Outfits": [{"Label", "HairColor", "SkinColor", "Decorations":
    // [key or {"Asset": key, "Variant": n}]}]}); every fault is reported against file and field.
    std::vector<Outfit> ReadOutfits(const Json& source, const std::string& file,
                                    Diagnostics& diagnostics) const;

private:
    const Json* Value(const Json& key) const;
    std::string DefaultColor(const char* field) const;

    ContentLookup m_Lookup;
    const Json& m_AppData;
    std::vector<std::string> m_LayerOrder;
};
} // namespace contentbuild
