// libFuzzer target for the text layer, which lays out whatever a file or a user gives it: names,
// bubble texts, strings from content. The first byte picks the style (rich text or not, weight,
// alignment, wrap and truncation), the rest is the text. Every input must lay out within the
// bounds, and its lines must hold no more than was given.
//
// Long run (fuzz preset):
//   cmake --preset fuzz && cmake --build --preset fuzz --target fuzz_text_layout
//   mkdir -p build/fuzz/corpus-text
//   build/fuzz/tests/fuzz/fuzz_text_layout build/fuzz/corpus-text tests/fuzz/corpus/text \
//       -max_total_time=3600 -max_len=8192 -jobs=4

#include "platform/ui/TextLayout.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    using platform::TextLayout;
    const std::uint8_t choice = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    TextLayout::Style style;
    style.RichText = choice & 1;
    style.Weight = static_cast<TextLayout::FontStyle>((choice >> 1) & 3);
    style.Alignment = static_cast<platform::BoxAlignment>((choice >> 3) % 9);
    style.Size = (choice & 0x80) ? 7.0f : 19.0f;
    const bool wrap = choice & 0x20, truncate = choice & 0x40;
    const float width = wrap ? 1.0f + static_cast<float>(choice % 61) * 4.0f : -1.0f;

    const glm::vec2 size2 = TextLayout::Measure(text, style, width);
    if (!(size2.x >= 0.0f) || !(size2.y >= 0.0f))
        std::abort();
    const std::vector<std::string> lines = TextLayout::Lines(text, style, width);
    if (lines.size() > TextLayout::MaxLines)
        std::abort();
    std::size_t bytes = 0;
    for (const std::string& line : lines)
        bytes += line.size();
    if (!style.RichText && bytes > TextLayout::Bounded(text).size())
        std::abort();
    const TextLayout::Rendered drawn = TextLayout::Render(text, style, {wrap ? width : 200.0f, 60.0f}, 1.5,
                                                          1.5, {0, 0, 0, 1}, wrap, truncate);
    (void)drawn;
    const TextLayout::SingleLine line(text, style, 1, text.size() / 2);
    if (line.CaretX(text.size()) < 0.0)
        std::abort();
    return 0;
}
