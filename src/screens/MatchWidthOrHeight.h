#pragma once
// Beside a canvas scaler: wide screens (tablets, landscape) scale the UI by the reference height,
// narrow phones by the reference width, so the layout neither overflows nor shrinks to a strip.
// The choice follows the screen's shape as it changes (a window resized across the threshold).

#include "platform/scene/Component.h"

class MatchWidthOrHeight final : public platform::Component
{
public:
    static constexpr float MatchHeightThreshold = 0.6f;

    // Screen width / height at or above the threshold.
    static bool ShouldMatchHeight();
    static bool ShouldMatchWidth() { return !ShouldMatchHeight(); }

protected:
    void OnEnable() override { Apply(); }
    // Before the frame's layout, which reads the scaler.
    void OnUpdate() override { Apply(); }

private:
    void Apply();
};
