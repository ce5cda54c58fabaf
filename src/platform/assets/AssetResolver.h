#pragma once
// What a configuration factory or a template builder is given to turn address keys into loaded
// assets. The references an asset declares are loaded before it is built; a key it did not declare
// is loaded on the spot (blocking). Whatever is resolved stays loaded as long as the asset that
// asked for it.
// Frame thread only: factories and template builders are called on the frame thread, and resolving
// an undeclared key blocks it.

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

namespace platform
{
class AssetResolver
{
public:
    virtual ~AssetResolver() = default;

    // The asset under `key` as a T; null (with a log line) when it is missing, failed or not a T.
    template <class T> std::shared_ptr<T> Get(std::string_view key)
    {
        auto found = Resolve(key, typeid(T));
        return found ? std::static_pointer_cast<T>(found) : nullptr;
    }

protected:
    virtual std::shared_ptr<void> Resolve(std::string_view key, std::type_index type) = 0;
};
} // namespace platform
