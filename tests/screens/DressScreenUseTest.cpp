// The dress screen used as a person does beyond single taps: the wheel over the strips, the flip
// toggle's visibility, the variant pop-up's panel and backdrop, the thumbnails' colours, a link
// that cannot be opened, and the keyboard.

#include "DressSceneFixture.h"
#include "character/Character.h"
#include "core/ColorTable.h"
#include "platform/device/UrlOpener.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UIEventRouter.h"
#include "scenes/UITemplates.h"
#include "screens/AppView.h"
#include "screens/ColorPalette.h"
#include "screens/DecorationPalette.h"
#include "screens/Toolbar.h"
#include "screens/VariantSelector.h"
#include "ui/ErrorDialog.h"
#include "ui/LocalizedText.h"
#include "ui/OptionDialog.h"
#include "widgets/ToggleButton.h"

#include <algorithm>
#include <functional>

using dress_test::DressScene;
using platform::Input;

namespace
{
// Takes null as not shown, so the result of Current() or FirstOrNull() can be passed straight in.
// An active object under an inactive parent is not shown either.
bool Shown(const platform::Component* component)
{
    return component && component->GetSceneObject().ActiveInHierarchy();
}

// Searches depth first, starting with the root itself, and returns the first match. With duplicate
// names the earlier branch wins; null when nothing has the name.
platform::SceneObject* FindNamed(platform::Transform& root, const std::string& name)
{
    if (root.GetSceneObject().Name() == name)
        return &root.GetSceneObject();
    for (size_t i = 0; i < root.ChildCount(); ++i)
        if (platform::SceneObject* found = FindNamed(root.GetChild(i), name))
            return found;
    return nullptr;
}

// The first object hit under a screen point, as a tap would find it.
platform::SceneObject* HitAt(glm::vec2 at)
{
    std::vector<platform::PointerHit> hits;
    platform::UIEventRouter::Current()->HitTestAll(at, hits);
    return hits.empty() ? nullptr : hits.front().Object.Get();
}

// Gives each test a scene of its own, so worn pieces, history and scroll positions do not carry
// over from one test to the next.
class DressScreenUseTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so the bodies may rely on a running
    // dress screen.
    void SetUp() override { ASSERT_TRUE(m_Scene.Start()); }

    // The category with the most assets: its palette grid is wider than the screen.
    static const DecorationCategory* LargestCategory()
    {
        // Stays null if no category owns an asset. On a tie the earlier category stays, as only a
        // larger count replaces it.
        const DecorationCategory* best = nullptr;
        size_t most = 0;
        for (const DecorationCategory* category : DressScene::Data().DressCatalog->Categories)
        {
            const auto& items = DressScene::Data().DressCatalog->Items;
            const size_t count = static_cast<size_t>(std::count_if(items.begin(), items.end(),
                                                                   [&](const DecorationAsset* a)
                                                                   { return a && a->Category == category; }));
            if (count > most)
                most = count, best = category;
        }
        return best;
    }

    // Taps the swatch in view whose colour lies furthest from the base (so a change must show) and
    // returns its colour; null when no swatch of `table` in view differs from what is worn.
    const ColorData* PickFarColour(const ColorTable& table)
    {
        // The strip must already show the colours of `table`, so callers first select a category
        // that uses them. Swatches are matched to table rows by ID.
        ColorPalette& colors = *ColorPalette::Current();
        const auto inView = [](glm::vec2 at)
        {
            // Tests the swatch's centre, the very point Tap presses. A swatch scrolled off the
            // screen could not be hit there.
            return at.x > 0.0f && at.y > 0.0f && at.x < platform::Screen::Width() &&
                   at.y < platform::Screen::Height();
        };
        const ColorData* far = nullptr;
        ToggleButton* farButton = nullptr;
        for (int i = 0; i < colors.NumActiveButtons(); ++i)
        {
            const auto color =
                std::find_if(table.Colors.begin(), table.Colors.end(),
                             [&](const ColorData& c) { return c.ID == colors.ButtonAt(i)->ID; });
            if (color == table.Colors.end() || !inView(m_Scene.CentreOf(*colors.ButtonAt(i)->Button)))
                continue;
            // The length of the offset is the distance from the base colour. With lengths 0.2, 0.5
            // and 0.5 the first 0.5 wins, because an equal one does not replace it.
            if (!far || glm::length(color->Offset.ToVector3()) > glm::length(far->Offset.ToVector3()))
            {
                far = &*color;
                farButton = colors.ButtonAt(i)->Button.Get();
            }
        }
        // A length of zero is the base colour itself, which would tint nothing and make the
        // callers' comparisons pass without proof.
        if (!far || glm::length(far->Offset.ToVector3()) == 0.0f)
            return nullptr;
        // A real tap, so the choice goes through the screen and is recorded in the history; a
        // caller can undo it in one step.
        m_Scene.Tap(*farButton);
        m_Scene.Settle();
        return far;
    }

