/*
 * Bounds-checks variant lookups, so a negative or too large index is accepted, and totals image
 * counts.
 */
#include "core/DecorationAsset.h"

namespace
{
// GetVariant returns a reference, so its empty fallback needs static lifetime.
const std::string g_NoKey;
}

const std::string& DecorationImage::GetVariant(int index) const
{
    if (index >= 0 && static_cast<size_t>(index) < Variants.size())
        return Variants[static_cast<size_t>(index)];
    return Variants.empty() ? g_NoKey : Variants.front();
}

int DecorationAsset::CountImages() const
{
    size_t count = 0;
    for (const auto& set : ImageSets)
        count += set.Images.size();
    return static_cast<int>(count);
}
