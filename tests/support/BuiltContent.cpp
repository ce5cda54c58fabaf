/*
 * Finds the build's output folders through the compile-time PAPERDOLL_BUILD_DIR and opens an asset
 * service over them. The catalogue check has to succeed before locations are asked for and
 * downloaded, and both waits block the calling thread.
 */
#include "support/BuiltContent.h"

namespace test
{
std::filesystem::path BuiltResources()
{
    return std::filesystem::path(PAPERDOLL_BUILD_DIR) / "src" / "resources";
}

std::filesystem::path BuiltContentRoot()
{
    return std::filesystem::path(PAPERDOLL_BUILD_DIR) / "content-root";
}

std::unique_ptr<platform::AssetService> OpenBuiltContent(const std::filesystem::path& cache,
                                                         std::string& error)
{
    platform::AssetService::Options options;
    options.ResourcesDirectory = BuiltResources();
    options.CacheDirectory = cache;
    options.ContentRoot = "file://" + BuiltContentRoot().string();
    options.Workers = 2;
    auto service = std::make_unique<platform::AssetService>(options);
    auto check = service->CheckForCatalogUpdates();
    if (check.WaitForCompletion() != platform::AssetStatus::Succeeded)
    {
        // Returning here destroys the service, so a caller gets either a fully prepared one or
        // null.
        error = "the catalogue check failed: " + check.Error();
        return nullptr;
    }
    auto download = service->DownloadDependencies(service->GetLocations("Preload"));
    if (download.WaitForCompletion() != platform::AssetStatus::Succeeded)
    {
        error = "the Preload download failed: " + download.Error();
        return nullptr;
    }
    return service;
}
} // namespace test
