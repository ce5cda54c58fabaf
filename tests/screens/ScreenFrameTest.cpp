// The screen frame and the pickers without content: the split's clamping and camera, full screen,
// width-or-height matching, camera fitting, swatch colours, palette rows, and button pools that
// are reused across fills.

#include "core/ColorTable.h"
#include "core/DecorationAsset.h"
#include "core/DecorationCatalog.h"
#include "core/DecorationCategory.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/RectTransform.h"
#include "scenes/MainScene.h"
#include "screens/AppView.h"
#include "screens/ColorPalette.h"
#include "screens/DecorationPalette.h"
#include "screens/DressModeUI.h"
#include "screens/MatchWidthOrHeight.h"
#include "screens/RectTransformExtension.h"
#include "screens/VariantSelector.h"
#include "widgets/ToggleButton.h"
#include "widgets/Widgets.h"

#include <deque>
#include <gtest/gtest.h>
#include <limits>

using platform::Camera;
using platform::RectTransform;
using platform::SceneObject;

namespace
{
// Fixture that puts a main camera and the real screen canvas on a 540 by 960 screen and lays them
// out before each test. The raw pointers do not own their objects, and m_Engine, being a member,
// already exists when SetUp creates the scene.
class ScreenFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Screen size and safe area are static state that outlives a test, so both are set again
        // here before anything is built from them.
        platform::Screen::SetSize(540, 960);
        platform::Screen::ResetSafeArea();
        m_Camera = &SceneObject::Create("Main Camera").AddComponent<Camera>();
        m_Camera->SetMainCamera(true);
        m_Canvas = &scenes::BuildScreenCanvas();
        // One frame and a forced canvas update give the rects their real sizes; tests read them
        // straight after SetUp.
        m_Engine.Frame(1.0f / 60.0f);
        platform::Canvas::ForceUpdateCanvases();
    }

    AppView& View() { return *AppView::Current(); }
    // Reads the live rect, so it follows a resize, unlike CachedAppViewHeight.
    float AppHeight() { return View().GetComponent<RectTransform>()->Size().y; }

    platform::Engine m_Engine;
    Camera* m_Camera = nullptr;
    SceneObject* m_Canvas = nullptr;
};

TEST_F(ScreenFrameTest, SplitClampsAndFitsTheCamera)
{
    AppView& view = View();
    const float h = AppHeight();
    ASSERT_NEAR(h, widgets::ScreenReferenceSize.y, 2.0f) << "a 9:16 phone shows the reference app area";
    struct Case
    {
        // Size is the requested height of the top view in app area units, before clamping; Scale
        // divides the camera's orthographic size.
        float Size, Scale;
        bool TopShown, BottomShown;
        float ViewportY, ViewportH, OrthoSize;
    };
    // Size is clamped to 0..h, the viewport takes that share of the screen from the top down, and
    // the orthographic size is clamped size / (2 * Scale). With h = 800, the last case asks for
    // 200: height 0.25, Y 0.75, orthographic size 100, which is h / 8. The maximum float clamps to
    // h, and scale 2 then gives h / 4.
    const Case cases[] = {
        {-5.0f, 1.0f, false, true, 1.0f, 0.0f, 0.0f},
        {std::numeric_limits<float>::max(), 2.0f, true, false, 0.0f, 1.0f, h / 4.0f},
        {h * 0.5f, 1.0f, true, true, 0.5f, 0.5f, h / 4.0f},
        {h * 0.25f, 1.0f, true, true, 0.75f, 0.25f, h / 8.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Size);
        view.SetSplitSize(c.Size, c.Scale);
        EXPECT_EQ(view.Top->GetSceneObject().ActiveSelf(), c.TopShown);
        EXPECT_EQ(view.Bottom->GetSceneObject().ActiveSelf(), c.BottomShown);
        EXPECT_NEAR(m_Camera->ViewportRect().Y, c.ViewportY, 1e-4f);
        EXPECT_NEAR(m_Camera->ViewportRect().Height, c.ViewportH, 1e-4f);
        EXPECT_NEAR(m_Camera->OrthographicSize(), c.OrthoSize, 0.01f);
        // Sizes are compared only for a half that is shown. A visible bottom means Size was below
        // h, so only the lower clamp has to be repeated here; for the top it is the upper one.
        if (c.BottomShown)
        {
            EXPECT_NEAR(view.Bottom->Size().y, h - std::max(c.Size, 0.0f), 0.01f);
        }
        if (c.TopShown)
        {
            EXPECT_NEAR(view.GetTopViewInfo().TopViewSize().y, std::min(c.Size, h), 0.01f);
        }
    }
    // The last case left the split at a quarter, so this has to work out the height again from
    // TopViewRatio.
    view.AdjustSplitSize();
    EXPECT_NEAR(view.Top->Size().y, h * view.TopViewRatio, 0.01f);
}