    // Turns the wheel up or down only, with no sideways part, as an ordinary mouse does. Negative
    // steps are towards the user.
    void Wheel(glm::vec2 at, float steps)
    {
        Input::Instance().Wheel(at, {0.0f, steps}, 0);
        m_Scene.Frame();
    }

    DressScene m_Scene;
};
} // namespace

TEST_F(DressScreenUseTest, TheWheelScrollsEveryStripTowardsWhatComesNext)
{
    // A hair category fills the colour strip with the hair colours. No category of the content
    // is wider than the grid, so the grid gets the largest one's assets four times over.
    const DecorationCategory* hair = DressScene::Data().HairCategories.front();
    const DecorationCategory* largest = LargestCategory();
    DecorationCatalog crowded;
    // Repeats the same asset pointers, so 12 assets would make 48 tiles. The catalog itself is not
    // touched.
    for (int copy = 0; copy < 4; ++copy)
        for (const DecorationAsset* asset : DressScene::Data().DressCatalog->Items)
            if (asset && asset->Category == largest)
                crowded.Items.push_back(asset);
    // Scroll is a function and not a pointer, because it has to run after the category click: the
    // palette's case refills the grid, and a click coming later would put the normal assets back.
    struct Case
    {
        const char* Name;
        const DecorationCategory* Category;
        std::function<platform::ScrollRect*()> Scroll;
    };
    const Case cases[] = {
        {"toolbar", hair, [] { return Toolbar::Current()->GetComponent<platform::ScrollRect>(); }},
        {"colour strip", hair, [] { return ColorPalette::Current()->GetComponent<platform::ScrollRect>(); }},
        {"palette grid", largest,
         [&]
         {
             // Replaces what the category click has just filled in. Picks are ignored, as this
             // case only scrolls.
             DecorationPalette::Current()->SetCategory(crowded, largest, nullptr,
                                                       [](const DecorationAsset&) {});
             return DecorationPalette::Current()->ContentScrollRect.Get();
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        DressScene::Screen().OnCategoryClick(c.Category);
        m_Scene.Frame();
        platform::ScrollRect* scroll = c.Scroll();
        ASSERT_NE(scroll, nullptr);
        // Gives the strip a frame to lay out its new contents, since the scroll fraction depends
        // on their width.
        m_Scene.Frame();
        // Left-over motion would shift the strip between the measurements and pass for the wheel's
        // work. Starting at fraction 0 leaves the whole range free to the right.
        scroll->StopGliding();
        scroll->SetHorizontalScrollFraction(0.0f);
        m_Scene.Frame();
        const glm::vec2 at = DressScene::CentreOf(*scroll->Viewport);
        // Towards the user: on to the right, as a vertical list would go on down.
        Wheel(at, -2.0f);
        // Two steps on and then one back: the second reading has to fall below this one, but need
        // not reach 0. Turning back by less than was turned on keeps the strip off its left end.
        const float after = scroll->HorizontalScrollFraction();
        EXPECT_GT(after, 0.0f) << "the strip moved on";
        Wheel(at, 1.0f);
        EXPECT_LT(scroll->HorizontalScrollFraction(), after) << "and back the other way";
        EXPECT_FALSE(Input::Instance().GestureActive()) << "a scrolled strip is no pinch";
    }
}

TEST_F(DressScreenUseTest, TheFlipToggleMirrorsWhatIsWornAndBeforehandSetsHowTheNextPickIsWorn)
{
    DressModeUI& screen = DressScene::Screen();
    // A movable category that can be left empty (the back hair).
    const DecorationCategory* category = nullptr;
    for (const DecorationCategory* c : DressScene::Data().DressCatalog->Categories)
        if (c->Movable && c->Removable)
        {
            category = c;
            break;
        }
    ASSERT_NE(category, nullptr);
    Toolbar::Current()->SetSelectedIndex(DressScene::Index(category)); // the toggle reads the toolbar
    screen.OnCategoryClick(category);
    m_Scene.Frame();
    // GetDecoration writes the worn variant here. Only its returned asset matters in this test.
    int variant = 0;
    // The starting character may already wear something in this category, and then a tap on the
    // toggle would mirror it instead of keeping a choice for later.
    if (DressScene::Character()->GetDecoration(category, variant))
    {
        m_Scene.Tap(*DecorationPalette::Current()->RemoveButton);
        m_Scene.Settle();
    }
    ToggleButton& toggle = *screen.FlipDecorationButton.Get();
    ASSERT_TRUE(Shown(&toggle)) << "an empty movable category still offers the toggle";
    EXPECT_FALSE(toggle.IsOn());
    // Read after the removal above, which may have added a step of its own, so that only the
    // toggle's tap is measured.
    const int32_t steps = DressScene::App().Histories().CharacterDataBuffer().Size();

    m_Scene.Tap(toggle);
    m_Scene.Frame();
    EXPECT_TRUE(toggle.IsOn()) << "nothing to mirror: the toggle keeps the choice for the next pick";
    EXPECT_EQ(DressScene::App().Histories().CharacterDataBuffer().Size(), steps)
        << "and the character is unchanged";

    DecorationPalette& palette = *DecorationPalette::Current();
    ASSERT_GT(palette.NumActiveButtons(), 0);
    // An asset with variants opens the pop-up and waits for a choice. Taking variant 0 finishes
    // the pick, so the test works with either kind of asset.
    screen.OnAssetSelect(*palette.ButtonAt(0)->Asset);
    if (Shown(VariantSelector::Current()))
        screen.OnVariantSelect(0);
    m_Scene.Settle();
    // The return value of TryGetFlipCategory is asserted separately: a false from the call must
    // not be mistaken for a decoration that is worn unflipped.
    bool flipped = false;
    ASSERT_TRUE(DressScene::Character()->TryGetFlipCategory(category, flipped));
    EXPECT_TRUE(flipped) << "the new decoration takes the toggle's state";

    m_Scene.Tap(toggle);
    m_Scene.Settle();
    ASSERT_TRUE(DressScene::Character()->TryGetFlipCategory(category, flipped));
    EXPECT_FALSE(flipped) << "with something worn the toggle mirrors it";
    EXPECT_FALSE(toggle.IsOn());

    // Replacing a worn decoration keeps its flip.
    m_Scene.Tap(toggle);
    // The flip was off a moment ago, so this tap turns it on. A replacement that lost the flip
    // would read false below.
    m_Scene.Settle();
    // Takes the second tile, as the first is the one being worn. With a single tile it falls back
    // to index 0.
    screen.OnAssetSelect(*palette.ButtonAt(palette.NumActiveButtons() > 1 ? 1 : 0)->Asset);
    if (Shown(VariantSelector::Current()))
        screen.OnVariantSelect(0);
    m_Scene.Settle();
    ASSERT_TRUE(DressScene::Character()->TryGetFlipCategory(category, flipped));
    EXPECT_TRUE(flipped);
}

TEST_F(DressScreenUseTest, ThePopUpDimsAndBlocksEverythingBehindIt)
{
    DressModeUI& screen = DressScene::Screen();
    const DecorationCategory* eyes = DressScene::Category("Eyes");
    ASSERT_NE(eyes, nullptr);
    screen.OnCategoryClick(eyes);
    m_Scene.Frame();
    const DecorationAsset* withVariants = nullptr;
    // Stops at the first asset with variants, since only such an asset opens the pop-up. The
    // assertion after the loop reports content that has none.
    for (int i = 0; i < DecorationPalette::Current()->NumActiveButtons() && !withVariants; ++i)
        if (DecorationPalette::Current()->ButtonAt(i)->Asset->HasVariants())
            withVariants = DecorationPalette::Current()->ButtonAt(i)->Asset;
    ASSERT_NE(withVariants, nullptr);
    screen.OnAssetSelect(*withVariants);
    m_Scene.Frame();
    VariantSelector& selector = *VariantSelector::Current();
    ASSERT_TRUE(Shown(&selector));

    // The options cog sits on a canvas of its own above the screen: the pop-up's backdrop must
    // still be what a tap on it finds (and what draws over it).
    platform::SceneObject* cog = nullptr;
    // The cog is not below the dress screen, so each active canvas is searched until one contains
    // it.
    for (platform::Canvas* canvas : platform::Canvas::ActiveCanvases())
        if (!cog)
            cog = FindNamed(canvas->GetTransform(), "OptionsButton");
    ASSERT_NE(cog, nullptr);
    // Measured once and used both while the pop-up is open and after it has closed, so all the
    // checks concern the same point on the screen.
    const glm::vec2 cogAt = DressScene::CentreOf(*cog->GetComponent<platform::Button>());
    // The hit must be the selector's own object, which serves as the backdrop, and not one of the
    // variant buttons inside it.
    EXPECT_EQ(HitAt(cogAt), &selector.GetSceneObject());
    m_Scene.Shot("dress-popup-over-cog");
    // One tap answers two questions: the options must stay closed and the pop-up must go. The
    // dialog check holds whether the dialog is hidden or does not exist.
    m_Scene.TapAt(cogAt);
    EXPECT_FALSE(Shown(InstanceList<OptionDialog>::FirstOrNull()))
        << "the cog behind the pop-up took the tap";
    EXPECT_FALSE(Shown(&selector)) << "a tap on the backdrop closes the pop-up";
    EXPECT_EQ(HitAt(cogAt), cog) << "and the cog is back";
}

TEST_F(DressScreenUseTest, ThumbnailsShowTheColoursTheCharacterWears)
{
    DressModeUI& screen = DressScene::Screen();
    // A hair category makes the strip offer hair colours, which PickFarColour needs for its table.
    const DecorationCategory* hair = DressScene::Data().HairCategories.front();
    screen.OnCategoryClick(hair);
    m_Scene.Frame();
    const ColorTable& table = DressScene::Data().HairColors;
    const ColorData* far = PickFarColour(table);
    ASSERT_NE(far, nullptr);
    // Shows that the tap reached the character. Without this, a missed swatch would look like a
    // fault in the thumbnails.
    ASSERT_EQ(DressScene::Character()->HairColor(), far->ID);
    const glm::vec3 offset = far->Offset.ToVector3();

    DecorationPalette& palette = *DecorationPalette::Current();
    ASSERT_GT(palette.NumActiveButtons(), 0);
    for (int i = 0; i < palette.NumActiveButtons(); ++i)
    {
        const DecorationPalette::DecorationButton& button = *palette.ButtonAt(i);
        SCOPED_TRACE(button.Asset->GUID);
        // The expected value comes from the palette's own IconOffset, so the test proves which
        // colour reaches each tile, not how the offset is worked out for an asset.
        EXPECT_EQ(button.Icon->ColorOffset(),
                  DecorationPalette::IconOffset(*button.Asset, offset, glm::vec3(0)))
            << "the tile shows the hair colour just chosen";
    }
    m_Scene.Shot("dress-hair-tiles-tinted");

    // A category whose art takes no colour keeps its thumbnails as drawn; undo takes the tint back.
    screen.OnUndo();
    m_Scene.Settle();
    // The expected offset is looked up anew from the colour the character wears after the undo.
    // Tiles still holding the picked tint would differ from it.
    for (int i = 0; i < palette.NumActiveButtons(); ++i)
        EXPECT_EQ(palette.ButtonAt(i)->Icon->ColorOffset(),
                  DecorationPalette::IconOffset(
                      *palette.ButtonAt(i)->Asset,
                      table.GetOffset(DressScene::Character()->HairColor()).ToVector3(), glm::vec3(0)));
}

TEST_F(DressScreenUseTest, HairThumbnailsKeepTheWornSkinOnTheirFaces)
{
    DressModeUI& screen = DressScene::Screen();
    // Skin comes first because each pick needs the strip to show its own colours, and the strip
    // follows the selected category.
    screen.OnCategoryClick(DressScene::Data().SkinCategories.front());
    m_Scene.Frame();
    const ColorData* skin = PickFarColour(DressScene::Data().SkinColors);
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(DressScene::Character()->SkinColor(), skin->ID);

    screen.OnCategoryClick(DressScene::Data().HairCategories.front());
    m_Scene.Frame();
    const ColorData* hair = PickFarColour(DressScene::Data().HairColors);
    ASSERT_NE(hair, nullptr);
    // The two offsets have to differ, or a tile that swapped hair and skin colour would still pass
    // the checks below.
    ASSERT_NE(hair->Offset.ToVector3(), skin->Offset.ToVector3());

    DecorationPalette& palette = *DecorationPalette::Current();
    // Counts the tiles that really had a face. Without it the loop could skip every tile and the
    // test would pass with nothing checked.
    int faces = 0;
    for (int i = 0; i < palette.NumActiveButtons(); ++i)
    {
        const DecorationPalette::DecorationButton& button = *palette.ButtonAt(i);
        SCOPED_TRACE(button.Asset->GUID);
        ASSERT_TRUE(button.Face);
        // The overlay must be visible exactly when the asset has a face, so both a missing overlay
        // and a stray one fail.
        EXPECT_EQ(Shown(button.Face.Get()), static_cast<bool>(button.Asset->ThumbnailFace));
        if (!button.Asset->ThumbnailFace)
            continue;
        ++faces;
        EXPECT_EQ(button.Face->GetSprite(), button.Asset->ThumbnailFace.Sprite);
        // Icon and face share one frame, or the face lands beside the head it covers.
        const platform::Rect& icon = button.Icon->GetSprite()->PixelRect();
        const platform::Rect& face = button.Face->GetSprite()->PixelRect();
        EXPECT_EQ(glm::vec2(face.Width, face.Height), glm::vec2(icon.Width, icon.Height));
        EXPECT_EQ(button.Icon->ColorOffset(), hair->Offset.ToVector3()) << "the hair takes the hair colour";
        EXPECT_EQ(button.Face->ColorOffset(), skin->Offset.ToVector3()) << "the face keeps the skin";
    }
    EXPECT_GT(faces, 0) << "the hair thumbnails come with faces";
    m_Scene.Shot("dress-hair-tiles-skin-faces");

    // Assets without a face reuse the pooled buttons with their overlay hidden.
    screen.OnCategoryClick(DressScene::Data().SkinCategories.front());
    m_Scene.Settle();
    // The same rule as for the hair tiles, now on buttons filled a second time: an overlay left on
    // from a hair asset would show here.
    for (int i = 0; i < palette.NumActiveButtons(); ++i)
    {
        const DecorationPalette::DecorationButton& button = *palette.ButtonAt(i);
        EXPECT_EQ(Shown(button.Face.Get()), static_cast<bool>(button.Asset->ThumbnailFace))
            << button.Asset->GUID;
    }
}

TEST_F(DressScreenUseTest, TheOptionsLinksOpenTheirPagesAndOneThatCannotOpenSaysSo)
{
    // Declared before the registration because the handler keeps a reference to it; locals are
    // destroyed in reverse order, so the list outlives the handler's owner.
    std::vector<std::string> asked;
    const platform::ServiceRegistration urlHandler = platform::RegisterUrlHandler(
        [&](const std::string& url)
        {
            asked.push_back(url);
            return false; // no browser
        });
    // The app clones its error dialog from the preloaded template; here it is built directly.
    scenes::BuildErrorDialog(nullptr);
    OptionDialog* options = InstanceList<OptionDialog>::FirstOrNull();
    ASSERT_NE(options, nullptr);
    // Pairs each button's object name with the address it should ask for. The test compares
    // against the app's own values, so it follows when they change.
    const struct
    {
        const char* Button;
        std::string URL;
    } links[] = {{"ReviewButton", DressScene::Data().AppReviewURL()}, {"WebButton", scenes::AppAdWebURL}};
    for (const auto& link : links)
    {
        SCOPED_TRACE(link.Button);
        // Emptied for each link, so that the comparison below also fails when one tap asks twice.
        asked.clear();
        OptionDialog::Show();
        m_Scene.Frame(2);
        platform::SceneObject* button = FindNamed(options->GetTransform(), link.Button);
        // The name lookup is the weak link when the dialog's layout changes, so it stops the test
        // here before the button is dereferenced.
        ASSERT_NE(button, nullptr);
        m_Scene.Tap(*button->GetComponent<platform::Button>());
        m_Scene.Frame(2);
        EXPECT_EQ(asked, std::vector<std::string>{link.URL});
        ErrorDialog* message = InstanceList<ErrorDialog>::FirstOrNull();
        ASSERT_NE(message, nullptr) << "the user is told";
        EXPECT_TRUE(message->IsShown());
        ASSERT_TRUE(message->Text);
        EXPECT_EQ(message->Text->StringReference().Entry(), "LinkNotOpened");
        EXPECT_NE(message->Text->GetText(), "LinkNotOpened") << "the entry exists in the string table";
        m_Scene.Shot(std::string("dress-link-not-opened-") + link.Button);
        // Closes the message before the next link. Left open, it would already count as shown in
        // the next round and prove nothing.
        m_Scene.Tap(*message->Yes);
        m_Scene.Frame(10);
    }
}

namespace
{
// Adds key presses and the focus to the fixture above. The focus is read from the event router, so
// the tests see the control that would receive the next key.
class DressScreenKeyboardTest : public DressScreenUseTest
{
protected:
    // Each press is followed by one frame, so a sequence of calls is handled key by key and the
    // focus can be checked after each.
    void Key(Input::Key key, uint32_t modifiers = 0, std::string character = {})
    {
        Input::Instance().KeyDown(key, modifiers, std::move(character));
        m_Scene.Frame();
    }
    // Null when nothing has the focus; callers that dereference the result rely on a control being
    // focused.
    static platform::ControlBase* Focused() { return platform::UIEventRouter::Current()->Focus().Focused(); }
    // Tabs until `control` has the focus; false when a whole round never reaches it.
    bool TabTo(const platform::ControlBase* control)
    {
        // Presses before it looks, so a control that already has the focus is found only after a
        // full round. The limit of 40 ends the search if Tab never gets there.
        for (int i = 0; i < 40; ++i)
        {
            Key(Input::Key::Tab);
            if (Focused() == control)
                return true;
        }
        return false;
    }
};
} // namespace

TEST_F(DressScreenKeyboardTest, APickerAndThePopUpWorkFromTheKeyboard)
{
    Toolbar& toolbar = *Toolbar::Current();
    ASSERT_TRUE(TabTo(toolbar.ButtonAt(0)->Button.Get())) << "the toolbar is entered at its selection";
    // Along the strip to the eyes, scrolled into view on the way, then chosen.
    const DecorationCategory* eyes = DressScene::Category("Eyes");
    ASSERT_NE(eyes, nullptr);
    // The focus starts on button 0, so the category's index is also the number of presses: index 3
    // takes three. Moving along does not select; the Enter below does.
    for (int i = 0; i < DressScene::Index(eyes); ++i)
        Key(Input::Key::Right);
    EXPECT_EQ(Focused(), toolbar.ButtonAt(DressScene::Index(eyes))->Button.Get());
    Key(Input::Key::Enter);
    EXPECT_EQ(DressScene::Screen().SelectedCategory(), eyes);
    EXPECT_EQ(toolbar.SelectedIndex(), DressScene::Index(eyes));

    // Into the palette, onto an asset with variants, and open its pop-up.
    DecorationPalette& palette = *DecorationPalette::Current();
    const DecorationPalette::DecorationButton* withVariants = nullptr;
    // Leaves out the asset already selected, so the keyboard has to travel to another tile and the
    // pick is a real change for the history.
    for (int i = 0; i < palette.NumActiveButtons() && !withVariants; ++i)
        if (palette.ButtonAt(i)->Asset->HasVariants() &&
            palette.ButtonAt(i)->Asset != DressScene::Screen().SelectedAsset())
            withVariants = palette.ButtonAt(i);
    ASSERT_NE(withVariants, nullptr);
    // Tab enters the grid at the worn asset; the arrows go on from there as the tiles lie.
    const platform::ControlBase* entry = nullptr;
    // Finds the tile that is switched on, the mark of the worn asset, because that is where Tab is
    // expected to enter the grid.
    for (int i = 0; i < palette.NumActiveButtons(); ++i)
        if (palette.ButtonAt(i)->Button->IsOn())
            entry = palette.ButtonAt(i)->Button.Get();
    ASSERT_NE(entry, nullptr) << "the worn eyes are marked";
    ASSERT_TRUE(TabTo(entry));
    // Walks like a person, one arrow at a time, and measures again after each press because the
    // focus has moved. Twenty presses are the limit, and the assertion after the loop catches a
    // walk that never arrives.
    for (int i = 0; i < 20 && Focused() != withVariants->Button.Get(); ++i)
    {
        const glm::vec2 d = DressScene::CentreOf(*withVariants->Button) - DressScene::CentreOf(*Focused());
        // The column comes first, then the row; one pixel of difference counts as the same column.
        // With d = (120, -80) it presses Right until x fits, then Down, since screen y grows
        // upwards.
        if (std::abs(d.x) > 1.0f)
            Key(d.x > 0 ? Input::Key::Right : Input::Key::Left);
        else
            Key(d.y < 0 ? Input::Key::Down : Input::Key::Up);
    }
    ASSERT_EQ(Focused(), withVariants->Button.Get());
    Key(Input::Key::Space);
    VariantSelector& selector = *VariantSelector::Current();
    ASSERT_TRUE(Shown(&selector));
    EXPECT_EQ(Focused(), selector.ButtonAt(0)->Button.Get()) << "the keyboard moves into the pop-up";
    // Taken with the pop-up open but nothing chosen yet, so the later counts measure the variant
    // pick alone.
    const int records = DressScene::App().Histories().CharacterDataBuffer().Size();
    Key(Input::Key::Tab);
    EXPECT_TRUE(Shown(&selector));
    // Checks the parent rather than one particular button: whichever variant Tab lands on, it has
    // to be a direct child of the pop-up's content.
    EXPECT_EQ(Focused()->GetSceneObject().GetTransform().Parent(), &selector.Content->GetTransform())
        << "Tab never leaves the pop-up for what it covers";
    Key(Input::Key::Right);
    Key(Input::Key::Enter);
    m_Scene.Settle();
    EXPECT_FALSE(Shown(&selector));
    // Variant 1 and not 0 shows that the arrow's move was what Enter confirmed.
    EXPECT_EQ(DressScene::Screen().SelectedVariantIndex(), 1);
    EXPECT_EQ(DressScene::App().Histories().CharacterDataBuffer().Size(), records + 1);
    EXPECT_EQ(Focused(), withVariants->Button.Get()) << "the focus is back on the tile it left";

    // Escape closes a reopened pop-up without a pick; Ctrl+Z undoes the pick.
    Key(Input::Key::Enter);
    ASSERT_TRUE(Shown(&selector));
    // The undo shortcut is tried while the pop-up is open and must be swallowed. The same keys
    // work once Escape has closed it, so the difference lies in the pop-up.
    Key(Input::Key::Character, Input::Ctrl, "z");
    EXPECT_EQ(DressScene::App().Histories().CharacterDataBuffer().Size(), records + 1)
        << "no undo under the pop-up";
    Key(Input::Key::Escape);
    EXPECT_FALSE(Shown(&selector));
    EXPECT_EQ(DressScene::App().Histories().CharacterDataBuffer().Size(), records + 1);
    m_Scene.Shot("dress-keyboard-focus");
    Key(Input::Key::Character, Input::Ctrl, "z");
    m_Scene.Settle();
    // An undo lowers Size, here from records + 1 to records: it counts the steps up to the present
    // state, without those waiting for a redo.
    EXPECT_EQ(DressScene::App().Histories().CharacterDataBuffer().Size(), records);
}

TEST_F(DressScreenKeyboardTest, TheOptionsDialogOpensAnswersEscapeAndGivesTheFocusBack)
{
    platform::SceneObject* cogObject = nullptr;
    for (platform::Canvas* canvas : platform::Canvas::ActiveCanvases())
        if (!cogObject)
            cogObject = FindNamed(canvas->GetTransform(), "OptionsButton");
    ASSERT_NE(cogObject, nullptr);
    platform::Button* cog = cogObject->GetComponent<platform::Button>();
    // Reaching the cog by Tab matters for the end of the test: the dialog has to hand the focus
    // back to the control that opened it.
    ASSERT_TRUE(TabTo(cog));
    Key(Input::Key::Enter);
    m_Scene.Frame();
    OptionDialog* options = InstanceList<OptionDialog>::FirstOrNull();
    ASSERT_TRUE(Shown(options));
    // Fatal, because the lines below dereference the focused control.
    ASSERT_NE(Focused(), nullptr);
    EXPECT_TRUE(Focused()->GetSceneObject().GetTransform().IsChildOf(options->GetTransform()))
        << "the focus moved into the dialog";
    // Tabs repeatedly, because a focus that escapes would do so only on passing the dialog's last
    // control, not on the first press.
    for (int i = 0; i < 8; ++i)
    {
        Key(Input::Key::Tab);
        EXPECT_TRUE(Focused()->GetSceneObject().GetTransform().IsChildOf(options->GetTransform()));
        EXPECT_NE(Focused(), options->Background.Get()) << "the backdrop is no stop";
    }
    m_Scene.Shot("dress-keyboard-options");
    Key(Input::Key::Escape);
    m_Scene.Frame();
    EXPECT_FALSE(Shown(options)) << "Escape answers as the backdrop does";
    // Checked only after the dialog has gone. If the focus were lost, a keyboard user would have
    // to start again from the beginning of the screen.
    EXPECT_EQ(Focused(), cog);
}

TEST_F(DressScreenUseTest, APieceThatAWornOneWouldHideTakesItsPlaceInOneStep)
{
    DressModeUI& screen = DressScene::Screen();
    // A removable category that hides another (a dress hides tops and bottoms).
    const DecorationCategory* hider = nullptr;
    for (const DecorationCategory* c : DressScene::Data().DressCatalog->Categories)
        if (c->Removable && !c->HideCategories.empty())
        {
            hider = c;
            break;
        }
    ASSERT_NE(hider, nullptr);
    // One hidden category is enough for the rule, so the first in the list stands for the others.
    const DecorationCategory* hidden = hider->HideCategories.front();
    auto pickFirst = [&](const DecorationCategory* category)
    {
        screen.OnCategoryClick(category);
        m_Scene.Frame();
        DecorationPalette& palette = *DecorationPalette::Current();
        // A fatal assertion inside a lambda leaves only the lambda. The test itself goes on, which
        // is why it checks what is worn after the first pick.
        ASSERT_GT(palette.NumActiveButtons(), 0);
        screen.OnAssetSelect(*palette.ButtonAt(0)->Asset);
        if (Shown(VariantSelector::Current()))
            screen.OnVariantSelect(0);
        m_Scene.Settle();
    };
    // Asks the character and not the screen, so the answer is what is actually worn, whichever
    // category is selected.
    auto wears = [](const DecorationCategory* category)
    {
        int variant = 0;
        return DressScene::Character()->GetDecoration(category, variant) != nullptr;
    };
    pickFirst(hider);
    ASSERT_TRUE(wears(hider));
    // Read once the hiding piece is on, so its own step is not counted. From 2 steps, the next
    // pick must lead to 3, though it changes two categories.
    const int32_t steps = DressScene::App().Histories().CharacterDataBuffer().Size();

    pickFirst(hidden);
    EXPECT_TRUE(wears(hidden)) << "the pick is worn";
    EXPECT_FALSE(wears(hider)) << "and shows: what hid it came off";
    EXPECT_EQ(DressScene::App().Histories().CharacterDataBuffer().Size(), steps + 1) << "one step";

    // A single undo has to reverse both changes. Had the removal been recorded apart from the
    // pick, the first undo would bring back only part of the outfit.
    screen.OnUndo();
    m_Scene.Settle();
    EXPECT_TRUE(wears(hider)) << "an undo puts it back on";
}
