// The paperdoll executable through the photo flow of photo-flow.script, headless: each step
// changes the photo where it should, undo brings back the photo before the turn, and the share
// writes the photo at its share size. Pictures land
// in $PAPERDOLL_TEST_OUT/e2e/photo/.

#include "E2ESupport.h"

#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>

namespace fs = e2e::fs;

namespace
{
// Share of the pixels in the box [x0, x1) x [y0, y1) whose largest channel difference is above
// `tolerance`.
double Changed(const platform::png::Image& a, const platform::png::Image& b, int x0, int y0, int x1, int y1,
               int tolerance = 24)
{
    if (a.Width != b.Width || a.Height != b.Height || a.Width == 0)
        return 1.0;
    size_t changed = 0, total = 0;
    for (int y = y0; y < y1 && y < a.Height; ++y)
        for (int x = x0; x < x1 && x < a.Width; ++x)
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
} // namespace

TEST(PhotoFlowE2E, HeadlessScriptComposesMovesPinchesTurnsAndUndoes)
{
    // The share goes into the run's folder: the script's runner knows no share folder.
    const fs::path dir = e2e::OutDir("photo");
    const std::string command = fmt::format(
        "'{}' --headless --scene Startup --size 540x960 --out '{}' --data-dir '{}' --share-dir '{}' "
        "--content-root file://{} --script '{}' > '{}' 2>&1",
        PAPERDOLL_EXE, dir.string(), (dir / "data").string(), (dir / "shared").string(),
        PAPERDOLL_CONTENT_ROOT, (fs::path(E2E_DIR) / "photo-flow.script").string(),
        (dir / "headless.log").string());
    ASSERT_EQ(std::system(command.c_str()), 0) << command << "\nsee " << dir / "headless.log";

    const auto empty = e2e::Load(dir / "empty.png");
    const auto background = e2e::Load(dir / "background.png");
    const auto prop = e2e::Load(dir / "prop.png");
    const auto bubble = e2e::Load(dir / "bubble.png");
    const auto dragged = e2e::Load(dir / "dragged.png");
    const auto pinched = e2e::Load(dir / "pinched.png");
    const auto turned = e2e::Load(dir / "turned.png");
    const auto undone = e2e::Load(dir / "undone.png");
    ASSERT_EQ(empty.Width, 540);
    ASSERT_EQ(empty.Height, 960);

    // Boxes of the 540 x 960 frame: the photo between the button columns, its centre, its upper
    // left (where the bubble is dragged to), and the pickers.
    struct Box
    {
        int X0, Y0, X1, Y1;
    };
    const Box photo{90, 10, 450, 460}, centre{200, 150, 340, 330}, upperLeft{90, 40, 240, 180},
        pickers{0, 480, 540, 960};
    auto changed = [](const auto& a, const auto& b, Box box, int tolerance = 24)
    { return Changed(a, b, box.X0, box.Y0, box.X1, box.Y1, tolerance); };

    EXPECT_GT(changed(empty, background, photo), 0.5) << "the background fills the photo";
    EXPECT_GT(changed(empty, background, pickers), 0.05) << "the palette shows the backgrounds";
    EXPECT_GT(changed(background, prop, centre), 0.05) << "the prop stands at the centre";
    EXPECT_GT(changed(prop, bubble, centre), 0.1) << "the bubble covers the centre";
    EXPECT_GT(changed(bubble, dragged, upperLeft), 0.1) << "the bubble went to the upper left";
    EXPECT_GT(changed(dragged, pinched, centre), 0.05) << "the prop grew";
    EXPECT_GT(changed(pinched, turned, centre), 0.05) << "the prop turned";
    // Inside the prop, clear of the selection frame that the pinch left and undo takes away.
    EXPECT_LT(changed(pinched, undone, centre, 8), 0.002) << "undo shows the photo before the turn";
    EXPECT_GT(changed(turned, undone, centre), 0.05);

    std::vector<fs::path> shared;
    if (fs::exists(dir / "shared"))
        for (const auto& entry : fs::directory_iterator(dir / "shared"))
            if (entry.path().extension() == ".png")
                shared.push_back(entry.path());
    ASSERT_EQ(shared.size(), 1u) << "one picture is shared";
    const auto picture = e2e::Load(shared.front());
    EXPECT_EQ(picture.Width, 640);
    EXPECT_EQ(picture.Height, 640);
    // The picture is the photo square: its centre shows what the screen's does (the prop).
    const size_t at = (static_cast<size_t>(picture.Height / 2) * picture.Width + picture.Width / 2) * 4;
    EXPECT_GT(int(picture.Rgba[at]), 150) << "red of the strawberry at the centre";
    EXPECT_LT(int(picture.Rgba[at + 1]), 120);
}
