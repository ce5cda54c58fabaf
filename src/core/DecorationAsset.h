#pragma once
// One catalogue item: a decoration or a prop, with one image set per layer of its category, each
// image with an address key per variant, and a thumbnail icon per variant.

#include "core/SpriteRef.h"

#include <cstdint>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

struct DecorationCategory;

enum class DecorationImageColor : int32_t
{
    None = 0,
    Skin = 1,
    Hair = 2
};

struct DecorationImage
{
    // Sprite address key per variant; empty: absent in that variant. A single key serves every
    // variant. A new image holds one empty key.
    std::vector<std::string> Variants{std::string()};
    DecorationImageColor Color = DecorationImageColor::None;

    // Variants[index] when it exists, else Variants[0] (empty when there are no keys at all).
    const std::string& GetVariant(int index) const;
};

struct DecorationImageSet
{
    std::vector<DecorationImage> Images{DecorationImage()};
};

struct DecorationAsset
{
    static constexpr int MaxVariantCount = 64;

    std::string Key; // the address key the asset was loaded under
    std::string GUID;
    const DecorationCategory* Category = nullptr; // owned by the configuration
    std::vector<DecorationImageSet> ImageSets;
    // One icon per variant, in variant order; icon 0 is the palette icon.
    std::vector<SpriteRef> ThumbnailIcons;
    // The skin-toned parts of the palette icon (a face the hair leaves visible), drawn over it with
    // the skin offset so a hair colour does not tint the face too. Unset for most assets.
    SpriteRef ThumbnailFace;
    bool IsTextContainer = false;
    bool IsTextAreaSizeUsedSpriteBounds = false;
    glm::vec4 TextColor{0.0f, 0.0f, 0.0f, 1.0f};
    int32_t ReleaseVersion = 0;

    bool HasVariants() const { return ThumbnailIcons.size() > 1; }
    int CountVariants() const { return static_cast<int>(ThumbnailIcons.size()); }
    // Images over all image sets.
    int CountImages() const;
};
