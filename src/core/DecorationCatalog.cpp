#include "core/DecorationCatalog.h"

#include "core/DecorationAsset.h"

const DecorationAsset* DecorationCatalog::FindItem(const std::string& guid) const
{
    // Built once: the index is never rebuilt while it holds an entry.
    if (m_ItemDict.empty())
        for (const DecorationAsset* item : Items)
            if (item && !item->GUID.empty())
                m_ItemDict[item->GUID] = item;
    auto found = m_ItemDict.find(guid);
    return found == m_ItemDict.end() ? nullptr : found->second;
}
