// The dress screen laid out on a phone, a large phone and a 4:3 tablet window, in both locales:
// the split, where the pickers sit, how many palette rows fit, and a render of each for a person
// to look at ($PAPERDOLL_TEST_OUT/screens/layout-*.png).

#include "DressSceneFixture.h"
#include "platform/render/Camera.h"
#include "screens/AppView.h"
#include "screens/DecorationPalette.h"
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
