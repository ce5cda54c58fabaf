#pragma once
// The content build: reads the content folder, refuses broken content with messages that name the file
// and the field, and writes the built-in resources and the content root (catalogue, catalogue hash and
// bundles). The same inputs always give the same bytes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace contentbuild
{
struct BuildOptions
{
    std::filesystem::path ContentDir;     // the sources (content/)
    std::filesystem::path ResourcesDir;   // built-in resources, beside the executable
    std::filesystem::path ContentRootDir; // catalog_1.json, catalog_1.hash, bundles/
    // Written into "Depot Data" where its contentRoot is null; empty means the file:// URL of
    // ContentRootDir, the offline default.
    std::string ContentRootUrl;
    unsigned Jobs = 0; // sprite rasterising threads; 0 picks from the machine
    // When set, a PNG of the default character and every decoration, for a person to look at.
    std::filesystem::path ContactSheet{};
    // When set, the same pictures one file per section (Outfits.png, then one per category), small
    // enough to keep beside the sources.
    std::filesystem::path ReviewDir{};
    // The newest release to publish; 0 takes APPDATA's Version. Every release from 1 up to it is
    // published into the one content root: release N holds the decorations whose ReleaseVersion is at
    // most N, the top-level catalogue is the newest one and releases/<N>/ keeps each one's own.
    int Release = 0;
};

// What one release of the content root holds, and what it adds to the one before it (what a client
// that has the previous release cached downloads).
struct ReleaseFigures
{
    int Release = 0;
    std::size_t Decorations = 0;
    std::size_t Bundles = 0;
    std::uint64_t BundleBytes = 0;
    std::size_t NewDecorations = 0;
    std::size_t NewBundles = 0; // bundles the previous release does not have
    std::uint64_t NewBundleBytes = 0;
};

struct BuildReport
{
    std::vector<std::string> Errors; // empty when the build succeeded
    std::size_t Assets = 0;          // in the newest release
    std::size_t Resources = 0;       // built in
    std::size_t Bundles = 0;         // the newest release's
    std::uint64_t BundleBytes = 0;
    std::vector<ReleaseFigures> Releases;
    std::vector<std::string> Notes; // what the outside parts became: their keys, GUIDs, sprites // oldest
                                    // first; the last one is the top-level catalogue

    bool Ok() const { return Errors.empty(); }
};

// Nothing is written unless the whole content is valid.
BuildReport BuildContent(const BuildOptions& options);

// "file://" plus the absolute path, percent-encoded where a URL needs it.
std::string FileUrl(const std::filesystem::path& path);
} // namespace contentbuild
