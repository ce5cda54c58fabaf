#pragma once
// The app's content through the platform asset service: the configuration is a registered
// configuration type, sprites are sprite assets. Releasing what it hands out releases the asset
// handles.

#include "app/AppContent.h"

namespace platform
{
class AssetService;
}

class ServiceContent final : public AppContent
{
public:
    // Registers the configuration types with the service.
    explicit ServiceContent(platform::AssetService& service);

    std::shared_ptr<const AppDataSet> LoadAppData(const std::string& key) override;
    std::unique_ptr<SpriteRequest> LoadSprite(const std::string& key) override;

private:
    platform::AssetService& m_Service;
};
