/*
 * Checks colours given as hex text: how they are parsed and written, how they become an offset
 * from a base colour, and how characters and their saved records use them. The first tests call
 * the conversion functions directly, while the fixture reads the tint that reaches a layer's
 * material. A colour ID is looked up in the table first, then taken as a custom colour, and
 * otherwise falls back to the table's first entry.
 */
#include "character/CustomColor.h"

#include "StageFixture.h"
#include "character/Character.h"
#include "data/ArchiveReader.h"
#include "data/ArchiveWriter.h"
#include "data/CharacterData.h"
#include "platform/render/Material.h"

using namespace stage_test;
using character::Rgb;

TEST(CustomColor, HexEntryParsing)
{
    struct Case
    {
        const char* text;
        std::optional<Rgb> expected;
    };
    // Surrounding blanks, a missing hash and either letter case are accepted, and three digits are
    // doubled, so f80 means FF8800. The row with a minus sign has six characters and would pass a
    // parser that reads signed numbers.
    const Case cases[] = {
        {"#12AB3f", Rgb{0x12, 0xAB, 0x3F}},
        {"12ab3F", Rgb{0x12, 0xAB, 0x3F}},
        {"  #ffffff\n", Rgb{255, 255, 255}},
        {"#000000", Rgb{0, 0, 0}},
        {"#f80", Rgb{0xFF, 0x88, 0x00}},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"#12345", std::nullopt},
        {"#1234567", std::nullopt},
        {"#12G456", std::nullopt},
        {"##123456", std::nullopt},
        {"#12 456", std::nullopt},
        {"-12345", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(character::ParseHex(c.text), c.expected) << '"' << c.text << '"';

    // Single-digit values keep their leading zero, and letters come out in upper case.
    EXPECT_EQ(character::FormatHex({0x0A, 0xB0, 0xFF}), "#0AB0FF");
    // Only the canonical seven characters are an ID; what a user may type is not.
    EXPECT_TRUE(character::IsCustomId("#0ab0ff"));
    for (const char* notAnId : {"0AB0FF", "#FFF", " #0AB0FF", "#0AB0FG", "Brown"})
        EXPECT_FALSE(character::IsCustomId(notAnId)) << notAnId;
}

TEST(CustomColor, OffsetTintsTheBaseToTheColourAndBack)
{
    const glm::vec4 base(0.5f, 0.25f, 1.0f, 0.3f);
    for (const Rgb& rgb : {Rgb{0, 0, 0}, Rgb{255, 255, 255}, Rgb{0x12, 0xAB, 0x3F}})
    {
        const ColorOffset offset = character::OffsetFor(base, rgb);
        EXPECT_EQ(character::ColorOf(base, offset), rgb);
    }
    // The offset is the target minus the base in steps of 255: 0.5 gives 127.5, taken as 128, 0.25
    // gives 63.75, taken as 64, and 1.0 gives 255. The base's alpha plays no part.
    EXPECT_EQ(character::OffsetFor(base, {0, 0, 0}), (ColorOffset{-128, -64, -255}));
}

namespace
{
class CustomColorCharacterTest : public CatalogFixture
{
protected:
    static glm::vec4 Tint(const Character::ImageLayer* layer)
    {
        return layer->Renderer->GetMaterial().GetVector(platform::Material::ColorOffsetId());
    }
    // The offset has three channels and the material's vector four; the last is expected to be
    // zero.
    static glm::vec4 TintOf(const ColorOffset& offset) { return glm::vec4(offset.ToVector3(), 0.0f); }
};
} // namespace

TEST_F(CustomColorCharacterTest, CustomColourSurvivesTheRecordAndTintsHairAndSkin)
{
    m_Stage.AutoComplete = true;
    m_Stage.Data.BaseHairColor = {0.4f, 0.3f, 0.2f, 1.0f};
    m_Stage.Data.BaseSkinColor = {1.0f, 0.9f, 0.8f, 1.0f};
    DecorationAsset& bob = AddAsset("bob", *Hair, {{"front"}, {"back"}}, DecorationImageColor::Hair);
    DecorationAsset& body = AddAsset("body", *Body, {{"body"}}, DecorationImageColor::Skin);
    Character& source = Character::Create();
    source.SetHairColor("#12AB3F");
    source.SetSkinColor("Tan");
    source.AddDecoration(bob, 0, false);
    source.AddDecoration(body, 0, false);
    Frame();

    CharacterData record = CharacterData::CreateEmpty();
    source.CopyTo(record);
    std::vector<std::uint8_t> bytes;
    {
        ArchiveWriter writer(bytes);
        // The same Serialize call writes here and reads below, depending on the archive it is
        // given, so both directions follow one field order.
        record.Serialize(writer);
    }
    CharacterData read;
    {
        ArchiveReader reader(bytes);
        read.Serialize(reader);
    }
    EXPECT_EQ(read.HairColor, "#12AB3F");

    Character& loaded = Character::Create();
    loaded.Load(read, true);
    Frame();
    ASSERT_EQ(loaded.Decorations().size(), 2u);
    const glm::vec4 hair = TintOf(character::OffsetFor(m_Stage.Data.BaseHairColor, {0x12, 0xAB, 0x3F}));
    EXPECT_EQ(Tint(loaded.Decorations()[0]->Layers[0]), hair);
    EXPECT_EQ(Tint(loaded.Decorations()[0]->Layers[1]), hair);
    EXPECT_EQ(Tint(loaded.Decorations()[1]->Layers[0]), TintOf({-40, -60, -80})) << "table colours unchanged";

    loaded.SetSkinColor("#FFFFFF");
    // White minus the skin base: 255 - 255 = 0, 255 - 229.5 = 25.5, expected as 25, and 255 - 204
    // = 51.
    EXPECT_EQ(Tint(loaded.Decorations()[1]->Layers[0]), TintOf({0, 25, 51}));
}

TEST_F(CustomColorCharacterTest, TableIdsWinAndUnknownIdsStillFallBackToTheFirstColour)
{
    ColorTable table;
    table.Colors = {{"Brown", {7, 8, 9}}, {"#000000", {1, 2, 3}}};
    const glm::vec4 base(0.5f);
    // A table entry that happens to look like a custom colour keeps its authored offset.
    EXPECT_EQ(character::ResolveOffset(table, base, "#000000"), (ColorOffset{1, 2, 3}));
    // The last two would be accepted as typed input by ParseHex, but they are not in the
    // seven-character form of an ID, so they fall back like an unknown name.
    for (const char* unknown : {"Purple", "", "#12345", "#FFF", "12AB3F"})
        EXPECT_EQ(character::ResolveOffset(table, base, unknown), (ColorOffset{7, 8, 9})) << unknown;

    // A reader that knows only the tables meets a custom ID as any unknown ID: the first colour.
    EXPECT_EQ(table.GetOffset("#12AB3F"), (ColorOffset{7, 8, 9}));
    // An empty table has no first colour to fall back to and yields the default offset.
    EXPECT_EQ(ColorTable{}.GetOffset("#12AB3F"), ColorOffset{});
}
