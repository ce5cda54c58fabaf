#pragma once
// Line-break opportunities by a few rules, for a build without libunibreak (the page's: the mirror
// carries no source for it). They cover what the app's text needs: a line may break after a space
// or a phrase mark (zero-width space), after a hyphen inside a word, and between Japanese
// characters, but never next to a word joiner, before a closing mark or after an opening one.

#include <string_view>
#include <vector>

namespace platform
{
// One entry per character: 1 where a line may break after it, else 0. The last entry is 0 (the
// end of the text is no break to choose).
std::vector<char> RuleLineBreaks(std::u32string_view text);
} // namespace platform
