/*
 * Tests how figures are composed, coloured, paged and drawn into contact sheets. Most composition
 * tests use the in-memory Content fixture, whose FigureComposer looks up JSON and sprites through
 * callbacks, and compare the resulting layers by sprite address. The remaining tests call the
 * tinting, paging and PNG-writing functions directly, or run a whole build in a temporary folder.
 * Layers point at sprites they do not own, so the fixture or local sprite has to outlive the
 * figures made from it.
 */
#include "ContactSheet.h"

#include "ContentBuilder.h"
#include "FigureComposer.h"

#include <cairo.h>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace contentbuild;
using testing::HasSubstr;

namespace
{
// A small opaque sprite of one colour whose pivot is its bottom-left corner.
BakedSprite Square(int size, std::array<std::uint8_t, 4> rgba)
{
    BakedSprite sprite;
    sprite.Image.Width = sprite.Image.Height = size;
    // Appends one four-byte RGBA group per pixel, so a 4 x 4 square holds 64 bytes.
    for (int i = 0; i < size * size; ++i)
        sprite.Image.Pixels.insert(sprite.Image.Pixels.end(), rgba.begin(), rgba.end());
    sprite.Geometry.Width = sprite.Geometry.Height = size;
    return sprite;
}

// A hand-made, already normalised content: a layer order, two colour tables, a body (skin), a hair
// asset with two variants whose front set also holds an untinted line image, a dress that hides shirts,
// and a centred prop.
class Content
{
public:
    Content()
    {
        // Listed back to front: the tests expect "Back" to be drawn behind "Body" and "Top" in
        // front of both.
        Values["layers"] = {{"Layers", {{{"ID", "Back"}}, {{"ID", "Body"}}, {{"ID", "Top"}}}}};
        // Pink has a different offset in each channel, so swapped channels would show up in a
        // comparison.
        Values["hairColors"] = {{"Colors",
                                 {{{"ID", "Brown"}, {"Offset", {{"R", 0}, {"G", 0}, {"B", 0}}}},
                                  {{"ID", "Pink"}, {"Offset", {{"R", 100}, {"G", -20}, {"B", 60}}}}}}};
        // The first skin colour has a nonzero offset on purpose of the lookup tests: falling back
        // to it can be told apart from applying no tint.
        Values["skinColors"] = {{"Colors",
                                 {{{"ID", "Mid"}, {"Offset", {{"R", -5}, {"G", -5}, {"B", -5}}}},
                                  {{"ID", "Dark"}, {"Offset", {{"R", -120}, {"G", -100}, {"B", -80}}}}}}};
        Category("cat/Body", {"Body"});
        // Layer names pair with an asset's image sets by position: hair's first set goes on "Top"
        // and its second on "Back".
        Category("cat/Hair", {"Top", "Back"});
        Category("cat/Shirt", {"Top"});
        Category("cat/Dress", {"Top"})["HideCategories"] = {"cat/Shirt"};
        // The reference points into a std::map, whose elements stay put when later keys are
        // inserted.
        Json& prop = Category("cat/Prop", {"Top"});
        prop["IsSpriteCenterOrigin"] = true;
        prop["Origin"] = {10, 20};
        Asset("body", "cat/Body", {{{"Images", {Image({"s/body"}, "Skin")}}}}, 1);
        // The front set has two images, a tinted fill with one key per variant and a line with a
        // single key that both variants share. The back set has only a fill.
        Asset("hair", "cat/Hair",
              {{{"Images", {Image({"s/front0", "s/front1"}, "Hair"), Image({"s/frontLine"}, "None")}}},
               {{"Images", {Image({"s/back0", "s/back1"}, "Hair")}}}},
              2);
        Asset("shirt", "cat/Shirt", {{{"Images", {Image({"s/shirt"}, "None")}}}}, 1);
        Asset("dress", "cat/Dress", {{{"Images", {Image({"s/dress"}, "None")}}}}, 1);
        Asset("prop", "cat/Prop", {{{"Images", {Image({"s/prop"}, "None")}}}}, 1);
        // These sprites can look alike because the tests tell them apart by address, not by
        // pixels.
        for (const char* key :
             {"s/body", "s/front0", "s/front1", "s/frontLine", "s/back0", "s/back1", "s/shirt", "s/dress"})
            Sprites[key] = Square(4, {128, 128, 128, 255});
        // Six pixels wide, so centring moves it by a whole 3 pixels.
        Sprites["s/prop"] = Square(6, {10, 20, 30, 255});
        AppData = {{"ImageLayers", "layers"},       {"HairColors", "hairColors"},
                   {"SkinColors", "skinColors"},    {"DefaultHairColorID", "Brown"},
                   {"DefaultSkinColorID", "Mid"},   {"DefaultCharacterAssets", {"body", "hair"}},
                   {"SkinCategories", {"cat/Body"}}};
    }