TEST_F(ScreenFrameTest, CachedAppViewHeightKeepsItsFirstValue)
{
    // Must be read before the resize, or there would be no earlier value to compare with.
    const float first = View().CachedAppViewHeight();
    platform::Screen::SetSize(768, 1024); // a 4:3 window now scales by height, changing the area
    // Without the frame and the canvas update the layout might still have its old size, and the
    // check below would prove nothing.
    m_Engine.Frame(1.0f / 60.0f);
    platform::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(View().CachedAppViewHeight(), first);
}

TEST(MatchWidthOrHeightTest, ThresholdIsInclusive)
{
    // 600 / 1000 = 0.6 already matches height, while 599 / 1000 = 0.599 still matches width.
    platform::Screen::SetSize(600, 1000);
    EXPECT_TRUE(MatchWidthOrHeight::ShouldMatchHeight());
    platform::Screen::SetSize(599, 1000);
    EXPECT_TRUE(MatchWidthOrHeight::ShouldMatchWidth());
    // This test has no fixture to reset the static screen size, so it puts the usual one back
    // itself.
    platform::Screen::SetSize(540, 960);
}

TEST_F(ScreenFrameTest, FitCameraClampsToTheScreen)
{
    SceneObject& wide = SceneObject::Create("Wide", &m_Canvas->GetTransform());
    auto& rect = wide.AddComponent<RectTransform>();
    // Anchored at the bottom centre with its pivot at its own bottom left corner, the rect starts
    // at mid-screen and runs right, hence the viewport X of 0.5.
    rect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    rect.SetPivot({0.0f, 0.0f});
    rect.SetSizeDelta({2000.0f, 200.0f}); // far beyond the right edge
    rect.SetAnchoredPosition({0.0f, 0.0f});
    RectTransformExtension::FitCamera(rect, *m_Camera);
    const platform::Rect viewport = m_Camera->ViewportRect();
    EXPECT_NEAR(viewport.X, 0.5f, 1e-3f);
    // The right edge is cut at the screen border, leaving a width of 0.5 however wide the rect is.
    EXPECT_FLOAT_EQ(viewport.X + viewport.Width, 1.0f);
    EXPECT_NEAR(viewport.Y, 0.0f, 1e-4f);
    EXPECT_GT(viewport.Height, 0.0f);
}

TEST(ColorPaletteTest, SwatchIsBasePlusOffsetClamped)
{
    // One channel for each outcome: 255 pushes 0.5 past the top and clamps to 1, 0 leaves it
    // alone, and -255 clamps to 0.
    const platform::Color swatch =
        ColorPalette::SwatchColor({0.5f, 0.5f, 0.5f, 0.2f}, ColorOffset{255, 0, -255});
    EXPECT_FLOAT_EQ(swatch.R, 1.0f);
    EXPECT_FLOAT_EQ(swatch.G, 0.5f);
    EXPECT_FLOAT_EQ(swatch.B, 0.0f);
    EXPECT_FLOAT_EQ(swatch.A, 1.0f) << "the base's alpha is not used";
}

