// Rolls of the random outfit on a small catalogue with the hiding rules of the real one: a dress
// hides the top and the bottoms, a hood hides the long hair, the body must always be worn.

#include "screens/DressRandomiser.h"

#include "core/AppDataSet.h"
#include "core/DecorationCatalog.h"
#include "core/DecorationCategory.h"
#include "platform/device/Random.h"

#include <deque>
#include <gtest/gtest.h>
#include <map>

namespace
{
// Checks random outfit rolls against a hand-built catalogue small enough for each expected result
// to be worked out by hand. The catalogue owns its categories and assets and exposes them through
// a data set of raw pointers, which the fixture hands to the randomiser under test. Each test
// builds an outfit with one piece slot per category, sets locks, keeps a copy, rolls the outfit in
// place and compares it with the copy. Locks live in the randomiser rather than in the outfit, so
// they carry over from one roll to the next until they are set again.
class Catalogue
{
public:
    Catalogue()
    {
        Body = &Add("Body", false, 2);
        Hair = &Add("Hair", true, 3);
        BackHair = &Add("BackHair", true, 2);
        Top = &Add("Tops", true, 3);
        Bottoms = &Add("Bottoms", true, 3);
        Dress = &Add("Dresses", true, 2);
        Hood = &Add("Hoods", true, 1);
        Hat = &Add("Hats", true, 2);
        // The hiding rules hold pointers to other categories, so they can only be filled in once
        // each category involved has been added.
        Dress->HideCategories = {Top, Bottoms};
        Hood->HideCategories = {BackHair};
        for (const char* id : {"Black", "Brown", "Blond"})
            Data.HairColors.Colors.push_back({id, {}});
        for (const char* id : {"Fair", "Tan", "Deep"})
            Data.SkinColors.Colors.push_back({id, {}});
        Data.HairCategories = {Hair, BackHair};
        Data.SkinCategories = {Body};
        for (const DecorationCategory* usual : {Body, Hair, Top, Bottoms})
            Data.DefaultCharacterAssets.push_back(m_Assets[usual].front());
        Data.DressCatalog = &m_Catalog;
    }

    // Points into the private members below, so it is valid only while this object lives, and a
    // copied Catalogue would still refer to the original's catalogue and assets.
    AppDataSet Data;
    DecorationCategory *Body, *Hair, *BackHair, *Top, *Bottoms, *Dress, *Hood, *Hat;

    // The category must come from Add: for another key the map would create an empty list, and
    // front() on that is undefined.
    const DecorationAsset* First(const DecorationCategory* category) { return m_Assets[category].front(); }

private:
    // The order of the calls is the order of the catalogue's categories. The returned reference
    // stays valid through later calls because a deque does not move its elements when it grows at
    // the end.
    DecorationCategory& Add(const std::string& name, bool removable, int assets)
    {
        DecorationCategory& category = m_Categories.emplace_back();
        category.GUID = category.Key = name;
        category.Removable = removable;
        m_Catalog.Categories.push_back(&category);
        for (int i = 0; i < assets; ++i)
        {
            DecorationAsset& asset = m_Items.emplace_back();
            asset.GUID = name + std::to_string(i);
            asset.Category = &category;
            asset.ThumbnailIcons.resize(size_t(i + 1)); // asset i has i + 1 variants
            m_Catalog.Items.push_back(&asset);
            m_Assets[&category].push_back(&asset);
        }
        return category;
    }

    std::deque<DecorationCategory> m_Categories; // stable addresses
    std::deque<DecorationAsset> m_Items;
    std::map<const DecorationCategory*, std::vector<const DecorationAsset*>> m_Assets;
    DecorationCatalog m_Catalog;
};

class DressRandomiserTest : public ::testing::Test
{
protected:
    // A new fixture is built for each test, so each one starts from the same seed whichever tests
    // ran before it.
    DressRandomiserTest() : m_Randomiser(m_Cat.Data) { platform::SeedRandom(20261225); }

