#pragma once
// The layout sizes of a rectangle, as layout groups and size fitters read them: among the enabled
// layout elements on the object, the one with the highest priority that has an opinion wins (ties:
// the largest value). Preferred sizes are never below min sizes.

#include "platform/ui/RectTransform.h"

namespace platform
{
struct LayoutQuery
{
    static float GetMinSize(const RectTransform& rect, int axis);
    static float GetPreferredSize(const RectTransform& rect, int axis);
    static float GetFlexibleSize(const RectTransform& rect, int axis);
    static float GetMinWidth(const RectTransform& rect) { return GetMinSize(rect, 0); }
    static float GetPreferredWidth(const RectTransform& rect) { return GetPreferredSize(rect, 0); }
    static float GetFlexibleWidth(const RectTransform& rect) { return GetFlexibleSize(rect, 0); }
    static float GetMinHeight(const RectTransform& rect) { return GetMinSize(rect, 1); }
    static float GetPreferredHeight(const RectTransform& rect) { return GetPreferredSize(rect, 1); }
    static float GetFlexibleHeight(const RectTransform& rect) { return GetFlexibleSize(rect, 1); }
    // Whether layout groups leave the object out.
    static bool IsIgnored(const RectTransform& rect);
};
} // namespace platform