    // The callbacks capture this and return pointers into the two maps, so the Content must
    // outlive the composer and the entries must stay in place. An absent key gives null rather
    // than an error.
    FigureComposer Composer() const
    {
        return FigureComposer({[this](const std::string& key) -> const Json*
                               {
                                   auto it = Values.find(key);
                                   return it == Values.end() ? nullptr : &it->second;
                               },
                               [this](const std::string& key) -> const BakedSprite*
                               {
                                   auto it = Sprites.find(key);
                                   return it == Sprites.end() ? nullptr : &it->second;
                               }},
                              AppData);
    }

    // Which sprite each layer shows, back to front, with its tint.
    std::vector<std::pair<std::string, std::array<int, 3>>> Drawn(const SheetFigure& figure) const
    {
        // Sorts a copy, leaving the figure as the composer returned it.
        std::vector<SheetLayer> layers = figure.Layers;
        // Stability matters: images of one set can share a priority, and their given order is what
        // puts the hair line above its fill.
        std::stable_sort(layers.begin(), layers.end(),
                         [](const SheetLayer& a, const SheetLayer& b) { return a.Priority < b.Priority; });
        std::vector<std::pair<std::string, std::array<int, 3>>> drawn;
        for (const SheetLayer& layer : layers)
        {
            for (const auto& [key, sprite] : Sprites)
            {
                // Turns the layer's pointer back into a key, which works because each map entry
                // has its own address. A pointer from outside Sprites would add nothing, and the
                // comparison would then come out short.
                if (&sprite == layer.Sprite)
                    drawn.emplace_back(key, layer.ColorOffset);
            }
        }
        return drawn;
    }

    std::map<std::string, Json> Values;
    std::map<std::string, BakedSprite> Sprites;
    Json AppData;

private:
    Json& Category(const std::string& key, std::vector<std::string> layers)
    {
        // Creates or replaces the entry and returns it by reference, so the constructor can add
        // fields for the dress and the prop.
        Json& value = Values[key];
        value = {{"Type", "DecorationCategory"},
                 {"Origin", {0, 0}},
                 {"IsSpriteCenterOrigin", false},
                 {"Layers", layers},
                 {"HideCategories", Json::array()}};
        return value;
    }

    static Json Image(std::vector<std::string> keys, const char* color)
    {
        return {{"Variants", keys}, {"Color", color}};
    }

    void Asset(const std::string& key, const std::string& category, Json sets, int variants)
    {
        // Gives one thumbnail per variant. They all reuse "s/body", since the figures compared
        // here do not depend on which thumbnail is named.
        Values[key] = {{"Type", "DecorationAsset"},
                       {"Category", category},
                       {"ImageSets", std::move(sets)},
                       {"ThumbnailIcons", std::vector<std::string>(variants, "s/body")}};
    }
};

using Drawn = std::vector<std::pair<std::string, std::array<int, 3>>>;
constexpr std::array<int, 3> NoTint{0, 0, 0}, Pink{100, -20, 60}, Dark{-120, -100, -80};
} // namespace

