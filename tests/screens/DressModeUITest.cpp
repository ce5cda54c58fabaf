// The dress screen in the main scene with the built content: what entering shows, taps through
// the input service (categories, colours, assets with variants, flip, remove, undo, full screen),
// the one-tap-per-frame rule, and renders at phone and tablet sizes in both locales.

#include "DressSceneFixture.h"
#include "character/Character.h"
#include "data/UserData.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"
#include "screens/AppView.h"
#include "screens/ColorPalette.h"
#include "screens/DecorationPalette.h"
#include "screens/Toolbar.h"
#include "screens/VariantSelector.h"
#include "widgets/ToggleButton.h"

using dress_test::DressScene;

namespace
{
const DecorationAsset* Worn(const DecorationCategory* category)
{
    int variant = 0;
    return DressScene::Character()->GetDecoration(category, variant);
}

int WornVariant(const DecorationCategory* category)
{
    int variant = -1;
    DressScene::Character()->GetDecoration(category, variant);
    return variant;
}

// The palette button of the first asset of the category that satisfies `pick`.
DecorationPalette::DecorationButton* PaletteButton(const std::function<bool(const DecorationAsset&)>& pick)
{
    DecorationPalette& palette = *DecorationPalette::Current();
    for (int i = 0; i < palette.NumActiveButtons(); ++i)
        if (auto* button = palette.ButtonAt(i); button && button->Asset && pick(*button->Asset))
            return button;
    return nullptr;
}

int OnButtons()
{
    int on = 0;
    DecorationPalette& palette = *DecorationPalette::Current();
    for (int i = 0; i < palette.NumActiveButtons(); ++i)
        on += palette.ButtonAt(i)->Button->IsOn() ? 1 : 0;
    return on;
}

bool Shown(const platform::Component* component)
{
    return component && component->GetSceneObject().ActiveInHierarchy();
}

class DressModeUITest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Scene.Start()); }

    // Taps a category's toolbar button, scrolling the strip to it first as a user would.
    void TapCategory(const DecorationCategory* category)
    {
        Toolbar& toolbar = *Toolbar::Current();
        const int index = DressScene::Index(category);
        auto* scroll = toolbar.GetComponent<platform::ScrollRect>();
        scroll->StopGliding();
        scroll->SetHorizontalScrollFraction(float(index) /
                                            float(std::max(1, toolbar.NumActiveButtons() - 1)));
        m_Scene.Frame();
        m_Scene.Tap(*toolbar.ButtonAt(index)->Button);
    }

    // Taps an asset's palette button, and its first variant when the selector opens.
    void Apply(DecorationPalette::DecorationButton& button)
    {
        m_Scene.Tap(*button.Button);
        if (Shown(VariantSelector::Current()))
            m_Scene.Tap(*VariantSelector::Current()->ButtonAt(0)->Button);
        m_Scene.Settle();
    }

    int Records() { return DressScene::App().Histories().CharacterDataBuffer().Size(); }

    DressScene m_Scene;
};
} // namespace

TEST_F(DressModeUITest, EnteringSelectsTheFirstCategoryEverywhere)
{
    DressModeUI& screen = DressScene::Screen();
    const DecorationCategory* first = DressScene::Data().DressCatalog->Categories.front();
    EXPECT_EQ(Toolbar::Current()->SelectedIndex(), 0);
    EXPECT_EQ(Toolbar::Current()->NumActiveButtons(),
              static_cast<int>(DressScene::Data().DressCatalog->Categories.size()));
    EXPECT_EQ(screen.SelectedCategory(), first);
    EXPECT_EQ(screen.SelectedAsset(), Worn(first));
    EXPECT_EQ(OnButtons(), 1) << "the worn body is highlighted";
    // The body is a skin category: its colours are shown, with the character's colour marked.
    EXPECT_TRUE(Shown(ColorPalette::Current()));
    EXPECT_EQ(screen.ColorPaletteType(), DecorationImageColor::Skin);
    EXPECT_FALSE(screen.UndoButton->Interactable) << "nothing to undo yet";
    EXPECT_FALSE(Shown(screen.FlipDecorationButton.Get())) << "the body does not move";
    EXPECT_FALSE(Shown(VariantSelector::Current()));
    // The normal split: the camera draws the top half of the app area, one world unit per UI unit.
    AppView& view = *AppView::Current();
    const platform::Rect viewport = platform::Camera::Main()->ViewportRect();
    EXPECT_NEAR(viewport.Y, 0.5f, 1e-3f);
    EXPECT_NEAR(platform::Camera::Main()->OrthographicSize(), view.CachedAppViewHeight() / 4.0f, 0.5f);
    m_Scene.Shot("dress-enter");
}

