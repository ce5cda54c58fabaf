// A UI change is drawn in the frame after it, and a frame without one is skipped before any canvas
// is laid out or walked.

#include "UITestScene.h"
#include "platform/render/Renderer.h"
#include "platform/scene/FrameChanges.h"
#include "platform/ui/CanvasScale.h"
#include "platform/ui/ControlGroup.h"
#include "platform/ui/ILayout.h"
#include "platform/ui/LinearLayout.h"
#include "platform/ui/RectClip.h"
#include "platform/ui/Text.h"

#include <functional>
#include <vector>

using namespace platform;
using namespace ui_test;

namespace
{
class Redraw : public UITestScene
{
protected:
    // The settings go in through the constructor, so a lambda fills them in before the member is
    // built.
    Renderer m_Renderer{[]
                        {
                            Renderer::Settings settings;
                            settings.TileThreads = 0;
                            return settings;
                        }()};
};

// Counts the layout passes that reach it.
class CountedLayout : public Component, public ILaysOutSelf
{
public:
    int Passes = 0;
    void PlaceHorizontally() override { ++Passes; }
    void PlaceVertically() override {}
};
} // namespace

TEST_F(Redraw, FramesWithNothingMarkedLayNothingOutEvenWithTheEventRouterAsking)
{
    // The event router lays every canvas out before its ray tests in every frame; an idle frame must
    // not cost a layout of the whole tree.
    Canvas& canvas = MakeCanvas();
    MakeEventRouter();
    Image& image = MakeImage("Image", canvas.GetTransform(), 0, 0, 60, 40);
    CountedLayout& counted = image.GetSceneObject().AddComponent<CountedLayout>();
    Frame(3);
    const int passes = counted.Passes;
    EXPECT_GT(passes, 0);
    Frame(3);
    EXPECT_EQ(counted.Passes, passes);
    FrameChanges::Mark();
    Frame();
    EXPECT_GT(counted.Passes, passes);
}

TEST_F(Redraw, EveryKindOfUIChangeDrawsTheFrameAgain)
{
    Canvas& canvas = MakeCanvas();
    CanvasScale& scaler = canvas.GetSceneObject().AddComponent<CanvasScale>();
    Transform& root = canvas.GetTransform();
    RectTransform& panel = MakeRect("Panel", root, {0.1f, 0.1f}, {0.9f, 0.9f});
    ControlGroup& group = panel.GetSceneObject().AddComponent<ControlGroup>();
    panel.GetSceneObject().AddComponent<RectClip>();
    auto& row = panel.GetSceneObject().AddComponent<ColumnLayout>();
    Image& first = MakeImage("First", panel.GetTransform(), 0, 0, 60, 40);
    Image& second = MakeImage("Second", panel.GetTransform(), 0, 0, 60, 40);
    second.SetColor({0.2f, 0.4f, 0.9f, 1});
    Text& label = MakeRect("Label", root, {0, 0}, {1, 0.2f}).GetSceneObject().AddComponent<Text>();
    label.SetText("one");
    Canvas& top = MakeCanvas("Top", 1);
    Image& cover = MakeImage("Cover", top.GetTransform(), 300, 200, 50, 50);

    struct Case
    {
        const char* Name;
        std::function<void()> Change;
    };
    const std::vector<Case> cases = {
        {"graphic colour",
         [&] {
             first.SetColor({0.9f, 0.1f, 0.1f, 1});
         }},
        {"text", [&] { label.SetText("two"); }},
        {"font size", [&] { label.SetFontSize(30); }},
        {"canvas-group alpha written directly", [&] { group.Alpha = 0.5f; }},
        {"rectangle size",
         [&] {
             panel.SetSizeDelta({-20, -20});
         }},
        {"anchored position",
         [&] {
             panel.SetAnchoredPosition({10, 5});
         }},
        {"sibling order in a layout", [&] { first.GetTransform().SetAsLastSibling(); }},
        {"layout spacing written directly", [&] { row.Spacing = 12; }},
        {"graphic disabled", [&] { second.SetEnabled(false); }},
        {"object deactivated", [&] { label.GetSceneObject().SetActive(false); }},
        {"canvas sorting order", [&] { top.SetSortingOrder(-1); }},
        {"scaler field written directly", [&] { scaler.ScaleFactor = 2.0f; }},
        {"canvas disabled", [&] { top.SetEnabled(false); }},
        {"screen size", [&] { Screen::SetSize(420, 300); }},
    };
    (void)cover;
    Frame();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Frame();
        const uint64_t version = Screen::FrameVersion();
        const Renderer::Stats before = m_Renderer.GetStats();
        Frame();
        EXPECT_EQ(m_Renderer.GetStats().FramesSkippedUnbuilt, before.FramesSkippedUnbuilt + 1);
        c.Change();
        Frame();
        EXPECT_EQ(Screen::FrameVersion(), version + 1) << "the change was drawn";
    }
}
