// The paperdoll executable through the dress flow of dress-flow.script: headless with the script,
// and in a real window under Xvfb clicked and resized with xdotool. The frames are compared with
// each other (each edit changes the picture, undo brings the previous one back), the window's
// pictures with the headless ones, and resized frames with fresh starts at their sizes. Pictures
// land in $PAPERDOLL_TEST_OUT/e2e/.

#include "E2ESupport.h"

#include <gtest/gtest.h>
#include <string>

using namespace e2e;

namespace
{
constexpr int AboveControls = 390; // rows of the top view above its round controls
} // namespace

TEST(DressFlowE2E, HeadlessScriptEditsAndUndoes)
{
    const fs::path dir = RunHeadless(OutDir("headless"), "dress-flow.script");
    const auto start = Load(dir / "start.png");
    const auto eyes = Load(dir / "eyes.png");
    const auto colour = Load(dir / "colour.png");
    const auto fringe = Load(dir / "fringe.png");
    const auto flipped = Load(dir / "flipped.png");
    const auto undone = Load(dir / "undone.png");
    ASSERT_EQ(start.Width, 540);
    ASSERT_EQ(start.Height, 960);

    EXPECT_GT(Changed(start, eyes, 0, TopView), 0.0005) << "the green eyes show";
    EXPECT_GT(Changed(eyes, colour, 0, TopView), 0.01) << "the hair turned dark";
    EXPECT_GT(Changed(colour, fringe, 0, TopView), 0.002) << "the fringe changed";
    EXPECT_GT(Changed(fringe, flipped, 0, TopView), 0.002) << "the fringe is mirrored";
    // The stage above the controls (the pointer's hover tints the control it rests on).
    EXPECT_LT(Changed(fringe, undone, 0, AboveControls, 8), 0.0005)
        << "undo shows the character before the flip";
    EXPECT_GT(Changed(start, eyes, TopView, 960), 0.05) << "the palette shows the eyes";
}

TEST(DressFlowE2E, LiveResizeLaysOutAsAFreshStartAtEachSize)
{
    const fs::path resized = RunHeadless(OutDir("resized"), "live-resize.script");
    const struct
    {
        const char* Capture;
        const char* Size;
        int Width, Height;
        // Rows from which the frames must agree. The default character's scale is chosen once, for
        // the screen it was made on, and saved with it; only where that scale differs from a fresh
        // start's (a taller app area) is the stage left out.
        int From;
    } shapes[] = {{"wide", "1200x700", 1200, 700, 0},
                  {"narrow", "420x1000", 420, 1000, 500},
                  {"square", "800x800", 800, 800, 0},
                  {"tall", "540x960", 540, 960, 0}};
    for (const auto& shape : shapes)
    {
        const fs::path fresh =
            RunHeadless(OutDir(std::string("fresh-") + shape.Size), "fresh-start.script", shape.Size);
        const auto after = Load(resized / (std::string(shape.Capture) + ".png"));
        const auto start = Load(fresh / "fresh.png");
        ASSERT_EQ(after.Width, shape.Width) << shape.Capture;
        ASSERT_EQ(after.Height, shape.Height) << shape.Capture;
        // A stage drawn at a new scale may be resampled from the copy made for the old one: a few
        // edge pixels differ by a little, where a wrong layout moves whole controls.
        EXPECT_LT(Changed(after, start, shape.From, shape.Height, 24), 0.0005)
            << shape.Capture << ": see " << resized << " and " << fresh;
    }
}

TEST(DressFlowE2E, WindowUnderXvfbClickedWithXdotool)
{
    if (!HasTool("Xvfb") || !HasTool("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed";
    const fs::path headless = RunHeadless(OutDir("reference"), "dress-flow.script");
    const fs::path dir = OutDir("window");
    ASSERT_EQ(RunUnderXvfb("xvfb-dress-flow.sh", dir), 0) << "see " << dir / "xvfb.log";

    // The same clicks give the same character and the same screen as the scripted run, and so
    // does every shape the window is resized to.
    const struct
    {
        const char* Window;
        const char* Headless;
        int Width, Height;
    } shapes[] = {{"window-wide", "wide", 1200, 700},
                  {"window-narrow", "narrow", 420, 1000},
                  {"window-square", "square", 800, 800},
                  {"window", "back", 540, 960}};
    for (const auto& shape : shapes)
    {
        const auto window = Load(dir / "signals" / (std::string(shape.Window) + ".png"));
        const auto scripted = Load(headless / (std::string(shape.Headless) + ".png"));
        ASSERT_EQ(window.Width, shape.Width) << shape.Window;
        ASSERT_EQ(window.Height, shape.Height) << shape.Window;
        EXPECT_LT(Changed(window, scripted, 0, shape.Height), 0.01) << shape.Window;
    }
    const auto undone = Load(headless / "undone.png");
    EXPECT_LT(Changed(Load(dir / "signals" / "window.png"), undone, 0, AboveControls, 8), 0.0005)
        << "the window shows the character the clicks made";
}