TEST(ContactSheet, ColourOffsetIsAddedToStraightColourAndClamped)
{
    struct Case
    {
        std::array<std::uint8_t, 4> Pixel;
        std::array<int, 3> Offset;
        std::array<std::uint8_t, 4> Expected;
    };
    // In the first row 128 + 255 = 383 is held at 255 and 128 - 255 = -127 at 0. In the second,
    // 200 + 40 = 240 is not scaled by the alpha of 64, as it would be with premultiplied colour.
    const Case cases[] = {
        {{128, 128, 128, 255}, {255, 0, -255}, {255, 128, 0, 255}}, // both clamps
        {{100, 150, 200, 64}, {-20, 30, 40}, {80, 180, 240, 64}}, // translucent: straight colour, alpha kept
        {{10, 20, 30, 0}, {50, 50, 50}, {60, 70, 80, 0}},         // invisible pixels too, alpha stays 0
        {{1, 2, 3, 255}, {0, 0, 0}, {1, 2, 3, 255}},
    };
    for (const Case& c : cases)
    {
        const RgbaImage tinted = OffsetColors(Square(1, c.Pixel).Image, c.Offset);
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        EXPECT_EQ((std::array{tinted.Pixels[0], tinted.Pixels[1], tinted.Pixels[2], tinted.Pixels[3]}),
                  c.Expected);
    }
}

// Decorations are passed with hair first, yet the body must land between back and front hair, so
// the order comes from the layer table and not from the request.
TEST(ContactSheet, FigureUsesTheVariantKeysLayerOrderAndColourTables)
{
    const Content content;
    const FigureComposer composer = content.Composer();
    // Back hair behind the body, the front set's line image above its tinted fill and never tinted; an
    // image with one key serves every variant.
    EXPECT_EQ(content.Drawn(composer.Compose("", {{"hair", 1}, {"body", 0}}, "Pink", "Dark")),
              (Drawn{{"s/back1", Pink}, {"s/body", Dark}, {"s/front1", Pink}, {"s/frontLine", NoTint}}));
    // A colour ID that the table lacks gives the table's first colour.
    EXPECT_EQ(content.Drawn(composer.Compose("", {{"body", 0}}, "Pink", "Unknown")),
              (Drawn{{"s/body", {-5, -5, -5}}}));
    // The first hair colour, Brown, has a zero offset, so this fallback equals NoTint. The skin
    // case above is the one that separates "first colour" from "no tint".
    EXPECT_EQ(composer.ColorOffset("HairColors", "Unknown"), NoTint);
}

TEST(ContactSheet, FigureLeavesOutHiddenCategoriesAndCentresProps)
{
    const Content content;
    const FigureComposer composer = content.Composer();
    // The shirt is asked for first and still disappears, because the dress's category hides the
    // shirt's.
    EXPECT_EQ(content.Drawn(composer.Compose("", {{"shirt", 0}, {"dress", 0}}, "", "")),
              (Drawn{{"s/dress", NoTint}}));
    // The counterpart: without the dress the same shirt is drawn, so its absence above is due to
    // hiding.
    EXPECT_EQ(content.Drawn(composer.Compose("", {{"shirt", 0}}, "", "")), (Drawn{{"s/shirt", NoTint}}));

    const SheetFigure prop = composer.Compose("", {{"prop", 0}}, "", "");
    // Stops the test here on a wrong count, before Layers[0] is read.
    ASSERT_EQ(prop.Layers.size(), 1u);
    // The prop's origin (10, 20) is the sprite's centre, while a layer is placed by its
    // bottom-left pivot. Half of 6 pixels is 3, so the pivot lies at x = 7 and, with y growing
    // downwards, at y = 23.
    EXPECT_EQ(prop.Layers[0].X, 10 - 3);
    EXPECT_EQ(prop.Layers[0].Y, 20 + 3);
}

