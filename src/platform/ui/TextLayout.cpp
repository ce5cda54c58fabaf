/*
 * Turns a UTF-8 string into measured lines and pixels. Bounded trims and repairs the input; Build
 * then parses markup, or glues phrases when wrapping, and hands each paragraph to LayOutParagraph,
 * which picks fonts, shapes, breaks and orders it. Measure, Lines and Render read the resulting
 * Layout, while SingleLine bypasses Build and keeps one unwrapped line. The measure cache, the
 * family chains and the shaping buffer are statics shared between calls, so the calls belong on
 * one thread. Layout works in canvas units with y down, and a negative wrap width means no
 * wrapping.
 */
#include "platform/ui/TextLayout.h"

#include "platform/ui/FontFaces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fribidi.h>
#include <functional>
#if !defined(__EMSCRIPTEN__)
#include <linebreak.h>
#endif
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utf8.h>
#include <vector>

namespace platform
{
namespace
{
// Grey-scale anti-aliasing and unhinted metrics: the same text measures the same at every scale,
// so what layout measured is what gets drawn, and renders are reproducible.
cairo_font_options_t* FontOptions()
{
    // Made once on first use and kept for the life of the process, so callers must not destroy it.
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

bool IsLineBreak(std::uint32_t c)
{
    // Besides the ASCII breaks this accepts the Unicode line and paragraph separators. Bounded
    // limits lines with it, Build splits on it and LayOutSingleLine blanks what it matches.
    return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
}

constexpr char32_t PhraseBreak = 0x200B; // zero-width space: a line may break here
constexpr char32_t NoBreak = 0x2060;     // word joiner: a line never breaks here

bool IsSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\n' || c == 0x3000;
}

// Covers CJK punctuation, kana and the unified ideographs, then the compatibility ideographs, then
// the half-width and full-width forms. Hangul syllables, which start at U+AC00, fall outside and
// follow the ordinary breaking rules.
bool IsCjk(char32_t c)
{
    return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Takes the category from HarfBuzz's Unicode data. Bounded uses it to limit marks stacked on one
// character, and FollowsPrevious to keep a mark in its base character's font.
bool IsMark(char32_t c)
{
    const hb_unicode_general_category_t category =
        hb_unicode_general_category(hb_unicode_funcs_get_default(), static_cast<hb_codepoint_t>(c));
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// Characters drawn with whatever font their neighbour before them uses: marks, joiners, variation
// selectors, emoji modifiers and tags, and the invisible break marks.
bool FollowsPrevious(char32_t c)
{
    return IsMark(c) || c == 0x200C || c == 0x200D || c == PhraseBreak || c == NoBreak ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) || (c >= 0xE0020 && c <= 0xE007F) ||
           (c >= 0x1F3FB && c <= 0x1F3FF);
}

// Pictographs shown in colour by default; others (hearts, stars) only when a variation selector asks.
bool IsEmojiPresentation(char32_t c, char32_t next)
{
    return (c >= 0x1F000 && c <= 0x1FAFF) || next == 0xFE0F;
}

// Marks that end a phrase and so never start a line: closing punctuation, the long vowel mark.
bool ClosesPhrase(char32_t c)
{
    return std::u32string_view(U"。、，．・：；！？…‥ー）」』】〉》").find(c) != std::u32string_view::npos;
}

// Japanese has no spaces to break at, and the line breaker would break it between any two
// characters, so words split across lines. Such text marks its phrase boundaries with zero-width
// spaces instead; it is glued together everywhere else, so lines break only between phrases and
// at spaces (a text without marks is one phrase, as a short label is). A phrase wider than the
// line (`fits` says no) may break inside, but never before its last character or a closing mark,
// so no line starts with a lone kana or punctuation.
std::u32string GluePhrases(const std::u32string& in, const std::function<bool(const std::u32string&)>& fits)
{
    if (std::none_of(in.begin(), in.end(), [](char32_t c) { return c == PhraseBreak || IsCjk(c); }))
        return in;
    std::u32string out;
    // At most one joiner is added per character, so twice the length is enough.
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
            // A joiner goes before a character that must stay with the one before it. If the four
            // characters ABCD fit the line, all three gaps are joined; if they do not, only the
            // gap before D is, plus any gap before a closing mark, so the line can still break
            // after A or B.
            if (i > 0 && (whole || i + 1 == phrase.size() || ClosesPhrase(phrase[i])))
                out.push_back(NoBreak);
            out.push_back(phrase[i]);
        }
        if (end < in.size())
            out.push_back(in[end]); // the mark or the space: a break opportunity
        begin = end + 1;
    }
    return out;
}

// --- rich text --------------------------------------------------------------------------------

struct SpanStyle
{
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool HasColor = false;
    Color Colour;
};

struct StyledText
{
    // SpanOf runs parallel to Text: code that adds or removes a character has to change both. Span
    // 0 is the unstyled default and is there from the start, which is why plain text can map each
    // character to 0.
    std::u32string Text;
    std::vector<std::uint16_t> SpanOf; // per character, an index into Spans
    std::vector<SpanStyle> Spans{SpanStyle{}};
};

bool ParseHexColor(std::string_view value, Color& out)
{
    if (value.empty() || value[0] != '#')
        return false;
    value.remove_prefix(1);
    const auto digit = [](char c) -> int
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    // Checked up front so that the arithmetic below never meets the -1 that stands for "not a
    // digit".
    for (const char c : value)
        if (digit(c) < 0)
            return false;
    if (value.size() == 3)
    {
        // One digit per channel, so 15 is full strength: #f80 gives 1, 0.533 and 0.
        out = Color(digit(value[0]) / 15.0f, digit(value[1]) / 15.0f, digit(value[2]) / 15.0f);
        return true;
    }
    if (value.size() == 6 || value.size() == 8)
    {
        // Two digits per channel, so 255 is full strength: in #ff8000 green is 128 / 255, about
        // 0.502. Alpha is 1 unless a fourth pair gives it.
        const auto byte = [&](size_t i) { return (digit(value[i]) * 16 + digit(value[i + 1])) / 255.0f; };
        out = Color(byte(0), byte(2), byte(4), value.size() == 8 ? byte(6) : 1.0f);
        return true;
    }
    return false;
}

bool ParseColor(std::string_view value, Color& out)
{
    if (ParseHexColor(value, out))
        return true;
    static const std::pair<std::string_view, Color> named[] = {
        {"black", Color(0, 0, 0)},         {"white", Color(1, 1, 1)},         {"red", Color(1, 0, 0)},
        {"green", Color(0, 0.5f, 0)},      {"blue", Color(0, 0, 1)},          {"yellow", Color(1, 1, 0)},
        {"gray", Color(0.5f, 0.5f, 0.5f)}, {"grey", Color(0.5f, 0.5f, 0.5f)}, {"orange", Color(1, 0.65f, 0)},
    };
    for (const auto& [name, color] : named)
        if (value == name)
        {
            out = color;
            return true;
        }
    return false;
}

// The markup the app writes: <b>, <i>, <u> and <span> with foreground/color, weight and style, and
// XML's entities. Anything else, or anything not closed, makes the whole text invalid.
bool ParseMarkup(const std::u32string& in, StyledText& out)
{
    std::vector<std::pair<std::string, std::uint16_t>> open; // tag name, span in force before it
    // For a<b>b<i>c</i>d</b> the characters get spans 0, 1, 2 and 1: each opening tag adds a span
    // and remembers the one before it, and each closing tag goes back to that one.
    std::uint16_t current = 0;
    const auto text = [&](char32_t c)
    {
        out.Text.push_back(c);
        out.SpanOf.push_back(current);
    };
    size_t i = 0;
    while (i < in.size())
    {
        const char32_t c = in[i];
        if (c == U'&')
        {
            const size_t end = in.find(U';', i);
            // Bounds the distance from & to its semicolon, so a stray & in ordinary prose does not
            // take a far-off semicolon as its end. Either way the markup is rejected.
            if (end == std::u32string::npos || end - i > 12)
                return false;
            const std::string name = utf8::utf32to8(in.substr(i + 1, end - i - 1));
            char32_t value = 0;
            if (name == "amp")
                value = U'&';
            else if (name == "lt")
                value = U'<';
            else if (name == "gt")
                value = U'>';
            else if (name == "quot")
                value = U'"';
            else if (name == "apos")
                value = U'\'';
            else if (name.size() > 1 && name[0] == '#')
            {
                const bool hex = name[1] == 'x' || name[1] == 'X';
                const std::string digits = name.substr(hex ? 2 : 1);
                // Seven digits keep std::stoul well within range, and the character check means it
                // cannot throw or accept a sign.
                if (digits.empty() || digits.size() > 7 ||
                    digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
                        std::string::npos)
                    return false;
                value = static_cast<char32_t>(std::stoul(digits, nullptr, hex ? 16 : 10));
                // Zero, surrogates and values past U+10FFFF are not characters that can be shown,
                // and the later conversion back to UTF-8 needs valid code points.
                if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
                    return false;
            }
            else
                return false;
            text(value);
            i = end + 1;
            continue;
        }
        // A bare > has to be written as an entity; otherwise the text is treated as not being
        // markup.
        if (c == U'>')
            return false;
        if (c != U'<')
        {
            text(c);
            ++i;
            continue;
        }
        const size_t end = in.find(U'>', i);
        if (end == std::u32string::npos)
            return false;
        const std::string tag = utf8::utf32to8(in.substr(i + 1, end - i - 1));
        i = end + 1;
        if (!tag.empty() && tag[0] == '/')
        {
            // The closing name must match the innermost open tag, so overlapping tags such as
            // <b><i></b></i> are refused.
            if (open.empty() || open.back().first != tag.substr(1))
                return false;
            current = open.back().second;
            open.pop_back();
            continue;
        }
        const size_t nameEnd = std::min(tag.find_first_of(" \t\n"), tag.size());
        const std::string name = tag.substr(0, nameEnd);
        // Starts from the enclosing span, so nested tags add to its style and a colour carries
        // inward until another replaces it.
        SpanStyle span = out.Spans[current];
        if (name == "b")
            span.Bold = true;
        else if (name == "i")
            span.Italic = true;
        else if (name == "u")
            span.Underline = true;
        else if (name != "span")
            return false;
        // Attributes belong to <span> alone; <b weight="bold"> is refused.
        if (name != "span" && nameEnd != tag.size())
            return false;
        // Attributes: name="value" or name='value', separated by spaces.
        size_t at = nameEnd;
        while (at < tag.size())
        {
            at = tag.find_first_not_of(" \t\n", at);
            if (at == std::string::npos)
                break;
            const size_t equals = tag.find('=', at);
            if (equals == std::string::npos || equals + 1 >= tag.size())
                return false;
            // Everything up to the equals sign is the name, so a space before the sign makes the
            // attribute unknown and the markup invalid.
            const std::string attribute = tag.substr(at, equals - at);
            const char quote = tag[equals + 1];
            if (quote != '"' && quote != '\'')
                return false;
            const size_t close = tag.find(quote, equals + 2);
            if (close == std::string::npos)
                return false;
            const std::string value = tag.substr(equals + 2, close - equals - 2);
            at = close + 1;
            // Weight, style and underline assign their flag rather than add to it, so a nested
            // span can switch an inherited one off. A numeric weight is bold from 600: "700" is
            // bold, "500" is not.
            if (attribute == "foreground" || attribute == "color" || attribute == "fgcolor")
            {
                if (!ParseColor(value, span.Colour))
                    return false;
                span.HasColor = true;
            }
            else if (attribute == "weight")
                span.Bold =
                    value == "bold" || value == "heavy" || value == "ultrabold" ||
                    (std::isdigit(static_cast<unsigned char>(value[0])) && std::atoi(value.c_str()) >= 600);
            else if (attribute == "style")
                span.Italic = value == "italic" || value == "oblique";
            else if (attribute == "underline")
                span.Underline = value != "none";
            else
                return false;
        }
        // Span indices are 16 bits wide, so the cast below must not wrap round to an earlier span.
        if (out.Spans.size() >= 0xFFFF)
            return false;
        open.emplace_back(name, current);
        out.Spans.push_back(span);
        current = static_cast<std::uint16_t>(out.Spans.size() - 1);
    }
    // A tag left open makes the text invalid. By then the output is partly filled, so callers
    // should pass a scratch object and discard it on false.
    return open.empty();
}

// --- fonts --------------------------------------------------------------------------------------

struct FontChoice
{
    // Null when no file of the family suits or the face could not be had. The code that shapes,
    // measures and draws checks for it.
    const FontFace* Face = nullptr;
    Synthesis Synthesised = Synthesis::None;
    bool operator==(const FontChoice&) const = default;
};

bool SameFamily(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// The families of a style, as names from the font list, then the fallback families.
const std::vector<const char*>& FamilyChain(const std::string& families)
{
    // Keyed by the family string exactly as given. The returned reference lasts until a later call
    // with a new string clears the table, so do not keep it beyond the layout at hand.
    static std::unordered_map<std::string, std::vector<const char*>> chains;
    if (auto it = chains.find(families); it != chains.end())
        return it->second;
    std::vector<const char*> chain;
    const auto add = [&](std::string_view name)
    {
        for (const FontFile& file : FontFiles())
            if (SameFamily(file.Family, name))
            {
                // Comparing pointers is enough to drop duplicates: the scan stops at the first
                // file that matches, so a family named twice yields the same pointer both times.
                if (std::find(chain.begin(), chain.end(), file.Family) == chain.end())
                    chain.push_back(file.Family);
                return;
            }
    };
    size_t start = 0;
    while (start <= families.size())
    {
        size_t end = families.find(',', start);
        if (end == std::string::npos)
            end = families.size();
        std::string_view name(families.data() + start, end - start);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front())))
            name.remove_prefix(1);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
            name.remove_suffix(1);
        add(name);
        start = end + 1;
    }
    for (const char* name : FallbackFamilies())
        add(name);
    // A simple bound on growth: the whole table is dropped and refilled as families are asked for
    // again. It happens before the emplace, so the chain returned now survives.
    if (chains.size() > 64)
        chains.clear();
    return chains.emplace(families, std::move(chain)).first->second;
}

