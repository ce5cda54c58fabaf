/*
 * Decides for each character whether a line may break after it, looking only at the character, its
 * successor and, for a hyphen, its predecessor.
 */
#include "platform/ui/LineBreakRules.h"

namespace platform
{
namespace
{
constexpr char32_t PhraseBreak = 0x200B; // zero-width space
constexpr char32_t NoBreak = 0x2060;     // word joiner

bool IsSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\n' || c == 0x3000;
}

bool IsCjk(char32_t c)
{
    return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

bool ClosesPhrase(char32_t c)
{
    return std::u32string_view(U"。、，．・：；！？…‥ー）」』】〉》)]}").find(c) != std::u32string_view::npos;
}

bool OpensPhrase(char32_t c)
{
    return std::u32string_view(U"（「『【〈《([{").find(c) != std::u32string_view::npos;
}
} // namespace

std::vector<char> RuleLineBreaks(std::u32string_view text)
{
    std::vector<char> breaks(text.size(), 0);
    // Writing the bound as `i + 1 < size` keeps empty text from wrapping around, and leaves the
    // last entry 0.
    for (size_t i = 0; i + 1 < text.size(); ++i)
    {
        const char32_t c = text[i], next = text[i + 1];
        bool allowed = false;
        // Prohibitions are tested first, so they win over the permissions below. In a run of
        // spaces only the last one allows a break, as the others have a space next.
        if (c == NoBreak || next == NoBreak || IsSpace(next) || ClosesPhrase(next))
            allowed = false;
        else if (c == PhraseBreak || IsSpace(c))
            allowed = true;
        else if (c == U'-')
            allowed = i > 0 && !IsSpace(text[i - 1]) && text[i - 1] != U'-';
        else
            allowed = (IsCjk(c) || IsCjk(next)) && !OpensPhrase(c);
        breaks[i] = allowed ? 1 : 0;
    }
    return breaks;
}
} // namespace platform
