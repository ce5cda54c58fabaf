// Whatever text a layout is handed, it lays out a bounded amount of it, so one label or bubble can
// never stall a frame.

#include "platform/ui/TextLayout.h"

#include "platform/ui/FontFaces.h"
#include "platform/ui/LineBreaks.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utf8.h>

namespace
{
using platform::TextLayout;

std::string Repeat(const std::string& part, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += part;
    return out;
}

TEST(TextLayout, BoundsCharactersLinesAndMarks)
{
    const std::string acute = "\xCC\x81";
    const struct
    {
        const char* name;
        std::string text;
        std::string kept;
    } cases[] = {
        {"ordinary text is kept", "Save to slot 3?\nこんにちは", "Save to slot 3?\nこんにちは"},
        {"characters", Repeat("あ", 100000), Repeat("あ", TextLayout::MaxCharacters)},
        {"newlines", Repeat("a\n", 100000), Repeat("a\n", TextLayout::MaxLines - 1) + "a"},
        {"other line breaks count too", Repeat("a\r", 100) + Repeat("b\xE2\x80\xA8", 100),
         Repeat("a\r", TextLayout::MaxLines - 1) + "a"},
        {"marks on one letter", "e" + Repeat(acute, 500) + "f",
         "e" + Repeat(acute, TextLayout::MaxMarksPerCharacter) + "f"},
        {"marks are counted per letter", Repeat("e" + Repeat(acute, 40), 3),
         Repeat("e" + Repeat(acute, TextLayout::MaxMarksPerCharacter), 3)},
        {"malformed bytes become U+FFFD",
         "a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"a long input is cut at a character", "a" + Repeat(acute, 100000), "a" + Repeat(acute, 30)},
    };
    for (const auto& c : cases)
    {
        const std::string bounded = TextLayout::Bounded(c.text);
        EXPECT_EQ(bounded, c.kept) << c.name;
        EXPECT_LE(utf8::distance(bounded.begin(), bounded.end()), TextLayout::MaxCharacters) << c.name;
    }
}

// Wrapping makes lines of its own: a text narrower than one letter per line still ends at the bound.
TEST(TextLayout, NoLayoutHoldsMoreThanTheLineBound)
{
    const TextLayout::Style style;
    const float line = TextLayout::Measure("W", style, -1.0f).y;
    ASSERT_GT(line, 0.0f);
    const float most = line * static_cast<float>(TextLayout::MaxLines) * 1.05f;
    EXPECT_LE(TextLayout::Measure(Repeat("W\n", 100000), style, -1.0f).y, most) << "hard line breaks";
    EXPECT_LE(TextLayout::Measure(Repeat("W", 100000), style, 1.0f).y, most) << "wrapped, a letter a line";
    EXPECT_GT(TextLayout::Measure(Repeat("W", 100000), style, 1.0f).y, line * 10.0f) << "it still wraps";

    const TextLayout::Rendered drawn =
        TextLayout::Render(Repeat("W\n", 100000), style, {40.0f, 1e6f}, 1.0, 1.0, {0, 0, 0, 1}, true, true);
    EXPECT_LE(static_cast<float>(drawn.Pixels.Height()), most + 4.0f);
}
} // namespace

namespace
{
// Markup shows its text without the tags; anything not valid is shown as it was written.
TEST(TextLayout, MarkupIsShownWithoutItsTagsAndInvalidMarkupAsWritten)
{
    TextLayout::Style style;
    style.RichText = true;
    const struct
    {
        const char* markup;
        const char* shown;
    } cases[] = {
        {"<b>Save</b> &amp; <i>go</i>", "Save & go"},
        {"<span foreground=\"#1a55c0\" weight='bold'>blue</span>", "blue"},
        {"&lt;3 &#x41;&#66;", "<3 AB"},
        {"<b>unclosed", "<b>unclosed"},
        {"<b>crossed</i>", "<b>crossed</i>"},
        {"<blink>x</blink>", "<blink>x</blink>"},
        {"<span size=\"9\">x</span>", "<span size=\"9\">x</span>"},
        {"<span foreground=\"nocolour\">x</span>", "<span foreground=\"nocolour\">x</span>"},
        {"fish & chips", "fish & chips"},
        {"&#0; &#xD800;", "&#0; &#xD800;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextLayout::Lines(c.markup, style, -1.0f), std::vector<std::string>{c.shown}) << c.markup;
    style.RichText = false;
    EXPECT_EQ(TextLayout::Lines("<b>x</b>", style, -1.0f), std::vector<std::string>{"<b>x</b>"});
}

// Lines break at spaces, which hang at the line's end; a word wider than the line breaks between
// its letters, and every character is still on some line.
TEST(TextLayout, WrapsAtSpacesAndBreaksWordsWiderThanTheLine)
{
    TextLayout::Style style;
    style.Size = 16.0f;
    const float word = TextLayout::Measure("Download", style, -1.0f).x;
    EXPECT_EQ(TextLayout::Lines("Download later", style, word + 1.0f),
              (std::vector<std::string>{"Download ", "later"}));
    EXPECT_EQ(TextLayout::Lines("a\n\nb\r\nc", style, -1.0f), (std::vector<std::string>{"a", "", "b", "c"}));
    // Spacing scales the step from line to line; the last line keeps its own height.
    const float line = TextLayout::Measure("a", style, -1.0f).y;
    TextLayout::Style spaced = style;
    spaced.LineSpacing = 1.5f;
    EXPECT_FLOAT_EQ(TextLayout::Measure("a", spaced, -1.0f).y, line);
    EXPECT_NEAR(TextLayout::Measure("a\nb\nc", spaced, -1.0f).y, line * 4.0f, 0.01f);

    const std::string longWord = "Supercalifragilistic";
    const std::vector<std::string> pieces = TextLayout::Lines(longWord, style, word / 3.0f);
    EXPECT_GT(pieces.size(), 2u);
    std::string joined;
    for (const std::string& piece : pieces)
    {
        // Shaped alone a piece loses the kerning with the letter after it: a fraction of a unit.
        EXPECT_LE(TextLayout::Measure(piece, style, -1.0f).x, word / 3.0f + 0.5f) << piece;
        joined += piece;
    }
    EXPECT_EQ(joined, longWord);
    // A combining accent stays with its letter.
    for (const std::string& piece : TextLayout::Lines("e\xCC\x81"
                                                      "e\xCC\x81"
                                                      "e\xCC\x81",
                                                      style, 1.0f))
        EXPECT_EQ(piece, "e\xCC\x81");
}

// Latin text never opens the Japanese collection; the first Japanese character does. Warming on
// the worker opens what it is asked for before the frame thread needs it.
TEST(TextLayout, FontsOpenOnlyWhenTheirTextAppears)
{
    std::size_t cjk = 0, sans = 0;
    const auto files = platform::FontFiles();
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        if (std::string(files[i].Family) == "Noto Sans CJK JP" && !files[i].Bold)
            cjk = i;
        if (std::string(files[i].Family) == "Noto Sans" && !files[i].Bold && !files[i].Italic)
            sans = i;
    }
    if (platform::FontFaces::IsLoaded(cjk))
        GTEST_SKIP() << "an earlier test in this process opened the Japanese font";
    TextLayout::PrepareFonts(TextLayout::Style{}.Family, false);
    TextLayout::WaitForBackground();
    EXPECT_TRUE(platform::FontFaces::IsLoaded(sans));
    EXPECT_FALSE(platform::FontFaces::IsLoaded(cjk));

    const TextLayout::Style style;
    TextLayout::Render("Save to slot 3? Yes, 100%.", style, {200, 40}, 2.0, 2.0, {0, 0, 0, 1}, true, false);
    EXPECT_FALSE(platform::FontFaces::IsLoaded(cjk)) << "Latin text opened the Japanese font";
    const float latin = TextLayout::Measure("ab", style, -1.0f).y;
    const float japanese = TextLayout::Measure("あ", style, -1.0f).y;
    EXPECT_TRUE(platform::FontFaces::IsLoaded(cjk));
    EXPECT_GT(japanese, latin) << "the Japanese face's taller lines";
}
} // namespace

namespace
{
// '|' marks where a line may break in the text with the bars removed.
TEST(LineBreaks, BreakAfterSpacesAndAroundIdeographsButNotInsideWordsOrBeforeClosingMarks)
{
    const char* cases[] = {
        "Download |later", "3.5 |kg",        "well-|known",   "a |- |b",    "(a)b |c",
        "f(x) |= |y",      "Hello, |world!", "あ|い|う",      "で|す。|次", "ちょっ|と",
        "キャ|ラ|ク|ター", "「ね」|と",      "漢|字|abc |漢", "e\u0301|漢", "1\u00a02",
        "a\u2060b",        "x\u200b|y",      "👍🏽|😀", "👩\u200d👧",   "(「あ」)",
    };
    for (const char* marked : cases)
    {
        std::u32string text;
        std::vector<bool> expected;
        for (const char32_t c : utf8::utf8to32(std::string(marked)))
        {
            if (c == U'|')
                expected.back() = true;
            else
            {
                text.push_back(c);
                expected.push_back(false);
            }
        }
        EXPECT_EQ(platform::LineBreakOpportunities(text), expected) << marked;
    }
}
} // namespace

namespace
{
// The keyboard's field: the caret moves along the text, ends at its width, and an offset inside a
// character (a byte count from outside) stands at that character's start.
TEST(TextLayout, SingleLineCaretFollowsTheText)
{
    TextLayout::Style style;
    style.Size = 22.0f;
    const std::string text = "aあ😀b"; // 1 + 3 + 4 + 1 bytes
    const TextLayout::SingleLine line(text, style, 1, 4);
    EXPECT_EQ(line.CaretX(0), 0.0);
    double previous = 0.0;
    for (const std::size_t at : {1u, 4u, 8u})
    {
        EXPECT_GT(line.CaretX(at), previous) << at;
        previous = line.CaretX(at);
    }
    EXPECT_NEAR(line.CaretX(text.size()), line.Size().x, 1e-3);
    EXPECT_NEAR(line.CaretX(1000), line.Size().x, 1e-3);
    EXPECT_DOUBLE_EQ(line.CaretX(2), line.CaretX(1)) << "inside あ";
    EXPECT_DOUBLE_EQ(line.CaretX(7), line.CaretX(4)) << "inside the emoji";
    const TextLayout::SingleLine cut(text, style, 2, 6); // a mark that starts and ends inside characters
    EXPECT_GT(cut.Size().x, 0.0f);
}
} // namespace

namespace
{
// Texts warmed on the worker while the frame thread draws the same ones come out the same as
// drawn alone: the worker shares the fonts and caches, never the pixels.
TEST(TextLayout, WarmingOnTheWorkerLeavesWhatTheFrameThreadDrawsAsItWas)
{
    std::vector<TextLayout::WarmText> texts;
    const char* contents[] = {"Save", "保存する", "Load 😀", "<b>Rich</b> text", "a long label that wraps"};
    for (int i = 0; i < 40; ++i)
    {
        TextLayout::WarmText warm;
        warm.Text = std::string(contents[i % 5]) + " " + std::to_string(i);
        warm.TextStyle.Size = 10.0f + static_cast<float>(i % 7);
        warm.TextStyle.RichText = i % 5 == 3;
        warm.Box = {80.0f, 60.0f};
        warm.ScaleX = warm.ScaleY = 1.0 + (i % 3) * 0.5;
        warm.Wrap = i % 2 == 0;
        texts.push_back(warm);
    }
    const auto draw = [](const TextLayout::WarmText& t)
    {
        return TextLayout::Render(t.Text, t.TextStyle, t.Box, t.ScaleX, t.ScaleY, {0, 0, 0, 1}, t.Wrap,
                                  t.Truncate);
    };
    TextLayout::WarmInBackground(texts);
    std::vector<TextLayout::Rendered> during;
    for (const auto& t : texts)
        during.push_back(draw(t));
    TextLayout::WaitForBackground();
    for (size_t i = 0; i < texts.size(); ++i)
    {
        const TextLayout::Rendered after = draw(texts[i]);
        ASSERT_EQ(after.Pixels.Width(), during[i].Pixels.Width()) << texts[i].Text;
        ASSERT_EQ(after.Pixels.Height(), during[i].Pixels.Height()) << texts[i].Text;
        EXPECT_EQ(after.OffsetX, during[i].OffsetX);
        const auto bytes =
            static_cast<size_t>(after.Pixels.Stride()) * static_cast<size_t>(after.Pixels.Height());
        EXPECT_EQ(std::memcmp(after.Pixels.Data(), during[i].Pixels.Data(), bytes), 0) << texts[i].Text;
    }
}
} // namespace
