#include "PangoTextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <pango/pangocairo.h>
#include <string_view>
#include <unordered_map>
#include <utf8.h>
#include <vector>

namespace legacy
{
namespace
{
struct GObjectDeleter
{
    void operator()(void* object) const
    {
        if (object)
            g_object_unref(object);
    }
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectDeleter>;
using ContextPtr = std::unique_ptr<PangoContext, GObjectDeleter>;

// Grey-scale anti-aliasing and unhinted metrics: the same text measures the same at every scale,
// so what layout measured is what gets drawn, and renders are reproducible.
cairo_font_options_t* FontOptions()
{
    static cairo_font_options_t* options = []
    {
        cairo_font_options_t* made = cairo_font_options_create();
        cairo_font_options_set_antialias(made, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(made, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(made, CAIRO_HINT_METRICS_OFF);
        return made;
    }();
    return options;
}

PangoContext* MeasureContext()
{
    static ContextPtr context = []
    {
        ContextPtr made(pango_font_map_create_context(pango_cairo_font_map_get_default()));
        pango_cairo_context_set_font_options(made.get(), FontOptions());
        return made;
    }();
    return context.get();
}

bool IsLineBreak(std::uint32_t c)
{
    return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
}

constexpr char32_t PhraseBreak = 0x200B; // zero-width space: a line may break here
constexpr char32_t NoBreak = 0x2060;     // word joiner: a line never breaks here

bool IsSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\n' || c == 0x3000;
}

bool IsCjk(char32_t c)
{
    return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Marks that end a phrase and so never start a line: closing punctuation, the long vowel mark.
bool ClosesPhrase(char32_t c)
{
    return std::u32string_view(U"。、，．・：；！？…‥ー）」』】〉》").find(c) != std::u32string_view::npos;
}

// Japanese has no spaces to break at, and pango would break it between any two characters, so
// words split across lines. Such text marks its phrase boundaries with zero-width spaces instead;
// it is glued together everywhere else, so lines break only between phrases and at spaces (a
// text without marks is one phrase, as a short label is). A phrase wider than the line (`fits`
// says no) may break inside, but never before its last character or a closing mark, so no line
// starts with a lone kana or punctuation.
std::string GluePhrases(const std::string& text, const std::function<bool(const std::u32string&)>& fits)
{
    std::u32string in = utf8::utf8to32(text), out;
    if (std::none_of(in.begin(), in.end(), [](char32_t c) { return c == PhraseBreak || IsCjk(c); }))
        return text;
    out.reserve(in.size() * 2);
    size_t begin = 0;
    while (begin < in.size())
    {
        size_t end = begin;
        while (end < in.size() && in[end] != PhraseBreak && !IsSpace(in[end]))
            ++end;
        const std::u32string phrase = in.substr(begin, end - begin);
        const bool whole = fits(phrase);
        for (size_t i = 0; i < phrase.size(); ++i)
        {
            if (i > 0 && (whole || i + 1 == phrase.size() || ClosesPhrase(phrase[i])))
                out.push_back(NoBreak);
            out.push_back(phrase[i]);
        }
        if (end < in.size())
            out.push_back(in[end]); // the mark or the space: a break opportunity
        begin = end + 1;
    }
    return utf8::utf32to8(out);
}

void Configure(PangoLayout* layout, const std::string& text, const PangoTextLayout::Style& style,
               float wrapWidth)
{
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, style.Family.c_str());
    pango_font_description_set_absolute_size(font, std::max(1.0f, style.Size) * PANGO_SCALE);
    const bool bold = style.Weight == PangoTextLayout::FontStyle::Bold ||
                      style.Weight == PangoTextLayout::FontStyle::BoldAndItalic;
    const bool italic = style.Weight == PangoTextLayout::FontStyle::Italic ||
                        style.Weight == PangoTextLayout::FontStyle::BoldAndItalic;
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(font, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);

    const std::string& valid = text; // already bounded, so well-formed
    bool markupSet = false;
    if (style.RichText)
    {
        // Validate first: pango_layout_set_markup leaves the layout empty on bad markup.
        if (pango_parse_markup(valid.c_str(), static_cast<int>(valid.size()), 0, nullptr, nullptr, nullptr,
                               nullptr))
        {
            pango_layout_set_markup(layout, valid.c_str(), static_cast<int>(valid.size()));
            markupSet = true;
        }
    }
    if (!markupSet)
    {
        const std::string glued =
            wrapWidth < 0.0f
                ? valid
                : GluePhrases(valid,
                              [&](const std::u32string& phrase) {
                                  return PangoTextLayout::Measure(utf8::utf32to8(phrase), style, -1.0f).x <=
                                         wrapWidth;
                              });
        pango_layout_set_text(layout, glued.c_str(), static_cast<int>(glued.size()));
    }

    if (wrapWidth >= 0.0f)
    {
        pango_layout_set_width(layout, static_cast<int>(std::lround(wrapWidth * PANGO_SCALE)));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        // Breaking one paragraph into many lines costs more per line the more there are; pango
        // stops at this many lines per paragraph (ellipsising the last), which no text of the
        // app's own reaches.
        pango_layout_set_height(layout, -static_cast<int>(PangoTextLayout::MaxLines));
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    }
    else
        pango_layout_set_width(layout, -1);
    const float h = HorizontalAlignment(style.Alignment);
    pango_layout_set_alignment(layout, h == 0.0f ? PANGO_ALIGN_LEFT
                                                 : (h == 0.5f ? PANGO_ALIGN_CENTER : PANGO_ALIGN_RIGHT));
    if (style.LineSpacing != 1.0f && style.LineSpacing > 0.0f)
        pango_layout_set_line_spacing(layout, style.LineSpacing);
}

std::string MeasureKey(const std::string& text, const PangoTextLayout::Style& style, float wrapWidth)
{
    std::string key;
    key.reserve(text.size() + style.Family.size() + 48);
    key.append(text).push_back('\x1f');
    key.append(style.Family).push_back('\x1f');
    const float numbers[3] = {style.Size, style.LineSpacing, wrapWidth};
    key.append(reinterpret_cast<const char*>(numbers), sizeof(numbers));
    key.push_back(static_cast<char>(style.Weight));
    key.push_back(static_cast<char>(style.Alignment));
    key.push_back(style.RichText ? 'r' : 'p');
    return key;
}

std::unordered_map<std::string, glm::vec2>& MeasureCache()
{
    static std::unordered_map<std::string, glm::vec2> cache;
    return cache;
}

double ToUnits(int pango)
{
    return static_cast<double>(pango) / PANGO_SCALE;
}
} // namespace

std::string PangoTextLayout::Bounded(const std::string& text)
{
    // Nearly every text is short ASCII within the bounds: one scan and it is kept as it is.
    if (text.size() <= MaxCharacters)
    {
        std::size_t breaks = 0;
        bool ascii = true;
        for (const char c : text)
        {
            if (static_cast<unsigned char>(c) >= 0x80)
            {
                ascii = false;
                break;
            }
            breaks += c == '\n' || c == '\r';
        }
        if (ascii && breaks < MaxLines)
            return text;
    }
    // No character is longer than four bytes, so only this many bytes can ever be laid out, and a
    // megabyte of input costs no more than what is kept. The cut backs off to a character's start.
    std::size_t bytes = std::min(text.size(), MaxCharacters * 4);
    for (int back = 0; back < 3 && bytes < text.size() && bytes > 0 &&
                       (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80;
         ++back)
        --bytes;
    std::string valid;
    if (utf8::is_valid(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(bytes)))
        valid.assign(text, 0, bytes);
    else
        utf8::replace_invalid(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(bytes),
                              std::back_inserter(valid));

    std::string out;
    out.reserve(valid.size());
    std::size_t characters = 0, lines = 1, marks = 0;
    for (auto it = valid.begin(); it != valid.end() && characters < MaxCharacters;)
    {
        const auto start = it;
        const std::uint32_t c = utf8::next(it, valid.end());
        if (IsLineBreak(c) && ++lines > MaxLines)
            break;
        if (g_unichar_ismark(c))
        {
            if (++marks > MaxMarksPerCharacter)
                continue;
        }
        else
            marks = 0;
        out.append(start, it);
        ++characters;
    }
    return out;
}

glm::vec2 PangoTextLayout::Measure(const std::string& whole, const Style& style, float wrapWidth)
{
    if (whole.empty())
        return {0.0f, 0.0f};
    const std::string text = Bounded(whole);
    auto& cache = MeasureCache();
    std::string key = MeasureKey(text, style, wrapWidth);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    LayoutPtr layout(pango_layout_new(MeasureContext()));
    Configure(layout.get(), text, style, wrapWidth);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    // Unwrapped text is as wide as its lines; wrapped text reports the width it was given, which
    // is not what it needs.
    const glm::vec2 size{static_cast<float>(ToUnits(logical.width)),
                         static_cast<float>(ToUnits(logical.height))};
    if (cache.size() > 8192)
        cache.clear();
    cache.emplace(std::move(key), size);
    return size;
}

std::vector<std::string> PangoTextLayout::Lines(const std::string& text, const Style& style, float wrapWidth)
{
    std::vector<std::string> lines;
    if (text.empty())
        return lines;
    LayoutPtr layout(pango_layout_new(MeasureContext()));
    Configure(layout.get(), text, style, wrapWidth);
    const char* laidOut = pango_layout_get_text(layout.get());
    for (int i = 0; i < pango_layout_get_line_count(layout.get()); ++i)
    {
        const PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), i);
        std::u32string kept;
        for (char32_t c : utf8::utf8to32(std::string(laidOut + line->start_index, line->length)))
            if (c != PhraseBreak && c != NoBreak)
                kept.push_back(c);
        lines.push_back(utf8::utf32to8(kept));
    }
    return lines;
}

void PangoTextLayout::ClearCache()
{
    MeasureCache().clear();
}

PangoTextLayout::Rendered PangoTextLayout::Render(const std::string& whole, const Style& style,
                                                  glm::vec2 boxSize, double scaleX, double scaleY,
                                                  const Color& color, bool wrap, bool truncate)
{
    Rendered out;
    const std::string text = Bounded(whole);
    if (text.empty() || scaleX <= 0.0 || scaleY <= 0.0 || !std::isfinite(scaleX) || !std::isfinite(scaleY))
        return out;
    const float wrapWidth = wrap ? std::max(0.0f, boxSize.x) : -1.0f;
    LayoutPtr layout(pango_layout_new(MeasureContext()));
    Configure(layout.get(), text, style, wrapWidth);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout.get(), &ink, &logical);

