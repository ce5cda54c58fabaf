/*
 * Checks the two steps of trimming a sprite: finding the box of pixels that have alpha, and moving
 * pivot and borders into that box. Boxes are half-open and count y downwards while pivots and
 * borders count it upwards, so vertical results depend on how much is cut from the bottom of the
 * canvas.
 */
#include "SpriteBaker.h"

#include <gtest/gtest.h>

using contentbuild::PixelBox;
using contentbuild::RgbaImage;
using contentbuild::TrimGeometry;
using contentbuild::VisibleBounds;

TEST(SpriteBaker, TrimKeepsThePivotOnItsCanvasPointAndShrinksBorders)
{
    struct Case
    {
        const char* Name;
        PixelBox Crop;
        std::array<double, 2> Pivot;
        // When true, the pivot is a fraction of the trimmed sprite, so (0, 1) on 50 x 130 pixels
        // becomes (0, 130). When false it is a canvas point in pixels.
        bool PivotInSprite;
        std::array<double, 4> Border;
        std::array<double, 2> ExpectedPivot;
        std::array<double, 4> ExpectedBorder;
    };
    // Canvas 100 x 200; crops are top-down [X0, X1) x [Y0, Y1), pivots and borders are y-up.
    const Case cases[] = {
        {"no trim", {0, 0, 100, 200}, {50, 100}, false, {10, 20, 30, 40}, {50, 100}, {10, 20, 30, 40}},
        {"centre pivot, trimmed on all sides",
         {10, 20, 60, 150},
         {50, 100},
         false,
         {15, 60, 45, 30},
         {40, 50},
         {5, 10, 5, 10}},
        {"pivot outside the visible pixels",
         {10, 20, 60, 80},
         {50, 100},
         false,
         {0, 0, 0, 0},
         {40, -20},
         {0, 0, 0, 0}},
        {"borders narrower than the cut",
         {30, 30, 70, 170},
         {0, 0},
         false,
         {10, 10, 10, 10},
         {-30, -30},
         {0, 0, 0, 0}},
        {"pivot at the trimmed top-left",
         {10, 20, 60, 150},
         {0, 1},
         true,
         {0, 0, 0, 0},
         {0, 130},
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The crop {10, 20, 60, 150} cuts 10 left, 50 bottom, 40 right and 20 top. Pivot (50, 100)
        // becomes (40, 50) and borders {15, 60, 45, 30} become {5, 10, 5, 10}. Borders stop at
        // zero, while a pivot may turn negative.
        const auto geometry = TrimGeometry(100, 200, c.Crop, c.Pivot, c.PivotInSprite, c.Border);
        EXPECT_EQ(geometry.Width, c.Crop.X1 - c.Crop.X0);
        EXPECT_EQ(geometry.Height, c.Crop.Y1 - c.Crop.Y0);
        EXPECT_EQ(geometry.Pivot, c.ExpectedPivot);
        EXPECT_EQ(geometry.Border, c.ExpectedBorder);
    }
}

TEST(SpriteBaker, VisibleBoundsCoverEveryPixelWithAlpha)
{
    RgbaImage image{5, 4, std::vector<std::uint8_t>(5 * 4 * 4, 0)};
    EXPECT_FALSE(VisibleBounds(image).has_value());
    image.Pixels[(1 * 5 + 3) * 4 + 3] = 1;   // (3, 1), barely visible
    image.Pixels[(2 * 5 + 1) * 4 + 3] = 255; // (1, 2)
    image.Pixels[(3 * 5 + 4) * 4 + 0] = 255; // colour without alpha does not count
    const auto box = VisibleBounds(image);
    ASSERT_TRUE(box.has_value());
    // The upper edges are exclusive: the last visible column 3 gives X1 = 4 and the last visible
    // row 2 gives Y1 = 3. Counting the pixel without alpha would give 5 and 4.
    EXPECT_EQ(box->X0, 1);
    EXPECT_EQ(box->Y0, 1);
    EXPECT_EQ(box->X1, 4);
    EXPECT_EQ(box->Y1, 3);
}
