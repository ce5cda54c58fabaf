#pragma once
// Writes content bundles: zip archives whose bytes depend only on their files. Entries are stored in
// name order with a fixed timestamp and fixed attributes, so the same content gives the same bundle
// hash on every machine and every run.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace contentbuild
{
struct BundleFile
{
    std::string Name; // entry name, already checked to be safe
    std::vector<std::uint8_t> Bytes;
    bool Compress = true; // PNG and audio are compressed already; storing them keeps reads cheap
};

// Builds the archive in a scratch file at path and returns its bytes. Throws std::runtime_error.
std::vector<std::uint8_t> WriteBundle(const std::filesystem::path& scratch, std::vector<BundleFile> files);
} // namespace contentbuild
