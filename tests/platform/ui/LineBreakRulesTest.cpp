#include "platform/ui/LineBreakRules.h"

#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace
{
// The breaks as a string under the text: '|' where a line may break after that character.
std::string Marks(std::u32string_view text)
{
    std::string marks;
    for (const char b : platform::RuleLineBreaks(text))
        marks += b ? '|' : '.';
    return marks;
}

TEST(LineBreakRules, BreaksWhereTheAppsTextMayWrapAndNowhereElse)
{
    struct Case
    {
        std::u32string Text;
        std::string Breaks;
    };
    const Case cases[] = {
        {U"ab cd", "..|.."},           // after the space, not before it
        {U"a  b", "..|."},             // a run of spaces breaks after its last
        {U"well-known", "....|....."}, // after a hyphen inside a word
        {U"a -b", ".|.."},             // a hyphen after a space starts a word
        {U"a\u200Bb", ".|."},          // a phrase mark
        {U"あい\u2060う", "|..."},     // a word joiner glues its two sides only
        {U"はい。いいえ", "|.|||."},   // between kana, never before the full stop
        {U"「はい」と", ".|.|."},      // not after an opening mark, not before a closing one
        {U"OK！", "..."},              // nothing before a closing mark
        {U"A漢", "|."},                // Latin next to a kanji
        {U"", ""},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Marks(cases[i].Text), cases[i].Breaks) << "case " << i;
}
} // namespace
