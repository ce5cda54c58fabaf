#pragma once
// Where the font files text is drawn with come from. Every file the app may load is in one list
// (FontFiles), so what a package or a web page must carry is written down once. On the desktop the
// files are found through fontconfig; in the browser they come with the page, in one folder.

#include <optional>
#include <span>
#include <string>

namespace platform
{
struct FontFile
{
    const char* Family;
    bool Bold;
    bool Italic;
    // The file's own name: what the page serves, and how a fontconfig match is checked.
    const char* FileName;
};

// Latin in Noto Sans, Japanese in Noto Sans CJK JP, emoji in Noto Color Emoji.
std::span<const FontFile> FontFiles();

// The family a character no named family has is looked for in, in this order.
std::span<const char* const> FallbackFamilies();

struct FontLocation
{
    std::string Path;
    int Index = 0; // the face within a collection (.ttc)
};

class FontSource
{
public:
    virtual ~FontSource() = default;
    // Where `file` is on this system, or nothing when it is not installed. May be called from any
    // thread.
    virtual std::optional<FontLocation> Locate(const FontFile& file) = 0;
};

// The source of this build: fontconfig on the desktop, the page's font folder in the browser
// (PAPERDOLL_FONT_DIR overrides the folder on both, for tests and packages that carry their own).
FontSource& DefaultFontSource();
} // namespace platform
