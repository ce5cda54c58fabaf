#pragma once
// The layout sizes of a rectangle, as layout groups and size fitters read them: among the enabled
// layout elements on the object, the one with the highest priority that has an opinion wins (ties:
// the largest value). Natural sizes are never below least sizes.
// Frame thread only: it reads the components of the scene.

#include "platform/ui/RectTransform.h"

namespace platform
{
struct LayoutQuery
{
    static float GetLeastSize(const RectTransform& rect, int axis);
    static float GetNaturalSize(const RectTransform& rect, int axis);
    static float GetStretchSize(const RectTransform& rect, int axis);
    // Whether layout groups leave the object out.
    static bool IsIgnored(const RectTransform& rect);
};
} // namespace platform
