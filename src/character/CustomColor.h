#pragma once
// Colours picked freely rather than from a table. Such a colour is kept in a record's hair or skin
// colour ID as "#RRGGBB" (upper-case hex), so a record stays a plain string pair and a reader that
// knows only the tables treats it like any other ID it does not know (the table's first colour).
// Here it becomes the offset that tints the table's base colour to exactly that colour.

#include "core/ColorTable.h"

#include <array>
#include <cstdint>
#include <glm/vec4.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace character
{
using Rgb = std::array<std::uint8_t, 3>;

// What a user types: optional surrounding spaces, an optional '#', then six hex digits (or three,
// each doubled). Anything else, including a bare '#', is refused.
std::optional<Rgb> ParseHex(std::string_view text);
// The ID form: '#' and six upper-case hex digits.
std::string FormatHex(const Rgb& rgb);
// Whether `id` is an ID in the custom form (exactly '#' and six hex digits, either case).
bool IsCustomId(std::string_view id);

// The offset that turns `base` (0..1 per channel, as configured) into `rgb`.
ColorOffset OffsetFor(const glm::vec4& base, const Rgb& rgb);
// The colour a table offset gives on `base`, clamped to a byte per channel.
Rgb ColorOf(const glm::vec4& base, const ColorOffset& offset);

// Where a colour ID becomes a tint: a table entry first (so table IDs always win), then the custom
// form, then the table's own fallback for unknown IDs.
ColorOffset ResolveOffset(const ColorTable& table, const glm::vec4& base, const std::string& id);
} // namespace character