TEST_F(DressModeUITest, TappingThroughCategoryColourVariantFlipAndUndo)
{
    DressModeUI& screen = DressScene::Screen();
    const DecorationCategory* eyes = DressScene::Category("Eyes");
    ASSERT_NE(eyes, nullptr);

    // A category by tapping its toolbar button.
    TapCategory(DressScene::Category("Hair"));
    EXPECT_EQ(screen.SelectedCategory(), DressScene::Category("Hair"));
    EXPECT_EQ(screen.ColorPaletteType(), DecorationImageColor::Hair);
    ASSERT_TRUE(Shown(ColorPalette::Current()));

    // Another colour: one record, undo enabled. The colour already worn records nothing.
    ColorPalette& colors = *ColorPalette::Current();
    const std::string before = DressScene::Character()->HairColor();
    ColorPalette::ColorButton* other = nullptr;
    ColorPalette::ColorButton* same = nullptr;
    for (int i = 0; i < colors.NumActiveButtons(); ++i)
        if (colors.ButtonAt(i)->ID == before)
            same = colors.ButtonAt(i);
        else if (!other)
            other = colors.ButtonAt(i);
    ASSERT_TRUE(other && same);
    m_Scene.Tap(*same->Button);
    EXPECT_EQ(Records(), 1);
    m_Scene.Tap(*other->Button);
    EXPECT_EQ(DressScene::Character()->HairColor(), other->ID);
    EXPECT_EQ(Records(), 2);
    EXPECT_TRUE(screen.UndoButton->Interactable);
    EXPECT_TRUE(other->Button->IsOn());

    // An asset with variants that is not worn: the selector opens with nothing marked.
    TapCategory(eyes);
    auto* variantButton =
        PaletteButton([&](const DecorationAsset& a) { return a.HasVariants() && &a != Worn(eyes); });
    ASSERT_NE(variantButton, nullptr) << "the eyes come in colours";
    const DecorationAsset* chosen = variantButton->Asset;
    EXPECT_TRUE(variantButton->VariantIcon->ActiveSelf()) << "the variants marker shows";
    m_Scene.Tap(*variantButton->Button);
    VariantSelector& selector = *VariantSelector::Current();
    ASSERT_TRUE(Shown(&selector));
    EXPECT_EQ(selector.NumActiveButtons(), chosen->CountVariants());
    for (int i = 0; i < selector.NumActiveButtons(); ++i)
        EXPECT_FALSE(selector.ButtonAt(i)->Button->IsOn());
    EXPECT_EQ(Records(), 2) << "opening the selector is not an edit";
    m_Scene.Shot("dress-variants");

    m_Scene.Tap(*selector.ButtonAt(1)->Button);
    m_Scene.Settle();
    EXPECT_FALSE(Shown(&selector));
    EXPECT_EQ(Worn(eyes), chosen);
    EXPECT_EQ(WornVariant(eyes), 1);
    EXPECT_TRUE(variantButton->Button->IsOn());
    EXPECT_EQ(Records(), 3);

    // Worn now: reopening marks the worn variant.
    m_Scene.Tap(*variantButton->Button);
    EXPECT_TRUE(selector.ButtonAt(1)->Button->IsOn());
    // A tap on the panel between the buttons does nothing; the backdrop outside it closes the
    // pop-up without a pick.
    m_Scene.Tap(*selector.SelectorBgRect);
    EXPECT_TRUE(Shown(&selector)) << "a gap inside the panel is not the backdrop";
    m_Scene.TapAt(DressScene::CentreOf(*AppView::Current()->Top));
    EXPECT_FALSE(Shown(&selector));
    EXPECT_EQ(Records(), 3);

    // Flip the eyes: the toggle follows the decoration.
    ASSERT_TRUE(Shown(screen.FlipDecorationButton.Get()));
    m_Scene.Tap(*screen.FlipDecorationButton);
    m_Scene.Settle();
    bool flipped = false;
    ASSERT_TRUE(DressScene::Character()->TryGetFlipCategory(eyes, flipped));
    EXPECT_TRUE(flipped);
    EXPECT_TRUE(screen.FlipDecorationButton->IsOn());
    EXPECT_EQ(Records(), 4);
    m_Scene.Shot("dress-flipped");

    // Undo walks back: unflipped, then the old eyes, then the old hair colour; then it stops.
    m_Scene.Tap(*screen.UndoButton);
    m_Scene.Settle();
    ASSERT_TRUE(DressScene::Character()->TryGetFlipCategory(eyes, flipped));
    EXPECT_FALSE(flipped);
    EXPECT_FALSE(screen.FlipDecorationButton->IsOn()) << "the toggle follows the undone state";
    m_Scene.Tap(*screen.UndoButton);
    m_Scene.Settle();
    EXPECT_NE(Worn(eyes), chosen);
    EXPECT_EQ(OnButtons(), 1) << "the palette marks the eyes worn again";
    m_Scene.Tap(*screen.UndoButton);
    m_Scene.Settle();
    EXPECT_EQ(DressScene::Character()->HairColor(), before);
    EXPECT_FALSE(screen.UndoButton->Interactable);
    m_Scene.Tap(*screen.UndoButton);
    EXPECT_EQ(Records(), 1);
    m_Scene.Shot("dress-undone");
}

