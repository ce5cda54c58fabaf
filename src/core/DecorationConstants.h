#pragma once
// Limits and the font-size table of text bubbles.

#include <cstdint>
#include <vector>

struct MinMaxInt
{
    int32_t Min = 0;
    int32_t Max = 0;

    constexpr MinMaxInt(int32_t min, int32_t max) : Min(min), Max(max) {}
    // Min <= value <= Max.
    constexpr bool IsBetween(int32_t value) const { return Min <= value && value <= Max; }
};

struct TextContainerFontData
{
    MinMaxInt CharacterCountRange;
    int32_t FontSize;
};

struct DecorationConstants
{
    // The most characters a bubble takes, and the cap of the count used to pick its font size.
    static constexpr int32_t TextContainerCharacterLimit = 24;
    // Font size by character count, in this order.
    static const std::vector<TextContainerFontData>& TextContainerFontDataTable();
};
