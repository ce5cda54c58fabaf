#pragma once
// Runs the layout protocol (ILayout.h) over a subtree. Canvases run it over their whole tree before
// every draw and before the event system's ray tests; code that needs the result sooner (to read a
// rectangle right after filling a list) rebuilds immediately.
// Frame thread only.

namespace platform
{
class RectTransform;

struct LayoutPass
{
    static void ForceRebuildLayoutImmediate(RectTransform& root);
};
} // namespace platform