TEST_F(DressModeUITest, OnlyTheFirstTapOfAFrameReachesTheScreen)
{
    Toolbar& toolbar = *Toolbar::Current();
    const glm::vec2 hair = DressScene::CentreOf(*toolbar.ButtonAt(1)->Button);
    const glm::vec2 eyes = DressScene::CentreOf(*toolbar.ButtonAt(3)->Button);
    auto& input = platform::Input::Instance();
    input.PointerDown(platform::Input::MousePointerId, hair);
    input.PointerUp(platform::Input::MousePointerId, hair);
    input.PointerDown(platform::Input::MousePointerId, eyes);
    input.PointerUp(platform::Input::MousePointerId, eyes);
    m_Scene.Frame();
    EXPECT_EQ(toolbar.SelectedIndex(), 1);
    EXPECT_EQ(DressScene::Screen().SelectedCategory(), DressScene::Data().DressCatalog->Categories[1]);
    m_Scene.TapAt(eyes);
    EXPECT_EQ(toolbar.SelectedIndex(), 3) << "the next frame's tap goes through";
    // A finger works like the mouse.
    input.PointerDown(0, hair);
    input.PointerUp(0, hair);
    m_Scene.Frame();
    EXPECT_EQ(toolbar.SelectedIndex(), 1);
}

TEST_F(DressModeUITest, RemoveToggleTakesTheDecorationOffAndUndoBringsItBack)
{
    const DecorationCategory* hair = DressScene::Category("Hair");
    ASSERT_TRUE(hair && hair->Removable);
    const DecorationAsset* worn = Worn(hair);
    ASSERT_NE(worn, nullptr);
    TapCategory(hair);
    DecorationPalette& palette = *DecorationPalette::Current();
    ASSERT_TRUE(Shown(palette.RemoveButton.Get()));
    EXPECT_FALSE(palette.RemoveButton->IsOn());

    m_Scene.Tap(*palette.RemoveButton);
    m_Scene.Settle();
    EXPECT_EQ(Worn(hair), nullptr);
    EXPECT_TRUE(palette.RemoveButton->IsOn());
    EXPECT_EQ(OnButtons(), 0);
    EXPECT_EQ(Records(), 2);

    // Entering the category again with nothing worn marks the remove toggle.
    m_Scene.Tap(*Toolbar::Current()->ButtonAt(0)->Button);
    TapCategory(hair);
    EXPECT_TRUE(palette.RemoveButton->IsOn());

    m_Scene.Tap(*DressScene::Screen().UndoButton);
    m_Scene.Settle();
    EXPECT_EQ(Worn(hair), worn);
    EXPECT_FALSE(palette.RemoveButton->IsOn());
}