TEST(ContactSheet, CategorySectionsShowEveryVariantOverAFadedBody)
{
    Content content;
    // Items name hair before body, but the sections are expected in the order of Categories. No
    // item belongs to "cat/Prop".
    content.Values["dressCatalog"] = {{"Categories", {"cat/Body", "cat/Hair", "cat/Prop"}},
                                      {"Items", {"hair", "body"}}};
    // Set before Composer() is called, so the composer is built with the catalog in place.
    content.AppData["DressCatalog"] = "dressCatalog";
    // The composer is a temporary and is gone after this statement. The layers stay usable because
    // their sprite pointers lead into content.Sprites.
    const std::vector<SheetSection> sections = content.Composer().CategorySections();
    ASSERT_EQ(sections.size(), 2u); // the category without items is left out
    EXPECT_EQ(sections[0].Title, "Body");
    // One figure per hair variant. Labels count from zero, so the second figure is "hair #1".
    ASSERT_EQ(sections[1].Figures.size(), 2u);
    EXPECT_EQ(sections[1].Figures[1].Label, "hair #1");
    const Drawn drawn = content.Drawn(sections[1].Figures[1]);
    // The rearmost layer is the back hair of variant 1, which shows that the figure uses the
    // variant its label names.
    EXPECT_EQ(drawn.front().first, "s/back1");
    // Looked up by address because Drawn does not report opacity, which is checked next.
    const auto body =
        std::find_if(sections[1].Figures[1].Layers.begin(), sections[1].Figures[1].Layers.end(),
                     [&](const SheetLayer& l) { return l.Sprite == &content.Sprites.at("s/body"); });
    ASSERT_NE(body, sections[1].Figures[1].Layers.end());
    EXPECT_LT(body->Opacity, 1);
    // The faded body does not widen the framing: the cell frames the hair's 4 x 4 pixels plus margin.
    EXPECT_DOUBLE_EQ(sections[1].View.Width(), 4 + 2 * 8);
}

TEST(ContactSheet, OutfitFaultsNameTheField)
{
    const Content content;
    const FigureComposer composer = content.Composer();
    struct Case
    {
        const char* Text;
        const char* Field;
        const char* Message;
    };
    // Each row breaks one rule, and the field path must point at the exact entry, counted from
    // zero. Hair has variants 0 and 1, so 2 is the first one out of range. "Pink" exists as a hair
    // colour but is refused as a skin colour, so the tables are searched separately.
    const Case cases[] = {
        {R"({"Outfits": [{"Label": "a", "Decorations": ["nothing"]}]})", "Outfits[0].Decorations[0]",
         "unknown decoration 'nothing'"},
        {R"({"Outfits": [{"Label": "a", "Decorations": [{"Asset": "hair", "Variant": 2}]}]})",
         "Outfits[0].Decorations[0]", "variant 2 of 'hair', which has 2 variants"},
        {R"({"Outfits": [{"Label": "a", "Decorations": [{"Asset": "hair", "Colour": 1}]}]})",
         "Outfits[0].Decorations[0]", "expected an asset key"},
        {R"({"Outfits": [{"Label": "a", "Decorations": ["body", "hair", "body"]}]})",
         "Outfits[0].Decorations[2]", "a second decoration of category 'cat/Body'"},
        {R"({"Outfits": [{"Label": "a", "HairColor": "Teal", "Decorations": []}]})", "Outfits[0].HairColor",
         "colour 'Teal' is not in HairColors"},
        {R"({"Outfits": [{"Label": "a", "SkinColor": "Pink", "Decorations": []}]})", "Outfits[0].SkinColor",
         "colour 'Pink' is not in SkinColors"},
        {R"({"Outfits": [{"Decorations": []}]})", "Outfits[0].Label", "every outfit needs a label"},
        {R"({"Outfits": [{"Label": "a", "Decorations": [], "Shoes": 1}]})", "Outfits[0].Shoes",
         "unknown field"},
        {R"({"Outfit": []})", "Outfits", "expected"},
    };
    for (const Case& c : cases)
    {
        // Fresh for each row, so the first message belongs to this text and not to an earlier one.
        Diagnostics diagnostics;
        composer.ReadOutfits(Json::parse(c.Text), "review/Outfits.json", diagnostics);
        // Must be an ASSERT, since front() on an empty list is undefined.
        ASSERT_FALSE(diagnostics.Messages().empty()) << c.Text;
        // A substring match, so a row may give only the start of its message, as the last one does
        // with "expected".
        EXPECT_THAT(diagnostics.Messages().front(),
                    HasSubstr(std::string("review/Outfits.json: ") + c.Field + ": " + c.Message))
            << c.Text;
    }

    Diagnostics diagnostics;
    // Valid input in both spellings, a bare key and an object with a variant, must produce no
    // message at all.
    const std::vector<Outfit> outfits = composer.ReadOutfits(
        Json::parse(R"({"Outfits": [{"Label": "a", "HairColor": "Pink", "Decorations": ["body",
            {"Asset": "hair", "Variant": 1}]}]})"),
        "review/Outfits.json", diagnostics);
    EXPECT_TRUE(diagnostics.Messages().empty());
    ASSERT_EQ(outfits.size(), 1u);
    EXPECT_EQ(outfits[0].HairColor, "Pink");
    ASSERT_EQ(outfits[0].Decorations.size(), 2u);
    EXPECT_EQ(outfits[0].Decorations[1].Variant, 1);
}