    // A piece has no lookup by category: its index in Pieces is the category's index in
    // Categories(). The category must be in that list, otherwise the index is one past the end.
    // Deducing the outfit type lets the same helper read a const copy and write to a live outfit.
    template <class Outfit> auto& Of(Outfit& outfit, const DecorationCategory* category)
    {
        const auto& all = m_Randomiser.Categories();
        return outfit.Pieces[size_t(std::find(all.begin(), all.end(), category) - all.begin())];
    }
    // The starting character: body, hair, a top and bottoms.
    DressRandomiser::Outfit Usual()
    {
        DressRandomiser::Outfit outfit;
        // Of() indexes without a bounds check, so the slots must exist before the first piece is
        // set.
        outfit.Pieces.resize(m_Randomiser.Categories().size());
        for (const DecorationCategory* category : {m_Cat.Body, m_Cat.Hair, m_Cat.Top, m_Cat.Bottoms})
            Of(outfit, category).Asset = m_Cat.First(category);
        outfit.HairColor = "Black";
        outfit.SkinColor = "Fair";
        return outfit;
    }
    void LockAll(bool locked)
    {
        for (const DecorationCategory* category : m_Randomiser.Categories())
            m_Randomiser.SetLocked(category, locked);
    }

    // Must stay declared before the randomiser: members are constructed in declaration order, and
    // the randomiser's constructor is given this object's Data.
    Catalogue m_Cat;
    DressRandomiser m_Randomiser;
};

TEST_F(DressRandomiserTest, EveryCategoryLockedChangesNothing)
{
    LockAll(true);
    DressRandomiser::Outfit outfit = Usual();
    Of(outfit, m_Cat.Dress).Asset = m_Cat.First(m_Cat.Dress); // a clash the user chose to keep
    const DressRandomiser::Outfit before = outfit;
    for (int i = 0; i < 50; ++i)
    {
        EXPECT_FALSE(m_Randomiser.Roll(outfit));
        // A roll asked for one category must respect that category's lock as well.
        EXPECT_FALSE(m_Randomiser.Roll(outfit, m_Cat.Top));
    }
    EXPECT_EQ(outfit, before);

    LockAll(false);
    EXPECT_TRUE(m_Randomiser.Roll(outfit)) << "unlocked, a roll changes something";
}

// Seeded rolls from whatever the last roll left, with a different set of locks each time: what is
// locked stays, the body is always worn, and no piece is worn under another that hides it unless
// the user keeps both.
TEST_F(DressRandomiserTest, SeededRollsNeverBreakTheHidingRules)
{
    const auto& categories = m_Randomiser.Categories();
    DressRandomiser::Outfit outfit = Usual();
    std::map<const DecorationCategory*, int> worn;
    int hairColourChanges = 0;
    // The outfit is deliberately not reset, so later rolls start from combinations that Usual()
    // never contains. A failure may therefore depend on the rolls before it.
    for (int roll = 0; roll < 1000; ++roll)
    {
        SCOPED_TRACE(roll);
        // Three rolls in four with nothing locked, the rest with a random few.
        for (const DecorationCategory* category : categories)
            m_Randomiser.SetLocked(category, roll % 4 == 3 && platform::RandomInt(0, 3) == 0);
        const DressRandomiser::Outfit before = outfit;
        // Rolls 4, 9, 14 and so on are limited to one random category. Locks are drawn when roll %
        // 4 is 3, so both meet on every twentieth roll, first on 19, and the chosen category may
        // itself be locked. RandomInt's upper bound has to be exclusive for this index to stay in
        // range.
        const DecorationCategory* only =
            roll % 5 == 4 ? categories[size_t(platform::RandomInt(0, int(categories.size())))] : nullptr;
        m_Randomiser.Roll(outfit, only);

        for (size_t i = 0; i < categories.size(); ++i)
        {
            const DressRandomiser::Piece& piece = outfit.Pieces[i];
            if (m_Randomiser.IsLocked(categories[i]))
            {
                EXPECT_EQ(piece, before.Pieces[i]) << categories[i]->Key << " is locked";
            }
            if (piece.Asset)
            {
                // Counts the rolls that end with the category worn, including a piece carried over
                // unchanged from an earlier roll.
                ++worn[categories[i]];
                EXPECT_EQ(piece.Asset->Category, categories[i]);
                // With no variants the limit is still 1, so variant 0 is the one accepted.
                EXPECT_LT(piece.Variant, std::max(piece.Asset->CountVariants(), 1));
            }
            for (const DecorationCategory* hidden : categories[i]->HideCategories)
            {
                if (piece.Asset && Of(outfit, hidden).Asset)
                {
                    EXPECT_TRUE(m_Randomiser.IsLocked(categories[i]) && m_Randomiser.IsLocked(hidden))
                        << categories[i]->Key << " is worn over " << hidden->Key;
                }
            }
        }
        EXPECT_NE(Of(outfit, m_Cat.Body).Asset, nullptr) << "the body is required";
        // A lock on either hair category freezes the shared hair colour, and so does a roll
        // limited to a category outside those two. With only set to Hat, for example, the colour
        // must stay.
        if (m_Randomiser.IsLocked(m_Cat.Hair) || m_Randomiser.IsLocked(m_Cat.BackHair) ||
            (only && only != m_Cat.Hair && only != m_Cat.BackHair))
        {
            EXPECT_EQ(outfit.HairColor, before.HairColor);
        }
        hairColourChanges += outfit.HairColor != before.HairColor;
    }
    // The rolls did dress: every category came up, the clashing ones too.
    for (const DecorationCategory* category : categories)
        EXPECT_GT(worn[category], 20) << category->Key;
    EXPECT_GT(hairColourChanges, 100);
}

TEST_F(DressRandomiserTest, ASingleRollChangesItsCategoryAndWhatItForcesOff)
{
    struct Case
    {
        const char* Name;
        DecorationCategory* Rolled;
        DecorationCategory* Worn;             // put on before the roll, besides the usual pieces
        DecorationCategory* Locked;           // or null
        bool RolledWorn;                      // the rolled category wears something afterwards
        // Lists only pieces worn before the roll that it removes. A slot already emptied by the
        // setup belongs to the unchanged ones: when a top replaces a dress, the bottoms stay empty
        // and are not listed.
        std::vector<DecorationCategory*> Off; // taken off by the roll
    };
    const Case cases[] = {
        {"a hat, nothing else moves", m_Cat.Hat, nullptr, nullptr, true, {}},
        {"a dress takes off the top and the bottoms",
         m_Cat.Dress,
         nullptr,
         nullptr,
         true,
         {m_Cat.Top, m_Cat.Bottoms}},
        {"a top comes out from under a dress", m_Cat.Top, m_Cat.Dress, nullptr, true, {m_Cat.Dress}},
        {"a kept dress keeps the top off", m_Cat.Top, m_Cat.Dress, m_Cat.Dress, false, {}},
        {"a dress is not put over a kept top", m_Cat.Dress, nullptr, m_Cat.Top, false, {}},
        {"a hood takes off the long hair", m_Cat.Hood, m_Cat.BackHair, nullptr, true, {m_Cat.BackHair}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Clears the lock left by the previous case, since all cases share one randomiser.
        LockAll(false);
        DressRandomiser::Outfit outfit = Usual();
        if (c.Worn)
        {
            // The usual pieces that this one hides are emptied too, so the roll starts without a
            // clash. Putting on the dress clears the top and the bottoms.
            Of(outfit, c.Worn).Asset = m_Cat.First(c.Worn);
            for (const DecorationCategory* hidden : c.Worn->HideCategories)
                Of(outfit, hidden) = {};
        }
        if (c.Locked)
            m_Randomiser.SetLocked(c.Locked, true);
        // Copied after the setup, so the comparisons below see only what the roll did.
        const DressRandomiser::Outfit before = outfit;
        m_Randomiser.Roll(outfit, c.Rolled);

        EXPECT_EQ(Of(outfit, c.Rolled).Asset != nullptr, c.RolledWorn);
        if (c.RolledWorn)
        {
            // Compares assets, so a new variant of the same asset does not count. A case starting
            // with the hood already worn could not pass, as that category has a single asset.
            EXPECT_NE(Of(outfit, c.Rolled).Asset, Of(before, c.Rolled).Asset)
                << "something new when there is something else";
        }
        for (const DecorationCategory* category : m_Randomiser.Categories())
        {
            if (category == c.Rolled)
                continue;
            const bool off = std::find(c.Off.begin(), c.Off.end(), category) != c.Off.end();
            if (off)
            {
                EXPECT_EQ(Of(outfit, category).Asset, nullptr) << category->Key;
            }
            else
            {
                // Compares the whole piece, so a changed variant in an untouched category fails as
                // well.
                EXPECT_EQ(Of(outfit, category), Of(before, category)) << category->Key;
            }
        }
        // Holds for the listed cases because none of them rolls Hair or BackHair. The hood case
        // removes the long hair and must still leave the colour alone.
        EXPECT_EQ(outfit.HairColor, before.HairColor) << "only the hair categories roll the hair colour";
    }
}
} // namespace
