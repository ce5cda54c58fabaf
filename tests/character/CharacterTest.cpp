/*
 * Checks how a character loads, replaces, tints, mirrors, sorts and measures its layers, and how
 * it carries bubble text. Sprite requests stay open on the stage until CompleteAll finishes them,
 * unless AutoComplete is set. A typical test adds decorations, lets their requests finish, calls
 * Frame so that the batch is applied, and then reads the layers back. Without that Frame the new
 * layers do not exist yet; a synchronous load is the exception.
 */
#include "character/Character.h"

#include "StageFixture.h"
#include "data/CharacterData.h"
#include "platform/render/Material.h"

#include <limits>

using namespace stage_test;

namespace
{
class CharacterTest : public CatalogFixture
{
protected:
    // Layers currently in use that are showing, by sprite key order of the decorations.
    static int VisibleLayers(const Character& c)
    {
        int n = 0;
        for (int i = 0; i < c.NumActiveLayers(); ++i)
            n += c.LayerAt(i).GetSceneObject().ActiveSelf() ? 1 : 0;
        return n;
    }
    // The tint is an offset kept in the layer's material: zero leaves the sprite as drawn and
    // negative values darken it.
    static glm::vec4 Tint(const Character::ImageLayer* layer)
    {
        return layer->Renderer->GetMaterial().GetVector(platform::Material::ColorOffsetId());
    }
};

TEST_F(CharacterTest, FinishedDecorationsWaitForTheRestAndAppearTogether)
{
    AddAsset("body", *Body, {{"body"}}, DecorationImageColor::Skin);
    // Each inner list is one image set and its entries are the variants, so this asset has two
    // sets of one variant each and becomes two layers.
    AddAsset("bob", *Hair, {{"bob-front"}, {"bob-back"}}, DecorationImageColor::Hair);
    Character& c = Character::Create();
    CharacterData data = CharacterData::CreateEmpty();
    data.Decorations = {{"body", 0, false}, {"bob", 0, false}};
    c.Load(data, false);

    m_Stage.CompleteAll("body");
    // The body is now complete, but the hair still lacks "bob-back", and that one open request
    // holds back the whole batch.
    m_Stage.CompleteAll("bob-front");
    Frame();
    EXPECT_EQ(c.NumActiveLayers(), 0) << "a half-loaded outfit must not show";
    EXPECT_TRUE(c.IsLoading());
    EXPECT_TRUE(Character::IsLoadingCharacter());

    m_Stage.CompleteAll();
    // Read after the requests finish and before the frame, so the difference counts just the sort
    // asked for when the batch is applied.
    const int sortsBefore = m_Stage.SortRequests;
    Frame();
    EXPECT_EQ(c.NumActiveLayers(), 3);
    EXPECT_EQ(VisibleLayers(c), 3);
    EXPECT_FALSE(Character::IsLoadingCharacter());
    EXPECT_EQ(m_Stage.SortRequests, sortsBefore + 1) << "one re-sort per applied batch";
}

TEST_F(CharacterTest, ReplacementKeepsTheOldDecorationUntilTheNewOneArrives)
{
    // One image set with two variants: index 0 shows "shirt-a" and index 1 shows "shirt-b".
    DecorationAsset& shirt = AddAsset("shirt", *Top, {{"shirt-a", "shirt-b"}}, DecorationImageColor::None);
    Character& c = Character::Create();
    c.AddDecoration(shirt, 0, false);
    m_Stage.CompleteAll();
    Frame();
    ASSERT_EQ(c.NumActiveLayers(), 1);
    // The load record is kept here so that its Released flag can still be read after the
    // decoration is gone.
    auto oldLoad = m_Stage.Loads.back();

    c.AddDecoration(shirt, 0, true); // same asset and variant: ignored whatever the flip
    EXPECT_EQ(c.Decorations().size(), 1u);

    // Another variant of the same asset is a real replacement. Its entry joins the list behind the
    // old one, which keeps showing until the new sprite is applied.
    c.AddDecoration(shirt, 1, false);
    Frame();
    ASSERT_EQ(c.Decorations().size(), 2u);
    EXPECT_EQ(VisibleLayers(c), 1);
    EXPECT_EQ(c.LayerAt(0).Renderer->GetSprite(), m_Stage.Sprites["shirt-a"]);

    // A record taken now holds both, old first; loading it ends with the new one only.
    CharacterData during;
    c.CopyTo(during);
    ASSERT_EQ(during.Decorations.size(), 2u);
    EXPECT_EQ(during.Decorations[0].VariantIndex, 0);
    EXPECT_EQ(during.Decorations[1].VariantIndex, 1);

    m_Stage.CompleteAll();
    Frame();
    ASSERT_EQ(c.Decorations().size(), 1u);
    EXPECT_EQ(c.Decorations()[0]->VariantIndex, 1);
    EXPECT_EQ(c.NumActiveLayers(), 1);
    EXPECT_EQ(c.LayerAt(0).Renderer->GetSprite(), m_Stage.Sprites["shirt-b"]);
    EXPECT_TRUE(oldLoad->Released) << "the replaced decoration's sprite request is released";

    m_Stage.AutoComplete = true;
    Character& other = Character::Create();
    // The record lists variant 0 and then variant 1 of one category. A synchronous load takes them
    // in order, so the later entry replaces the earlier one.
    other.Load(during, true);
    ASSERT_EQ(other.Decorations().size(), 1u);
    EXPECT_EQ(other.Decorations()[0]->VariantIndex, 1);
}

TEST_F(CharacterTest, SyncLoadAppliesTheWholeRecordAndSkipsWhatItCannotResolve)
{
    AddAsset("body", *Body, {{"body"}}, DecorationImageColor::Skin);
    AddAsset("shirt", *Top, {{"shirt"}}, DecorationImageColor::None);
    AddAsset("vest", *Top, {{"vest"}}, DecorationImageColor::None);
    AddAsset("broken", *Hat, {{"no-such-sprite"}}, DecorationImageColor::None);
    // The asset stays in the catalog while its sprite can no longer be found, which separates a
    // failed sprite from an unknown GUID.
    m_Stage.Sprites.erase("no-such-sprite");
    CharacterData data = CharacterData::CreateEmpty();
    // Five entries end as three decorations: "vest" replaces "shirt", "unknown" is skipped and
    // "broken" stays in the list. Since "broken" has no sprite, two layers remain.
    data.Decorations = {{"body", 0, false},
                        {"shirt", 0, false},
                        {"unknown", 0, false},
                        {"vest", 0, false},
                        {"broken", 0, false}};
    data.Position = {12.0f, -3.0f};
    data.Rotation = 30.0f;
    data.Scale = 0.5f;

    // The second argument asks for a synchronous load, so the results can be checked without a
    // Frame.
    Character& c = Character::Create(data, true);
    ASSERT_EQ(c.Decorations().size(), 3u) << "two of one category end with the later; unknown GUID skipped";
    EXPECT_EQ(c.Decorations()[1]->Asset->GUID, "vest");
    EXPECT_EQ(c.Decorations()[2]->Asset->GUID, "broken");
    EXPECT_EQ(c.NumActiveLayers(), 2) << "a failed sprite gets no layer";
    EXPECT_FALSE(c.IsLoading());

    CharacterData copy;
    c.CopyTo(copy);
    EXPECT_TRUE(copy.IsValid);
    EXPECT_NEAR(copy.Position.x, 12.0f, 1e-4);
    EXPECT_NEAR(copy.Rotation, 30.0f, 1e-3);
    EXPECT_FLOAT_EQ(copy.Scale, 0.5f);

    c.SetRotation(-90.0f);
    c.CopyTo(copy);
    EXPECT_NEAR(copy.Rotation, 270.0f, 1e-3) << "angles are normalised to 0..360";
    // A negative x scale is a mirrored transform; the scale is reported as a positive size, so
    // -0.5 reads as 0.5.
    c.GetTransform().SetLocalScale({-0.5f, 0.5f, 0.5f});
    EXPECT_FLOAT_EQ(c.GetScale(), 0.5f);
}

TEST_F(CharacterTest, ImageSetsBeyondTheCategoryLayersAndUnknownLayersGetThePlannedPriorities)
{
    DecorationAsset& three = AddAsset("three", *Top, {{"a"}, {"b"}, {"c"}}, DecorationImageColor::None);
    DecorationCategory& odd = AddCategory("Odd", {"NotALayer"});
    DecorationAsset& lost = AddAsset("lost", odd, {{"d"}}, DecorationImageColor::None);
    Character& c = Character::Create();
    c.AddDecoration(three, 0, false);
    EXPECT_EQ(m_Stage.Loads.size(), 1u) << "Top has one layer: only the first image set is requested";
    c.AddDecoration(lost, 0, false);
    // A priority is the layer's place in the catalog times 256. Tops is at 3, which gives 768, and
    // a layer name that is not found counts as place -1, which gives -256.
    EXPECT_EQ(c.Decorations()[1]->ImageRefs[0].Priority, -256);
    EXPECT_EQ(c.Decorations()[0]->ImageRefs[0].Priority, 3 * 256);
}

TEST_F(CharacterTest, HatHidesHairUntilItIsRemoved)
{
    m_Stage.AutoComplete = true;
    DecorationAsset& bob = AddAsset("bob", *Hair, {{"front"}, {"back"}}, DecorationImageColor::Hair);
    DecorationAsset& cap = AddAsset("cap", *Hat, {{"cap"}}, DecorationImageColor::None);
    Character& c = Character::Create();
    c.AddDecoration(bob, 0, false);
    c.AddDecoration(cap, 0, false);
    Frame();
    // The hair stays in the decoration list and just its two layers are hidden, so the cap is the
    // one visible layer.
    EXPECT_TRUE(c.Decorations()[0]->IsMasked);
    EXPECT_EQ(VisibleLayers(c), 1);

    // Removing the hat brings the hair back at once, with no Frame in between, because its layers
    // were never given up.
    c.RemoveDecoration(Hat);
    EXPECT_FALSE(c.Decorations()[0]->IsMasked);
    EXPECT_EQ(VisibleLayers(c), 2);
}

TEST_F(CharacterTest, ColoursFollowTheTablesAndUnknownIdsUseTheFirstColour)
{
    m_Stage.AutoComplete = true;
    DecorationAsset& bob = AddAsset("bob", *Hair, {{"front"}, {"back"}}, DecorationImageColor::Hair);
    DecorationAsset& body = AddAsset("body", *Body, {{"body"}}, DecorationImageColor::Skin);
    DecorationAsset& shirt = AddAsset("shirt", *Top, {{"shirt"}}, DecorationImageColor::None);
    Character& c = Character::Create();
    // The colours are chosen before any decoration exists, so this also checks that new layers
    // pick up the current colours.
    c.SetHairColor("Black");
    c.SetSkinColor("Tan");
    c.AddDecoration(bob, 0, false);
    c.AddDecoration(body, 0, false);
    c.AddDecoration(shirt, 0, false);
    Frame();
    const auto& d = c.Decorations();
    // Offsets are table steps divided by 255: -100 on each colour channel for this hair colour,
    // with alpha left alone.
    const glm::vec4 black(-100 / 255.0f, -100 / 255.0f, -100 / 255.0f, 0.0f);
    EXPECT_EQ(Tint(d[0]->Layers[0]), black);
    EXPECT_EQ(Tint(d[0]->Layers[1]), black);
    EXPECT_EQ(Tint(d[1]->Layers[0]), glm::vec4(-40 / 255.0f, -60 / 255.0f, -80 / 255.0f, 0.0f));
    EXPECT_EQ(Tint(d[2]->Layers[0]), glm::vec4(0.0f));

    c.SetHairColor("Purple"); // not in the table: the first colour
    EXPECT_EQ(Tint(d[0]->Layers[0]), glm::vec4(0.0f));
    // With a shared material, a new hair colour would tint the skin as well.
    EXPECT_NE(d[0]->Layers[0]->Renderer->SharedMaterial().get(),
              d[1]->Layers[0]->Renderer->SharedMaterial().get())
        << "each tinted layer carries its own material";
}

TEST_F(CharacterTest, FlipCombinationsMirrorAboutTheCategoryAxis)
{
    m_Stage.AutoComplete = true;
    // 20 x 10 prop, sprite-centre origin at x 40: unmirrored (30, 5); mirrored about 0: (-30, 5).
    DecorationAsset& star =
        AddAsset("star", *Prop, {{"star"}}, DecorationImageColor::None, 20, 10, {0.0f, 1.0f});
    Character& c = Character::Create();
    c.AddDecoration(star, 0, false);
    Frame();
    Character::ImageLayer* layer = c.Decorations()[0]->Layers[0];

    struct Case
    {
        bool CharacterFlip, DecorationFlip, Mirrored;
        float X;
    };
    // A layer is mirrored when exactly one of the two flips is set; with both set they cancel out
    // and x is back at 30.
    for (const Case& k : {Case{false, false, false, 30.0f}, Case{true, false, true, -30.0f},
                          Case{false, true, true, -30.0f}, Case{true, true, false, 30.0f}})
    {
        // FlipCategory toggles while SetFlip sets a value, so the toggle is called just when the
        // decoration differs from the case.
        if (c.Decorations()[0]->IsFlipped != k.DecorationFlip)
            c.FlipCategory(Prop);
        c.SetFlip(k.CharacterFlip);
        SCOPED_TRACE(testing::Message()
                     << "character " << k.CharacterFlip << " decoration " << k.DecorationFlip);
        EXPECT_EQ(layer->Renderer->FlipX(), k.Mirrored);
        EXPECT_FLOAT_EQ(layer->GetTransform().LocalPosition().x, k.X);
        EXPECT_FLOAT_EQ(layer->GetTransform().LocalPosition().y, 5.0f);
    }
    // The last case leaves both flips on and the layer unmirrored. The query still answers true,
    // because it reports the decoration's own flip and not the combined result.
    bool flip = false;
    EXPECT_TRUE(c.TryGetFlipCategory(Prop, flip));
    EXPECT_TRUE(flip);
    EXPECT_FALSE(c.FlipCategory(Hat)) << "no decoration of the category: nothing flips";
}

TEST_F(CharacterTest, ExpandedLayersFillTheTopViewOnlyOnFiguresAndOnlyOnceItIsKnown)
{
    m_Stage.AutoComplete = true;
    DecorationAsset& sky = AddAsset("sky", *Background, {{"sky"}}, DecorationImageColor::None, 100, 200);
    DecorationAsset& body = AddAsset("body", *Body, {{"body"}}, DecorationImageColor::Skin);

    // This character carries the background and nothing else, so it does not count as a figure and
    // its layer keeps scale 1.
    Character& prop = Character::Create();
    prop.AddDecoration(sky, 0, false);
    Frame();
    EXPECT_EQ(prop.Decorations()[0]->Layers[0]->GetTransform().LocalScale(), glm::vec3(1.0f))
        << "a single decoration is not expanded";

    Character& figure = Character::Create();
    figure.SetScale(0.5f);
    figure.AddDecoration(body, 0, false);
    figure.AddDecoration(sky, 0, false);
    Frame();
    Character::ImageLayer* layer = figure.Decorations()[1]->Layers[0];
    // Scale zero keeps the layer out of sight until there is a view size to fill.
    EXPECT_EQ(layer->GetTransform().LocalScale(), glm::vec3(0.0f)) << "before the view size is known";

    m_Stage.ViewSize = {400.0f, 800.0f}; // tall: fill the height, 800 / 200 = 4, cancel scale 0.5
    // The flip does not change here; the call is made because it lays the layers out again, now
    // with the new view size.
    figure.SetFlip(false);
    EXPECT_FLOAT_EQ(layer->GetTransform().LocalScale().x, 8.0f);
    m_Stage.ViewSize = {1000.0f, 500.0f}; // wide: fill the width, 1000 / 100 = 10
    figure.SetFlip(false);
    // The wide view needs 1000 / 100 = 10 across but only 500 / 200 = 2.5 upwards. The larger
    // ratio wins so that the view is covered, and dividing by the character's scale 0.5 gives 20.
    EXPECT_FLOAT_EQ(layer->GetTransform().LocalScale().y, 20.0f);
}

TEST_F(CharacterTest, SortingNumbersLayersByPriorityAndKeepsFixedOrders)
{
    m_Stage.AutoComplete = true;
    DecorationAsset& shirt = AddAsset("shirt", *Top, {{"shirt"}}, DecorationImageColor::None);
    DecorationAsset& bob = AddAsset("bob", *Hair, {{"front"}, {"back"}}, DecorationImageColor::Hair);
    DecorationAsset& body = AddAsset("body", *Body, {{"body"}}, DecorationImageColor::Skin);
    DecorationAsset& sky = AddAsset("sky", *Background, {{"sky"}}, DecorationImageColor::None);
    Character& c = Character::Create();
    // The assets are added in an order that differs from their drawing order, so the result must
    // come from the priorities.
    for (DecorationAsset* asset : {&shirt, &bob, &body, &sky})
        c.AddDecoration(*asset, 0, false);
    Frame();

    int order = 7;
    c.SortLayers(order);
    // The five layers are sky, two for the hair, body and shirt. The sky uses up number 7 yet
    // keeps its fixed order, so the back hair starts at 8.
    EXPECT_EQ(order, 7 + 5) << "the counter advances for fixed-order layers too";
    // Layer 0 of "bob" is the front hair and layer 1 the back hair. A GUID that is not found gives
    // -1, which matches no expected order.
    auto orderOf = [&](const char* guid, size_t layer = 0)
    {
        for (const auto& d : c.Decorations())
            if (d->Asset->GUID == guid)
                return d->Layers[layer]->Renderer->SortingOrder();
        return -1;
    };
    // Background(0) is fixed; BackHair(1) < Body(2) < Tops(3) < FrontHair(4).
    EXPECT_EQ(orderOf("sky"), -100);
    EXPECT_EQ(orderOf("bob", 1), 8);
    EXPECT_EQ(orderOf("body"), 9);
    EXPECT_EQ(orderOf("shirt"), 10);
    EXPECT_EQ(orderOf("bob", 0), 11);
    EXPECT_EQ(c.GetDecorationLayerSortingOrderMax(), 11);
}

TEST_F(CharacterTest, ExchangeSortOfPriorities)
{
    m_Stage.AutoComplete = true;
    DecorationAsset& shirt = AddAsset("shirt", *Top, {{"shirt"}}, DecorationImageColor::None);
    Character& c = Character::Create();
    c.AddDecoration(shirt, 0, false);
    DecorationAsset& body = AddAsset("body", *Body, {{"body"}}, DecorationImageColor::None);
    c.AddDecoration(body, 0, false);
    DecorationAsset& bob = AddAsset("bob", *Hair, {{"front"}}, DecorationImageColor::None);
    c.AddDecoration(bob, 0, false);
    Frame();
    // Priorities are set by hand, out of order and with two of them one apart. Sorting reorders
    // the layer list itself: 512, 256, 257 becomes 256, 257, 512, so LayerAt(0) is a different
    // layer afterwards.
    c.LayerAt(0).Priority = 512;
    c.LayerAt(1).Priority = 256;
    c.LayerAt(2).Priority = 257;
    int order = 3;
    c.SortLayers(order);
    EXPECT_EQ(c.LayerAt(0).Priority, 256);
    EXPECT_EQ(c.LayerAt(1).Priority, 257);
    EXPECT_EQ(c.LayerAt(2).Priority, 512);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(c.LayerAt(i).Renderer->SortingOrder(), 3 + i);
}

TEST_F(CharacterTest, BoundsCoverEveryLayerAndMirrorFlippedOnesAboutTheirOrigin)
{
    m_Stage.AutoComplete = true;
    Character& empty = Character::Create();
    // A character without layers returns inside-out bounds, with the minimum at the largest float
    // and the maximum at its negative. Callers must expect this and not treat it as a real area.
    const platform::Bounds none = empty.GetLocalBounds();
    EXPECT_EQ(none.Min().x, std::numeric_limits<float>::max());
    EXPECT_EQ(none.Max().y, -std::numeric_limits<float>::max());

    // 10 x 20 sprite, pivot bottom-left, at origin 0: covers x 0..10, y 0..20.
    DecorationAsset& shirt = AddAsset("shirt", *Top, {{"shirt"}}, DecorationImageColor::None);
    Character& c = Character::Create();
    // Scale and position are set to show that local bounds ignore both: the result stays 0..10 and
    // does not become 100..120.
    c.SetScale(2.0f);
    c.GetTransform().SetLocalPosition({100.0f, 50.0f, 0.0f});
    c.AddDecoration(shirt, 0, false);
    Frame();
    platform::Bounds b = c.GetLocalBounds();
    EXPECT_NEAR(b.Min().x, 0.0f, 1e-4);
    EXPECT_NEAR(b.Max().x, 10.0f, 1e-4);
    EXPECT_NEAR(b.Max().y, 20.0f, 1e-4);

    c.SetFlip(true); // mirrored about the layer's own origin: x -10..0
    b = c.GetLocalBounds();
    EXPECT_NEAR(b.Min().x, -10.0f, 1e-4);
    EXPECT_NEAR(b.Max().x, 0.0f, 1e-4);
}

TEST_F(CharacterTest, LoadingDropsDecorationsWaitingToBeApplied)
{
    DecorationAsset& shirt = AddAsset("shirt", *Top, {{"shirt"}}, DecorationImageColor::None);
    DecorationAsset& body = AddAsset("body", *Body, {{"body"}}, DecorationImageColor::None);
    Character& c = Character::Create();
    c.AddDecoration(shirt, 0, false);
    c.AddDecoration(body, 0, false);
    // The shirt is finished but held back by the body, so one decoration is waiting to be applied
    // and the other is still loading when the empty record arrives.
    m_Stage.CompleteAll("shirt");
    Frame(); // shirt finished, waits for body
    c.Load(CharacterData::CreateEmpty(), false);
    // Finishing the remaining request after the load checks that a late sprite cannot bring a
    // dropped decoration back.
    m_Stage.CompleteAll();
    Frame();
    EXPECT_EQ(c.NumActiveLayers(), 0);
    EXPECT_TRUE(c.Decorations().empty());
}

// The shirt's sprite is never completed, so the loading flag can fall only because the character
// left use. The flag is shared by all characters, and a stale one would report loading long after
// its cause was gone.
TEST_F(CharacterTest, LeavingUseClearsAStaleLoadingFlag)
{
    DecorationAsset& shirt = AddAsset("shirt", *Top, {{"shirt"}}, DecorationImageColor::None);
    Character& c = Character::Create();
    c.AddDecoration(shirt, 0, false);
    Frame();
    ASSERT_TRUE(Character::IsLoadingCharacter());
    c.OnRemove();
    c.GetSceneObject().SetActive(false);
    Frame();
    EXPECT_FALSE(Character::IsLoadingCharacter()) << "no running character is loading";
}

TEST_F(CharacterTest, BubbleShowsItsTextOrThePlaceholderInAShrinkingFont)
{
    m_Stage.AutoComplete = true;
    DecorationAsset& round = AddAsset("round", *Bubble, {{"round"}}, DecorationImageColor::None, 200, 120);
    round.IsTextContainer = true;
    round.TextColor = {0.2f, 0.3f, 0.4f, 1.0f};
    DecorationAsset& hat = AddAsset("cap", *Hat, {{"cap"}}, DecorationImageColor::None);

    Character& plain = Character::Create();
    plain.AddDecoration(hat, 0, false);
    Frame();
    plain.SetAttachedText("not a bubble");
    EXPECT_EQ(plain.GetTextAttachment(), nullptr) << "only a text container carries text";

    Character& c = Character::Create();
    // Without a bubble there is nothing to attach the text to. It is reset to no text below, so
    // the first layout shows the placeholder.
    c.SetAttachedText("before the sprite arrives");
    EXPECT_EQ(c.GetTextAttachment(), nullptr);
    c.SetAttachedText(std::nullopt);
    c.AddDecoration(round, 0, false);
    Frame();
    TextAttachment* bubble = c.GetTextAttachment();
    ASSERT_NE(bubble, nullptr) << "laid out once the batch was applied";
    ASSERT_NE(bubble->Text.Get(), nullptr);
    EXPECT_TRUE(bubble->GetSceneObject().ActiveSelf());
    EXPECT_EQ(bubble->GetTransform().Parent(), &c.GetTransform());
    // With the pivot at zero, the bubble's position is the lower left corner of its text area.
    EXPECT_EQ(bubble->RectTransform->Pivot(), glm::vec2(0.0f));
    EXPECT_EQ(bubble->Text->GetColor(), platform::Color(0.2f, 0.3f, 0.4f, 1.0f));
    int order = 0;
    c.SortLayers(order);
    EXPECT_EQ(bubble->Canvas->SortingOrder(), 1) << "the text draws right above its bubble";

    struct Case
    {
        std::optional<std::string> Text;
        std::string Shown;
        int FontSize;
    };
    const std::string placeholder = m_Stage.Placeholder; // 11 characters
    // No text is sized by the placeholder's own 11 characters and gets 40, while an empty string
    // shows the same placeholder at 50. Real text gets 50 for 3 characters, 40 for 4 and 12, 35
    // for 13, and 27 for 16 or more in these cases.
    const Case cases[] = {
        {std::nullopt, placeholder, 40},
        {"", placeholder, 50}, // an empty text counts as one character
        {"abc", "abc", 50},
        {"abcd", "abcd", 40},
        {std::string(12, 'x'), std::string(12, 'x'), 40},
        {std::string(13, 'x'), std::string(13, 'x'), 35},
        {std::string(16, 'x'), std::string(16, 'x'), 27},
        {std::string(24, 'x'), std::string(24, 'x'), 27},
        {std::string(30, 'x'), std::string(30, 'x'), 27},
        // Counted in UTF-16 units: 13 kana are 39 bytes, 2 emoji are 4 units.
        {"あいうえおかきくけこさしす", "あいうえおかきくけこさしす", 35},
        {"\xf0\x9f\x98\x80\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80\xf0\x9f\x98\x80", 40},
    };
    // The same bubble is reused for each text. The last two cases tell the ways of counting apart:
    // 39 bytes of kana would give 27 and not 35, and two emoji counted as 2 characters would give
    // 50 and not 40.
    for (const Case& k : cases)
    {
        c.SetAttachedText(k.Text);
        const std::string name = k.Text ? "'" + *k.Text + "'" : "no text";
        EXPECT_EQ(bubble->Text->GetText(), k.Shown) << name;
        EXPECT_EQ(bubble->Text->FontSize(), static_cast<float>(k.FontSize)) << name;
    }

    // Leaving use drops the text and hands the bubble back, so the pointer held above must not be
    // used after this.
    c.OnRemove();
    EXPECT_FALSE(c.GetAttachedText().has_value());
    EXPECT_EQ(c.GetTextAttachment(), nullptr);
    EXPECT_TRUE(m_Stage.Bubbles.empty()) << "the bubble went back to the pool";
}

TEST_F(CharacterTest, BubbleTextAreaComesFromBordersOrTheCategoryAndFollowsAFlip)
{
    m_Stage.AutoComplete = true;
    struct Case
    {
        const char* Name;
        bool UseBorders;
        // With borders the area is what they leave over: 200 - 30 - 10 = 160 wide and 120 - 40 -
        // 20 = 60 high, starting at (30, 40).
        glm::vec4 Border; // left, bottom, right, top
        // Without borders this area is centred, so 160 x 80 starts at (200 - 160) / 2 = 20 and
        // (120 - 80) / 2 = 20. A width of 260 is cut to the sprite's 200 and starts at 0.
        glm::vec2 Area;   // the category's text area
        // A flip mirrors the area but the position stays its lower left corner: x 20..180 becomes
        // -180..-20, and with borders 30..190 becomes -190..-30.
        bool Flip;
        glm::vec2 Position, Size;
    };
    // A 200 x 120 sprite with its pivot at the bottom-left; mirroring is about x = 0.
    const Case cases[] = {
        {"category area inside the sprite", false, {}, {160, 80}, false, {20, 20}, {160, 80}},
        {"category area wider than the sprite", false, {}, {260, 80}, false, {0, 20}, {200, 80}},
        {"category area, flipped", false, {}, {160, 80}, true, {-180, 20}, {160, 80}},
        {"sprite borders", true, {30, 40, 10, 20}, {160, 80}, false, {30, 40}, {160, 60}},
        {"sprite borders, flipped: the sides swap",
         true,
         {30, 40, 10, 20},
         {160, 80},
         true,
         {-190, 40},
         {160, 60}},
        {"no borders: the whole sprite", true, {}, {160, 80}, false, {0, 0}, {200, 120}},
    };
    int n = 0;
    for (const Case& k : cases)
    {
        // The text area size belongs to the category, so each case gets a category of its own. The
        // number goes up only when the key is built, so both names share it.
        DecorationCategory& category = AddCategory("Bubble" + std::to_string(n), {"Hat"});
        category.TextAreaSize = k.Area;
        const std::string key = "bubble" + std::to_string(n++);
        DecorationAsset& asset = AddAsset(key, category, {{key}}, DecorationImageColor::None, 200, 120);
        asset.IsTextContainer = true;
        asset.IsTextAreaSizeUsedSpriteBounds = k.UseBorders;
        // Puts a sprite with the case's borders under the asset's key. This has to come before
        // AddDecoration, which requests the sprite by that key.
        m_Stage.Sprites[key] = platform::Sprite::Create(
            SolidTexture(200, 120, 255, 255, 255), platform::Rect{0, 0, 200, 120}, {0, 0}, 1.0f, k.Border);
        Character& c = Character::Create();
        c.AddDecoration(asset, 0, false);
        // The text is set before the bubble exists and is kept until the Frame applies the batch
        // and lays it out.
        c.SetAttachedText("hello");
        Frame();
        if (k.Flip)
            c.SetFlip(true); // lays the text out again
        TextAttachment* bubble = c.GetTextAttachment();
        ASSERT_NE(bubble, nullptr) << k.Name;
        EXPECT_EQ(glm::vec2(bubble->GetTransform().LocalPosition()), k.Position) << k.Name;
        EXPECT_EQ(bubble->RectTransform->SizeDelta(), k.Size) << k.Name;
        EXPECT_EQ(bubble->RectTransform->Size(), k.Size) << k.Name;
    }
}
} // namespace
