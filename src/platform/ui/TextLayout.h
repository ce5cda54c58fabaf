#pragma once
// Text shaping, measuring and rasterising: HarfBuzz shapes, FriBidi orders right-to-left runs,
// LineBreaks.h says where lines may break, and cairo draws the glyphs from FreeType. Each
// character takes the first font of the style's families that has it, then the fallback families
// (FontSource.h), so Japanese and emoji find their fonts. Sizes and positions are canvas units; a rendered
// text is rasterised at the pixel scale it will be shown at and then only copied, so a screen full of labels
// costs a blit each per frame.
//
// Measure, Lines and Render may be called from any thread; SingleLine draws on the caller's
// context. Fonts load, and texts may be warmed, on a worker ahead of use.

#include "platform/render/Color.h"
#include "platform/render/Surface.h"
#include "platform/ui/BoxAlignment.h"

#include <cairo.h>
#include <cstddef>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class TextLayout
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
        // A comma-separated family list, tried in order before the fallback families.
        std::string Family = "Noto Sans, Noto Sans CJK JP";
        float Size = 14.0f;
        FontStyle Weight = FontStyle::Normal;
        BoxAlignment Alignment = BoxAlignment::TopLeft;
        float LineSpacing = 1.0f;
        // Markup: <b>, <i>, <u>, <span foreground=... weight=... style=...> and XML's entities;
        // invalid markup is shown as plain text.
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

    // Starts loading, on a worker, the regular face of the first of `families` and, with `cjk`, the
    // Japanese face, so that the first frame with text does not wait for them. A face still loading
    // when text needs it is waited for; one never asked for loads when first needed.
    static void PrepareFonts(const std::string& families, bool cjk);

    // Texts to lay out and rasterise once on the worker, so that their fonts are open and their
    // glyphs at these sizes cached when a window first shows them; the pixels are dropped.
    struct WarmText
    {
        std::string Text;
        Style TextStyle;
        glm::vec2 Box{0.0f, 0.0f};
        double ScaleX = 1.0, ScaleY = 1.0;
        bool Wrap = false, Truncate = false;
    };
    static void WarmInBackground(std::vector<WarmText> texts);
    // Waits until the worker has done what it was given (tests, and a clean exit).
    static void WaitForBackground();

    // One unwrapped line for a surface that paints itself (the on-screen keyboard's field), in the
    // cairo context's own units: laid out once, then measured and drawn. The bytes
    // [markBegin, markEnd) are drawn underlined in the mark colour.
    class SingleLine
    {
    public:
        SingleLine(const std::string& text, const Style& style, std::size_t markBegin = 0,
                   std::size_t markEnd = 0);
        ~SingleLine();
        SingleLine(const SingleLine&) = delete;
        SingleLine& operator=(const SingleLine&) = delete;
        // Logical width and line height.
        glm::vec2 Size() const;
        // The caret's x before the byte `offset`, from the line's left.
        double CaretX(std::size_t offset) const;
        // Draws the line with its logical top-left at (x, y).
        void Draw(cairo_t* cr, double x, double y, const Color& color, const Color& markColor) const;

    private:
        struct Shaped;
        std::unique_ptr<Shaped> m_Shaped;
    };
};
} // namespace platform
