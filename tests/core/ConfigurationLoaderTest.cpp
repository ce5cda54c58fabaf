/*
 * Drives the configuration loader over JSON documents held in memory, starting from the
 * application data and following keys to the other assets. The document set includes a reference
 * cycle, keys without a document and two assets with one GUID, so a single load exercises linking,
 * skipping and lookup order. The other tests swap in one malformed document at a time and check
 * the error text, or load the preloaded data directly from JSON. No sprite or audio source is
 * supplied, so such keys are kept or left null and not resolved.
 */
#include "core/ConfigurationLoader.h"

#include "core/DecorationAsset.h"
#include "core/DecorationCategory.h"

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace
{
// A few built documents in memory, referring to each other by key.
std::map<std::string, json> Documents()
{
    // Hair and Hat hide each other, which forms the cycle. The keys deco/Missing and deco/Gone
    // have no document on purpose, and deco/Star repeats the GUID of deco/Bob so that the two
    // catalogues compete for it.
    return {
        {"APPDATA", json::parse(R"({"Type": "AppDataSet", "Version": 3, "DefaultHairColorID": "Brown",
            "HairColors": "config/Hair", "ImageLayers": "config/Layers",
            "DefaultCharacterAssets": ["deco/Bob", "deco/Missing"],
            "DressCatalog": "cat/Dress", "PhotoAssetCatalog": "cat/Photo", "HairCategories": ["cats/Hair"],
            "BaseHairColor": [0.5, 0.25, 0, 1], "CharacterShareResolution": [100, 200]})")},
        {"config/Hair",
         json::parse(
             R"({"Type": "ColorTable", "Colors": [{"ID": "Brown", "Offset": {"R": -10, "G": 5, "B": 255}}]})")},
        {"config/Layers",
         json::parse(
             R"({"Type": "DecorationLayers", "Layers": [{"ID": "BackHair"}, {"ID": "FrontHair"}, {"ID": "Hat"}]})")},
        {"cats/Hair",
         json::parse(R"({"Type": "DecorationCategory", "GUID": "c-hair", "Layers": ["FrontHair", "BackHair"],
            "Origin": [3, 4], "HideCategories": ["cats/Hat"]})")},
        {"cats/Hat",
         json::parse(
             R"({"Type": "DecorationCategory", "GUID": "c-hat", "Layers": ["Hat"], "HideCategories": ["cats/Hair"],
            "Movable": false})")},
        {"deco/Bob", json::parse(R"({"Type": "DecorationAsset", "GUID": "bob", "Category": "cats/Hair",
            "ImageSets": [{"Images": [{"Variants": ["s/front"], "Color": "Hair"}]}, {"Images": [{"Variants": ["s/back"]}]}],
            "ThumbnailIcons": ["s/icon", "s/icon2"]})")},
        {"deco/Cap", json::parse(R"({"Type": "DecorationAsset", "GUID": "cap", "Category": "cats/Hat"})")},
        {"deco/Star", json::parse(R"({"Type": "DecorationAsset", "GUID": "bob", "Category": "cats/Hat"})")},
        {"deco/Prop", json::parse(R"({"Type": "DecorationAsset", "GUID": "prop", "Category": "cats/Hat"})")},
        {"cat/Dress", json::parse(R"({"Type": "DecorationCatalog", "Categories": ["cats/Hair", "cats/Hat"],
            "Items": ["deco/Bob", "deco/Gone", "deco/Cap"]})")},
        {"cat/Photo", json::parse(R"({"Type": "DecorationCatalog", "Items": ["deco/Star", "deco/Prop"]})")},
    };
}

// The closure owns its documents, so the loader does not depend on the map the caller passed in.
// An unknown key yields an empty optional and not an exception, leaving the loader to decide
// whether that is an error.
ConfigurationLoader MakeLoader(std::map<std::string, json> documents)
{
    return ConfigurationLoader(
        [documents = std::move(documents)](const std::string& key) -> std::optional<json>
        {
            auto it = documents.find(key);
            return it == documents.end() ? std::nullopt : std::optional<json>(it->second);
        });
}

// The checks go from plain values to links between objects. Comparing pointers and not contents
// proves that a document reached by several paths was turned into one object.
TEST(ConfigurationLoaderTest, ReadsEveryReachableAssetKeepsDefaultsAndResolvesCycles)
{
    ConfigurationLoader loader = MakeLoader(Documents());
    std::shared_ptr<const AppDataSet> app = loader.LoadAppData("APPDATA");
    ASSERT_TRUE(app);
    EXPECT_EQ(app->Version, 3);
    // A missing field keeps the value the type starts with, whereas a field of the wrong shape is
    // an error, as the next test shows.
    EXPECT_EQ(app->DefaultCharacterScale, 0.5f) << "left out: the default";
    EXPECT_EQ(app->AppReviewConditions, (std::vector<int32_t>{1, 20, 40}));
    EXPECT_EQ(app->BaseHairColor, glm::vec4(0.5f, 0.25f, 0.0f, 1.0f));
    EXPECT_EQ(app->CharacterShareResolution, glm::ivec2(100, 200));
    EXPECT_EQ(app->HairColors.GetOffset("Brown"), (ColorOffset{-10, 5, 255}));
    EXPECT_EQ(app->ImageLayers.IndexOfLayer("Hat"), 2);
    // This list drops an unresolved key, so two keys give one asset. The catalogue's item list
    // below treats the same situation differently.
    ASSERT_EQ(app->DefaultCharacterAssets.size(), 1u) << "an unknown key is skipped";

    const DecorationAsset* bob = app->FindItem("bob");
    ASSERT_TRUE(bob);
    EXPECT_EQ(bob, app->DefaultCharacterAssets[0]) << "one object per key";
    // The asset reaches its category through deco/Bob and the application data lists it directly;
    // both must end at the same object.
    EXPECT_EQ(bob->Category, app->HairCategories[0]);
    EXPECT_EQ(bob->ImageSets.size(), 2u);
    EXPECT_EQ(bob->ImageSets[0].Images[0].Color, DecorationImageColor::Hair);
    // The second set gives no colour, so it falls back to None and does not inherit Hair from the
    // first set.
    EXPECT_EQ(bob->ImageSets[1].Images[0].Color, DecorationImageColor::None);
    // Two thumbnails make two variants, although each image lists just one key.
    EXPECT_EQ(bob->CountVariants(), 2);
    EXPECT_EQ(bob->ThumbnailIcons[1].Key, "s/icon2");
    EXPECT_FALSE(bob->ThumbnailIcons[1]) << "no sprite source: the key stays unresolved";

    const DecorationCategory* hair = bob->Category;
    EXPECT_EQ(hair->Origin, glm::vec2(3.0f, 4.0f));
    ASSERT_EQ(hair->HideCategories.size(), 1u);
    const DecorationCategory* hat = hair->HideCategories[0];
    EXPECT_FALSE(hat->Movable);
    ASSERT_EQ(hat->HideCategories.size(), 1u);
    // The way back from Hat must lead to the same Hair object. A loader that followed links before
    // recording the object under its key would recurse without end here.
    EXPECT_EQ(hat->HideCategories[0], hair) << "categories that hide each other";

    EXPECT_EQ(app->DressCatalog->Items.size(), 3u);
    // The gap keeps later items at their listed positions, so code that walks the items has to
    // expect null.
    EXPECT_EQ(app->DressCatalog->Items[1], nullptr) << "an unknown item stays a null entry";
    EXPECT_EQ(app->FindItem("prop")->Key, "deco/Prop") << "found in the photo catalogue";
    // Both deco/Bob and deco/Star carry the GUID bob, so the key is what shows which catalogue
    // answered.
    EXPECT_EQ(app->FindItem("bob")->Key, "deco/Bob") << "the dressing catalogue wins";
    EXPECT_EQ(app->FindItem(""), nullptr);
}

// Each case replaces a document that the load is sure to reach, so the error must surface from the
// root call. The message has to name the key of the faulty document, not of the root, together
// with the field.
TEST(ConfigurationLoaderTest, WrongShapesNameTheAssetAndField)
{
    struct Case
    {
        // Expected is searched for as part of the message, so the wording around it may change
        // freely.
        std::string Key, Document, Expected;
    };
    for (const Case& k : {
             Case{"APPDATA", R"({"Type": "AppDataSet", "Version": "three"})", "APPDATA: field Version"},
             Case{"APPDATA", R"({"Type": "AppDataSet", "BaseHairColor": [1, 2]})",
                  "APPDATA: field BaseHairColor"},
             Case{"APPDATA", R"({"Type": "ColorTable"})", "APPDATA: expected an asset of type AppDataSet"},
             Case{"cats/Hair", R"({"Type": "DecorationCategory", "Layers": "FrontHair"})",
                  "cats/Hair: field Layers"},
             Case{"deco/Bob",
                  R"({"Type": "DecorationAsset", "ImageSets": [{"Images": [{"Color": "Pink"}]}]})",
                  "deco/Bob: field ImageSets.Images.Color"},
         })
    {
        // A fresh set for each case, so one broken document cannot hide the next. Nested fields
        // are reported as a dotted path without list indexes, as in ImageSets.Images.Color.
        std::map<std::string, json> documents = Documents();
        documents[k.Key] = json::parse(k.Document);
        try
        {
            MakeLoader(documents).LoadAppData("APPDATA");
            // Reached only if the load did not throw.
            ADD_FAILURE() << "accepted: " << k.Document;
        }
        catch (const ConfigurationError& e)
        {
            EXPECT_NE(std::string(e.what()).find(k.Expected), std::string::npos) << e.what();
        }
    }
    // A missing root is an error, while a missing referenced asset is skipped or left null.
    EXPECT_THROW(MakeLoader({}).LoadAppData("APPDATA"), ConfigurationError);
}

TEST(ConfigurationLoaderTest, PreloadedDataFields)
{
    // The document is passed in directly, so the loader's own lookup can stay empty.
    ConfigurationLoader loader = MakeLoader({});
    auto data = loader.LoadPreloadedData("PreloadedData", json::parse(R"({"Type": "PreloadedData",
        "ErrorDialogTemplate": "ErrorDialog", "CriticalErrorText": {"Table": "UI", "Entry": "CriticalError"},
        "BGM": "sounds/BGM"})"));
    EXPECT_EQ(data->ErrorDialogTemplate, "ErrorDialog");
    EXPECT_EQ(data->CriticalErrorText.Entry, "CriticalError");
    // The JSON gives no volume, so this is the default.
    EXPECT_EQ(data->BGMVolume, 1.0f);
    EXPECT_EQ(data->BGM, nullptr) << "no audio source given";
}
} // namespace