// The file of `family` closest to the style: the exact one, else the regular one with the missing
// weight or slant synthesised.
FontChoice ChooseFile(const char* family, bool bold, bool italic)
{
    const auto files = FontFiles();
    int best = -1, bestScore = -1;
    for (size_t i = 0; i < files.size(); ++i)
    {
        if (std::strcmp(files[i].Family, family) != 0)
            continue;
        // A file with a style the text lacks is never used; the one missing least is.
        if ((files[i].Bold && !bold) || (files[i].Italic && !italic))
            continue;
        // Weight counts double. When bold italic is wanted, a bold file scores 2, an italic one 1
        // and a regular one 0, so bold wins and the slant is synthesised. On a tie the earlier
        // file stays.
        const int score = (files[i].Bold == bold) * 2 + (files[i].Italic == italic);
        if (score > bestScore)
            best = static_cast<int>(i), bestScore = score;
    }
    FontChoice choice;
    if (best < 0)
        return choice;
    choice.Face = FontFaces::Get(static_cast<size_t>(best));
    // A face that has this emoji is left as it is, with neither emboldening nor slant applied to
    // it.
    const bool emoji = choice.Face && choice.Face->HasGlyph(0x1F600);
    unsigned synthesis = 0;
    if (bold && !files[best].Bold && !emoji)
        synthesis |= static_cast<unsigned>(Synthesis::Bold);
    if (italic && !files[best].Italic && !emoji)
        synthesis |= static_cast<unsigned>(Synthesis::Oblique);
    choice.Synthesised = static_cast<Synthesis>(synthesis);
    return choice;
}

