// The colour picker on the dress screen with the built content: a drag over many frames is one
// pick (one undo step) that shows live on the way, a typed code is a pick of its own, and closing
// keeps the colour among the palette's recent swatches.

#include "DressSceneFixture.h"
#include "character/Character.h"
#include "character/CustomColor.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "screens/ColorPalette.h"
#include "screens/ColorPicker.h"
#include "screens/Toolbar.h"
#include "widgets/ToggleButton.h"

#include <set>

using dress_test::DressScene;

namespace
{
class ColourPickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Scene.Start());
        Toolbar& toolbar = *Toolbar::Current();
        const int hair = DressScene::Index(DressScene::Category("Hair"));
        toolbar.GetComponent<platform::ScrollRect>()->SetHorizontalScrollFraction(
            float(hair) / float(std::max(1, toolbar.NumActiveButtons() - 1)));
        m_Scene.Frame();
        m_Scene.Tap(*toolbar.ButtonAt(hair)->Button);
        ASSERT_NE(ColorPalette::Current(), nullptr);
        ASSERT_NE(ColorPalette::Current()->Picker(), nullptr);
    }

    int Records() { return DressScene::App().Histories().CharacterDataBuffer().Size(); }
    static ColorPicker& Picker() { return *ColorPalette::Current()->Picker(); }
    static std::string Hair() { return DressScene::Character()->HairColor(); }

    // Presses on the square at `from`, moves to `to` over `frames` frames and releases there;
    // corners are fractions of the square. Returns the hair colours seen while it was held.
    std::vector<std::string> DragOnSquare(glm::vec2 from, glm::vec2 to, int frames)
    {
        platform::Canvas::ForceUpdateCanvases();
        std::array<glm::vec3, 4> corners;
        Picker().SquareArea->GetSceneObject().GetComponent<platform::RectTransform>()->GetWorldCorners(
            corners);
        auto at = [&](glm::vec2 n)
        { return glm::vec2(corners[0]) + (glm::vec2(corners[2]) - glm::vec2(corners[0])) * n; };
        std::vector<std::string> seen;
        auto& input = platform::Input::Instance();
        input.PointerDown(platform::Input::MousePointerId, at(from));
        m_Scene.Frame();
        for (int i = 1; i <= frames; ++i)
        {
            input.PointerMove(platform::Input::MousePointerId, at(from + (to - from) * (float(i) / frames)));
            m_Scene.Frame();
            seen.push_back(Hair());
        }
        input.PointerUp(platform::Input::MousePointerId, at(to));
        m_Scene.Frame();
        return seen;
    }

    DressScene m_Scene;
};
} // namespace

TEST_F(ColourPickerTest, ADragIsOnePickShownLiveAndUndoneInOneStep)
{
    ColorPalette& palette = *ColorPalette::Current();
    const std::string before = Hair();
    const int records = Records();
    palette.OpenPicker();
    m_Scene.Frame();
    ASSERT_TRUE(Picker().IsOpen());

    const std::vector<std::string> seen = DragOnSquare({0.9f, 0.9f}, {0.1f, 0.6f}, 40);
    std::set<std::string> distinct(seen.begin(), seen.end());
    EXPECT_GT(distinct.size(), 10u) << "the hair follows the drag";
    EXPECT_EQ(Records(), records + 1) << "40 frames of drag are one step";
    const std::string picked = Hair();
    EXPECT_TRUE(character::IsCustomId(picked)) << picked;
    EXPECT_EQ(picked, Picker().CurrentId());

    // A typed code is a pick of its own; one that is not a colour changes nothing.
    EXPECT_FALSE(Picker().ApplyHex("#12G456"));
    EXPECT_EQ(Records(), records + 1);
    EXPECT_TRUE(Picker().ApplyHex("12ab3f"));
    EXPECT_EQ(Hair(), "#12AB3F");
    EXPECT_EQ(Records(), records + 2);
    m_Scene.Frame(); // a pick blocks the rest of its frame's input, as a keyboard's Done would

    // Done closes the picker; the colour joins the palette as a swatch of its own, turned on.
    m_Scene.Tap(*Picker().DoneButton);
    EXPECT_FALSE(Picker().IsOpen());
    ASSERT_FALSE(palette.Recent().Colors().empty());
    EXPECT_EQ(palette.Recent().Colors().front(), "#12AB3F");
    const ColorPalette::ColorButton* last = palette.ButtonAt(palette.NumActiveButtons() - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->ID, "#12AB3F");
    EXPECT_TRUE(last->Button->IsOn());

    m_Scene.Tap(*DressScene::Screen().UndoButton);
    EXPECT_EQ(Hair(), picked);
    m_Scene.Tap(*DressScene::Screen().UndoButton);
    EXPECT_EQ(Hair(), before);
}