TEST_F(DressModeUITest, NewDecorationTakesTheToggleFlipAReplacementKeepsTheOld)
{
    const DecorationCategory* hats = DressScene::Category("Hats");
    ASSERT_TRUE(hats && hats->Movable);
    ASSERT_EQ(Worn(hats), nullptr) << "the default character wears no hat";
    DressModeUI& screen = DressScene::Screen();
    TapCategory(hats);
    // Flipping with nothing worn changes nothing and records nothing.
    m_Scene.Tap(*screen.FlipDecorationButton);
    EXPECT_EQ(Records(), 1);
    screen.FlipDecorationButton->SetIsOn(true); // the state a new decoration is given

    auto* first = PaletteButton([](const DecorationAsset&) { return true; });
    ASSERT_NE(first, nullptr);
    Apply(*first);
    EXPECT_EQ(Worn(hats), first->Asset);
    bool flipped = false;
    ASSERT_TRUE(DressScene::Character()->TryGetFlipCategory(hats, flipped));
    EXPECT_TRUE(flipped);

    // Unflip the hat, then replace it while the toggle says "flipped": the old state wins.
    DressScene::Character()->FlipCategory(hats);
    screen.FlipDecorationButton->SetIsOn(true);
    auto* second = PaletteButton([&](const DecorationAsset& a) { return &a != first->Asset; });
    ASSERT_NE(second, nullptr);
    Apply(*second);
    EXPECT_EQ(Worn(hats), second->Asset);
    ASSERT_TRUE(DressScene::Character()->TryGetFlipCategory(hats, flipped));
    EXPECT_FALSE(flipped);
}

TEST_F(DressModeUITest, FullScreenHidesThePickersAndTheFlipToggleButKeepsShare)
{
    DressModeUI& screen = DressScene::Screen();
    AppView& view = *AppView::Current();
    platform::Button& toggle = *screen.ToggleFullscreenButton;

    // A movable category: the flip toggle comes back after full screen.
    TapCategory(DressScene::Category("Hair"));
    ASSERT_TRUE(Shown(screen.FlipDecorationButton.Get()));
    EXPECT_TRUE(Shown(screen.ShareButton.Get())) << "sharing needs no trip to full screen";
    m_Scene.Tap(toggle);
    EXPECT_TRUE(screen.IsFullscreen());
    EXPECT_TRUE(Shown(screen.ShareButton.Get()));
    EXPECT_FALSE(Shown(screen.FlipDecorationButton.Get()));
    EXPECT_FALSE(view.Bottom->GetSceneObject().ActiveSelf());
    EXPECT_EQ(toggle.GetTransform().LocalScale().y, -1.0f);
    const platform::Rect full = platform::Camera::Main()->ViewportRect();
    EXPECT_NEAR(full.Y, 0.0f, 1e-4f);
    EXPECT_NEAR(full.Height, 1.0f, 1e-4f);
    EXPECT_NEAR(platform::Camera::Main()->OrthographicSize(), view.CachedAppViewHeight() / 4.0f, 0.5f)
        << "twice the scale over twice the height";
    m_Scene.Shot("dress-fullscreen");
    m_Scene.Tap(toggle);
    EXPECT_FALSE(screen.IsFullscreen());
    EXPECT_TRUE(Shown(screen.FlipDecorationButton.Get()));
    EXPECT_TRUE(Shown(screen.ShareButton.Get()));
    EXPECT_TRUE(view.Bottom->GetSceneObject().ActiveSelf());
    EXPECT_EQ(toggle.GetTransform().LocalScale().y, 1.0f);

    // A category that does not move: no flip toggle, also after leaving full screen.
    TapCategory(DressScene::Data().DressCatalog->Categories.front());
    EXPECT_FALSE(Shown(screen.FlipDecorationButton.Get()));
    m_Scene.Tap(toggle);
    m_Scene.Tap(toggle);
    EXPECT_FALSE(Shown(screen.FlipDecorationButton.Get()));
    EXPECT_EQ(Records(), 1) << "layout changes are not edits";
}

TEST_F(DressModeUITest, NewItemMarkerGoesOnceTheItemIsWorn)
{
    const int version = DressScene::Data().Version;
    const DecorationAsset* fresh = nullptr;
    for (const DecorationAsset* asset : DressScene::Data().DressCatalog->Items)
        if (asset && asset->ReleaseVersion == version && !asset->HasVariants() && asset->Category->Movable)
            fresh = asset;
    ASSERT_NE(fresh, nullptr) << "the newest release has items";
    TapCategory(fresh->Category);
    auto* button = PaletteButton([&](const DecorationAsset& a) { return &a == fresh; });
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->NewIcon->ActiveSelf());
    auto* old = PaletteButton([&](const DecorationAsset& a) { return a.ReleaseVersion != version; });
    if (old)
    {
        EXPECT_FALSE(old->NewIcon->ActiveSelf());
    }
    m_Scene.Tap(*button->Button);
    EXPECT_TRUE(UserData::Current().IsAssetTouched(fresh->GUID));
    EXPECT_FALSE(button->NewIcon->ActiveSelf());
}
