// The dress screen's history and dice in the main scene with the built content: redo from the
// button and the keys, a roll as one undo step, locks from the toolbar, a hold or a right click
// rolling the selected category, and the category names the toolbar shows on hover and on a hold.

#include "DressSceneFixture.h"
#include "character/Character.h"
#include "platform/device/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "screens/DressRandomiser.h"
#include "screens/Toolbar.h"
#include "ui/LocalizedText.h"
#include "widgets/PointerHold.h"
#include "widgets/ToggleButton.h"

using dress_test::DressScene;
using platform::Input;

namespace
{
class DressRollTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Scene.Start());
        platform::SeedRandom(7);
    }

    static CharacterData Stage()
    {
        CharacterData data;
        DressScene::Character()->CopyTo(data);
        return data;
    }
    static int Records() { return DressScene::App().Histories().CharacterDataBuffer().Size(); }
    static platform::Button& Button(platform::Ref<platform::Button>& ref) { return *ref.Get(); }
    void Key(uint32_t modifiers, const char* character)
    {
        Input::Instance().KeyDown(Input::Key::Character, modifiers, character);
        m_Scene.Settle();
    }
    void Roll()
    {
        m_Scene.Tap(*DressScene::Screen().RandomButton);
        m_Scene.Settle();
    }

    DressScene m_Scene;
};

TEST_F(DressRollTest, RollsUndoAndRedoFromTheButtonsAndTheKeys)
{
    DressModeUI& screen = DressScene::Screen();
    ASSERT_TRUE(screen.RandomButton && screen.RedoButton && screen.UndoButton);
    EXPECT_FALSE(screen.RedoButton->IsInteractable());
    EXPECT_EQ(DressScene::App().Histories().CharacterDataBuffer().Capacity(), 50)
        << "the content sets the depth";

    std::vector<CharacterData> states{Stage()};
    for (int i = 0; i < 3; ++i)
    {
        Roll();
        states.push_back(Stage());
        EXPECT_EQ(Records(), i + 2) << "one roll, one step";
    }
    EXPECT_NE(states[3].Decorations, states[2].Decorations);

    m_Scene.Tap(*screen.UndoButton);
    Key(Input::Ctrl, "z");
    m_Scene.Tap(*screen.UndoButton);
    m_Scene.Settle();
    EXPECT_EQ(Stage().Decorations, states[0].Decorations);
    EXPECT_TRUE(screen.RedoButton->IsInteractable());
    EXPECT_FALSE(screen.UndoButton->IsInteractable());

    m_Scene.Tap(*screen.RedoButton);
    m_Scene.Settle();
    EXPECT_EQ(Stage().Decorations, states[1].Decorations);
    Key(Input::Ctrl | Input::Shift, "z");
    EXPECT_EQ(Stage().Decorations, states[2].Decorations);
    EXPECT_EQ(Stage().HairColor, states[2].HairColor);
    Key(Input::Ctrl | Input::Alt, "y"); // not a redo
    EXPECT_EQ(Stage().Decorations, states[2].Decorations);
    Key(Input::Ctrl, "y");
    EXPECT_EQ(Stage().Decorations, states[3].Decorations);
    EXPECT_FALSE(screen.RedoButton->IsInteractable());

    // A new edit after an undo: what was undone is gone.
    m_Scene.Tap(*screen.UndoButton);
    m_Scene.Settle();
    ASSERT_TRUE(screen.RedoButton->IsInteractable());
    Roll();
    EXPECT_FALSE(screen.RedoButton->IsInteractable());
    Key(Input::Ctrl, "y");
    EXPECT_EQ(Records(), 4);
    m_Scene.Shot("dress-rolled");

    // A history started afresh while the screen was away (a slot loaded) shows nothing to undo
    // or redo when the screen comes back.
    m_Scene.Tap(*screen.UndoButton);
    m_Scene.Settle();
    ASSERT_TRUE(screen.RedoButton->IsInteractable());
    DressScene::App().Histories().ClearCharacterDataBuffer(Stage());
    DressScene::App().SetMode<DressMode>();
    m_Scene.Frame(2);
    EXPECT_FALSE(screen.UndoButton->IsInteractable());
    EXPECT_FALSE(screen.RedoButton->IsInteractable());
}

