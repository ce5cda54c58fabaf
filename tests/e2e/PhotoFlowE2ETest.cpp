// The paperdoll executable through the photo flow of photo-flow.script: headless, each step changes
// the photo where it should, each undo takes back exactly one gesture, and the share writes the
// photo at its share size; in a real window under Xvfb, the same photo built with xdotool's
// clicks, mouse drag and wheel gives the same frames. Pictures land in
// $PAPERDOLL_TEST_OUT/e2e/photo*/.

#include "E2ESupport.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>

using namespace e2e;

namespace
{
// A box of the 540 x 960 frame.
struct Box
{
    int X0, Y0, X1, Y1;
};
// The photo between the button columns and above the undo row, its centre, its upper left (where
// the bubble is dragged to), and the pickers.
constexpr Box Photo{90, 10, 450, 390}, Centre{200, 150, 340, 330}, UpperLeft{90, 40, 240, 180},
    Pickers{0, 480, 540, 960};

// Share of the pixels in `box` whose largest channel difference is above `tolerance`.
double Changed(const platform::png::Image& a, const platform::png::Image& b, Box box, int tolerance = 24)
{
    if (a.Width != b.Width || a.Height != b.Height || a.Width == 0)
        return 1.0;
    size_t changed = 0, total = 0;
    for (int y = box.Y0; y < box.Y1 && y < a.Height; ++y)
        for (int x = box.X0; x < box.X1 && x < a.Width; ++x)
        {
            const size_t at = (static_cast<size_t>(y) * a.Width + x) * 4;
            int worst = 0;
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(a.Rgba[at + c]) - int(b.Rgba[at + c])));
            changed += worst > tolerance ? 1 : 0;
            ++total;
        }
    return total ? double(changed) / double(total) : 0.0;
}

// The pictures both runs capture, in the order of the flow.
const char* const Frames[] = {"empty",   "character", "background", "prop",         "bubble",     "dragged",
                              "pinched", "turned",    "undone",     "undone-pinch", "undone-drag"};
} // namespace

TEST(PhotoFlowE2E, HeadlessScriptComposesMovesPinchesTurnsAndUndoesEachGestureInOneStep)
{
    const fs::path dir = RunHeadless(OutDir("photo"), "photo-flow.script");
    std::map<std::string, platform::png::Image> shot;
    for (const char* name : Frames)
        shot[name] = Load(dir / (std::string(name) + ".png"));
    ASSERT_EQ(shot["empty"].Width, 540);
    ASSERT_EQ(shot["empty"].Height, 960);

    EXPECT_GT(Changed(shot["empty"], shot["character"], Centre), 0.2) << "the kept character stands there";
    EXPECT_GT(Changed(shot["character"], shot["background"], Photo), 0.4) << "the background fills the photo";
    EXPECT_GT(Changed(shot["character"], shot["background"], Pickers), 0.05)
        << "the palette shows backgrounds";
    EXPECT_GT(Changed(shot["background"], shot["prop"], Centre), 0.05) << "the prop stands at the centre";
    EXPECT_GT(Changed(shot["prop"], shot["bubble"], Centre), 0.1) << "the bubble covers the centre";
    EXPECT_GT(Changed(shot["bubble"], shot["dragged"], UpperLeft), 0.1)
        << "the bubble went to the upper left";
    EXPECT_GT(Changed(shot["dragged"], shot["pinched"], Centre), 0.2) << "the prop grew";
    EXPECT_GT(Changed(shot["pinched"], shot["turned"], Centre), 0.2) << "the prop turned";

    // Each undo brings back the photo from before one whole gesture; only the selection outline of
    // the piece touched last (which an undo clears) may differ.
    const struct
    {
        const char* Undone;
        const char* Before;
        const char* After;
    } undos[] = {{"undone", "pinched", "turned"},
                 {"undone-pinch", "dragged", "pinched"},
                 {"undone-drag", "bubble", "dragged"}};
    for (const auto& undo : undos)
    {
        SCOPED_TRACE(undo.Undone);
        EXPECT_LT(Changed(shot[undo.Undone], shot[undo.Before], Photo, 8), 0.05);
        EXPECT_GT(Changed(shot[undo.Undone], shot[undo.After], Photo), 0.1);
    }
    // The picks left the bubble selected, with its outline; away from the outline the photo is as
    // the picks left it.
    EXPECT_LT(Changed(shot["undone-drag"], shot["bubble"], UpperLeft, 8), 0.001)
        << "the photo as the picks left it";

    std::vector<fs::path> shared;
    if (fs::exists(dir / "shares"))
        for (const auto& entry : fs::directory_iterator(dir / "shares"))
            if (entry.path().extension() == ".png")
                shared.push_back(entry.path());
    ASSERT_EQ(shared.size(), 1u) << "one picture is shared";
    const auto picture = Load(shared.front());
    EXPECT_EQ(picture.Width, 640);
    EXPECT_EQ(picture.Height, 640);
    // The picture is the photo square, with the empty bubble two steps down and right of its centre
    // (each new piece steps on from the one before: the character, the prop, the bubble): the hint
    // it shows on screen (dark letters across its middle) is not in the picture.
    auto darkPixels = [](const platform::png::Image& image, Box box)
    {
        int count = 0;
        for (int y = box.Y0; y < box.Y1; ++y)
            for (int x = box.X0; x < box.X1; ++x)
            {
                const size_t at = (static_cast<size_t>(y) * image.Width + x) * 4;
                count += std::max({image.Rgba[at], image.Rgba[at + 1], image.Rgba[at + 2]}) < 100 ? 1 : 0;
            }
        return count;
    };
    EXPECT_GT(darkPixels(shot["undone-drag"], {244, 254, 404, 286}), 300) << "the hint on screen";
    const size_t centre =
        (static_cast<size_t>(picture.Height / 2 + 73) * picture.Width + picture.Width / 2 + 96) * 4;
    EXPECT_GT(int(picture.Rgba[centre]), 200) << "the bubble's white";
    EXPECT_EQ(darkPixels(picture, {316, 362, 516, 402}), 0) << "no hint in the picture";
}

TEST(PhotoFlowE2E, WindowUnderXvfbDragsPinchesAndTurnsWithXdotool)
{
    if (!HasTool("Xvfb") || !HasTool("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed";
    const fs::path headless = RunHeadless(OutDir("photo-reference"), "photo-flow.script");
    const fs::path dir = OutDir("photo-window");
    ASSERT_EQ(RunUnderXvfb("xvfb-photo-flow.sh", dir), 0) << "see " << dir / "xvfb.log";

    // The same clicks, drag and wheel steps give the same photo and the same screen at every step.
    for (const char* name : Frames)
    {
        const auto window = Load(dir / "signals" / (std::string(name) + ".png"));
        const auto scripted = Load(headless / (std::string(name) + ".png"));
        ASSERT_EQ(window.Width, 540) << name;
        ASSERT_EQ(window.Height, 960) << name;
        EXPECT_LT(e2e::Changed(window, scripted, 0, 960), 0.01) << name;
        EXPECT_LT(Changed(window, scripted, Photo, 8), 0.0005) << name << ": the photo itself";
    }
}
