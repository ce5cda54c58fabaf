#pragma once
// A sprite that configuration content refers to by address key. Loading the configuration resolves
// it; until then (or when the key is empty or missing) Sprite is null and users draw nothing.

#include <memory>
#include <string>

namespace platform
{
class Sprite;
}

struct SpriteRef
{
    std::string Key;
    std::shared_ptr<platform::Sprite> Sprite;

    explicit operator bool() const { return Sprite != nullptr; }
};