FontChoice ChooseFont(const std::vector<const char*>& chain, bool bold, bool italic, char32_t c,
                      char32_t next)
{
    // Looked for ahead of the chain's order, because an earlier text font may hold a plain glyph
    // for the same character. If the emoji font is absent or lacks the character, the normal
    // search below takes over.
    if (IsEmojiPresentation(c, next))
        for (const char* family : chain)
            if (std::strcmp(family, "Noto Color Emoji") == 0)
                if (const FontChoice emoji = ChooseFile(family, false, false);
                    emoji.Face && emoji.Face->HasGlyph(c))
                    return emoji;
    // Remembers the first usable face in case no family has the character. It stays empty if no
    // face can be had at all.
    FontChoice first;
    for (const char* family : chain)
    {
        const FontChoice choice = ChooseFile(family, bold, italic);
        if (!choice.Face)
            continue;
        if (!first.Face)
            first = choice;
        if (choice.Face->HasGlyph(c))
            return choice;
    }
    return first; // drawn as the first font's missing-glyph box
}

// --- layout -------------------------------------------------------------------------------------

struct Piece
{
    FontChoice Font;
    std::uint16_t Span = 0;
    int Level = 0;
    double Ascent = 0.0, Descent = 0.0;
    std::vector<cairo_glyph_t> Glyphs; // x from the line's left, y from its baseline
};

struct LaidLine
{
    // Half-open range into Styled.Text. The characters at the breaks between paragraphs belong to
    // no line.
    size_t Begin = 0, End = 0; // characters of the laid-out text
    std::vector<Piece> Pieces;
    double Width = 0.0;
    double Ascent = 0.0, Descent = 0.0;
    // Filled in by Build once all lines exist: X from the alignment, Top from the lines above, and
    // Pitch as the distance to the next line's top.
    double X = 0.0, Top = 0.0, Pitch = 0.0;
};

struct Layout
{
    StyledText Styled;
    double Size = 14.0;
    std::vector<LaidLine> Lines;
    double Width = 0.0, Height = 0.0;
};

struct ShapedGlyph
{
    hb_codepoint_t Id;
    // Index, within the paragraph, of the first character the glyph stands for. A ligature has one
    // glyph for several characters, and a base with marks may have several glyphs sharing one
    // cluster.
    std::uint32_t Cluster;
    double Advance, OffsetX, OffsetY;
};

struct Run
{
    size_t Begin = 0, End = 0;
    int Level = 0;
    FontChoice Font;
    std::uint16_t Span = 0;
    std::vector<ShapedGlyph> Glyphs;
};

hb_language_t LanguageFor(hb_script_t script)
{
    // Chinese and Japanese share Han code points but draw some of them differently. The language
    // tag lets a font that holds both forms pick the Japanese ones.
    static const hb_language_t japanese = hb_language_from_string("ja", -1);
    static const hb_language_t english = hb_language_from_string("en", -1);
    return script == HB_SCRIPT_HAN || script == HB_SCRIPT_HIRAGANA || script == HB_SCRIPT_KATAKANA ? japanese
                                                                                                   : english;
}

#if defined(__EMSCRIPTEN__)
// The page's build has no libunibreak (the mirror carries no source for it): these rules cover
// what the app's text needs. A line may break after a space or a phrase mark, after a hyphen
// inside a word, and between Japanese characters, but never next to a word joiner, before a
// closing mark or after an opening one.
bool OpensPhrase(char32_t c)
{
    return std::u32string_view(U"（「『【〈《([{").find(c) != std::u32string_view::npos;
}

void FindLineBreaks(const std::u32string& text, std::vector<char>& breaks)
{
    const size_t n = text.size();
    for (size_t i = 0; i + 1 < n; ++i)
    {
        const char32_t c = text[i], next = text[i + 1];
        bool allowed = false;
        // Comes first so that a joiner overrides every rule below. Refusing a break before a space
        // moves it behind the last space: in "a  b" the break falls just before b, and both spaces
        // hang at the end of the upper line.
        if (c == NoBreak || next == NoBreak || IsSpace(next))
            allowed = false;
        else if (c == PhraseBreak || IsSpace(c))
            allowed = true;
        else if (c == U'-')
            allowed = i > 0 && !IsSpace(text[i - 1]);
        else
            allowed = (IsCjk(c) || IsCjk(next)) && !ClosesPhrase(next) && !OpensPhrase(c);
        // Entry i speaks of the gap after character i. The last character has no gap, so its entry
        // keeps the zero the caller filled in.
        breaks[i] = allowed ? 1 : 0;
    }
}
#else
void FindLineBreaks(const std::u32string& text, std::vector<char>& breaks)
{
    static std::once_flag once;
    // libunibreak's tables have to be initialised before the first call that uses them.
    std::call_once(once, [] { init_linebreak(); });
    set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(text.data()), text.size(), nullptr, breaks.data());
    // Reduces the library's codes to the 0 or 1 that the wrapping loop reads. The forced break it
    // reports at the end of the text becomes 0 too, as the paragraph ends there anyway.
    for (char& b : breaks)
        b = b == LINEBREAK_ALLOWBREAK ? 1 : 0;
}
#endif

