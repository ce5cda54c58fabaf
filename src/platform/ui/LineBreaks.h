#pragma once
// Where a line of text may break: the part of Unicode's line breaking rules the app's languages
// need. Lines break after spaces and zero-width spaces, after hyphens between letters, and on
// either side of ideographs, kana, Hangul syllables and pictographs; never before closing
// punctuation, small kana, the long vowel mark, marks, joiners or variation selectors, never after
// opening punctuation, a no-break space or a joiner, and nowhere else inside a word or number.
// Forced breaks (line and paragraph separators) are the caller's: it lays out paragraphs apart.
// A pure function: safe from any thread.

#include <string_view>
#include <vector>

namespace platform
{
// One flag per character: whether a line may break after it. The last character's flag is false.
std::vector<bool> LineBreakOpportunities(std::u32string_view text);
} // namespace platform
