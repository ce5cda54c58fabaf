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
};

struct BuildReport
{
    std::vector<std::string> Errors; // empty when the build succeeded
    std::size_t Assets = 0;          // in the content root
    std::size_t Resources = 0;       // built in
    std::size_t Bundles = 0;
    std::uint64_t BundleBytes = 0;

    bool Ok() const { return Errors.empty(); }
};

// Nothing is written unless the whole content is valid.
BuildReport BuildContent(const BuildOptions& options);

// "file://" plus the absolute path, percent-encoded where a URL needs it.
std::string FileUrl(const std::filesystem::path& path);
} // namespace contentbuild
