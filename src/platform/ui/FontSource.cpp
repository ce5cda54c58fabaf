/*
 * Lists the font files the app may load and finds where each one is on this system. A caller takes
 * an entry from FontFiles(), asks MayHave whether it is worth trying for a character, and passes
 * it to Locate on DefaultFontSource(), which looks in a folder or asks fontconfig. The source is
 * picked once, on first use, and either kind answers with nothing when the file is absent.
 */
#include "platform/ui/FontSource.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

namespace platform
{
namespace
{
constexpr std::pair<char32_t, char32_t> ArabicRanges[] = {
    {0x0600, 0x06FF}, {0x0750, 0x077F}, {0x08A0, 0x08FF}, {0xFB50, 0xFDFF}, {0xFE70, 0xFEFF}};
// Punctuation, symbols and shapes, CJK and Hangul, compatibility and fullwidth forms.
constexpr std::pair<char32_t, char32_t> CjkRanges[] = {
    {0x2000, 0x2BFF}, {0x2E80, 0x9FFF}, {0xAC00, 0xD7AF},   {0xF900, 0xFAFF},
    {0xFE10, 0xFE6F}, {0xFF00, 0xFFEF}, {0x1F100, 0x1F2FF}, {0x20000, 0x3FFFF}};
// Starts at FB1D because the code points before it in that block are Latin and Armenian ligatures.
constexpr std::pair<char32_t, char32_t> HebrewRanges[] = {{0x0590, 0x05FF}, {0xFB1D, 0xFB4F}};

// FontFaces::Get takes an index into this list, so the order is part of the interface. Entries
// without ranges pass MayHave for any character.
constexpr FontFile Files[] = {
    {"Noto Sans", false, false, "NotoSans-Regular.ttf"},
    {"Noto Sans", true, false, "NotoSans-Bold.ttf"},
    {"Noto Sans", false, true, "NotoSans-Italic.ttf"},
    {"Noto Sans", true, true, "NotoSans-BoldItalic.ttf"},
    // Collections: the Japanese face is the first in each.
    {"Noto Sans CJK JP", false, false, "NotoSansCJK-Regular.ttc", CjkRanges},
    {"Noto Sans CJK JP", true, false, "NotoSansCJK-Bold.ttc", CjkRanges},
    {"Noto Sans Arabic", false, false, "NotoSansArabic-Regular.ttf", ArabicRanges},
    {"Noto Sans Hebrew", false, false, "NotoSansHebrew-Regular.ttf", HebrewRanges},
    {"Noto Color Emoji", false, false, "NotoColorEmoji.ttf"},
};
// Order matters where ranges overlap: U+2603 lies in CjkRanges, so the CJK face comes before the
// emoji one, while U+1F600 lies outside them and skips it.
constexpr const char* Fallback[] = {"Noto Sans", "Noto Sans CJK JP", "Noto Sans Arabic", "Noto Sans Hebrew",
                                    "Noto Color Emoji"};

// A folder holding the files under their own names.
class FolderFontSource final : public FontSource
{
public:
    explicit FolderFontSource(std::filesystem::path folder) : m_Folder(std::move(folder)) {}
    std::optional<FontLocation> Locate(const FontFile& file) override
    {
        std::error_code error;
        const std::filesystem::path path = m_Folder / file.FileName;
        // The error_code overload reports an unreadable path as false instead of throwing.
        if (!std::filesystem::is_regular_file(path, error))
            return std::nullopt;
        return FontLocation{path.string(), 0};
    }

private:
    std::filesystem::path m_Folder;
};

#ifndef __EMSCRIPTEN__
// Asks fontconfig for the family in the file's weight and slant, and takes the answer only when it
// is that file: a match always returns some font, and a stand-in would draw the wrong glyphs.
class FontconfigSource final : public FontSource
{
public:
    std::optional<FontLocation> Locate(const FontFile& file) override
    {
        std::lock_guard lock(m_Mutex);
        if (!FcInit())
            return std::nullopt;
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(file.Family));
        FcPatternAddInteger(pattern, FC_WEIGHT, file.Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, file.Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        // Both substitutions must run before FcFontMatch, which expects a completed pattern.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        std::optional<FontLocation> found;
        FcChar8* path = nullptr;
        int index = 0;
        // Only the file name is compared, so the folder may differ between systems. The path
        // belongs to the match and is copied into the result before the match is destroyed.
        if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
            std::filesystem::path(reinterpret_cast<const char*>(path)).filename() == file.FileName)
        {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            found = FontLocation{reinterpret_cast<const char*>(path), index};
        }
        if (match)
            FcPatternDestroy(match);
        return found;
    }

private:
    std::mutex m_Mutex;
};
#endif
} // namespace

bool FontFile::MayHave(char32_t c) const
{
    if (Ranges.empty())
        return true;
    for (const auto& [first, last] : Ranges)
        if (c >= first && c <= last)
            return true;
    return false;
}

std::span<const FontFile> FontFiles()
{
    return Files;
}

std::span<const char* const> FallbackFamilies()
{
    return Fallback;
}

FontSource& DefaultFontSource()
{
    // Never deleted, so a worker still running at exit can use it. The environment is read on the
    // first call only, and an empty value counts as unset.
    static FontSource* source = []() -> FontSource*
    {
        if (const char* folder = std::getenv("PAPERDOLL_FONT_DIR"); folder && *folder)
            return new FolderFontSource(folder);
#ifdef __EMSCRIPTEN__
        // The page puts the files it serves here before the app starts.
        return new FolderFontSource("/fonts");
#else
        return new FontconfigSource();
#endif
    }();
    return *source;
}
} // namespace platform
