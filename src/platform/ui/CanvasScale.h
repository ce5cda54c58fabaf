#pragma once
// Sets the scale factor of the root canvas on its object: how many screen pixels one canvas unit
// takes. Layouts are designed at a design size; with FollowScreen the canvas is
// scaled so that the design width, height or a blend of the two (by the weight
// MatchWidthOrHeight, 0 = width, 1 = height, blended in log space) fills the screen.
// Frame thread only, like every component.

#include "platform/scene/FrameChanges.h"
#include "platform/ui/RectComponent.h"

#include <glm/glm.hpp>

namespace platform
{
// Watched: its fields are written directly, and they size the whole canvas.
class CanvasScale final : public RectComponent, public FrameChanges::Watched
{
public:
    enum class Sizing
    {
        FixedFactor,  // ScaleFactor as given
        FollowScreen, // from DesignSize and Fit
        FollowDensity // one canvas unit is one logical point (the screen's density)
    };
    enum class ScreenFit
    {
        Blend,   // between width and height by MatchWidthOrHeight
        ShowAll, // the whole design area fits on screen
        Cover    // the design area covers the screen
    };

    Sizing Rule = Sizing::FixedFactor;
    float ScaleFactor = 1.0f;
    glm::vec2 DesignSize{800.0f, 600.0f};
    ScreenFit Fit = ScreenFit::Blend;
    float MatchWidthOrHeight = 0.0f;

    // The factor for a screen (or camera viewport) of this many pixels; never 0 or negative.
    float FactorFor(glm::vec2 screenSize) const;

    uint64_t Hash() const override
    {
        uint64_t hash = FrameChanges::HashValue(0, Rule);
        hash = FrameChanges::HashValue(hash, ScaleFactor);
        hash = FrameChanges::HashValue(hash, DesignSize);
        hash = FrameChanges::HashValue(hash, Fit);
        return FrameChanges::HashValue(hash, MatchWidthOrHeight);
    }

protected:
    void OnEnable() override { StartWatching(); }
    void OnDisable() override { StopWatching(); }
};
} // namespace platform
