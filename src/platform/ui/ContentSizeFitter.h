#pragma once
// Sizes its own rectangle to its layout size (min or preferred) along the chosen axes: a list's
// content grows with its items, a label with its text. The anchors are kept.

#include "platform/ui/ILayout.h"
#include "platform/ui/UIBehaviour.h"

namespace platform
{
class ContentSizeFitter final : public UIBehaviour, public ILayoutSelfController
{
public:
    enum class FitMode
    {
        Unconstrained,
        MinSize,
        PreferredSize
    };

    FitMode HorizontalFit = FitMode::Unconstrained;
    FitMode VerticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }

private:
    void Fit(int axis);
};
} // namespace platform
