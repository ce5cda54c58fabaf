/*
 * Takes over the GUID string by move and streams the fields in their fixed order.
 */
#include "data/DecorationRef.h"

DecorationRef::DecorationRef(std::string guid, std::int32_t variant, bool flip)
    : AssetGUID(std::move(guid)), VariantIndex(variant), Flip(flip)
{
}

void DecorationRef::Serialize(Archive& archive)
{
    archive.Serialize(AssetGUID);
    archive.Serialize(VariantIndex);
    archive.Serialize(Flip);
}
