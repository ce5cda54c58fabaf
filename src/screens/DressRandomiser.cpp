/*
 * Rolls outfits held as plain values, so no roll touches a character until Apply. The constructor
 * sorts the catalogue into lists that share one index, and that index also addresses
 * Outfit::Pieces. Read turns the worn decorations into such an outfit, Roll rewrites it category
 * by category while resolving what hides what, and Apply sends the character the differences only.
 * Locks sit outside the outfit and steer Roll alone, so Apply would still change a locked category
 * if the outfit it is given differs there.
 */
#include "screens/DressRandomiser.h"

#include "character/Character.h"
#include "core/AppDataSet.h"
#include "core/DecorationCatalog.h"
#include "core/DecorationCategory.h"
#include "platform/device/Random.h"

#include <algorithm>

namespace
{
bool Hides(const DecorationCategory* hider, const DecorationCategory* hidden)
{
    return hider && std::find(hider->HideCategories.begin(), hider->HideCategories.end(), hidden) !=
                        hider->HideCategories.end();
}

// One in three: how often a roll puts on what a figure does not usually wear (a hat, a dress).
bool Sometimes()
{
    // The upper bound is exclusive, so this draws 0, 1 or 2.
    return platform::RandomInt(0, 3) == 0;
}
} // namespace

DressRandomiser::DressRandomiser(const AppDataSet& data) : m_Data(data)
{
    if (!data.DressCatalog)
        return;
    // This list must be complete before the loops below, because IndexOf searches it; an asset
    // whose category is not listed gets -1 and is left out.
    for (const DecorationCategory* category : data.DressCatalog->Categories)
        if (category)
            m_Categories.push_back(category);
    m_Assets.resize(m_Categories.size());
    m_Usual.resize(m_Categories.size(), false);
    for (const DecorationAsset* asset : data.DressCatalog->Items)
        if (asset)
            if (const int index = IndexOf(asset->Category); index >= 0)
                m_Assets[size_t(index)].push_back(asset);
    for (const DecorationAsset* asset : data.DefaultCharacterAssets)
        if (asset)
            if (const int index = IndexOf(asset->Category); index >= 0)
                m_Usual[size_t(index)] = true;
}

int DressRandomiser::IndexOf(const DecorationCategory* category) const
{
    const auto found = std::find(m_Categories.begin(), m_Categories.end(), category);
    return found == m_Categories.end() ? -1 : int(found - m_Categories.begin());
}

bool DressRandomiser::IsLocked(const DecorationCategory* category) const
{
    return category && m_Locked.contains(category->GUID);
}

void DressRandomiser::SetLocked(const DecorationCategory* category, bool locked)
{
    if (!category)
        return;
    if (locked)
        m_Locked.insert(category->GUID);
    else
        m_Locked.erase(category->GUID);
}

bool DressRandomiser::ColorRolls(const std::vector<const DecorationCategory*>& showing,
                                 const DecorationCategory* only) const
{
    if (only && std::find(showing.begin(), showing.end(), only) == showing.end())
        return false;
    // An empty list counts as unlocked, so in a full roll a colour without categories still rolls.
    return std::none_of(showing.begin(), showing.end(), [this](const auto* c) { return IsLocked(c); });
}

