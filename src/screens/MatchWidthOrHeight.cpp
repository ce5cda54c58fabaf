/*
 * Picks the axis the canvas scaler matches from the screen's current shape.
 */
#include "screens/MatchWidthOrHeight.h"

#include "platform/render/Screen.h"
#include "platform/ui/CanvasScale.h"

bool MatchWidthOrHeight::ShouldMatchHeight()
{
    const float height = static_cast<float>(platform::Screen::Height());
    if (height <= 0.0f)
        return false;
    // 1080 by 1920 gives 0.5625 and matches width; 1200 by 1920 gives 0.625 and matches height.
    return static_cast<float>(platform::Screen::Width()) / height >= MatchHeightThreshold;
}

void MatchWidthOrHeight::Apply()
{
    if (auto* scaler = GetComponent<platform::CanvasScale>())
        scaler->MatchWidthOrHeight = ShouldMatchHeight() ? 1.0f : 0.0f;
}
