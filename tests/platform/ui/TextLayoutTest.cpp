// Whatever text a layout is handed, it lays out a bounded amount of it, so one label or bubble can
// never stall a frame.

#include "platform/ui/TextLayout.h"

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
