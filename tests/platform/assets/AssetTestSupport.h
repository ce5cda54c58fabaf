#pragma once
// Fixtures for the asset service tests: a scratch folder per test, the content the build made, and
// small hand-made content roots (zip bundles, catalogue, hash) for the faults the built content
// does not have.

#include "platform/assets/ContentCatalog.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace assets_test
{
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// <test-out>/assets/<suite>.<test>, emptied.
fs::path ScratchDirectory();
void WriteFile(const fs::path& path, const Bytes& bytes);
void WriteFile(const fs::path& path, std::string_view text);
Bytes ReadFile(const fs::path& path);
Bytes Text(std::string_view text);
std::string FileUrl(const fs::path& path);

// The content the build wrote (content-root and resources).
fs::path BuiltContentRoot();
fs::path BuiltResources();

// A zip with the given entries (deflated).
Bytes MakeZip(const std::vector<std::pair<std::string, Bytes>>& entries);
// A solid-colour RGBA PNG.
Bytes MakePng(int width, int height, std::uint8_t r = 200, std::uint8_t g = 100, std::uint8_t b = 50);
// A sprite record as the builder writes it.
std::string SpriteRecord(const std::string& texture, int width, int height, float pivotX = 0,
                         float pivotY = 0);

// A content root assembled from bundles of named entries.
class ContentRootBuilder
{
public:
    struct Asset
    {
        std::string Key;
        std::string Type;
        std::string EntryName;
        std::vector<std::string> Labels;
        std::vector<std::string> Dependencies;
    };

    // Adds a bundle holding `files`, serving `assets`; returns its hash.
    std::string AddBundle(const std::vector<std::pair<std::string, Bytes>>& files, std::vector<Asset> assets);
    // Writes bundles/, catalog_1.json and catalog_1.hash below `root`.
    void Write(const fs::path& root) const;

private:
    std::vector<std::pair<std::string, Bytes>> m_Zips;
    std::vector<platform::ContentCatalog::Bundle> m_Bundles;
    std::vector<platform::ContentCatalog::Entry> m_Entries;
};
} // namespace assets_test