bool DressRandomiser::Roll(Outfit& outfit, const DecorationCategory* only) const
{
    const size_t count = m_Categories.size();
    outfit.Pieces.resize(count);
    if (only && (IsLocked(only) || IndexOf(only) < 0))
        return false;
    // Copied after the resize, so that padding a short outfit with empty pieces does not count as
    // a change.
    const Outfit before = outfit;

    // Pieces that hide others go first, so that what they hide is decided knowing they are on.
    std::vector<size_t> order;
    for (size_t i = 0; i < count; ++i)
        if (!IsLocked(m_Categories[i]) && (!only || m_Categories[i] == only))
            order.push_back(i);
    // Catalogue order survives within both groups, so of two unlocked, removable pieces that hide
    // each other the earlier is decided first, and in a full roll wearing it leaves the later one
    // off.
    std::stable_partition(order.begin(), order.end(),
                          [this](size_t i) { return !m_Categories[i]->HideCategories.empty(); });
    // Categories outside this roll count as decided from the start, so what they wear can cover a
    // rolled piece. The rolled ones join as their turn comes, because until then they hold a piece
    // that may still be replaced.
    std::vector<bool> decided(count, true);
    for (size_t i : order)
        decided[i] = false;

    for (size_t i : order)
    {
        const DecorationCategory* category = m_Categories[i];
        const std::vector<const DecorationAsset*>& assets = m_Assets[i];
        Piece& piece = outfit.Pieces[i];
        decided[i] = true;

        // Under a piece that is on, this one would not show: leave it off. A single roll asks
        // for this piece, so what covers it comes off instead, unless the user keeps that.
        bool covered = false, coveredByKept = false;
        for (size_t j = 0; j < count; ++j)
            if (j != i && decided[j] && outfit.Pieces[j].Asset && Hides(m_Categories[j], category))
            {
                covered = true;
                coveredByKept = coveredByKept || IsLocked(m_Categories[j]) || !m_Categories[j]->Removable;
            }
        // A required category passes at once. In a full roll an uncovered usual category passes
        // too, and an unusual one does so one time in three. Sometimes draws a number only when it
        // is reached, so reordering these terms would change what a seeded source produces.
        bool wear = !category->Removable || (only ? !coveredByKept : !covered && (m_Usual[i] || Sometimes()));
        // It may not cover what the user keeps, nor a category that must show.
        if (wear && category->Removable)
            for (const DecorationCategory* hidden : category->HideCategories)
                if (const int j = IndexOf(hidden);
                    j >= 0 && (!hidden->Removable || (IsLocked(hidden) && outfit.Pieces[size_t(j)].Asset)))
                    wear = false;
        if (!wear || assets.empty())
        {
            if (category->Removable || assets.empty())
                piece = {};
            continue;
        }
        // Done only once there is an asset to wear, so a category without assets does not strip
        // the pieces over it.
        if (only && covered)
            for (size_t j = 0; j < count; ++j)
                if (j != i && outfit.Pieces[j].Asset && Hides(m_Categories[j], category) &&
                    m_Categories[j]->Removable)
                    outfit.Pieces[j] = {};

        // A single roll always shows something new when there is something else to show.
        int pick = platform::RandomInt(0, int(assets.size()));
        // With three assets and index 1 worn, a pick of 1 becomes (1 + 1 + 0) % 3 = 2 or (1 + 1 +
        // 1) % 3 = 0, but never 1.
        if (only && assets.size() > 1 && assets[size_t(pick)] == piece.Asset)
            pick = (pick + 1 + platform::RandomInt(0, int(assets.size()) - 1)) % int(assets.size());
        const DecorationAsset* asset = assets[size_t(pick)];
        const bool flip = piece.Asset ? piece.Flip : false;
        // An asset reporting no variants gets variant 0, since the range is never narrower than
        // one.
        piece = {asset, platform::RandomInt(0, std::max(asset->CountVariants(), 1)), flip};

        // What it covers comes off, unless the user keeps it (then it was not put on, above).
        for (const DecorationCategory* hidden : category->HideCategories)
            if (const int j = IndexOf(hidden); j >= 0 && hidden->Removable && !IsLocked(hidden))
                outfit.Pieces[size_t(j)] = {};
    }

    auto rollColor = [](const ColorTable& table, std::string& id)
    {
        if (!table.Colors.empty())
            id = table.Colors[size_t(platform::RandomInt(0, int(table.Colors.size())))].ID;
    };
    if (ColorRolls(m_Data.HairCategories, only))
        rollColor(m_Data.HairColors, outfit.HairColor);
    if (ColorRolls(m_Data.SkinCategories, only))
        rollColor(m_Data.SkinColors, outfit.SkinColor);
    return !(outfit == before);
}

DressRandomiser::Outfit DressRandomiser::Read(const Character& character) const
{
    Outfit outfit;
    outfit.Pieces.resize(m_Categories.size());
    for (size_t i = 0; i < m_Categories.size(); ++i)
    {
        Piece& piece = outfit.Pieces[i];
        int variant = 0;
        bool flip = false;
        piece.Asset = character.GetDecoration(m_Categories[i], variant, flip);
        // Copied only for a worn piece, so empty ones keep the default fields and compare equal in
        // Apply.
        if (piece.Asset)
            piece.Variant = variant, piece.Flip = flip;
    }
    outfit.HairColor = character.HairColor();
    outfit.SkinColor = character.SkinColor();
    return outfit;
}

void DressRandomiser::Apply(const Outfit& outfit, Character& character) const
{
    const Outfit now = Read(character);
    for (size_t i = 0; i < m_Categories.size() && i < outfit.Pieces.size(); ++i)
    {
        const Piece& piece = outfit.Pieces[i];
        if (piece == now.Pieces[i])
            continue;
        if (piece.Asset)
            character.AddDecoration(*piece.Asset, piece.Variant, piece.Flip);
        else
            character.RemoveDecoration(m_Categories[i]);
    }
    if (outfit.HairColor != now.HairColor)
        character.SetHairColor(outfit.HairColor);
    if (outfit.SkinColor != now.SkinColor)
        character.SetSkinColor(outfit.SkinColor);
}
