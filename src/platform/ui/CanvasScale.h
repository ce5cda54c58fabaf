#pragma once
// Sets the scale factor of the root canvas on its object: how many screen pixels one canvas unit
// takes. Layouts are designed at a reference resolution; with ScaleWithScreenSize the canvas is
// scaled so that the reference width, height or a blend of the two (by the weight
// MatchWidthOrHeight, 0 = width, 1 = height, blended in log space) fills the screen.

#include "platform/scene/FrameChanges.h"
#include "platform/ui/RectComponent.h"

#include <glm/glm.hpp>

namespace platform
{
// Watched: its fields are written directly, and they size the whole canvas.
class CanvasScale final : public RectComponent, public FrameChanges::Watched
{
public:
    enum class ScaleMode
    {
        ConstantPixelSize,   // ScaleFactor as given
        ScaleWithScreenSize, // from ReferenceResolution and ScreenMatch
        ConstantPhysicalSize // one canvas unit is one logical point (the screen's density)
    };
    enum class ScreenMatchMode
    {
        MatchWidthOrHeight,
        Expand, // the whole reference area fits on screen
        Shrink  // the reference area covers the screen
    };

    ScaleMode UIScaleMode = ScaleMode::ConstantPixelSize;
    float ScaleFactor = 1.0f;
    glm::vec2 ReferenceResolution{800.0f, 600.0f};
    ScreenMatchMode ScreenMatch = ScreenMatchMode::MatchWidthOrHeight;
    float MatchWidthOrHeight = 0.0f;

    // The factor for a screen (or camera viewport) of this many pixels; never 0 or negative.
    float ComputeScaleFactor(glm::vec2 screenSize) const;

    uint64_t Hash() const override
    {
        uint64_t hash = FrameChanges::HashValue(0, UIScaleMode);
        hash = FrameChanges::HashValue(hash, ScaleFactor);
        hash = FrameChanges::HashValue(hash, ReferenceResolution);
        hash = FrameChanges::HashValue(hash, ScreenMatch);
        return FrameChanges::HashValue(hash, MatchWidthOrHeight);
    }

protected:
    void OnEnable() override { StartWatching(); }
    void OnDisable() override { StopWatching(); }
};
} // namespace platform
