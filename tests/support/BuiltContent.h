#pragma once
// The real content the build produced (its resources and its file:// content root), opened the way
// the app opens it: for tests that render or drive the shipped catalogue rather than a fixture.

#include "platform/assets/AssetService.h"

#include <filesystem>
#include <memory>
#include <string>

namespace test
{
// The build's folders.
std::filesystem::path BuiltResources();
std::filesystem::path BuiltContentRoot();

// An asset service over the built content, caching into `cache`, its catalogue checked and the
// "Preload" group downloaded. Null, with `error` saying which step failed and why, otherwise.
std::unique_ptr<platform::AssetService> OpenBuiltContent(const std::filesystem::path& cache,
                                                         std::string& error);
} // namespace test
