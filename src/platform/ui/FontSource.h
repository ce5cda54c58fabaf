#pragma once
// Where the font files text is drawn with come from. Every file the app may load is in one list
// (FontFiles), so what a package or a web page must carry is written down once. On the desktop the
// files are found through fontconfig; in the browser they come with the page, in one folder.
// Any thread: the lists are constant, the build's source is made once, and Locate may be called
// from any thread (fontconfig is asked under a lock).

#include <optional>
#include <span>
#include <string>
#include <utility>

namespace platform
{
struct FontFile
{
    const char* Family;
    bool Bold;
    bool Italic;
    // The file's own name: what the page serves, and how a fontconfig match is checked.
    const char* FileName;
    // The characters the face is tried for when its family is not the style's first; empty: any.
    // A script's face is opened only for its own script, never while looking for another's.
    std::span<const std::pair<char32_t, char32_t>> Ranges = {};
    bool MayHave(char32_t c) const;
};

// Latin, Greek and Cyrillic in Noto Sans, Japanese in Noto Sans CJK JP, Arabic and Hebrew in their
// Noto Sans faces, emoji in Noto Color Emoji.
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
