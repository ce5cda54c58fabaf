#pragma once
// Clips everything below it to its own rectangle, for drawing and for pointers alike: a scroll
// view's viewport carries one so that content scrolled out of view neither shows nor takes taps.
// Frame thread only, like every component.

#include "platform/ui/RectComponent.h"

#include <glm/glm.hpp>

namespace platform
{
class Camera;

class RectClip final : public RectComponent
{
public:
    // Whether a screen point lies inside the mask's rectangle (seen through `hitCamera`, null for
    // screen overlays).
    bool ContainsScreenPoint(glm::vec2 screenPoint, const Camera* hitCamera) const;
};
} // namespace platform
