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
constexpr FontFile Files[] = {
    {"Noto Sans", false, false, "NotoSans-Regular.ttf"},
    {"Noto Sans", true, false, "NotoSans-Bold.ttf"},
    {"Noto Sans", false, true, "NotoSans-Italic.ttf"},
    {"Noto Sans", true, true, "NotoSans-BoldItalic.ttf"},
    // Collections: the Japanese face is the first in each.
    {"Noto Sans CJK JP", false, false, "NotoSansCJK-Regular.ttc"},
    {"Noto Sans CJK JP", true, false, "NotoSansCJK-Bold.ttc"},
    {"Noto Color Emoji", false, false, "NotoColorEmoji.ttf"},
};
constexpr const char* Fallback[] = {"Noto Sans", "Noto Sans CJK JP", "Noto Color Emoji"};

// A folder holding the files under their own names.
class FolderFontSource final : public FontSource
{
public:
    explicit FolderFontSource(std::filesystem::path folder) : m_Folder(std::move(folder)) {}
    std::optional<FontLocation> Locate(const FontFile& file) override
    {
        std::error_code error;
        const std::filesystem::path path = m_Folder / file.FileName;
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
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        std::optional<FontLocation> found;
        FcChar8* path = nullptr;
        int index = 0;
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