TEST_F(DressRollTest, LockedCategoriesStayThroughRollsAndScreenChanges)
{
    DressModeUI& screen = DressScene::Screen();
    Toolbar& toolbar = *Toolbar::Current();
    ASSERT_NE(screen.Randomiser(), nullptr);
    // The selected category offers its lock; tapping it locks the category and the lock stays
    // shown when another is selected.
    Toolbar::ToolbarButton* first = toolbar.ButtonAt(0);
    ASSERT_TRUE(first->Lock && first->Lock->GetSceneObject().ActiveInHierarchy());
    EXPECT_FALSE(toolbar.ButtonAt(1)->Lock->GetSceneObject().ActiveInHierarchy());
    m_Scene.Tap(*first->Lock);
    EXPECT_EQ(screen.SelectedCategory(), DressScene::Data().DressCatalog->Categories[0])
        << "the lock is not a tap on the category";
    m_Scene.Tap(*toolbar.ButtonAt(1)->Button);
    EXPECT_TRUE(first->Lock->IsOn());
    auto colourOf = [](const ToggleButton& lock)
    { return static_cast<const platform::Image*>(lock.TargetGraphic.Get())->GetColor(); };
    m_Scene.Frame();
    EXPECT_NE(colourOf(*first->Lock), colourOf(*toolbar.ButtonAt(1)->Lock))
        << "a closed lock and an open one differ in colour too, not only in a small shape";
    EXPECT_TRUE(first->Lock->GetSceneObject().ActiveInHierarchy());
    EXPECT_TRUE(screen.Randomiser()->IsLocked(DressScene::Data().DressCatalog->Categories[0]));
    EXPECT_TRUE(DressScene::App().Histories().SessionSnapshot().LockedCategories.contains(
        DressScene::Data().DressCatalog->Categories[0]->GUID))
        << "the lock goes into the session, so a restart keeps it";

    // Everything locked: a roll changes nothing and records nothing.
    for (int i = 1; i < toolbar.NumActiveButtons(); ++i)
        screen.OnLockToggle(toolbar.ButtonAt(i)->UserData);
    m_Scene.Frame(); // the handlers block the rest of their frame's input
    const CharacterData before = Stage();
    Roll();
    EXPECT_EQ(Records(), 1);
    EXPECT_EQ(Stage().Decorations, before.Decorations);
    EXPECT_EQ(Stage().HairColor, before.HairColor);
    EXPECT_EQ(Stage().SkinColor, before.SkinColor);

    // Locks last while the app runs: the screen shown again shows them.
    DressScene::App().SetMode<DressMode>();
    m_Scene.Frame(90); // the mode's loading overlay goes
    for (int i = 0; i < toolbar.NumActiveButtons(); ++i)
        EXPECT_TRUE(toolbar.IsLocked(i)) << i;
    m_Scene.Shot("dress-all-locked");

    // Unlocked again, the roll dresses.
    m_Scene.Tap(*toolbar.ButtonAt(0)->Lock);
    EXPECT_FALSE(toolbar.IsLocked(0));
    for (int i = 1; i < toolbar.NumActiveButtons(); ++i)
        screen.OnLockToggle(toolbar.ButtonAt(i)->UserData);
    m_Scene.Frame(); // the handlers block the rest of their frame's input
    Roll();
    EXPECT_EQ(Records(), 2);
}

