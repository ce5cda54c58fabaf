#pragma once
// Factories for configuration assets (JSON with a "Type"), registered by the app per type name:
// the platform knows no app type. A factory builds its C++ object from the JSON and resolves the
// asset's references through the AssetResolver; throwing fails the load with the exception's text.
// A type without a factory loads as the parsed JSON itself (nlohmann::json).
// Not locked: fill it before loads start; the asset loader then reads it and runs the factories on
// the frame thread.

#include "platform/assets/AssetResolver.h"

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>

namespace platform
{
class ConfigAssetRegistry
{
public:
    struct Factory
    {
        std::type_index Type = typeid(void);
        std::function<std::shared_ptr<void>(const nlohmann::json&, AssetResolver&)> Build;
    };

    template <class T>
    void Register(std::string typeName,
                  std::function<std::shared_ptr<T>(const nlohmann::json&, AssetResolver&)> build)
    {
        Factory factory;
        factory.Type = typeid(T);
        factory.Build = [build = std::move(build)](const nlohmann::json& json, AssetResolver& resolver)
        { return std::static_pointer_cast<void>(build(json, resolver)); };
        m_Factories[std::move(typeName)] = std::move(factory);
    }

    const Factory* Find(std::string_view typeName) const
    {
        const auto found = m_Factories.find(typeName);
        return found == m_Factories.end() ? nullptr : &found->second;
    }

private:
    std::map<std::string, Factory, std::less<>> m_Factories;
};
} // namespace platform
