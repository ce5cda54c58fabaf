/*
 * Turns a screen size in pixels into a canvas scale factor by the chosen rule, with 1 as the
 * fallback for unusable input or results.
 */
#include "platform/ui/CanvasScale.h"

#include "platform/render/Screen.h"

#include <algorithm>
#include <cmath>

namespace platform
{
float CanvasScale::FactorFor(glm::vec2 screenSize) const
{
    float factor = 1.0f;
    switch (Rule)
    {
    case Sizing::FixedFactor:
        factor = ScaleFactor;
        break;
    case Sizing::FollowDensity:
        factor = Screen::Density() * ScaleFactor;
        break;
    case Sizing::FollowScreen:
    {
        // Leaves the factor at 1, since a zero size would break the divisions below or the
        // logarithms.
        if (DesignSize.x <= 0.0f || DesignSize.y <= 0.0f || screenSize.x <= 0.0f || screenSize.y <= 0.0f)
            break;
        const float byWidth = screenSize.x / DesignSize.x;
        const float byHeight = screenSize.y / DesignSize.y;
        switch (Fit)
        {
        case ScreenFit::Blend:
        {
            // Blending in log space makes a weight of 0.5 the geometric mean: halving the width and
            // doubling the height then leaves the scale unchanged.
            const float weight = std::clamp(MatchWidthOrHeight, 0.0f, 1.0f);
            // For an 800x600 design on a 1600x600 screen the ratios are 2 and 1; weight 0.5 gives
            // 2^0.5, about 1.41, where ShowAll gives 1 and Cover 2.
            factor = std::exp2(std::log2(byWidth) * (1.0f - weight) + std::log2(byHeight) * weight);
            break;
        }
        case ScreenFit::ShowAll:
            factor = std::min(byWidth, byHeight);
            break;
        case ScreenFit::Cover:
            factor = std::max(byWidth, byHeight);
            break;
        }
        break;
    }
    }
    // Also catches a zero, negative or NaN ScaleFactor field.
    if (!std::isfinite(factor) || factor <= 0.0f)
        return 1.0f;
    return factor;
}
} // namespace platform
