/*
 * Searches two optional catalogues by GUID; a GUID present in both resolves to the dressing
 * catalogue's asset.
 */
#include "core/AppDataSet.h"

const DecorationAsset* AppDataSet::FindItem(const std::string& guid) const
{
    if (guid.empty())
        return nullptr;
    if (DressCatalog)
        if (const DecorationAsset* found = DressCatalog->FindItem(guid))
            return found;
    return PhotoAssetCatalog ? PhotoAssetCatalog->FindItem(guid) : nullptr;
}
