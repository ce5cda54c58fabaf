#include "platform/ui/LineBreaks.h"

#include <hb.h>

namespace platform
{
namespace
{
enum class Kind
{
    Letter,    // letters, digits and everything not named below: no break inside a run of them
    Space,     // a break may follow, never precede
    ZeroWidth, // a break may follow
    Ideograph, // a break may come before or after
    Closing,   // never starts a line
    Opening,   // never ends a line
    Glue,      // never breaks on either side
    Attached,  // marks, joiners, selectors: never starts a line, sees through to the character before
    Hyphen,    // a break may follow between letters
};

bool In(char32_t c, std::u32string_view set)
{
    return set.find(c) != std::u32string_view::npos;
}

bool IsMark(char32_t c)
{
    const hb_unicode_general_category_t category =
        hb_unicode_general_category(hb_unicode_funcs_get_default(), static_cast<hb_codepoint_t>(c));
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

Kind KindOf(char32_t c)
{
    if (c == U' ' || c == U'\t' || c == 0x3000 || (c >= 0x2000 && c <= 0x200A && c != 0x2007) || c == 0x205F)
        return Kind::Space;
    if (c == 0x200B)
        return Kind::ZeroWidth;
    if (c == 0x2060 || c == 0xFEFF || c == 0x00A0 || c == 0x202F || c == 0x2007)
        return Kind::Glue;
    if (c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) ||
        (c >= 0xE0020 && c <= 0xE007F) || (c >= 0x1F3FB && c <= 0x1F3FF) || IsMark(c))
        return Kind::Attached;
    if (In(c, U")]}»’”、。，．：；！？!?,.:;%"
              U"‰…‥〕〉》」』】〙〗〟）］｝｣ゝゞヽヾーぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲ"
              U"ㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ・゠〜～"))
        return Kind::Closing;
    if (In(c, U"([{«‘“〔〈《「『【〘〖〝（［｛｢"))
        return Kind::Opening;
    if (c == U'-' || c == 0x2010)
        return Kind::Hyphen;
    if ((c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
        (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x3FFFD))
        return Kind::Ideograph;
    return Kind::Letter;
}
} // namespace

std::vector<bool> LineBreakOpportunities(std::u32string_view text)
{
    std::vector<bool> after(text.size(), false);
    if (text.size() < 2)
        return after;
    std::vector<Kind> kinds(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        kinds[i] = KindOf(text[i]);
    // What attached characters attach to: the kind of the character before them.
    Kind base = kinds[0] == Kind::Attached ? Kind::Letter : kinds[0];
    for (size_t i = 0; i + 1 < text.size(); ++i)
    {
        if (kinds[i] != Kind::Attached)
            base = kinds[i];
        const Kind next = kinds[i + 1];
        // A joiner binds the characters on both sides.
        const bool joiner = text[i] == 0x200D;
        if (joiner || next == Kind::Attached || next == Kind::Glue || next == Kind::Space ||
            next == Kind::Closing || base == Kind::Glue || base == Kind::Opening)
            continue;
        switch (base)
        {
        case Kind::Space:
        case Kind::ZeroWidth:
        case Kind::Ideograph:
            after[i] = true;
            break;
        case Kind::Closing:
            // "。次" breaks, "3.5" and "(a)b" do not.
            after[i] = text[i] >= 0x3000 || next == Kind::Ideograph || next == Kind::Opening;
            break;
        case Kind::Hyphen:
            // "well-known" may break after the hyphen; "-5" and "a - b" keep theirs.
            after[i] = i > 0 && kinds[i - 1] == Kind::Letter && next == Kind::Letter;
            break;
        case Kind::Letter:
            after[i] = next == Kind::Ideograph || (next == Kind::Opening && text[i + 1] >= 0x3000);
            break;
        default:
            break;
        }
    }
    return after;
}
} // namespace platform