// Lays out one paragraph (no line breaks inside) from `begin` in `layout`, appending its lines.
void LayOutParagraph(Layout& layout, size_t begin, size_t end, const TextLayout::Style& style,
                     float wrapWidth, const std::vector<const char*>& chain)
{
    const std::u32string& all = layout.Styled.Text;
    const size_t n = end - begin;
    const double size = layout.Size;
    // A blank line still needs a height, so it borrows the metrics of the first family. Without a
    // face, a size of 20 is split into 16 above the baseline and 4 below.
    if (n == 0)
    {
        LaidLine line;
        line.Begin = line.End = begin;
        const FontChoice base = ChooseFile(chain.empty() ? "Noto Sans" : chain.front(), false, false);
        line.Ascent = base.Face ? base.Face->Ascent() * size : size * 0.8;
        line.Descent = base.Face ? base.Face->Descent() * size : size * 0.2;
        layout.Lines.push_back(std::move(line));
        return;
    }
    // A copy of the same length, so indices match Styled.Text while the original keeps its tabs.
    // Lines returns characters from that original.
    std::u32string text = all.substr(begin, n);
    // Controls have no glyphs; tabs and the like show as spaces.
    for (char32_t& c : text)
        if (c < 0x20 || c == 0x7F)
            c = U' ';

    // Bidi levels, when the paragraph has anything right-to-left.
    std::vector<FriBidiLevel> levels(n, 0);
    // Hebrew starts at U+0590 and the other right-to-left scripts lie above it, so text entirely
    // below that keeps level 0 and skips the bidi work. Japanese text passes this test too.
    if (std::any_of(text.begin(), text.end(), [](char32_t c) { return c >= 0x0590; }))
    {
        std::vector<FriBidiCharType> types(n);
        std::vector<FriBidiBracketType> brackets(n);
        const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
        fribidi_get_bidi_types(chars, static_cast<FriBidiStrIndex>(n), types.data());
        fribidi_get_bracket_types(chars, static_cast<FriBidiStrIndex>(n), types.data(), brackets.data());
        // Neutral, so the paragraph's direction comes from its first strongly directed character.
        FriBidiParType direction = FRIBIDI_PAR_ON;
        if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(),
                                                 static_cast<FriBidiStrIndex>(n), &direction, levels.data()))
            std::fill(levels.begin(), levels.end(), 0);
    }

    // Runs of one font, level, script and span.
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<Run> runs;
    std::vector<hb_script_t> scripts;
    {
        FontChoice previous;
        hb_script_t runScript = HB_SCRIPT_COMMON;
        for (size_t i = 0; i < n; ++i)
        {
            const char32_t c = text[i];
            const std::uint16_t spanIndex = layout.Styled.SpanOf[begin + i];
            const SpanStyle& span = layout.Styled.Spans[spanIndex];
            const bool bold = span.Bold || style.Weight == TextLayout::FontStyle::Bold ||
                              style.Weight == TextLayout::FontStyle::BoldAndItalic;
            const bool italic = span.Italic || style.Weight == TextLayout::FontStyle::Italic ||
                                style.Weight == TextLayout::FontStyle::BoldAndItalic;
            // A mark or joiner stays in the font of the character before it, since shaping can
            // only combine characters within one run. At the start of a paragraph there is no such
            // font and it is looked up like any other character.
            FontChoice font = previous.Face && FollowsPrevious(c)
                                  ? previous
                                  : ChooseFont(chain, bold, italic, c, i + 1 < n ? text[i + 1] : 0);
            hb_script_t script = hb_unicode_script(unicode, c);
            const bool neutral =
                script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
            // Characters without a script of their own, such as spaces and punctuation, join the
            // run they meet. A run opened by one takes the first real script that follows: "(abc"
            // starts as common at the bracket and becomes Latin at a. Han followed by hiragana
            // starts a new run.
            const bool same = !runs.empty() && runs.back().Font == font && runs.back().Level == levels[i] &&
                              runs.back().Span == spanIndex &&
                              (neutral || runScript == HB_SCRIPT_COMMON || runScript == script);
            if (!same)
            {
                Run run;
                run.Begin = i;
                run.Level = levels[i];
                run.Font = font;
                run.Span = spanIndex;
                runs.push_back(std::move(run));
                scripts.push_back(neutral ? HB_SCRIPT_COMMON : script);
                runScript = scripts.back();
            }
            else if (!neutral && runScript == HB_SCRIPT_COMMON)
                scripts.back() = runScript = script;
            runs.back().End = i + 1;
            previous = font;
        }
    }

    // Shaping, and each character's share of the advance (a cluster's whole advance on its first).
    static hb_buffer_t* buffer = hb_buffer_create();
    // Both are indexed by character. Characters that were merged into an earlier cluster keep an
    // advance of 0 and a false start flag, which is what stops the wrapping below from cutting
    // inside a cluster.
    std::vector<double> advance(n, 0.0);
    std::vector<bool> clusterStart(n, false);
    for (size_t r = 0; r < runs.size(); ++r)
    {
        Run& run = runs[r];
        // Without a face there are no glyphs and no width, but each character counts as a cluster
        // so that a line can still be cut there.
        if (!run.Font.Face)
        {
            for (size_t i = run.Begin; i < run.End; ++i)
                clusterStart[i] = true;
            continue;
        }
        hb_buffer_reset(buffer);
        // The whole paragraph is passed with the run as a window on it, so letters that join can
        // see their neighbours across the run's edge. Cluster numbers then count from the
        // paragraph's start and index advance directly.
        hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data()), static_cast<int>(n),
                            static_cast<unsigned>(run.Begin), static_cast<int>(run.End - run.Begin));
        // Odd bidi levels run right to left. HarfBuzz returns such a run's glyphs already in
        // left-to-right drawing order, so later only whole pieces are reordered, not the glyphs
        // inside them.
        hb_buffer_set_direction(buffer, run.Level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, scripts[r] == HB_SCRIPT_COMMON ? HB_SCRIPT_LATIN : scripts[r]);
        hb_buffer_set_language(buffer, LanguageFor(scripts[r]));
        hb_shape(run.Font.Face->Shaper(), buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
        // From font units to canvas units: an advance of 500 in a 1000-unit font at size 14 is 7.
        const double scale = size / run.Font.Face->UnitsPerEm();
        run.Glyphs.reserve(count);
        for (unsigned g = 0; g < count; ++g)
        {
            const ShapedGlyph glyph{info[g].codepoint, info[g].cluster, position[g].x_advance * scale,
                                    position[g].x_offset * scale, position[g].y_offset * scale};
            run.Glyphs.push_back(glyph);
            if (glyph.Cluster < n)
            {
                advance[glyph.Cluster] += glyph.Advance;
                clusterStart[glyph.Cluster] = true;
            }
        }
    }

    // Line breaks: where the breaking rules allow one, at a cluster's start.
    std::vector<char> breaks(n);
    FindLineBreaks(text, breaks);
    std::vector<std::pair<size_t, size_t>> spans; // [begin, end) within the paragraph
    if (wrapWidth < 0.0f)
        spans.emplace_back(0, n);
    else
    {
        // A little slack, so that text wrapped at exactly its own measured width is not broken by
        // rounding between float and double.
        const double limit = wrapWidth + 1e-3;
        size_t start = 0;
        // Takes one line per round. With advances 10, 10, a space of 5, 10, 10 and a limit of 30,
        // the fourth character would reach 35, so the line is cut behind the space at index 2 and
        // the next starts at 3. Each round moves forward by at least one character, so the loop
        // ends even at width 0.
        while (start < n && layout.Lines.size() + spans.size() < TextLayout::MaxLines)
        {
            double width = 0.0;
            size_t lastBreak = SIZE_MAX, cut = n;
            for (size_t i = start; i < n; ++i)
            {
                // Spaces may hang past the line's end; anything else that does not fit goes down.
                if (i > start && !IsSpace(text[i]) && width + advance[i] > limit)
                {
                    if (lastBreak != SIZE_MAX)
                        cut = lastBreak + 1;
                    else
                    {
                        // A word wider than the line: broken between clusters, keeping one at least.
                        cut = i;
                        while (cut > start && !clusterStart[cut])
                            --cut;
                        if (cut == start)
                        {
                            // The first cluster alone is too wide. It is taken whole, since an
                            // empty line here would repeat for ever.
                            cut = start + 1;
                            while (cut < n && !clusterStart[cut])
                                ++cut;
                        }
                    }
                    break;
                }
                width += advance[i];
                // A permitted break counts only where the next character starts a cluster;
                // otherwise the glyph drawn for both sides would fall to one line.
                if (i + 1 < n && breaks[i] && clusterStart[i + 1])
                    lastBreak = i;
            }
            spans.emplace_back(start, cut);
            start = cut;
        }
    }

    // Lines: each run's glyphs of the line, in visual order.
    for (const auto& [lineBegin, lineEnd] : spans)
    {
        if (layout.Lines.size() >= TextLayout::MaxLines)
            break;
        LaidLine line;
        line.Begin = begin + lineBegin;
        line.End = begin + lineEnd;
        for (const Run& run : runs)
        {
            // A run can span several lines, and each line takes the part of it that overlaps.
            if (run.End <= lineBegin || run.Begin >= lineEnd)
                continue;
            Piece piece;
            piece.Font = run.Font;
            piece.Span = run.Span;
            piece.Level = run.Level;
            if (run.Font.Face)
            {
                piece.Ascent = run.Font.Face->Ascent() * size;
                piece.Descent = run.Font.Face->Descent() * size;
            }
            double pen = 0.0;
            for (const ShapedGlyph& glyph : run.Glyphs)
            {
                if (glyph.Cluster < lineBegin || glyph.Cluster >= lineEnd)
                    continue;
                // HarfBuzz offsets point up and cairo's y points down, hence the sign.
                piece.Glyphs.push_back({glyph.Id, pen + glyph.OffsetX, -glyph.OffsetY});
                pen += glyph.Advance;
            }
            // The tallest font on the line sets its height, so a fallback font can make one line
            // taller than its neighbours.
            line.Ascent = std::max(line.Ascent, piece.Ascent);
            line.Descent = std::max(line.Descent, piece.Descent);
            // The piece's width rides in its last glyph's place until the pieces are ordered.
            piece.Glyphs.push_back({0, pen, 0.0});
            line.Pieces.push_back(std::move(piece));
        }
        // Reverses every stretch of pieces at or above each level, from the highest down to the
        // lowest odd one: the visual order of the bidi algorithm.
        int highest = 0, lowestOdd = 255;
        for (const Piece& piece : line.Pieces)
        {
            highest = std::max(highest, piece.Level);
            if (piece.Level % 2)
                lowestOdd = std::min(lowestOdd, piece.Level);
        }
        // With levels 0, 1, 2, 1 the pass for level 2 turns a single piece, and the pass for level
        // 1 turns the last three, giving the order 0, 3, 2, 1. With no odd level present the loop
        // does not run.
        for (int level = highest; level >= lowestOdd && level > 0; --level)
            for (size_t i = 0; i < line.Pieces.size();)
            {
                if (line.Pieces[i].Level < level)
                {
                    ++i;
                    continue;
                }
                size_t j = i;
                while (j < line.Pieces.size() && line.Pieces[j].Level >= level)
                    ++j;
                std::reverse(line.Pieces.begin() + static_cast<std::ptrdiff_t>(i),
                             line.Pieces.begin() + static_cast<std::ptrdiff_t>(j));
                i = j;
            }
        double x = 0.0;
        for (Piece& piece : line.Pieces)
        {
            const double width = piece.Glyphs.back().x;
            // The entry that carried the width has glyph number 0 and must go before drawing, or a
            // missing-glyph box would appear after the piece.
            piece.Glyphs.pop_back();
            for (cairo_glyph_t& glyph : piece.Glyphs)
                glyph.x += x;
            x += width;
        }
        // Spaces a wrapped line ends with hang past its edge: they take no part in its width or
        // alignment, so right-aligned lines end flush.
        double hanging = 0.0;
        // The paragraph's last line is left out: spaces at its very end count in its width.
        if (lineEnd < n)
            for (size_t i = lineEnd; i > lineBegin && IsSpace(text[i - 1]); --i)
                hanging += advance[i - 1];
        line.Width = std::max(0.0, x - hanging);
        if (line.Pieces.empty() || line.Ascent <= 0.0)
        {
            line.Ascent = size * 0.8;
            line.Descent = size * 0.2;
        }
        layout.Lines.push_back(std::move(line));
    }
}

