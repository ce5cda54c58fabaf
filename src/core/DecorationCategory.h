#pragma once
// A decoration category: where its layers go on a character, how they sort, whether the user may
// remove, move or flip them, and which other categories it hides.

#include "core/SpriteRef.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

struct DecorationCategory
{
    std::string Key;  // the address key the category was loaded under
    std::string GUID; // opaque identifier written by the content tools
    SpriteRef CategoryIcon;
    // The entry of the "UI" string table that names the category for people; empty: unnamed.
    std::string Name;
    // Placement of every layer, in sprite pixels relative to the character origin.
    glm::vec2 Origin{0.0f, 0.0f};
    // Place each layer at Origin moved left by half its pixel width and up by half its pixel height.
    bool IsSpriteCenterOrigin = false;
    // A mirrored layer's x origin is MirrorOffset minus the unmirrored one.
    float MirrorOffset = 0.0f;
    bool Removable = false;
    bool Movable = true;
    bool OverrideSortingOrder = false;
    int32_t SortingOrder = 0;
    // Scale layers to fill the top view (only on characters with more than one decoration).
    bool IsExpand = false;
    // Text area of a text container, in sprite pixels, centred in the sprite.
    glm::vec2 TextAreaSize{0.0f, 0.0f};
    // One layer ID per image set.
    std::vector<std::string> Layers;
    // Owned by the configuration that holds every category; never null.
    std::vector<const DecorationCategory*> HideCategories;
};
