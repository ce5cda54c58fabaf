#pragma once
// Where an address key's asset comes from in the content root, as the download flow sees it.
// A plain value: copy it freely; one thread at a time per instance.

#include <string>
#include <vector>

namespace platform
{
struct ResourceLocation
{
    std::string Key;
    std::string Type;
    std::string Bundle; // hash of the bundle holding the asset
    // One hash over every bundle the asset needs (its own and its dependencies'); locations that
    // need the same bundles share it, so a caller can group them.
    std::string DependencyHash;
    std::vector<std::string> RequiredBundles;
};
} // namespace platform
