#pragma once
// Teaches the asset service to build the configuration types: loading "APPDATA" yields an
// AppDataSet with every catalogue, category, asset and table it reaches, and the built-in
// "PreloadedData" yields PreloadedData. The other configuration documents stay plain JSON that
// these factories read.

namespace platform
{
class AssetService;
}

namespace app
{
void RegisterConfigurationTypes(platform::AssetService& service);
} // namespace app
