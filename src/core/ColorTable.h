#pragma once
// Hair and skin colour tables. A colour is an offset added to the configured base colour (for the
// palette swatch) and to every pixel of the tinted sprites (through the "_ColorOffset" material
// vector), per channel in units of 1/255, clamped.

#include <cstdint>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

struct ColorOffset
{
    int16_t R = 0, G = 0, B = 0; // authored in -255..255

    // (R, G, B) / 255, signed.
    glm::vec3 ToVector3() const { return glm::vec3(R, G, B) / 255.0f; }
    bool operator==(const ColorOffset&) const = default;
};

struct ColorData
{
    std::string ID; // as kept in CharacterData::HairColor / SkinColor
    ColorOffset Offset;
};

struct ColorTable
{
    std::vector<ColorData> Colors;

    // The offset of the first colour with this ID; the first colour's when none has it; zero for an
    // empty table.
    ColorOffset GetOffset(const std::string& id) const;
};
