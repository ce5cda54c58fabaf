// The dress screen used as a person does beyond single taps: the wheel over the strips, the flip
// toggle's visibility, the variant pop-up's panel and backdrop, the thumbnails' colours, a link
// that cannot be opened, and the keyboard.

#include "DressSceneFixture.h"
#include "character/Character.h"
#include "core/ColorTable.h"
#include "platform/device/UrlOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "scenes/UiTemplates.h"
#include "screens/AppView.h"
#include "screens/ColorPalette.h"
#include "screens/DecorationPalette.h"
#include "screens/ToggleButton.h"
#include "screens/Toolbar.h"
#include "screens/VariantSelector.h"
#include "ui/ErrorDialog.h"
#include "ui/LocalizedText.h"
#include "ui/OptionDialog.h"

#include <algorithm>
#include <functional>

using dress_test::DressScene;
using platform::Input;

namespace
{
bool Shown(const platform::Component* component)
{
    return component && component->GetSceneObject().ActiveInHierarchy();
}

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
    std::vector<platform::RaycastResult> hits;
    platform::EventSystem::Current()->RaycastAll(at, hits);
    return hits.empty() ? nullptr : hits.front().Object.Get();
}

class DressScreenUseTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Scene.Start()); }

    // The category with the most assets: its palette grid is wider than the screen.
    static const DecorationCategory* LargestCategory()
    {
        const DecorationCategory* best = nullptr;
        size_t most = 0;
        for (const DecorationCategory* category : DressScene::Data().DressCatalog->Categories)
        {
            const auto& items = DressScene::Data().DressCatalog->Items;
            const size_t count = static_cast<size_t>(std::count_if(
                items.begin(), items.end(), [&](const DecorationAsset* a) { return a && a->Category == category; }));
            if (count > most)
                most = count, best = category;
        }
        return best;
    }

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
    for (int copy = 0; copy < 4; ++copy)
        for (const DecorationAsset* asset : DressScene::Data().DressCatalog->Items)
            if (asset && asset->Category == largest)
                crowded.Items.push_back(asset);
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
             DecorationPalette::Current()->SetCategory(crowded, largest, nullptr, [](const DecorationAsset&) {});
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
        m_Scene.Frame();
        scroll->StopMovement();
        scroll->SetHorizontalNormalizedPosition(0.0f);
        m_Scene.Frame();
        const glm::vec2 at = DressScene::CentreOf(*scroll->Viewport);
        // Towards the user: on to the right, as a vertical list would go on down.
        Wheel(at, -2.0f);
        const float after = scroll->HorizontalNormalizedPosition();
        EXPECT_GT(after, 0.0f) << "the strip moved on";
        Wheel(at, 1.0f);
        EXPECT_LT(scroll->HorizontalNormalizedPosition(), after) << "and back the other way";
        EXPECT_FALSE(Input::Instance().GestureActive()) << "a scrolled strip is no pinch";
    }
}

TEST_F(DressScreenUseTest, TheFlipToggleShowsOnlyWithSomethingWornToMirror)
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
    screen.OnCategoryClick(category);
    m_Scene.Frame();
    int variant = 0;
    if (!DressScene::Character()->GetDecoration(category, variant))
    {
        DecorationPalette& palette = *DecorationPalette::Current();
        ASSERT_GT(palette.NumActiveButtons(), 0);
        screen.OnAssetSelect(*palette.ButtonAt(0)->Asset);
        if (Shown(VariantSelector::Current()))
            screen.OnVariantSelect(0);
        m_Scene.Settle();
    }
    EXPECT_TRUE(Shown(screen.FlipDecorationButton.Get())) << "something worn to mirror";

    m_Scene.Tap(*DecorationPalette::Current()->RemoveButton);
    m_Scene.Settle();
    EXPECT_FALSE(Shown(screen.FlipDecorationButton.Get())) << "set to none: nothing to mirror";
    screen.OnCategoryClick(category);
    m_Scene.Frame();
    EXPECT_FALSE(Shown(screen.FlipDecorationButton.Get())) << "also when the category is chosen again";

    screen.OnUndo();
    m_Scene.Settle();
    EXPECT_TRUE(Shown(screen.FlipDecorationButton.Get())) << "undo brings the decoration and the toggle back";
}