// The pickers under the real screen frame, filled from a hand-made catalogue.
class PickerPoolTest : public ScreenFrameTest
{
protected:
    void SetUp() override
    {
        // The base SetUp must come first, because it builds the canvas that holds the screen
        // frame.
        ScreenFrameTest::SetUp();
        DressModeUI::Current()->Show(); // without an application: empty toolbar, pickers created
        m_Engine.Frame(1.0f / 60.0f);
        m_Ten = &AddCategory("Ten", true);
        m_Three = &AddCategory("Three", false);
        m_None = &AddCategory("None", true);
        // Fill order fixes the indices the tests use: m_Assets 0 to 9 belong to Ten and 10 to 12
        // to Three. Only asset 0 has three variants.
        for (int i = 0; i < 10; ++i)
            AddAsset("ten-" + std::to_string(i), *m_Ten, i == 0 ? 3 : 1);
        for (int i = 0; i < 3; ++i)
            AddAsset("three-" + std::to_string(i), *m_Three, 1);
    }

    DecorationCategory& AddCategory(const std::string& name, bool removable)
    {
        // The catalogue keeps pointers to these elements. A deque's emplace_back leaves existing
        // elements where they are; a vector could move them and leave the pointers dangling.
        DecorationCategory& category = m_Categories.emplace_back();
        category.Key = category.GUID = name;
        category.Removable = removable;
        m_Catalog.Categories.push_back(&category);
        return category;
    }
    DecorationAsset& AddAsset(const std::string& guid, DecorationCategory& category, int variants)
    {
        DecorationAsset& asset = m_Assets.emplace_back();
        asset.Key = asset.GUID = guid;
        asset.Category = &category;
        // The icons stay default-constructed; only their number matters, as it sets how many
        // variants the asset has.
        asset.ThumbnailIcons.resize(static_cast<size_t>(variants));
        m_Catalog.Items.push_back(&asset);
        return asset;
    }
    // Counts over the whole pool rather than the active range, so a leftover button from a larger
    // fill that was not hidden is noticed.
    static int Shown(const DecorationPalette& palette)
    {
        int shown = 0;
        for (size_t i = 0; i < palette.PoolSize(); ++i)
            shown += palette.ButtonAt(static_cast<int>(i))->GetSceneObject().ActiveSelf() ? 1 : 0;
        return shown;
    }

    std::deque<DecorationCategory> m_Categories;
    std::deque<DecorationAsset> m_Assets;
    DecorationCatalog m_Catalog;
    DecorationCategory *m_Ten = nullptr, *m_Three = nullptr, *m_None = nullptr;
};