std::shared_ptr<const Layout> Build(const std::string& bounded, const TextLayout::Style& style,
                                    float wrapWidth)
{
    auto layout = std::make_shared<Layout>();
    // Sizes below 1, zero and negative ones included, are laid out at 1.
    layout->Size = std::max(1.0f, style.Size);
    // The input has to be valid UTF-8, as the conversion throws otherwise. Bounded guarantees
    // that, and the callers pass its result.
    const std::u32string text = utf8::utf8to32(bounded);
    bool styled = false;
    if (style.RichText)
    {
        StyledText parsed;
        // Parsed into a scratch object: when the markup is invalid the text is shown as written,
        // tags included.
        if (ParseMarkup(text, parsed))
        {
            layout->Styled = std::move(parsed);
            styled = true;
        }
    }
    if (!styled)
    {
        // Phrases are glued only in wrapped text without markup, because the added joiners would
        // shift the characters that SpanOf describes. The callback measures with no wrap width, so
        // the nested Build does not glue again and the recursion stops there.
        layout->Styled.Text =
            wrapWidth < 0.0f
                ? text
                : GluePhrases(
                      text, [&](const std::u32string& phrase)
                      { return TextLayout::Measure(utf8::utf32to8(phrase), style, -1.0f).x <= wrapWidth; });
        layout->Styled.SpanOf.assign(layout->Styled.Text.size(), 0);
    }
    const std::vector<const char*>& chain = FamilyChain(style.Family);
    const std::u32string& all = layout->Styled.Text;
    size_t begin = 0;
    // The bound includes the end of the text, so a final line break yields one more, empty line:
    // "a\n" has two lines.
    while (begin <= all.size() && layout->Lines.size() < TextLayout::MaxLines)
    {
        size_t end = begin;
        while (end < all.size() && !IsLineBreak(all[end]))
            ++end;
        LayOutParagraph(*layout, begin, end, style, wrapWidth, chain);
        if (end >= all.size())
            break;
        // \r\n is one break.
        begin = end + (all[end] == U'\r' && end + 1 < all.size() && all[end + 1] == U'\n' ? 2 : 1);
    }

    // Zero or negative spacing falls back to normal spacing; otherwise lines would pile up on one
    // another.
    const double spacing = style.LineSpacing > 0.0f ? style.LineSpacing : 1.0;
    double y = 0.0;
    for (LaidLine& line : layout->Lines)
    {
        layout->Width = std::max(layout->Width, line.Width);
        line.Top = y;
        line.Pitch = (line.Ascent + line.Descent) * spacing;
        y += line.Pitch;
    }
    layout->Height = y;
    const double alignment = HorizontalAlignment(style.Alignment);
    // Wrapped lines align within the wrap width, unwrapped ones within the widest line. Render
    // then places an unwrapped block in its box: in a box of 100, a centred line of 40 within a
    // block of 60 gets 10 here and 20 there, 30 in all.
    const double reference = wrapWidth >= 0.0f ? wrapWidth : layout->Width;
    for (LaidLine& line : layout->Lines)
        line.X = (reference - line.Width) * alignment;
    return layout;
}

