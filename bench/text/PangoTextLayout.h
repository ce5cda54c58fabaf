#pragma once
// The pango-based text layout the app used before its HarfBuzz path, kept only so that the text
// benchmark compares the two in one run: shaping, measuring and rasterising with pango (HarfBuzz
// shaping, fontconfig fallback). Sizes and positions are canvas units.
//
// Frame thread only (pango's font map is not shared between threads).

#include "platform/render/Color.h"
#include "platform/render/Surface.h"
#include "platform/ui/BoxAlignment.h"
using platform::BoxAlignment;
using platform::Color;
using platform::Surface;

#include <cstddef>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace legacy
{
class PangoTextLayout
{
public:
    enum class FontStyle
    {
        Normal,
        Bold,
        Italic,
        BoldAndItalic
    };

    struct Style
    {
        // A comma-separated family list, tried in order before fontconfig's fallback.
        std::string Family = "Noto Sans, Noto Sans CJK JP";
        float Size = 14.0f;
        FontStyle Weight = FontStyle::Normal;
        BoxAlignment Alignment = BoxAlignment::TopLeft;
        float LineSpacing = 1.0f;
        // Pango markup (<b>, <i>, <span foreground=...>); invalid markup is shown as plain text.
        bool RichText = false;
        bool operator==(const Style&) const = default;
    };

    // What one layout takes at most. Shaping and line breaking grow faster than the text (a run of
    // combining marks on one character, a page of empty lines), so a text from a file must not be
    // able to stall a frame: past these bounds the rest is not laid out. Every text the app itself
    // shows is far shorter.
    static constexpr std::size_t MaxCharacters = 512;
    static constexpr std::size_t MaxLines = 64;
    static constexpr std::size_t MaxMarksPerCharacter = 30; // as many as Unicode's stream-safe text

    // The part of `text` a layout is made of: its first MaxCharacters * 4 bytes as well-formed UTF-8
    // (malformed bytes become U+FFFD), without the combining marks beyond MaxMarksPerCharacter in a
    // row, and cut before the MaxCharacters-th character and the MaxLines-th line break.
    static std::string Bounded(const std::string& text);

    // The logical size of the text, unwrapped (wrapWidth < 0) or wrapped at wrapWidth. Empty text
    // measures (0, 0). Results are cached.
    static glm::vec2 Measure(const std::string& text, const Style& style, float wrapWidth);

    struct Rendered
    {
        Surface Pixels;
        // Where the surface's top-left lands, in target pixels from the rectangle's top-left.
        int OffsetX = 0;
        int OffsetY = 0;
    };
    // Rasterises the text aligned in a box of `boxSize` canvas units at `scaleX` x `scaleY` target
    // pixels per unit. With `wrap` lines break at the box width; with `truncate` only the lines
    // that fit the box height entirely are drawn (and aligned as a block).
    static Rendered Render(const std::string& text, const Style& style, glm::vec2 boxSize, double scaleX,
                           double scaleY, const Color& color, bool wrap, bool truncate);

    // The lines the text breaks into at `wrapWidth`, as the user reads them. A text with phrase
    // marks (zero-width spaces) breaks only at those marks and at spaces, unless a phrase is wider
    // than the line.
    static std::vector<std::string> Lines(const std::string& text, const Style& style, float wrapWidth);

    static void ClearCache();
};
} // namespace legacy
