/*
 * Pins down the small lookups over the core data: items by GUID, image variants, layers, colours
 * and font sizes, and what each gives when nothing matches. The data is built by hand on the
 * stack, with catalogues holding plain pointers to local assets, so no loader or engine is
 * involved. The last test covers the preloaded data's shared current instance, which has to be
 * cleared again by unloading.
 */
#include "core/AppDataSet.h"
#include "core/ColorTable.h"
#include "core/DecorationAsset.h"
#include "core/DecorationCatalog.h"
#include "core/DecorationConstants.h"
#include "core/DecorationLayers.h"
#include "core/PreloadedData.h"

#include <gtest/gtest.h>

namespace
{
DecorationAsset Asset(std::string guid)
{
    DecorationAsset asset;
    asset.GUID = std::move(guid);
    return asset;
}

// The null entry must be stepped over, and an asset without a GUID must not be found by an empty
// search, although its GUID would compare equal.
TEST(Catalog, FindItemSkipsEmptyEntriesAndPrefersTheLaterDuplicate)
{
    DecorationAsset a = Asset("a"), unnamed = Asset(""), first = Asset("dup"), second = Asset("dup");
    DecorationCatalog catalog;
    catalog.Items = {&a, nullptr, &unnamed, &first, &second};
    EXPECT_EQ(catalog.FindItem("a"), &a);
    EXPECT_EQ(catalog.FindItem("dup"), &second);
    EXPECT_EQ(catalog.FindItem(""), nullptr);
    EXPECT_EQ(catalog.FindItem("missing"), nullptr);
}

// The GUID both exists in the two catalogues, so the result shows which one is asked first; photo
// is reached only because the dress catalogue has no match.
TEST(Catalog, AppFindItemAsksTheDressCatalogFirst)
{
    DecorationAsset dress = Asset("both"), photoOnly = Asset("photo"), photoBoth = Asset("both");
    DecorationCatalog dressCatalog, photoCatalog;
    dressCatalog.Items = {&dress};
    photoCatalog.Items = {&photoOnly, &photoBoth};
    AppDataSet app;
    app.DressCatalog = &dressCatalog;
    app.PhotoAssetCatalog = &photoCatalog;
    EXPECT_EQ(app.FindItem("both"), &dress);
    EXPECT_EQ(app.FindItem("photo"), &photoOnly);
    EXPECT_EQ(app.FindItem(""), nullptr);
    EXPECT_EQ(app.FindItem("none"), nullptr);
}

TEST(Catalog, SmallLookups)
{
    DecorationImage single;
    single.Variants = {"k"};
    DecorationImage three;
    three.Variants = {"k0", "k1", "k2"};
    // An index past the end gives the first variant, so an image with one key serves every variant
    // of its asset.
    EXPECT_EQ(single.GetVariant(5), "k");
    EXPECT_EQ(three.GetVariant(1), "k1");
    EXPECT_EQ(three.GetVariant(5), "k0");

    DecorationLayers layers;
    layers.Layers = {{"Back"}, {"Body"}, {"Body"}};
    // With duplicate names the first index wins, unlike the catalogue lookup, where the later
    // duplicate does.
    EXPECT_EQ(layers.IndexOfLayer("Body"), 1);
    EXPECT_EQ(layers.IndexOfLayer("Hat"), -1);

    ColorTable table;
    EXPECT_EQ(table.GetOffset("x"), ColorOffset{});
    table.Colors = {{"Brown", {10, 20, 30}}, {"Red", {-255, 0, 255}}};
    EXPECT_EQ(table.GetOffset("Red"), (ColorOffset{-255, 0, 255}));
    EXPECT_EQ(table.GetOffset("unknown"), (ColorOffset{10, 20, 30}));
    // Each channel is divided by 255, so the extremes -255 and 255 map to -1 and 1.
    EXPECT_EQ(table.GetOffset("Red").ToVector3(), glm::vec3(-1, 0, 1));

    DecorationAsset asset;
    asset.ThumbnailIcons.resize(1);
    asset.ImageSets.resize(2);
    asset.ImageSets[1].Images.resize(3);
    // Variants follow the number of thumbnails, and one thumbnail is the plain asset without
    // alternatives.
    EXPECT_FALSE(asset.HasVariants());
    EXPECT_EQ(asset.CountVariants(), 1);
    // A new image set already holds one image, so the total is 1 + 3.
    EXPECT_EQ(asset.CountImages(), 4);
}

TEST(Catalog, FontSizeTableAndRanges)
{
    // Both ends of a range are inclusive.
    EXPECT_TRUE(MinMaxInt(0, 3).IsBetween(3));
    EXPECT_FALSE(MinMaxInt(0, 3).IsBetween(4));
    const auto& table = DecorationConstants::TextContainerFontDataTable();
    ASSERT_EQ(table.size(), 4u);
    // Each row is minimum count, maximum count and font size. The ranges adjoin without gaps or
    // overlap, so a count from 0 to 24 falls in exactly one row.
    const int expected[][3] = {{0, 3, 50}, {4, 12, 40}, {13, 15, 35}, {16, 24, 27}};
    for (size_t i = 0; i < table.size(); ++i)
    {
        EXPECT_EQ(table[i].CharacterCountRange.Min, expected[i][0]);
        EXPECT_EQ(table[i].CharacterCountRange.Max, expected[i][1]);
        EXPECT_EQ(table[i].FontSize, expected[i][2]);
    }
}

TEST(Preloaded, TheFirstLoadedStaysCurrentUntilItIsUnloaded)
{
    PreloadedData first, second;
    EXPECT_EQ(PreloadedData::Current(), nullptr);
    first.OnLoaded();
    second.OnLoaded();
    EXPECT_EQ(PreloadedData::Current(), &first);
    // Unloading an instance that is not current must leave the current one in place.
    second.OnUnloaded();
    EXPECT_EQ(PreloadedData::Current(), &first);
    first.OnUnloaded();
    EXPECT_EQ(PreloadedData::Current(), nullptr);
}
} // namespace
