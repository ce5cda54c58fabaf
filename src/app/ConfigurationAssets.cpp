#include "app/ConfigurationAssets.h"

#include "core/ConfigurationLoader.h"
#include "platform/assets/AssetService.h"
#include "platform/audio/AudioClip.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"

#include <nlohmann/json.hpp>

namespace
{
ConfigurationLoader LoaderFor(platform::AssetResolver& resolver)
{
    // The resolver keeps whatever it resolves loaded for as long as the asset being built lives.
    ConfigurationLoader loader(
        [&resolver](const std::string& key) -> std::optional<nlohmann::json>
        {
            std::shared_ptr<nlohmann::json> document = resolver.Get<nlohmann::json>(key);
            return document ? std::optional<nlohmann::json>(*document) : std::nullopt;
        });
    loader.SetSpriteSource([&resolver](const std::string& key)
                           { return resolver.Get<platform::Sprite>(key); });
    loader.SetAudioSource([&resolver](const std::string& key)
                          { return resolver.Get<platform::AudioClip>(key); });
    // Content names the one kind of material the renderer draws; each configuration gets its own
    // shared instance so nothing it does touches the renderer's global default.
    loader.SetMaterialSource([](const std::string& name)
                             { return std::make_shared<platform::Material>(name); });
    return loader;
}
} // namespace

void app::RegisterConfigurationTypes(platform::AssetService& service)
{
    service.RegisterConfigType<AppDataSet>(
        "AppDataSet",
        [](const nlohmann::json& document, platform::AssetResolver& resolver)
        {
            // Factories run during the load itself: the resolver is only valid now, so every reference
            // is resolved before returning.
            std::shared_ptr<const AppDataSet> loaded =
                LoaderFor(resolver).LoadAppData("AppDataSet", document);
            return std::const_pointer_cast<AppDataSet>(loaded);
        });
    service.RegisterConfigType<PreloadedData>(
        "PreloadedData", [](const nlohmann::json& document, platform::AssetResolver& resolver)
        { return LoaderFor(resolver).LoadPreloadedData("PreloadedData", document); });
}
