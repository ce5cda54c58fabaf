#pragma once
// Sizes its own rectangle to its layout size (min or preferred) along the chosen axes: a list's
// content grows with its items, a label with its text. The anchors are kept.
// Frame thread only, like every component.

#include "platform/scene/FrameChanges.h"
#include "platform/ui/ILayout.h"
#include "platform/ui/RectComponent.h"

namespace platform
{
// Watched: the fits are fields the scene writes directly.
class FitToContent final : public RectComponent, public ILaysOutSelf, public FrameChanges::Watched
{
public:
    enum class FitMode
    {
        Free,
        LeastSize,
        NaturalSize
    };

    FitMode FitWidth = FitMode::Free;
    FitMode FitHeight = FitMode::Free;

    void PlaceHorizontally() override { Fit(0); }
    void PlaceVertically() override { Fit(1); }

    uint64_t Hash() const override
    {
        return FrameChanges::HashValue(FrameChanges::HashValue(0, FitWidth), FitHeight);
    }

protected:
    void OnEnable() override { StartWatching(); }
    void OnDisable() override { StopWatching(); }

private:
    void Fit(int axis);
};
} // namespace platform
