#include "platform/ui/FitToContent.h"

#include "platform/ui/LayoutQuery.h"
#include "platform/ui/RectTransform.h"

namespace platform
{
void FitToContent::Fit(int axis)
{
    const FitMode mode = axis == 0 ? HorizontalFit : VerticalFit;
    RectTransform* rect = GetRectTransform();
    if (mode == FitMode::Unconstrained || !rect)
        return;
    const float size = mode == FitMode::MinSize ? LayoutQuery::GetMinSize(*rect, axis)
                                                : LayoutQuery::GetPreferredSize(*rect, axis);
    rect->SetSizeWithCurrentAnchors(
        axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}
} // namespace platform
