#include "UITestScene.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"

using namespace platform;

namespace
{
class Controls : public ui_test::UITestScene
{
};

TEST_F(Controls, SliderFollowsThePointerAndShowsItsValueAsAFill)
{
    MakeEventRouter();
    Canvas& canvas = MakeCanvas();
    Image& background = MakeImage("slider", canvas.GetTransform(), 100, 100, 200, 20);
    auto& slider = background.GetSceneObject().AddComponent<Slider>();
    auto& area = MakeRect("fill area", background.GetTransform(), {0, 0}, {1, 1});
    auto& fill = MakeRect("fill", area.GetTransform(), {0, 0}, {1, 1});
    fill.GetSceneObject().AddComponent<Image>();
    slider.FillArea = &fill;
    std::vector<float> values;
    slider.ValueChanged.Subscribe([&](float v) { values.push_back(v); });
    Frame();
    EXPECT_EQ(fill.AnchorMax().x, 0.0f);

    // Dragging starts at once (no threshold): the press sets the value, each move follows.
    In().PointerDown(0, {150, 110});
    In().PointerMove(0, {152, 110});
    Frame();
    In().PointerMove(0, {250, 110});
    In().PointerUp(0, {400, 110}); // released beyond the end: the value stays where the drag left it
    Frame();
    EXPECT_FLOAT_EQ(slider.Value(), 0.75f);
    EXPECT_FLOAT_EQ(fill.AnchorMax().x, 0.75f);
    EXPECT_FLOAT_EQ(fill.GetRect().Width, 150.0f);
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.26f, 0.75f}));

    slider.Grows = Slider::Direction::RightToLeft;
    slider.Lowest = 0;
    slider.Highest = 10;
    slider.WholeSteps = true;
    slider.SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider.Value(), 3.0f);
    EXPECT_FLOAT_EQ(fill.AnchorMin().x, 0.7f);
    slider.SetValue(99.0f);
    EXPECT_FLOAT_EQ(slider.Value(), 10.0f);
}

TEST_F(Controls, ScrollViewKeepsGoingAfterAFlingAndComesBackFromBeyondItsEnd)
{
    MakeEventRouter();
    Canvas& canvas = MakeCanvas();
    Image& view = MakeImage("view", canvas.GetTransform(), 0, 0, 100, 100);
    auto& scroll = view.GetSceneObject().AddComponent<ScrollRect>();
    auto& content = MakeRect("content", view.GetTransform(), {0, 0}, {0, 1});
    content.SetPivot({0, 0.5f});
    content.SetSizeDelta({500, 0});
    content.SetAnchoredPosition({0, 0});
    scroll.Content = &content;
    scroll.Vertical = false;
    Frame();
    EXPECT_FLOAT_EQ(scroll.HorizontalScrollFraction(), 0.0f);

    // A quick swipe to the left: the content moves on after the finger lifts, then slows down.
    In().PointerDown(0, {90, 50});
    Frame();
    for (int x = 80; x >= 40; x -= 10)
    {
        In().PointerMove(0, {static_cast<float>(x), 50});
        Frame();
    }
    In().PointerUp(0, {40, 50});
    Frame();
    const float released = content.AnchoredPosition().x;
    EXPECT_LE(released, -50.0f); // where the finger left it, plus the first frame of coasting
    Frame(10);
    EXPECT_LT(content.AnchoredPosition().x, released - 20.0f);
    const glm::vec2 speed = scroll.Velocity();
    Frame(10);
    EXPECT_LT(std::abs(scroll.Velocity().x), std::abs(speed.x));

    // Pulled beyond its start it gives way less than the finger moved, and springs back after.
    scroll.StopGliding();
    scroll.SetHorizontalScrollFraction(0.0f);
    EXPECT_FLOAT_EQ(content.AnchoredPosition().x, 0.0f);
    In().PointerDown(0, {10, 50});
    Frame();
    In().PointerMove(0, {90, 50});
    Frame();
    EXPECT_GT(content.AnchoredPosition().x, 0.0f);
    EXPECT_LT(content.AnchoredPosition().x, 60.0f);
    In().PointerUp(0, {90, 50});
    Frame(60);
    EXPECT_NEAR(content.AnchoredPosition().x, 0.0f, 0.5f);

    scroll.SetHorizontalScrollFraction(1.0f);
    EXPECT_FLOAT_EQ(content.AnchoredPosition().x, -400.0f);
}
} // namespace
