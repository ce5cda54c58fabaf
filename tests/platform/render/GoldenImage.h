#pragma once
// Golden-image checks for render tests. A golden is a PNG under tests/platform/render/golden/. The
// comparison allows `tolerance` per channel; on a mismatch the actual image and a diff (white where a
// channel is off by more than the tolerance, dimmed actual elsewhere) are written to
// $PAPERDOLL_TEST_OUT/render/. PAPERDOLL_UPDATE_GOLDEN=1 writes the goldens instead (look at them!).

#include "platform/render/Surface.h"

#include <gtest/gtest.h>
#include <string>

namespace render_test
{
::testing::AssertionResult MatchesGolden(const std::string& name, const platform::Surface& actual,
                                         int tolerance = 2);

// Straight RGBA of a pixel, (x, y) from the top-left.
struct Rgba
{
    int R, G, B, A;
};
Rgba PixelAt(const platform::Surface& surface, int x, int y);
::testing::AssertionResult Near(Rgba actual, Rgba expected, int tolerance = 2);
} // namespace render_test
