#pragma once
// One decoration worn by a character: which asset, which of its variants, and whether mirrored.

#include "data/Archive.h"

#include <string>

struct DecorationRef final : IArchivable
{
    std::string AssetGUID;         // GUID of the decoration asset in the catalogues
    std::int32_t VariantIndex = 0; // the asset's variant, 0 to 63
    bool Flip = false;             // mirrored horizontally

    // Empty GUID prefix, variant and flip.
    static constexpr std::size_t MinEncodedSize = 1 + 4 + 1;

    DecorationRef() = default;
    DecorationRef(std::string guid, std::int32_t variant, bool flip);

    // AssetGUID, VariantIndex, Flip.
    void Serialize(Archive& archive) override;

    bool operator==(const DecorationRef&) const = default;
};