TEST_F(ColourPickerTest, LookingWithoutPickingRecordsAndKeepsNothing)
{
    ColorPalette& palette = *ColorPalette::Current();
    const std::string before = Hair();
    const int records = Records();
    palette.OpenPicker();
    m_Scene.Frame();
    // The picker opens on the colour worn, so a tap right on it changes nothing.
    EXPECT_EQ(
        character::OffsetFor(DressScene::Data().BaseHairColor, Picker().Current()),
        character::ResolveOffset(DressScene::Data().HairColors, DressScene::Data().BaseHairColor, before));
    m_Scene.Tap(*Picker().DoneButton);
    EXPECT_EQ(Hair(), before);
    EXPECT_EQ(Records(), records);
    EXPECT_TRUE(palette.Recent().Colors().empty());
}

TEST_F(ColourPickerTest, AWornCustomColourNotAmongTheRecentOnesStillShowsSelected)
{
    ColorPalette& palette = *ColorPalette::Current();
    DressScene::Character()->SetHairColor("#ABCDEF"); // as from a record made elsewhere
    palette.SetColors(DressScene::Data().HairColors, DressScene::Data().BaseHairColor, "#ABCDEF", {});
    const ColorPalette::ColorButton* last = palette.ButtonAt(palette.NumActiveButtons() - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->ID, "#ABCDEF");
    EXPECT_TRUE(last->Button->IsOn());
    const platform::Color shown = last->Icon->GetColor();
    EXPECT_NEAR(shown.R * 255.0f, 0xAB, 0.5f);
    EXPECT_NEAR(shown.G * 255.0f, 0xCD, 0.5f);
    EXPECT_NEAR(shown.B * 255.0f, 0xEF, 0.5f);
    EXPECT_TRUE(palette.Recent().Colors().empty()) << "shown, not kept";
}

TEST_F(ColourPickerTest, AnUndoWhileOpenMovesThePickerSoTheSamePickRecordsAgain)
{
    ColorPalette& palette = *ColorPalette::Current();
    const std::string before = Hair();
    const int records = Records();
    palette.OpenPicker();
    m_Scene.Frame();
    const std::string opened = Picker().CurrentId();
    DragOnSquare({0.9f, 0.9f}, {0.2f, 0.7f}, 10);
    const std::string picked = Hair();
    ASSERT_NE(picked, before);

    m_Scene.Tap(*DressScene::Screen().UndoButton);
    EXPECT_EQ(Hair(), before);
    EXPECT_EQ(Picker().CurrentId(), opened);
    // The very same gesture again is a pick again: worn, recorded, not mistaken for the last one.
    DragOnSquare({0.9f, 0.9f}, {0.2f, 0.7f}, 10);
    EXPECT_EQ(Hair(), picked);
    EXPECT_EQ(Records(), records + 1);
}

