#pragma once
// Reading content JSON with errors an author can find: a syntax error names the line and column.

#include "Diagnostics.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace contentbuild
{
// Reads and parses path; on failure reports "<name>:<line>:<column>: malformed JSON ..." (or the read
// error) and returns nothing.
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& path, const std::string& name,
                                           Diagnostics& diagnostics);

// The whole file as bytes, or nothing when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);
} // namespace contentbuild
