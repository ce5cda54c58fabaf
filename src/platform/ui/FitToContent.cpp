/*
 * Resizes the component's own rectangle along one axis to the least or natural size that
 * LayoutQuery reports for it.
 */
#include "platform/ui/FitToContent.h"

#include "platform/ui/LayoutQuery.h"
#include "platform/ui/RectTransform.h"

namespace platform
{
void FitToContent::Fit(int axis)
{
    const FitMode mode = axis == 0 ? FitWidth : FitHeight;
    RectTransform* rect = GetRectTransform();
    if (mode == FitMode::Free || !rect)
        return;
    // Free has already returned, so anything but LeastSize means the natural size.
    const float size = mode == FitMode::LeastSize ? LayoutQuery::GetLeastSize(*rect, axis)
                                                  : LayoutQuery::GetNaturalSize(*rect, axis);
    rect->SetSizeWithCurrentAnchors(
        axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}
} // namespace platform