TEST(ContactSheet, SheetShowsTintedPixels)
{
    const BakedSprite grey = Square(8, {100, 100, 100, 255});
    // The section is built by hand, so this test covers drawing alone, without the composer.
    SheetSection section;
    section.Title = "tint";
    section.View = {0, 0, 8, 8};
    section.Figures.push_back({"", {{&grey, 0, 0, 0, {200, -50, 0}, 1}}, nullptr});
    // The process ID keeps test processes running at the same time from overwriting each other's
    // file.
    const fs::path path =
        fs::temp_directory_path() / ("contact-sheet-test-" + std::to_string(::getpid()) + ".png");
    WriteContactSheet(path, {section});

    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    // Reading the pixels below needs a loaded image, so the test stops here if the PNG is missing
    // or broken.
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    // Below the 30-pixel title, inside the cell's 1-pixel frame.
    const unsigned char* data = cairo_image_surface_get_data(image);
    // Row 34 and column 4 fall a few pixels inside the tinted square. Rows are found by stride,
    // which cairo may pad beyond the width, and each pixel is one native 32-bit word of 4 bytes.
    const auto pixel =
        *reinterpret_cast<const std::uint32_t*>(data + 34 * cairo_image_surface_get_stride(image) + 4 * 4);
    // The mask drops the top byte, leaving red, green and blue. 100 + 200 is held at 255 (ff), 100
    // - 50 is 50 (32), and blue stays 100 (64).
    EXPECT_EQ(pixel & 0xffffffu, 0xff3264u); // (255, 50, 100)
    cairo_surface_destroy(image);
    fs::remove(path);
}