TEST_F(DressScreenUseTest, ThePopUpDimsAndBlocksEverythingBehindIt)
{
    DressModeUI& screen = DressScene::Screen();
    const DecorationCategory* eyes = DressScene::Category("Eyes");
    ASSERT_NE(eyes, nullptr);
    screen.OnCategoryClick(eyes);
    m_Scene.Frame();
    const DecorationAsset* withVariants = nullptr;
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
    for (platform::Canvas* canvas : platform::Canvas::ActiveCanvases())
        if (!cog)
            cog = FindNamed(canvas->GetTransform(), "OptionsButton");
    ASSERT_NE(cog, nullptr);
    const glm::vec2 cogAt = DressScene::CentreOf(*cog->GetComponent<platform::Button>());
    EXPECT_EQ(HitAt(cogAt), &selector.GetSceneObject());
    m_Scene.Shot("dress-popup-over-cog");
    m_Scene.TapAt(cogAt);
    EXPECT_FALSE(Shown(InstanceList<OptionDialog>::FirstOrNull()))
        << "the cog behind the pop-up took the tap";
    EXPECT_FALSE(Shown(&selector)) << "a tap on the backdrop closes the pop-up";
    EXPECT_EQ(HitAt(cogAt), cog) << "and the cog is back";
}

TEST_F(DressScreenUseTest, ThumbnailsShowTheColoursTheCharacterWears)
{
    DressModeUI& screen = DressScene::Screen();
    const DecorationCategory* hair = DressScene::Data().HairCategories.front();
    screen.OnCategoryClick(hair);
    m_Scene.Frame();
    // The colour furthest from the base: the change must show.
    const ColorTable& table = DressScene::Data().HairColors;
    const ColorData* far = nullptr;
    for (const ColorData& color : table.Colors)
        if (!far || glm::length(color.Offset.ToVector3()) > glm::length(far->Offset.ToVector3()))
            far = &color;
    ASSERT_NE(far, nullptr);
    ASSERT_NE(far->ID, DressScene::Character()->HairColor());
    const glm::vec3 offset = far->Offset.ToVector3();
    ASSERT_GT(glm::length(offset), 0.0f);

    ColorPalette& colors = *ColorPalette::Current();
    for (int i = 0; i < colors.NumActiveButtons(); ++i)
        if (colors.ButtonAt(i)->ID == far->ID)
            m_Scene.Tap(*colors.ButtonAt(i)->Button);
    m_Scene.Settle();
    ASSERT_EQ(DressScene::Character()->HairColor(), far->ID);

    DecorationPalette& palette = *DecorationPalette::Current();
    ASSERT_GT(palette.NumActiveButtons(), 0);
    for (int i = 0; i < palette.NumActiveButtons(); ++i)
    {
        const DecorationPalette::DecorationButton& button = *palette.ButtonAt(i);
        SCOPED_TRACE(button.Asset->GUID);
        EXPECT_EQ(button.Icon->ColorOffset(), DecorationPalette::IconOffset(*button.Asset, offset, glm::vec3(0)))
            << "the tile shows the hair colour just chosen";
    }
    m_Scene.Shot("dress-hair-tiles-tinted");

    // A category whose art takes no colour keeps its thumbnails as drawn; undo takes the tint back.
    screen.OnUndo();
    m_Scene.Settle();
    for (int i = 0; i < palette.NumActiveButtons(); ++i)
        EXPECT_EQ(palette.ButtonAt(i)->Icon->ColorOffset(),
                  DecorationPalette::IconOffset(*palette.ButtonAt(i)->Asset,
                                                table.GetOffset(DressScene::Character()->HairColor()).ToVector3(),
                                                glm::vec3(0)));
}

TEST_F(DressScreenUseTest, ALinkThatCannotOpenSaysSo)
{
    int asked = 0;
    platform::SetUrlHandler(
        [&](const std::string&)
        {
            ++asked;
            return false; // no browser
        });
    // The app clones its error dialog from the preloaded template; here it is built directly.
    uitemplates::BuildErrorDialog(nullptr);
    OptionDialog* options = InstanceList<OptionDialog>::FirstOrNull();
    ASSERT_NE(options, nullptr);
    OptionDialog::Show();
    m_Scene.Frame(2);
    m_Scene.Tap(*options->ReviewButton);
    m_Scene.Frame(2);
    platform::SetUrlHandler({});
    EXPECT_EQ(asked, 1);
    ErrorDialog* message = InstanceList<ErrorDialog>::FirstOrNull();
    ASSERT_NE(message, nullptr) << "the user is told";
    EXPECT_TRUE(message->IsShown());
    ASSERT_TRUE(message->Text);
    EXPECT_EQ(message->Text->StringReference().Entry(), "LinkNotOpened");
    EXPECT_NE(message->Text->GetText(), "LinkNotOpened") << "the entry exists in the string table";
    m_Scene.Shot("dress-link-not-opened");
}