TEST_F(DressRollTest, AHoldOrARightClickOnTheDiceRollsTheSelectedCategoryOnly)
{
    DressModeUI& screen = DressScene::Screen();
    const DecorationCategory* eyes = DressScene::Category("Eyes");
    m_Scene.Tap(*Toolbar::Current()->ButtonAt(DressScene::Index(eyes))->Button);
    ASSERT_EQ(screen.SelectedCategory(), eyes);

    auto otherThanEyes = [eyes](const CharacterData& data)
    {
        std::vector<DecorationRef> rest;
        for (const DecorationRef& ref : data.Decorations)
        {
            const DecorationAsset* asset = DressScene::Data().FindItem(ref.AssetGUID);
            if (!asset || asset->Category != eyes)
                rest.push_back(ref);
        }
        return rest;
    };
    auto eyesOf = [eyes]
    {
        int variant = 0;
        return DressScene::Character()->GetDecoration(eyes, variant);
    };

    const CharacterData before = Stage();
    const DecorationAsset* beforeEyes = eyesOf();
    const glm::vec2 dice = DressScene::CentreOf(*screen.RandomButton);
    Input::Instance().PointerDown(Input::MousePointerId, dice);
    m_Scene.Frame(45);
    Input::Instance().PointerUp(Input::MousePointerId, dice);
    m_Scene.Settle();
    EXPECT_EQ(Records(), 2) << "the hold rolled once and the release did not roll again";
    EXPECT_NE(eyesOf(), beforeEyes);
    EXPECT_EQ(otherThanEyes(Stage()), otherThanEyes(before));
    EXPECT_EQ(Stage().HairColor, before.HairColor);

    const DecorationAsset* heldEyes = eyesOf();
    Input::Instance().PointerDown(Input::MouseRightPointerId, dice);
    Input::Instance().PointerUp(Input::MouseRightPointerId, dice);
    m_Scene.Settle();
    EXPECT_EQ(Records(), 3);
    EXPECT_NE(eyesOf(), heldEyes);
    EXPECT_EQ(otherThanEyes(Stage()), otherThanEyes(before));

    // A quick tap is the whole roll.
    Roll();
    EXPECT_EQ(Records(), 4);
}

TEST_F(DressRollTest, CategoryNamesShowOnHoverAndOnAHold)
{
    Toolbar& toolbar = *Toolbar::Current();
    ASSERT_TRUE(toolbar.Tooltip && toolbar.TooltipText);
    const platform::SceneObject& tooltip = *toolbar.Tooltip;
    const int eyes = DressScene::Index(DressScene::Category("Eyes"));
    const glm::vec2 at = DressScene::CentreOf(*toolbar.ButtonAt(eyes)->Button);
    const glm::vec2 away{10.0f, 900.0f};

    // The mouse comes to rest on the button: after a moment, its name.
    Input::Instance().PointerMove(Input::MousePointerId, at);
    m_Scene.Frame(5);
    EXPECT_FALSE(tooltip.ActiveInHierarchy()) << "not while the mouse passes by";
    m_Scene.Frame(60);
    ASSERT_TRUE(tooltip.ActiveInHierarchy());
    EXPECT_EQ(toolbar.TooltipIndex(), eyes);
    EXPECT_EQ(toolbar.TooltipText->GetText(), "Eyes");
    m_Scene.Shot("dress-tooltip-hover");
    Input::Instance().PointerMove(Input::MousePointerId, away);
    m_Scene.Frame(2);
    EXPECT_FALSE(tooltip.ActiveInHierarchy()) << "gone when the mouse leaves";

    // A finger held on a button shows its name until it lifts; the lift still picks the category.
    const int hats = DressScene::Index(DressScene::Category("Hair"));
    const glm::vec2 finger = DressScene::CentreOf(*toolbar.ButtonAt(hats)->Button);
    Input::Instance().PointerDown(1, finger);
    m_Scene.Frame(10);
    EXPECT_FALSE(tooltip.ActiveInHierarchy());
    m_Scene.Frame(30);
    EXPECT_TRUE(tooltip.ActiveInHierarchy());
    EXPECT_EQ(toolbar.TooltipIndex(), hats);
    EXPECT_EQ(toolbar.TooltipText->GetText(), "Hair");
    Input::Instance().PointerUp(1, finger);
    m_Scene.Frame(2);
    EXPECT_FALSE(tooltip.ActiveInHierarchy());
    EXPECT_EQ(toolbar.SelectedIndex(), hats);
}

TEST(DressRollJapanese, CategoryNamesAreLocalised)
{
    DressScene scene({.Locale = "ja"});
    ASSERT_TRUE(scene.Start());
    Toolbar& toolbar = *Toolbar::Current();
    const int eyes = DressScene::Index(DressScene::Category("Eyes"));
    Input::Instance().PointerMove(Input::MousePointerId,
                                  DressScene::CentreOf(*toolbar.ButtonAt(eyes)->Button));
    scene.Frame(60);
    ASSERT_TRUE(toolbar.Tooltip->ActiveInHierarchy());
    EXPECT_EQ(toolbar.TooltipText->GetText(), "目");
    scene.Shot("dress-tooltip-hover-ja");
}
} // namespace