TEST(ContactSheet, BuildWritesReviewPicturesAndIgnoresTheReviewFolder)
{
    const fs::path root = fs::temp_directory_path() / ("contact-sheet-build-" + std::to_string(::getpid()));
    // Clears what an earlier run under the same process ID may have left behind.
    fs::remove_all(root);
    // Creates parent folders as needed and replaces an existing file. The stream is a temporary,
    // so the text is flushed and closed before the next statement.
    auto write = [&](const std::string& relative, const std::string& text)
    {
        fs::create_directories((root / "content" / relative).parent_path());
        std::ofstream(root / "content" / relative, std::ios::binary) << text;
    };
    // Hair and skin share one colour table, and both catalogs are the same file, which keeps the
    // content small while filling every field given here.
    write("APPDATA.json",
          R"({"Type": "AppDataSet", "Key": "APPDATA", "HairColors": "Hair", "SkinColors": "Hair",
        "ImageLayers": "Layers", "DressCatalog": "Dress", "PhotoAssetCatalog": "Dress"})");
    write("Hair.json", R"({"Type": "ColorTable", "Colors": [{"ID": "Brown"}]})");
    write("Layers.json", R"({"Type": "DecorationLayers", "Layers": [{"ID": "Front"}]})");
    write("Dress.json", R"({"Type": "DecorationCatalog", "Categories": ["Cat"], "Items": ["Item"]})");
    write("Cat.json", R"({"Type": "DecorationCategory", "GUID": "c", "Layers": ["Front"]})");
    write("Item.json", R"({"Type": "DecorationAsset", "GUID": "i", "Category": "Cat",
        "ImageSets": [{"Images": [{"Variants": ["A"], "Color": "Hair"}]}], "ThumbnailIcons": ["A"]})");
    write(
        "A.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8"/></svg>)");
    // Would be unreadable as an image, so a successful build shows that the review folder is not
    // baked as content.
    write("review/Old.png", "not even a picture");
    // This file is nevertheless read from the same folder, as the outfit list for the review
    // pictures.
    write("review/Outfits.json", R"({"Outfits": [{"Label": "one", "Decorations": ["Item"]}]})");

    BuildOptions options{root / "content", root / "out/resources", root / "out/root", "", 1};
    // Lies outside the content folder, so the pictures written are not input to the second build.
    options.ReviewDir = root / "out/review";
    const BuildReport report = BuildContent(options);
    // The condition avoids calling front() on an empty error list when the build succeeds.
    EXPECT_TRUE(report.Ok()) << (report.Errors.empty() ? "" : report.Errors.front());
    // One picture for the outfit list and one named after the category key "Cat".
    EXPECT_TRUE(fs::exists(root / "out/review/Outfits.png"));
    EXPECT_TRUE(fs::exists(root / "out/review/Cat.png"));

    // Only the outfit list changes, so the refusal can come from nothing but the unknown key. It
    // shows that a fault in the review input fails the whole build.
    write("review/Outfits.json", R"({"Outfits": [{"Label": "one", "Decorations": ["Missing"]}]})");
    const BuildReport refused = BuildContent(options);
    ASSERT_FALSE(refused.Ok());
    EXPECT_THAT(refused.Errors.front(), HasSubstr("review/Outfits.json: Outfits[0].Decorations[0]"));
    fs::remove_all(root);
}

TEST(ContactSheet, LongSectionsSplitIntoEvenPages)
{
    const BakedSprite square = Square(100, {1, 2, 3, 255});
    SheetSection section;
    section.Title = "Tops";
    section.View = {0, 0, 100, 100};
    // Labels are the figures' positions, which lets the checks below tell where each page starts.
    for (int i = 0; i < 25; ++i)
        section.Figures.push_back({std::to_string(i), {{&square, 0, 0, 0}}, nullptr});
    // A cell is 100 x (100 + its label): ten fit the budget, so three pages of 9, 9 and 7.
    const std::vector<SheetSection> pages = Pages(section, 10 * 100 * 118);
    // A cell is 100 x 118 = 11,800 pixels and the budget 118,000, so ten fit and 25 figures need
    // three pages. Spreading them evenly gives 25 / 3 rounded up, 9 per page, instead of 10, 10
    // and 5.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].Figures.size(), 9u);
    EXPECT_EQ(pages[2].Figures.size(), 7u);
    // Pages one and two take 0 to 17, so the third starts at 18: order is kept and no figure is
    // lost or repeated at the break.
    EXPECT_EQ(pages[2].Figures.front().Label, "18");
    EXPECT_EQ(pages[1].Title, "Tops (2/3)");
    // All 25 cells need 295,000 pixels, well under this budget, so there is one page and no page
    // number.
    EXPECT_EQ(Pages(section, 1e9).front().Title, "Tops") << "a section that fits keeps its title";
}
