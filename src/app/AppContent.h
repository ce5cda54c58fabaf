#pragma once
// Where the application component gets its content: the configuration and sprites by address key.
// The main scene registers the asset service's content (ServiceContent); tests register a fixture.
// With nothing registered there is no configuration and every sprite load fails.

#include "platform/device/ServiceRegistry.h"

#include <memory>
#include <string>

struct AppDataSet;
class SpriteRequest;

class AppContent : public platform::OptionalService<AppContent>
{
public:
    virtual ~AppContent() = default;
    // The configuration asset, waited for on the frame thread; null when it cannot be loaded.
    // Dropping the pointer releases it.
    virtual std::shared_ptr<const AppDataSet> LoadAppData(const std::string& /*key*/) { return nullptr; }
    // Never null: a load that cannot start is a finished request without a sprite.
    virtual std::unique_ptr<SpriteRequest> LoadSprite(const std::string& key);
};
