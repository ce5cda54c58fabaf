// Japanese lines break between phrases: the string tables mark phrase boundaries with zero-width
// spaces, and a line never breaks inside a phrase (unless the phrase alone is wider than the
// line), nor leaves a lone character or punctuation mark on a line of its own.

#include "platform/ui/TextLayout.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utf8.h>
#include <utility>

using platform::TextLayout;

namespace
{
const std::u32string Mark = U"\u200b";

std::u32string Unmarked(const std::u32string& text)
{
    std::u32string out;
    for (char32_t c : text)
        if (c != Mark[0])
            out.push_back(c);
    return out;
}

bool IsPunctuation(char32_t c)
{
    return std::u32string_view(U"。、，．・：；！？…ー）」』】").find(c) != std::u32string_view::npos;
}

// Checks the lines of `text` at `width`: each break falls on a phrase boundary (or inside a phrase
// too wide for a line), and no line is one character or punctuation only.
void ExpectPhraseBreaks(const std::string& key, const std::string& text, const TextLayout::Style& style,
                        float width)
{
    const std::u32string marked = utf8::utf8to32(text);
    std::vector<size_t> boundaries{0}; // offsets in the unmarked text where a phrase starts
    std::vector<std::u32string> phrases{{}};
    for (char32_t c : marked)
    {
        if (c == Mark[0] || c == U' ')
        {
            boundaries.push_back(boundaries.back() + phrases.back().size() + (c == U' ' ? 1 : 0));
            phrases.emplace_back();
        }
        else
            phrases.back().push_back(c);
    }
    const std::vector<std::string> lines = TextLayout::Lines(text, style, width);
    size_t at = 0;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::u32string line = utf8::utf8to32(lines[i]);
        SCOPED_TRACE(key + " at " + std::to_string(int(width)) + ": line " + std::to_string(i) + " \"" +
                     lines[i] + "\"");
        if (lines.size() > 1)
        {
            EXPECT_GT(line.size(), 1u) << "a lone character";
            EXPECT_FALSE(std::all_of(line.begin(), line.end(), IsPunctuation)) << "lone punctuation";
        }
        at += line.size();
        if (i + 1 == lines.size())
            break;
        const auto phrase =
            std::upper_bound(boundaries.begin(), boundaries.end(), at) - boundaries.begin() - 1;
        const bool onBoundary = boundaries[static_cast<size_t>(phrase)] == at;
        const float phraseWidth =
            TextLayout::Measure(utf8::utf32to8(phrases[static_cast<size_t>(phrase)]), style, -1.0f).x;
        EXPECT_TRUE(onBoundary || phraseWidth > width) << "broken inside a phrase";
    }
    EXPECT_EQ(at, Unmarked(marked).size()) << key << ": every character is on a line";
}
} // namespace

TEST(PhraseBreak, MarkedTextBreaksOnlyBetweenPhrasesAndLabelsStayWhole)
{
    TextLayout::Style style;
    style.Size = 24.0f;
    // The words that split before: ダウ/ンロード, あと/で, 吹き出/し, 保存し/て.
    const std::string sentence =
        "写真画面で\u200bキャラクターや\u200b小物、\u200b吹き出しを\u200b配置できます。"
        "\u200bあとで\u200bダウンロードして\u200b保存して\u200bください。";
    for (float width : {120.0f, 150.0f, 200.0f, 260.0f, 330.0f})
        ExpectPhraseBreaks("sentence", sentence, style, width);
    // An unmarked label is one phrase: it breaks only when it has to.
    EXPECT_EQ(TextLayout::Lines("ダウンロード", style, 150.0f).size(), 1u);
    EXPECT_EQ(TextLayout::Lines("あとで", style, 80.0f).size(), 1u);
    // Text in other scripts keeps breaking at its spaces.
    EXPECT_EQ(TextLayout::Lines("Download later", style, 120.0f),
              (std::vector<std::string>{"Download ", "later"}));
}

TEST(PhraseBreak, EveryJapaneseStringBreaksBetweenPhrasesAtTheSizesItIsShown)
{
    std::ifstream in(std::string(PAPERDOLL_SOURCE_DIR) + "/content/strings/UI.ja.json");
    ASSERT_TRUE(in);
    const nlohmann::json table = nlohmann::json::parse(in);
    TextLayout::Style style;
    // Dialog lines (18–30 units) in panels 330–400 wide, buttons and tool tips down to ~150.
    for (float size : {18.0f, 24.0f, 30.0f})
        for (float width : {150.0f, 220.0f, 330.0f, 400.0f})
        {
            style.Size = size;
            for (const auto& [key, value] : table.items())
            {
                if (key == "ShareText") // goes with a shared picture, never on screen
                    continue;
                // Shown with their arguments filled in.
                std::string text = value.get<std::string>();
                for (const auto& [name, sample] :
                     {std::pair{"{COUNT}", "8"}, {"{DOWNLOAD_SIZE_FORMAT}", "7.4 MB"}})
                    if (const size_t at = text.find(name); at != std::string::npos)
                        text.replace(at, std::string_view(name).size(), sample);
                ExpectPhraseBreaks(key + " size " + std::to_string(int(size)), text, style, width);
            }
        }
}
