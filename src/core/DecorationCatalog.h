#pragma once
// A catalogue: categories in toolbar order and every asset, in palette order. Read-only at run
// time except for the GUID index, built on first lookup.

#include <string>
#include <unordered_map>
#include <vector>

struct DecorationAsset;
struct DecorationCategory;

class DecorationCatalog
{
public:
    std::string Key;
    // Owned by the configuration that holds the catalogue. Items may contain null entries.
    std::vector<const DecorationCategory*> Categories;
    std::vector<const DecorationAsset*> Items;

    // The asset with this GUID (the later one when two share it), or null. Entries that are null or
    // have an empty GUID are never found.
    const DecorationAsset* FindItem(const std::string& guid) const;

private:
    mutable std::unordered_map<std::string, const DecorationAsset*> m_ItemDict;
};