TEST_F(ColourPickerTest, TheSkinStripStartsAtItsFirstSwatchWhereverTheHairStripWasScrolled)
{
    ColorPalette& palette = *ColorPalette::Current();
    ASSERT_NE(palette.ContentScrollRect.Get(), nullptr);
    platform::ScrollRect& strip = *palette.ContentScrollRect;
    strip.SetHorizontalScrollFraction(1.0f);
    m_Scene.Frame();
    ASSERT_GT(strip.HorizontalScrollFraction(), 0.9f) << "the hair strip is wider than the screen";

    // A pick at the far end refills the same table: the strip stays where the user scrolled to.
    m_Scene.Tap(*palette.ButtonAt(palette.NumActiveButtons() - 2)->Button);
    m_Scene.Frame();
    EXPECT_GT(strip.HorizontalScrollFraction(), 0.9f);

    Toolbar& toolbar = *Toolbar::Current();
    toolbar.GetComponent<platform::ScrollRect>()->SetHorizontalScrollFraction(0.0f);
    m_Scene.Frame();
    m_Scene.Tap(*toolbar.ButtonAt(DressScene::Index(DressScene::Category("Body")))->Button);
    m_Scene.Frame();
    EXPECT_LT(strip.HorizontalScrollFraction(), 0.01f);
}

TEST_F(ColourPickerTest, CancelAndEscapePutBackTheColourWornBeforeTheyOpened)
{
    ColorPalette& palette = *ColorPalette::Current();
    const std::string before = Hair();
    const int records = Records();
    auto shown = [](const platform::Component* c) { return c && c->GetSceneObject().ActiveInHierarchy(); };

    // After picks: one more step back to the worn colour, which an undo can take back.
    palette.OpenPicker();
    m_Scene.Frame();
    DragOnSquare({0.9f, 0.9f}, {0.2f, 0.5f}, 10);
    ASSERT_TRUE(Picker().ApplyHex("#204080"));
    m_Scene.Frame();
    ASSERT_EQ(Records(), records + 2);
    m_Scene.Tap(*Picker().CancelButton);
    EXPECT_FALSE(Picker().IsOpen());
    EXPECT_EQ(Hair(), before) << "the worn colour, by its own ID";
    EXPECT_EQ(Records(), records + 3);
    EXPECT_TRUE(palette.Recent().Colors().empty()) << "a cancelled pick is not kept at hand";
    m_Scene.Tap(*DressScene::Screen().UndoButton);
    EXPECT_EQ(Hair(), "#204080");
    m_Scene.Tap(*DressScene::Screen().RedoButton);
    EXPECT_EQ(Hair(), before);

    // Escape in the middle of a drag: the live colour goes and nothing is recorded.
    const int now = Records();
    palette.OpenPicker();
    m_Scene.Frame();
    platform::Canvas::ForceUpdateCanvases();
    const glm::vec2 centre = DressScene::CentreOf(*Picker().SquareArea);
    platform::Input::Instance().PointerDown(platform::Input::MousePointerId, centre);
    m_Scene.Frame();
    platform::Input::Instance().PointerMove(platform::Input::MousePointerId,
                                            centre + glm::vec2(30.0f, 20.0f));
    m_Scene.Frame();
    ASSERT_NE(Hair(), before) << "shown live";
    platform::Input::Instance().KeyDown(platform::Input::Key::Escape, 0, {});
    m_Scene.Frame();
    platform::Input::Instance().PointerUp(platform::Input::MousePointerId, centre + glm::vec2(30.0f, 20.0f));
    m_Scene.Frame();
    EXPECT_FALSE(Picker().IsOpen());
    EXPECT_EQ(Hair(), before);
    EXPECT_EQ(Records(), now);

    // A code that is not a colour says so until the next change.
    palette.OpenPicker();
    m_Scene.Frame();
    EXPECT_FALSE(shown(Picker().HexError.Get()));
    EXPECT_FALSE(Picker().ApplyHex("#12G456"));
    EXPECT_TRUE(shown(Picker().HexError.Get()));
    m_Scene.Shot("dress-colour-code-refused");
    EXPECT_NE(Picker().HexError->GetText(), "ColorCodeInvalid") << "the entry exists in the string table";
    EXPECT_TRUE(Picker().ApplyHex("#12A456"));
    EXPECT_FALSE(shown(Picker().HexError.Get()));
    EXPECT_EQ(Records(), now + 1);
}