    // With truncation only whole lines that fit the box are shown; they are aligned as a block.
    double shownTop = ToUnits(logical.y), shownHeight = ToUnits(logical.height);
    if (truncate)
    {
        PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
        double bottom = -1.0;
        do
        {
            int y0 = 0, y1 = 0;
            pango_layout_iter_get_line_yrange(iter, &y0, &y1);
            if (ToUnits(y1) - shownTop > boxSize.y + 0.01)
                break;
            bottom = ToUnits(y1);
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
        if (bottom < 0.0)
            return out;
        shownHeight = bottom - shownTop;
    }
    const double ax = HorizontalAlignment(style.Alignment), ay = VerticalAlignment(style.Alignment);
    // Layout origin relative to the box's top-left, canvas units, y down.
    const double originX = wrap ? 0.0 : (boxSize.x - ToUnits(logical.width)) * ax - ToUnits(logical.x);
    const double originY = (boxSize.y - shownHeight) * ay - shownTop;

    double inkX0 = originX + ToUnits(ink.x), inkX1 = inkX0 + ToUnits(ink.width);
    double inkY0 = originY + ToUnits(ink.y), inkY1 = inkY0 + ToUnits(ink.height);
    if (truncate)
    {
        inkY0 = std::max(inkY0, originY + shownTop);
        inkY1 = std::min(inkY1, originY + shownTop + shownHeight);
    }
    if (inkX1 <= inkX0 || inkY1 <= inkY0)
        return out;
    // Two spare pixels each side for hinting and anti-aliasing beyond the ink extents.
    const int x0 = static_cast<int>(std::floor(inkX0 * scaleX)) - 2,
              x1 = static_cast<int>(std::ceil(inkX1 * scaleX)) + 2;
    const int y0 = static_cast<int>(std::floor(inkY0 * scaleY)) - 2,
              y1 = static_cast<int>(std::ceil(inkY1 * scaleY)) + 2;
    if (x1 - x0 > 16384 || y1 - y0 > 16384)
        return out; // absurd sizes would only exhaust memory
    out.Pixels = Surface(x1 - x0, y1 - y0);
    out.OffsetX = x0;
    out.OffsetY = y0;

    cairo_t* cr = cairo_create(out.Pixels.Get());
    cairo_translate(cr, -x0, -y0);
    cairo_scale(cr, scaleX, scaleY);
    if (truncate)
    {
        cairo_rectangle(cr, inkX0 - 4.0, originY + shownTop, inkX1 - inkX0 + 8.0, shownHeight);
        cairo_clip(cr);
    }
    // A layout of the drawing context's own, so hinting sees the real pixel grid.
    LayoutPtr drawn(pango_cairo_create_layout(cr));
    pango_cairo_context_set_font_options(pango_layout_get_context(drawn.get()), FontOptions());
    Configure(drawn.get(), text, style, wrapWidth);
    cairo_set_source_rgba(cr, color.R, color.G, color.B, std::clamp(color.A, 0.0f, 1.0f));
    cairo_move_to(cr, originX, originY);
    pango_cairo_show_layout(cr, drawn.get());
    cairo_destroy(cr);
    out.Pixels.MarkDirty();
    return out;
}
} // namespace legacy