std::string MeasureKey(const std::string& text, const TextLayout::Style& style, float wrapWidth)
{
    // Holds the inputs that Build reads. A style field that begins to affect layout must be added
    // here too, or Measure would return the size of another style. The separators keep the end of
    // the text apart from the start of the family name.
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

// The ink of a line's glyphs, from the line's origin (left, baseline), in canvas units.
struct Ink
{
    // Starts inside out, so the first glyph sets all four edges and a line without ink still reads
    // as empty.
    double X0 = 1e300, Y0 = 1e300, X1 = -1e300, Y1 = -1e300;
    bool Empty() const { return X1 <= X0 || Y1 <= Y0; }
};

void AddInk(Ink& ink, const Piece& piece, double size, double x, double baseline)
{
    if (!piece.Font.Face)
        return;
    const double scale = size / piece.Font.Face->UnitsPerEm();
    const unsigned synthesis = static_cast<unsigned>(piece.Font.Synthesised);
    // Emboldening grows a glyph a little each way; slanting leans its top to the right.
    const double grow = (synthesis & static_cast<unsigned>(Synthesis::Bold)) ? size * 0.05 : 0.0;
    const double slant = (synthesis & static_cast<unsigned>(Synthesis::Oblique)) ? 0.22 : 0.0;
    for (const cairo_glyph_t& glyph : piece.Glyphs)
    {
        // Glyphs without an outline, such as spaces, have zero extents and are skipped, so they do
        // not widen the raster.
        hb_glyph_extents_t extents{};
        if (!hb_font_get_glyph_extents(piece.Font.Face->Shaper(), static_cast<hb_codepoint_t>(glyph.index),
                                       &extents) ||
            extents.width == 0 || extents.height == 0)
            continue;
        // HarfBuzz measures up from the baseline and gives the height as a negative number. In a
        // 1000-unit font at size 20, a bearing of 700 and a height of -700 put the top 14 units
        // above the baseline and the bottom on it.
        const double top = baseline + glyph.y - extents.y_bearing * scale;
        const double bottom = top - extents.height * scale;
        const double left = x + glyph.x + extents.x_bearing * scale;
        const double right = left + extents.width * scale;
        // Slanting moves what is below the baseline to the left and what is above it to the right:
        // a top 14 units up adds 3.08 on the right. These are allowances, and ink reaching past
        // them and Render's spare pixels would be cut off at the raster's edge.
        ink.X0 = std::min(ink.X0, left - grow + std::min(0.0, -slant * (bottom - baseline)));
        ink.X1 = std::max(ink.X1, right + grow + slant * std::max(0.0, baseline - top));
        ink.Y0 = std::min(ink.Y0, top - grow);
        ink.Y1 = std::max(ink.Y1, bottom + grow);
    }
}

void DrawLine(cairo_t* cr, const Layout& layout, const LaidLine& line, double x, double baseline,
              const Color& color, const Color* markColor)
{
    cairo_set_font_options(cr, FontOptions());
    cairo_set_font_size(cr, layout.Size);
    const float alpha = std::clamp(color.A, 0.0f, 1.0f);
    std::vector<cairo_glyph_t> placed;
    for (const Piece& piece : line.Pieces)
    {
        if (!piece.Font.Face || piece.Glyphs.empty())
            continue;
        cairo_font_face_t* face = piece.Font.Face->Drawing(piece.Font.Synthesised);
        if (!face)
            continue;
        const SpanStyle& span = layout.Styled.Spans[piece.Span];
        // A colour set by markup wins. Next comes markColor for underlined text, which
        // SingleLine::Draw passes for its marked part and Render leaves null, and then the text's
        // own colour.
        const Color& use = span.HasColor ? span.Colour : (span.Underline && markColor ? *markColor : color);
        cairo_set_source_rgba(cr, use.R, use.G, use.B, alpha * std::clamp(use.A, 0.0f, 1.0f));
        cairo_set_font_face(cr, face);
        // Works on a copy, since the layout is const and its glyph positions stay relative to the
        // line.
        placed.assign(piece.Glyphs.begin(), piece.Glyphs.end());
        for (cairo_glyph_t& glyph : placed)
        {
            glyph.x += x;
            glyph.y += baseline;
        }
        cairo_show_glyphs(cr, placed.data(), static_cast<int>(placed.size()));
        if (span.Underline)
        {
            // This reaches only to the left edge of the last glyph, so that glyph's advance is
            // added below to carry the line under it.
            const double left = placed.front().x, right = x + piece.Glyphs.back().x;
            double width = right - left;
            hb_position_t advance = hb_font_get_glyph_h_advance(
                piece.Font.Face->Shaper(), static_cast<hb_codepoint_t>(piece.Glyphs.back().index));
            width += advance * layout.Size / piece.Font.Face->UnitsPerEm();
            // Scales with the text but never goes below one canvas unit: size 14 would give 0.84
            // and gets 1, size 50 gets 3.
            const double thickness = std::max(1.0, layout.Size * 0.06);
            cairo_rectangle(cr, left, baseline + layout.Size * 0.1, width, thickness);
            cairo_fill(cr);
        }
    }
}
} // namespace