TEST_F(PickerPoolTest, RefillsReuseButtonsAndMarkTheSelection)
{
    DecorationPalette& palette = *DecorationPalette::Current();
    int picks = 0;
    auto count = [&](const DecorationAsset&) { ++picks; };

    // The largest category goes first, so the pool is big enough for the later fills to reuse.
    palette.SetCategory(m_Catalog, m_Ten, nullptr, count);
    EXPECT_EQ(palette.NumActiveButtons(), 10);
    EXPECT_TRUE(palette.RemoveButton->IsOn()) << "nothing worn in a removable category";
    EXPECT_TRUE(palette.ButtonAt(0)->VariantIcon->ActiveSelf());
    EXPECT_FALSE(palette.ButtonAt(1)->VariantIcon->ActiveSelf());
    const size_t pool = palette.PoolSize();

    // Asset 11 is the second of Three, so button 1 is the one to be on.
    palette.SetCategory(m_Catalog, m_Three, &m_Assets[11], count);
    EXPECT_EQ(palette.NumActiveButtons(), 3);
    EXPECT_EQ(Shown(palette), 3);
    EXPECT_EQ(palette.PoolSize(), pool) << "no button was made for the smaller category";
    EXPECT_FALSE(palette.RemoveButton->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(palette.ButtonAt(1)->Button->IsOn());
    EXPECT_FALSE(palette.ButtonAt(0)->Button->IsOn());

    // A selection from another category marks nothing, not even the remove toggle.
    palette.SetCategory(m_Catalog, m_Ten, &m_Assets[11], count);
    for (int i = 0; i < palette.NumActiveButtons(); ++i)
        EXPECT_FALSE(palette.ButtonAt(i)->Button->IsOn());
    // The selection is not null, so something is worn, even though no button here stands for it;
    // the remove toggle is on only when nothing is worn.
    EXPECT_FALSE(palette.RemoveButton->IsOn());

    // A category without assets shows only the remove toggle.
    palette.SetCategory(m_Catalog, m_None, nullptr, count);
    EXPECT_EQ(Shown(palette), 0);
    EXPECT_TRUE(palette.RemoveButton->GetSceneObject().ActiveSelf());
    EXPECT_EQ(picks, 0) << "filling never picks";
}

TEST_F(PickerPoolTest, GridRowsFollowThePaletteHeight)
{
    DecorationPalette& palette = *DecorationPalette::Current();
    auto* grid = palette.GetSceneObject().GetComponentInChildren<platform::GridLayout>(true);
    ASSERT_NE(grid, nullptr);
    // Fixed metrics make the row counts below independent of the grid's built-in settings.
    grid->Padding = {10, 10, 10, 10};
    grid->Spacing = {20.0f, 20.0f};
    grid->CellSize = {120.0f, 120.0f};
    // The palette sits in a vertical stack; its layout element sets the height it is given.
    auto* rect = palette.GetComponent<RectTransform>();
    // A row needs 120 plus 20 spacing, and padding takes 20 in all. At 300, (280 + 20) / 140 gives
    // 2 rows; at 100, (80 + 20) / 140 gives 0, which is raised to the minimum of 1, as it is at
    // 20.
    for (auto [height, rows] : {std::pair{300.0f, 2}, {100.0f, 1}, {20.0f, 1}})
    {
        rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, height);
        EXPECT_EQ(palette.Rows(), rows) << height;
    }
}

TEST_F(PickerPoolTest, VariantSelectorBackgroundClosesWithoutAPick)
{
    VariantSelector& selector = *VariantSelector::Current();
    int picked = -1;
    // Asset 0 has three variants and the zero-based index 2 is current, so three buttons appear
    // with the last one on.
    selector.Show(m_Assets[0], 2, [&](int index) { picked = index; });
    ASSERT_TRUE(selector.IsShown());
    EXPECT_EQ(selector.NumActiveButtons(), 3);
    EXPECT_TRUE(selector.ButtonAt(2)->Button->IsOn());
    EXPECT_FALSE(selector.ButtonAt(0)->Button->IsOn());
    selector.ButtonAt(1)->Button->Tapped.Raise();
    EXPECT_EQ(picked, 1);
    EXPECT_TRUE(selector.IsShown()) << "the screen closes it once the variant is applied";
    // A click on the panel bubbles up to the pop-up too, but only one on the backdrop closes it.
    platform::PointerEvent click;
    // SelectorBgRect is the panel, and the selector's own object is the backdrop. OnTap is called
    // directly with each as the hit object, as if the click had bubbled up.
    click.PressHit.Object = &selector.SelectorBgRect->GetSceneObject();
    click.CurrentHit.Object = click.PressHit.Object;
    selector.OnTap(click);
    EXPECT_TRUE(selector.IsShown());
    click.PressHit.Object = &selector.GetSceneObject();
    click.CurrentHit.Object = click.PressHit.Object;
    selector.OnTap(click);
    EXPECT_FALSE(selector.IsShown());
    // Its background covers exactly the palette area of the app area.
    selector.Show(m_Assets[1], -1, [](int) {});
    // The selector has just been shown again, so the layout must run before the two heights can be
    // compared.
    platform::Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(selector.SelectorBgRect->Size().y, selector.DecorationPaletteAreaRect->Size().y, 0.5f);
}
} // namespace
