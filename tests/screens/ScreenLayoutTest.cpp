// The dress screen laid out on a phone, a large phone and a 4:3 tablet window, in both locales:
// the split, where the pickers sit, how many palette rows fit, and a render of each for a person
// to look at ($PAPERDOLL_TEST_OUT/screens/layout-*.png).

#include "DressSceneFixture.h"
#include "character/Character.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "screens/AppView.h"
#include "screens/DecorationPalette.h"
#include "screens/DressModeUI.h"
#include "screens/PhotoModeUI.h"
#include "screens/Toolbar.h"
#include "widgets/ToggleButton.h"

using dress_test::DressScene;
using dress_test::RunSettings;

namespace dress_test
{
// Parameters print as the test names read (540x960_en), not as the bytes of the struct.
void PrintTo(const RunSettings& settings, std::ostream* out)
{
    *out << settings.Width << "x" << settings.Height << "_" << settings.Locale;
}
} // namespace dress_test

namespace
{
platform::Rect ScreenRect(const platform::Component& component)
{
    platform::Canvas::ForceUpdateCanvases();
    std::array<glm::vec3, 4> corners;
    component.GetSceneObject().GetComponent<platform::RectTransform>()->GetWorldCorners(corners);
    return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

class ScreenLayoutTest : public ::testing::TestWithParam<RunSettings>
{
};
} // namespace

TEST_P(ScreenLayoutTest, PickersFitTheBottomViewAndTheStageTheTop)
{
    const RunSettings settings = GetParam();
    DressScene scene(settings);
    ASSERT_TRUE(scene.Start());
    const float width = float(settings.Width), height = float(settings.Height);

    // The top view gets the upper half of the screen; the camera draws exactly there.
    AppView& view = *AppView::Current();
    const platform::Rect top = ScreenRect(*view.Top);
    const platform::Rect bottom = ScreenRect(*view.Bottom);
    EXPECT_NEAR(top.YMin(), height / 2, 1.0f);
    EXPECT_NEAR(bottom.YMax(), height / 2, 1.0f);
    EXPECT_NEAR(top.Width, width, 1.0f);
    const platform::Rect viewport = platform::Camera::Main()->ViewportRect();
    EXPECT_NEAR(viewport.Y, 0.5f, 1e-3f);

    // Toolbar buttons are full-size touch targets inside the bottom view.
    Toolbar& toolbar = *Toolbar::Current();
    const platform::Rect first = ScreenRect(*toolbar.ButtonAt(0)->Button);
    EXPECT_GE(first.Width, 0.12f * std::min(width, height * 0.6f)) << "a thumb-sized button";
    EXPECT_LE(first.YMax(), bottom.YMax() + 0.5f);
    EXPECT_GE(first.XMin(), 0.0f);

    // The palette grid has as many rows as its area holds (at least two on every layout).
    DecorationPalette& palette = *DecorationPalette::Current();
    EXPECT_GE(palette.Rows(), 2);
    const platform::Rect lastCell = ScreenRect(*palette.ButtonAt(palette.NumActiveButtons() - 1)->Button);
    EXPECT_GE(lastCell.YMin(), bottom.YMin() - 0.5f) << "no cell hangs below the screen";

    scene.Shot("layout-" + std::to_string(settings.Width) + "x" + std::to_string(settings.Height) + "-" +
               settings.Locale);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayoutTest,
                         ::testing::Values(RunSettings{540, 960, "en"}, RunSettings{1080, 1920, "ja"},
                                           RunSettings{768, 1024, "en"}, RunSettings{768, 1024, "ja"}),
                         [](const auto& info)
                         {
                             return std::to_string(info.param.Width) + "x" +
                                    std::to_string(info.param.Height) + "_" + info.param.Locale;
                         });

// Every shape, stacked and side by side: no control of either editing screen stands over the
// character or the photo square, or outside the window, and the wide shapes draw the character
// large.
namespace
{
struct ShapeCase
{
    int Width, Height;
    const char* Locale;
    bool SideBySide;
    float MinCharacterHeight; // pixels
};

void PrintTo(const ShapeCase& shape, std::ostream* out)
{
    *out << shape.Width << "x" << shape.Height << "_" << shape.Locale;
}

class ScreenShapeTest : public ::testing::TestWithParam<ShapeCase>
{
protected:
    static platform::Rect CharacterOnScreen()
    {
        const Character& character = *DressScene::Character();
        const platform::Bounds local = character.GetLocalBounds();
        const platform::Camera& camera = *platform::Camera::Main();
        const platform::Transform& t = character.GetTransform();
        const glm::vec3 a = camera.WorldToScreenPoint(t.TransformPoint(local.Min()));
        const glm::vec3 b = camera.WorldToScreenPoint(t.TransformPoint(local.Max()));
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    // The active round controls and toolbar buttons under `root`.
    static std::vector<const platform::Button*> Controls(const platform::SceneObject& root)
    {
        std::vector<const platform::Button*> found;
        for (const platform::Button* button : root.GetComponentsInChildren<platform::Button>(false))
            if (button->GetSceneObject().ActiveInHierarchy())
                found.push_back(button);
        return found;
    }
    static bool Overlap(const platform::Rect& a, const platform::Rect& b)
    {
        return a.XMin() < b.XMax() - 0.5f && b.XMin() < a.XMax() - 0.5f && a.YMin() < b.YMax() - 0.5f &&
               b.YMin() < a.YMax() - 0.5f;
    }
    static void ExpectInside(const platform::Rect& r, float width, float height, const std::string& name)
    {
        EXPECT_GE(r.XMin(), -0.5f) << name;
        EXPECT_GE(r.YMin(), -0.5f) << name;
        EXPECT_LE(r.XMax(), width + 0.5f) << name;
        EXPECT_LE(r.YMax(), height + 0.5f) << name;
    }
};
} // namespace

TEST_P(ScreenShapeTest, ControlsStayOffTheCharacterAndThePhoto)
{
    const ShapeCase shape = GetParam();
    DressScene scene({shape.Width, shape.Height, shape.Locale});
    ASSERT_TRUE(scene.Start());
    const float width = float(shape.Width), height = float(shape.Height);
    AppView& view = *AppView::Current();
    EXPECT_EQ(view.IsSideBySide(), shape.SideBySide);
    EXPECT_EQ(DecorationPalette::Current()->GrowsDownward(), shape.SideBySide);

    const platform::Rect figure = CharacterOnScreen();
    EXPECT_GE(figure.Height, shape.MinCharacterHeight);
    ExpectInside(figure, width, height, "the character");
    for (const platform::Button* button : Controls(*DressScene::Screen().TopControls))
    {
        const platform::Rect r = ScreenRect(*button);
        ExpectInside(r, width, height, button->GetSceneObject().Name());
        EXPECT_FALSE(Overlap(r, figure)) << button->GetSceneObject().Name() << " over the character";
    }
    // The pickers stand beside the stage or under it, never over it.
    const platform::Rect stage = ScreenRect(*view.Top), pickers = ScreenRect(*view.Bottom);
    EXPECT_FALSE(Overlap(stage, pickers));
    Toolbar& toolbar = *Toolbar::Current();
    ExpectInside(ScreenRect(*toolbar.ButtonAt(0)->Button), width, height, "the first category");
    scene.Shot("shape-dress-" + std::to_string(shape.Width) + "x" + std::to_string(shape.Height) + "-" +
               shape.Locale);

    scene.Tap(*DressScene::Screen().EditModeButton);
    ASSERT_TRUE(PhotoModeUI::Current()->GetSceneObject().ActiveSelf());
    scene.Frame(90);
    PhotoModeUI& photo = *PhotoModeUI::Current();
    const platform::Rect square = ScreenRect(*photo.EditableArea);
    ExpectInside(square, width, height, "the photo");
    EXPECT_GE(square.Width, 0.3f * std::min(width, height));
    const std::vector<const platform::Button*> controls = Controls(photo.GetSceneObject());
    EXPECT_GE(controls.size(), 9u);
    for (const platform::Button* button : controls)
    {
        const platform::Rect r = ScreenRect(*button);
        ExpectInside(r, width, height, button->GetSceneObject().Name());
        EXPECT_FALSE(Overlap(r, square)) << button->GetSceneObject().Name() << " over the photo";
    }
    scene.Shot("shape-photo-" + std::to_string(shape.Width) + "x" + std::to_string(shape.Height) + "-" +
               shape.Locale);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenShapeTest,
                         ::testing::Values(ShapeCase{540, 960, "en", false, 200.0f},
                                           ShapeCase{800, 800, "ja", false, 200.0f},
                                           // Twice the stacked layout's 260 pixels.
                                           ShapeCase{1280, 720, "en", true, 480.0f},
                                           ShapeCase{1280, 720, "ja", true, 480.0f},
                                           ShapeCase{1920, 1080, "en", true, 720.0f}),
                         [](const auto& info)
                         {
                             return std::to_string(info.param.Width) + "x" +
                                    std::to_string(info.param.Height) + "_" + info.param.Locale;
                         });

// The window dragged from phone shape to desktop shape and back: each arrangement comes back as a
// fresh start at that shape has it.
TEST(ScreenResizeTest, TallWideTallSwitchesTheArrangementLive)
{
    DressScene scene({540, 960, "en"});
    ASSERT_TRUE(scene.Start());
    AppView& view = *AppView::Current();
    const auto expectStacked = [&]
    {
        EXPECT_FALSE(view.IsSideBySide());
        EXPECT_NEAR(platform::Camera::Main()->ViewportRect().Y, 0.5f, 1e-3f);
        EXPECT_NEAR(platform::Camera::Main()->ViewportRect().Width, 1.0f, 1e-3f);
        EXPECT_FALSE(DecorationPalette::Current()->GrowsDownward());
    };
    expectStacked();

    platform::Screen::SetSize(1280, 720);
    scene.Frame(3);
    EXPECT_TRUE(view.IsSideBySide());
    const platform::Rect viewport = platform::Camera::Main()->ViewportRect();
    EXPECT_NEAR(viewport.Y, 0.0f, 1e-3f);
    EXPECT_NEAR(viewport.Height, 1.0f, 1e-3f);
    EXPECT_NEAR(viewport.Width, view.WideStageShare, 1e-3f);
    EXPECT_TRUE(DecorationPalette::Current()->GrowsDownward());
    EXPECT_NEAR(ScreenRect(*view.Bottom).XMin(), 1280.0f * view.WideStageShare, 1.0f);

    // Full screen and back keeps the arrangement of the shape.
    DressModeUI& dress = DressScene::Screen();
    dress.ToggleFullscreenButton->Tapped.Raise();
    scene.Frame();
    EXPECT_NEAR(platform::Camera::Main()->ViewportRect().Width, 1.0f, 1e-3f);
    dress.ToggleFullscreenButton->Tapped.Raise();
    scene.Frame();
    EXPECT_TRUE(view.IsSideBySide());

    platform::Screen::SetSize(540, 960);
    scene.Frame(3);
    expectStacked();
}
