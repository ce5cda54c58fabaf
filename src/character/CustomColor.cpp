/*
 * Turns hex colour text into bytes and bytes into the signed offsets that tint a base colour.
 * ParseHex and IsCustomId share one digit parser, and ResolveOffset uses it again to turn a custom
 * ID into an offset. OffsetFor and ColorOf round the base through the same ToByte, so a colour
 * comes back exactly when both get the same base.
 */
#include "character/CustomColor.h"

#include <algorithm>
#include <cmath>

namespace character
{
namespace
{
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::optional<Rgb> ParseDigits(std::string_view digits)
{
    if (digits.size() != 6 && digits.size() != 3)
        return std::nullopt;
    const bool shorthand = digits.size() == 3;
    Rgb rgb{};
    for (size_t channel = 0; channel < 3; ++channel)
    {
        const int high = HexDigit(digits[shorthand ? channel : channel * 2]);
        // Shorthand reads one digit as both halves: "F80" gives 15 * 16 + 15 = 255, then 136, then
        // 0.
        const int low = HexDigit(digits[shorthand ? channel : channel * 2 + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        rgb[channel] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return rgb;
}

int ToByte(float unit)
{
    // Clamping first keeps the result in 0..255; 0.5 becomes 127.5 and rounds to 128.
    return static_cast<int>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}
} // namespace

std::optional<Rgb> ParseHex(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    return ParseDigits(text);
}

std::string FormatHex(const Rgb& rgb)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string id = "#";
    for (std::uint8_t value : rgb)
    {
        id += Digits[value >> 4];
        id += Digits[value & 0xF];
    }
    return id;
}

bool IsCustomId(std::string_view id)
{
    // The size test comes first because front() needs a non-empty view; it also shuts out the
    // three-digit form, which ParseDigits would accept.
    return id.size() == 7 && id.front() == '#' && ParseDigits(id.substr(1)).has_value();
}

ColorOffset OffsetFor(const glm::vec4& base, const Rgb& rgb)
{
    // Differences span -255..255, hence the signed 16-bit fields.
    return {static_cast<int16_t>(rgb[0] - ToByte(base.r)), static_cast<int16_t>(rgb[1] - ToByte(base.g)),
            static_cast<int16_t>(rgb[2] - ToByte(base.b))};
}

Rgb ColorOf(const glm::vec4& base, const ColorOffset& offset)
{
    auto channel = [](float unit, int16_t delta)
    { return static_cast<std::uint8_t>(std::clamp(ToByte(unit) + delta, 0, 255)); };
    return {channel(base.r, offset.R), channel(base.g, offset.G), channel(base.b, offset.B)};
}

ColorOffset ResolveOffset(const ColorTable& table, const glm::vec4& base, const std::string& id)
{
    for (const ColorData& color : table.Colors)
        if (color.ID == id)
            return color.Offset;
    // IsCustomId has already parsed these digits, so the dereferenced optional holds a value.
    if (IsCustomId(id))
        return OffsetFor(base, *ParseDigits(std::string_view(id).substr(1)));
    return table.GetOffset(id);
}
} // namespace character