std::string TextLayout::Bounded(const std::string& text)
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
        // A text with n breaks has n + 1 lines, hence the strict comparison.
        if (ascii && breaks < MaxLines)
            return text;
    }
    // No character is longer than four bytes, so only this many bytes can ever be laid out, and a
    // megabyte of input costs no more than what is kept. The cut backs off to a character's start.
    std::size_t bytes = std::min(text.size(), MaxCharacters * 4);
    // The byte at the cut is the first one dropped. If it is a continuation byte, its character
    // straddles the cut, so the cut moves back to that character's first byte. Three steps
    // suffice, as a character has at most three such bytes.
    for (int back = 0; back < 3 && bytes < text.size() && bytes > 0 &&
                       (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80;
         ++back)
        --bytes;
    std::string valid;
    // Broken sequences become replacement characters, so that utf8::next below and the conversion
    // in Build do not throw.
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
        // Stops before the break that would open one line too many, so the kept text does not end
        // in it.
        if (IsLineBreak(c) && ++lines > MaxLines)
            break;
        if (IsMark(c))
        {
            // Marks past the limit are dropped and the scan goes on; the iterator has already
            // moved past this one. The next character that is not a mark starts a new count.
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

glm::vec2 TextLayout::Measure(const std::string& whole, const Style& style, float wrapWidth)
{
    // Build would give an empty text the height of one line; here it takes up no space.
    if (whole.empty())
        return {0.0f, 0.0f};
    const std::string text = Bounded(whole);
    auto& cache = MeasureCache();
    std::string key = MeasureKey(text, style, wrapWidth);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    // Gluing may call Measure again for single phrases and so add to the cache or clear it. That
    // is why no iterator into it is held across this call.
    const auto layout = Build(text, style, wrapWidth);
    const glm::vec2 size{static_cast<float>(layout->Width), static_cast<float>(layout->Height)};
    // Sizes are handed out by value, so dropping every entry at once leaves no caller with a
    // dangling reference.
    if (cache.size() > 8192)
        cache.clear();
    cache.emplace(std::move(key), size);
    return size;
}

std::vector<std::string> TextLayout::Lines(const std::string& text, const Style& style, float wrapWidth)
{
    std::vector<std::string> lines;
    if (text.empty())
        return lines;
    const auto layout = Build(Bounded(text), style, wrapWidth);
    for (const LaidLine& line : layout->Lines)
    {
        std::u32string kept;
        // Leaves out the zero-width marks, whether Build inserted them or the text brought them,
        // so callers get only the characters meant to be read.
        for (size_t i = line.Begin; i < line.End; ++i)
            if (const char32_t c = layout->Styled.Text[i]; c != PhraseBreak && c != NoBreak)
                kept.push_back(c);
        lines.push_back(utf8::utf32to8(kept));
    }
    return lines;
}

// Drops measured sizes only. Rasters kept by Text objects are separate and go with Text::Rebuild.
void TextLayout::ClearCache()
{
    MeasureCache().clear();
}

TextLayout::Rendered TextLayout::Render(const std::string& whole, const Style& style, glm::vec2 boxSize,
                                        double scaleX, double scaleY, const Color& color, bool wrap,
                                        bool truncate)
{
    Rendered out;
    const std::string text = Bounded(whole);
    // The negated finite tests also catch a NaN scale, which passes both comparisons with zero.
    // The result then has no pixels, which Text::Draw takes as nothing to draw.
    if (text.empty() || scaleX <= 0.0 || scaleY <= 0.0 || !std::isfinite(scaleX) || !std::isfinite(scaleY))
        return out;
    const float wrapWidth = wrap ? std::max(0.0f, boxSize.x) : -1.0f;
    const auto layout = Build(text, style, wrapWidth);

    // With truncation only whole lines that fit the box are shown; they are aligned as a block.
    size_t shown = layout->Lines.size();
    double shownHeight = layout->Height;
    if (truncate)
    {
        shown = 0;
        // In a box 45 high with a pitch of 20 the lines end at 20, 40 and 60, so two are shown.
        // The tolerance keeps the last line when the box was sized from Measure's result, which
        // was rounded to float.
        while (shown < layout->Lines.size() &&
               layout->Lines[shown].Top + layout->Lines[shown].Pitch <= boxSize.y + 0.01)
            ++shown;
        if (shown == 0)
            return out;
        shownHeight = layout->Lines[shown - 1].Top + layout->Lines[shown - 1].Pitch;
    }
    const double ax = HorizontalAlignment(style.Alignment), ay = VerticalAlignment(style.Alignment);
    // Layout origin relative to the box's top-left, canvas units, y down.
    const double originX = wrap ? 0.0 : (boxSize.x - layout->Width) * ax;
    // Uses the height of the shown lines, not of the whole text: two lines of 20 centred in 45
    // start at 2.5. Without truncation a text taller than its box gives a negative origin and runs
    // over both edges when centred.
    const double originY = (boxSize.y - shownHeight) * ay;

    Ink ink;
    for (size_t i = 0; i < shown; ++i)
    {
        const LaidLine& line = layout->Lines[i];
        for (const Piece& piece : line.Pieces)
            AddInk(ink, piece, layout->Size, originX + line.X, originY + line.Top + line.Ascent);
    }
    if (truncate)
    {
        // The raster need not be larger than what the clip below lets through. Only the vertical
        // edges are trimmed, as truncation does not cut sideways.
        ink.Y0 = std::max(ink.Y0, originY);
        ink.Y1 = std::min(ink.Y1, originY + shownHeight);
    }
    if (ink.Empty())
        return out;
    // Two spare pixels each side for hinting and anti-aliasing beyond the ink extents.
    const int x0 = static_cast<int>(std::floor(ink.X0 * scaleX)) - 2,
              x1 = static_cast<int>(std::ceil(ink.X1 * scaleX)) + 2;
    const int y0 = static_cast<int>(std::floor(ink.Y0 * scaleY)) - 2,
              y1 = static_cast<int>(std::ceil(ink.Y1 * scaleY)) + 2;
    if (x1 - x0 > 16384 || y1 - y0 > 16384)
        return out; // absurd sizes would only exhaust memory
    out.Pixels = Surface(x1 - x0, y1 - y0);
    // Where the raster's corner lies relative to the box's top-left, in pixels. The caller has to
    // add it when placing the pixels: ink starting at 3.2 units with scale 2 gives 6, less the 2
    // spare pixels, so 4.
    out.OffsetX = x0;
    out.OffsetY = y0;

    cairo_t* cr = cairo_create(out.Pixels.Get());
    // The shift comes before the scale because x0 and y0 are already pixels. In the other order
    // they would be scaled as well.
    cairo_translate(cr, -x0, -y0);
    cairo_scale(cr, scaleX, scaleY);
    if (truncate)
    {
        // Cuts at the top and bottom of the shown block. The sides get 4 extra units, so nothing
        // is cut there.
        cairo_rectangle(cr, ink.X0 - 4.0, originY, ink.X1 - ink.X0 + 8.0, shownHeight);
        cairo_clip(cr);
    }
    for (size_t i = 0; i < shown; ++i)
    {
        const LaidLine& line = layout->Lines[i];
        DrawLine(cr, *layout, line, originX + line.X, originY + line.Top + line.Ascent, color, nullptr);
    }
    cairo_destroy(cr);
    out.Pixels.MarkDirty();
    return out;
}

struct TextLayout::SingleLine::Shaped
{
    Layout Laid;
    std::string Text;
    Style LineStyle;
};

namespace
{
// One line of `text`, the characters [markBegin, markEnd) in an underlined span of their own.
void LayOutSingleLine(Layout& layout, const std::string& text, const TextLayout::Style& style,
                      size_t markBegin, size_t markEnd)
{
    layout.Size = std::max(1.0f, style.Size);
    // Taken as plain characters whatever the style's rich text flag says, so tags show as typed
    // and character positions match the source string.
    layout.Styled.Text = utf8::utf8to32(text);
    // Each break becomes exactly one space, so the mark's indices stay right and the text remains
    // one line.
    for (char32_t& c : layout.Styled.Text)
        if (IsLineBreak(c))
            c = U' ';
    layout.Styled.SpanOf.assign(layout.Styled.Text.size(), 0);
    if (markBegin < markEnd)
    {
        // The mark is span 1, and being a span of its own it also gets runs of its own, so it is
        // coloured and underlined apart from the text around it. An empty or reversed range adds
        // no mark.
        layout.Styled.Spans.push_back(SpanStyle{false, false, true, false, {}});
        for (size_t i = markBegin; i < markEnd && i < layout.Styled.SpanOf.size(); ++i)
            layout.Styled.SpanOf[i] = 1;
    }
    LayOutParagraph(layout, 0, layout.Styled.Text.size(), style, -1.0f, FamilyChain(style.Family));
    // LayOutParagraph adds a line even for empty text, so front() is valid and an empty field
    // still has a height.
    const LaidLine& line = layout.Lines.front();
    layout.Width = line.Width;
    layout.Height = line.Ascent + line.Descent;
}

size_t CharacterIndex(const std::string& text, size_t byte)
{
    // Offsets past the end are clamped, which matters when Bounded has shortened the text. The
    // offset has to fall between characters: in "héllo", byte 3 is character 2, because é takes
    // two bytes.
    byte = std::min(byte, text.size());
    return static_cast<size_t>(
        utf8::distance(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(byte)));
}
} // namespace

TextLayout::SingleLine::SingleLine(const std::string& text, const Style& style, std::size_t markBegin,
                                   std::size_t markEnd)
    : m_Shaped(std::make_unique<Shaped>())
{
    // Bounded text is well-formed, and its bytes are the caller's as far as it goes.
    m_Shaped->Text = Bounded(text);
    m_Shaped->LineStyle = style;
    // The mark's offsets are converted against the stored, bounded text, so that must be assigned
    // first.
    LayOutSingleLine(m_Shaped->Laid, m_Shaped->Text, style, CharacterIndex(m_Shaped->Text, markBegin),
                     CharacterIndex(m_Shaped->Text, markEnd));
}

// Defined here because unique_ptr needs the complete Shaped type to delete it, and the type is
// complete only in this source.
TextLayout::SingleLine::~SingleLine() = default;

glm::vec2 TextLayout::SingleLine::Size() const
{
    return {static_cast<float>(m_Shaped->Laid.Width), static_cast<float>(m_Shaped->Laid.Height)};
}

double TextLayout::SingleLine::CaretX(std::size_t byte) const
{
    const size_t index = CharacterIndex(m_Shaped->Text, byte);
    if (index == 0)
        return 0.0;
    if (index >= m_Shaped->Laid.Styled.Text.size())
        return m_Shaped->Laid.Width;
    // The width of the text before the caret, shaped on its own.
    Layout before;
    // Runs a full layout of the prefix on each call without going through the measure cache, so a
    // caller needing the same caret position repeatedly does well to keep it.
    LayOutSingleLine(before, m_Shaped->Text.substr(0, std::min(byte, m_Shaped->Text.size())),
                     m_Shaped->LineStyle, 0, 0);
    return before.Width;
}

void TextLayout::SingleLine::Draw(cairo_t* cr, double x, double y, const Color& color,
                                  const Color& markColor) const
{
    const Layout& layout = m_Shaped->Laid;
    const LaidLine& line = layout.Lines.front();
    // DrawLine changes the font options, size, face and source colour, so the caller's state is
    // saved around it. Here y is the top of the line, and adding the ascent gives the baseline.
    cairo_save(cr);
    DrawLine(cr, layout, line, x, y + line.Ascent, color, &markColor);
    cairo_restore(cr);
}

void TextLayout::PrepareFonts(const std::string& families, bool cjk)
{
    const std::vector<const char*>& chain = FamilyChain(families);
    std::vector<std::size_t> files;
    const auto all = FontFiles();
    for (size_t i = 0; i < all.size(); ++i)
    {
        // Only regular files not yet loaded are asked for. Bold and italic ones are left until
        // ChooseFile first picks them.
        if (all[i].Bold || all[i].Italic || FontFaces::IsLoaded(i))
            continue;
        // The chain holds names taken from this same font list, so an exact comparison is enough.
        // Besides the first family, the cjk flag adds each family with "CJK" in its name.
        const bool first = !chain.empty() && std::strcmp(chain.front(), all[i].Family) == 0;
        if (first || (cjk && std::strstr(all[i].Family, "CJK")))
            files.push_back(i);
    }
    if (!files.empty())
        FontFaces::LoadInBackground(std::move(files));
}
} // namespace platform
