#pragma once
// Templates are C++ builder functions registered by name (their address key). Cloning one loads
// the assets it declares first, then calls the builder under the given parent; the builder takes
// those assets from the resolver.
// Not locked: fill it before loads start; the asset loader then reads it and runs the builders on
// the frame thread.

#include "platform/assets/AssetResolver.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{
class SceneObject;
class Transform;

class TemplateRegistry
{
public:
    // `parent` may be null (scene root). Returns the new object.
    using Builder = std::function<SceneObject&(Transform* parent, AssetResolver& assets)>;

    struct Template
    {
        Builder Build;
        std::vector<std::string> Dependencies; // address keys loaded before Build runs
    };

    void Register(std::string name, Builder build, std::vector<std::string> dependencies = {})
    {
        m_Templates[std::move(name)] = Template{std::move(build), std::move(dependencies)};
    }

    const Template* Find(std::string_view name) const
    {
        const auto found = m_Templates.find(name);
        return found == m_Templates.end() ? nullptr : &found->second;
    }

private:
    std::map<std::string, Template, std::less<>> m_Templates;
};
} // namespace platform
